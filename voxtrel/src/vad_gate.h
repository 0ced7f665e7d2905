#pragma once
// Thin owner of one WebRTC voice-activity detector instance (libwebrtc-audio-processing).
#include <cstddef>
#include <cstdint>

namespace voxtrel {

class VadGate {
 public:
  VadGate() = default;
  ~VadGate();
  VadGate(const VadGate&) = delete;
  VadGate& operator=(const VadGate&) = delete;

  // Drops any previous instance, then creates, initialises and sets the mode (0..3) for
  // `rate` (8000, 16000, 32000 or 48000). False leaves no instance.
  bool Setup(int rate, int mode);

  // True when the detector calls the frame speech. False without an instance, without
  // samples, or when the frame is not 10, 20 or 30 ms long at the set-up rate.
  bool IsSpeech(const int16_t* frame, size_t n);

  bool HasInstance() const { return vad_ != nullptr; }

 private:
  void Release();

  void* vad_ = nullptr;
  int rate_ = 0;
};

}  // namespace voxtrel
