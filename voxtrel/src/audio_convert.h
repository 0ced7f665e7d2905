#pragma once
// Conversion of a call's 16-bit audio into the 16 kHz float samples the recognisers take.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace voxtrel {

// 16-bit mono PCM at `rate` -> float samples at 16000 Hz scaled to [-1, 1).
// 16 kHz input is only scaled; any other rate is resampled with a Hann-windowed sinc
// interpolator (24 input samples each side). Empty for null samples, count 0 or rate <= 0.
// `leadIn` zero samples come first in the result (none when the conversion is empty), made in
// the same buffer so the converted audio is not moved to make room for them.
std::vector<float> ConvertTo16kFloat(const int16_t* samples, size_t count, int rate,
                                     size_t leadIn = 0);

}  // namespace voxtrel
