/*
 * Adapts the LiteVAD library to IVoiceClassifier, with one library handle per classifier, created
 * by the first Classify and destroyed with the object.
 */
#include "dialer/audio/legacy_answer_detector.h"
#include "dialer/audio/litevad.h"

namespace dialer::audio {

namespace {

class LiteVadClassifier final : public IVoiceClassifier {
 public:
  ~LiteVadClassifier() override {
    if (m_handle != nullptr) vad_destroy(m_handle);
  }
  int Classify(const int16_t* samples, size_t count, int sampleRate) override {
    if (m_handle == nullptr) {
      // Created here because the sample rate is known only now. That first rate stays for the
      // handle's life; a failed creation is tried again on the next call.
      m_handle = vad_create(sampleRate, 1, 16);
      if (m_handle == nullptr) return LITEVAD_RESULT_ERROR;
    }
    return vad_process(m_handle, samples, count * sizeof(int16_t));
  }

 private:
  litevad_handle_t m_handle = nullptr;
};

}  // namespace

std::unique_ptr<IVoiceClassifier> MakeLiteVadClassifier() {
  return std::make_unique<LiteVadClassifier>();
}

}  // namespace dialer::audio
