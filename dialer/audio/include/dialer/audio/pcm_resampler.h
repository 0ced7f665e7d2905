// One-channel sample-rate conversion of 16-bit PCM over libsamplerate (converter type 2, the
// fastest sinc converter), and the reduction of interleaved stereo to its first channel.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dialer::audio {

class PcmResampler {
 public:
  PcmResampler() = default;
  ~PcmResampler() { Destroy(); }
  PcmResampler(const PcmResampler&) = delete;
  PcmResampler& operator=(const PcmResampler&) = delete;

  bool Create();   // a new converter, replacing any earlier one
  void Destroy();  // nothing without a converter
  void Reset();    // clears the converter's history; nothing without one
  // Converts `inputCount` samples with ratio = output rate / input rate into at most
  // `outputCapacity` samples; returns the number written (0 on an error or without a converter).
  // The converter keeps its history between calls, so a stream may be fed in pieces.
  size_t Resample(int16_t* output, size_t outputCapacity, const int16_t* input, size_t inputCount,
                  double ratio);

 private:
  void* m_state = nullptr;  // SRC_STATE
};

// output[i] = input[2i] while 2i < inputCount and i < outputCapacity; returns the samples written.
size_t TakeLeftChannel(const int16_t* input, size_t inputCount, int16_t* output,
                       size_t outputCapacity);

}  // namespace dialer::audio
