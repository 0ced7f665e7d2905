/*
 * Converts the sample rate of mono 16-bit PCM with libsamplerate, and reduces stereo to its left
 * channel. Create must succeed before Resample yields anything. The converter keeps filter history
 * between calls, so consecutive blocks join smoothly; Reset drops it before an unrelated stream.
 */
#include "dialer/audio/pcm_resampler.h"

#include <samplerate.h>

#include <vector>

namespace dialer::audio {

namespace {
SRC_STATE* State(void* p) {
  return static_cast<SRC_STATE*>(p);
}
}  // namespace

bool PcmResampler::Create() {
  Destroy();
  int error = 0;
  m_state = src_new(SRC_SINC_FASTEST, 1, &error);
  return m_state != nullptr;
}

void PcmResampler::Destroy() {
  if (m_state != nullptr) src_delete(State(m_state));
  m_state = nullptr;
}

void PcmResampler::Reset() {
  if (m_state != nullptr) src_reset(State(m_state));
}

// ratio is output rate over input rate: 8000 to 16000 Hz is 2.0, so 400 samples give about 800.
// Only the produced count is returned, so outputCapacity must have room for the whole result.
size_t PcmResampler::Resample(int16_t* output, size_t outputCapacity, const int16_t* input,
                              size_t inputCount, double ratio) {
  if (m_state == nullptr || output == nullptr || input == nullptr || inputCount == 0 ||
      outputCapacity == 0)
    return 0;
  std::vector<float> in(inputCount);
  std::vector<float> out(outputCapacity);
  src_short_to_float_array(input, in.data(), static_cast<int>(inputCount));

  size_t used = 0;
  size_t produced = 0;
  for (bool first = true;; first = false) {
    SRC_DATA job = {};
    job.data_in = in.data() + used;
    job.input_frames = static_cast<long>(inputCount - used);
    job.data_out = out.data() + produced;
    job.output_frames = static_cast<long>(outputCapacity - produced);
    job.src_ratio = ratio;
    // More blocks may follow, so the filter holds back its last samples, and early calls can
    // return fewer than the ratio suggests.
    job.end_of_input = 0;
    if (src_process(State(m_state), &job) != 0) return 0;
    src_float_to_short_array(out.data() + produced, output + produced,
                             static_cast<int>(job.output_frames_gen));
    produced += static_cast<size_t>(job.output_frames_gen);
    used += static_cast<size_t>(job.input_frames_used);
    if ((first && used == inputCount) || job.input_frames_used == 0 || used >= inputCount ||
        produced >= outputCapacity) {
      break;
    }
  }
  return produced;
}

// inputCount counts the samples of both channels: 800 interleaved samples give 400.
size_t TakeLeftChannel(const int16_t* input, size_t inputCount, int16_t* output,
                       size_t outputCapacity) {
  if (input == nullptr || output == nullptr) return 0;
  size_t i = 0;
  for (; 2 * i < inputCount && i < outputCapacity; ++i) output[i] = input[2 * i];
  return i;
}

}  // namespace dialer::audio
