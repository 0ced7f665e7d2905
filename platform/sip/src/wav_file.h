// Reading WAV files for the player: RIFF/WAVE with PCM (8 or 16 bit), G.711 u-law or A-law data,
// mono or stereo (mixed down to mono).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pj::detail {

struct WavData {
  unsigned sampleRate = 0;
  unsigned bitsPerSample = 0;
  std::uint32_t dataBytes = 0;
  std::vector<std::int16_t> mono;  // the samples, mixed down to one channel
};

// Returns false with `error` set for a missing file or a format it cannot play.
bool ReadWavFile(const std::string& path, WavData& out, std::string& error);

}  // namespace pj::detail
