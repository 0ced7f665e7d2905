#pragma once
// Answering-machine beep detector: a steady tone at 800, 1000, 1200 or 1600 Hz lasting
// at least the minimum tone time, judged per 20 ms frame with Goertzel filters.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace voxtrel {

class ToneDetector {
 public:
  ToneDetector() = default;

  // Feeds 16-bit mono samples; returns how many beeps were completed during this call.
  // 0 without any work for null samples, count 0, rate <= 0 or a rate whose frame is empty.
  int Feed(const int16_t* samples, size_t count, int rate);

  int Beeps() const { return beeps_; }
  // Whether the last whole frame fed held a tone (a beep may still be sounding).
  bool ToneSounding() const { return lastFrameTone_; }

  // Whether one frame holds a pure tone at one of the probe frequencies.
  static bool IsToneFrame(const int16_t* frame, size_t n, int rate);

 private:
  std::vector<int16_t> buffer_;
  int frameMs_ = 20;
  int toneRunMs_ = 0;
  int minToneMs_ = 250;
  int beeps_ = 0;
  bool lastFrameTone_ = false;
};

}  // namespace voxtrel
