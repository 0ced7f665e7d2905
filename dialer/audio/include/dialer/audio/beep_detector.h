// CBeepDetector: finds the beep with which an answering machine ends its greeting. The signal
// power at a few tone frequencies is measured with the Goertzel algorithm; a frequency scores
// when one clear peak stands near it in consecutive frames lasting at least minDuration.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dialer::audio {

class CBeepDetector {
 public:
  struct Entry {
    double frequency;    // Hz
    double accumulated;  // seconds of consecutive frames with the tone
    int hits;
  };

  // Defaults: threshold 800.0, single frequency 800 Hz, band offset 50 Hz, minimum duration
  // 0.2 s, ratio 1.7, no frequency list (the single frequency is tested).
  CBeepDetector() = default;

  void SetPowerThreshold(double value) { powerThreshold = value; }
  void SetBandOffset(double hz) { bandOffset = hz; }
  void SetMinDuration(double seconds) { minDuration = seconds < 0 ? 0 : seconds; }
  void SetRatio(double value) { ratio = value < 1 ? 1 : value; }
  // Replaces the list (each entry cleared); the first frequency becomes the single frequency;
  // the hit count is cleared.
  void SetFrequencies(const std::vector<double>& hz);

  // One frame of 16-bit samples at `rate` Hz; may raise hitCount.
  void ProcessFrame(const int16_t* samples, size_t count, int rate);
  // Whether the last frame continued a run of tone frames (at any tested frequency).
  bool ToneContinuing() const;
  // The tone test at singleFrequency.
  bool TestSingleFrequency(const int16_t* samples, size_t count, int rate) const;
  // Goertzel power of the frame (samples scaled by 1/32768) at `frequency`.
  static double GoertzelPower(const int16_t* samples, size_t count, double frequency, int rate);

  double powerThreshold = 800.0;
  double singleFrequency = 800.0;
  double bandOffset = 50.0;
  double singleAccumulated = 0;
  double minDuration = 0.2;
  double ratio = 1.7;
  int hitCount = 0;  // read and cleared by the caller
  std::vector<Entry> frequencies;

 private:
  bool TestTone(const int16_t* samples, size_t count, double frequency, int rate) const;
};

}  // namespace dialer::audio
