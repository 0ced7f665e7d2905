/*
 * Finds steady tones in 16-bit PCM by measuring signal power at chosen pitches with the Goertzel
 * algorithm. ProcessFrame tests a frame, adds its length to the time a pitch has lasted and counts
 * a hit once that reaches minDuration. With a frequency list each entry keeps its own time; with
 * an empty list singleFrequency is used. hitCount keeps growing until the caller or SetFrequencies
 * clears it.
 */
#include "dialer/audio/beep_detector.h"

#include <cmath>

namespace dialer::audio {

void CBeepDetector::SetFrequencies(const std::vector<double>& hz) {
  frequencies.clear();
  frequencies.reserve(hz.size());
  for (double f : hz) frequencies.push_back({f, 0.0, 0});
  if (!hz.empty()) singleFrequency = hz.front();
  hitCount = 0;
}

// The result grows with the square of the frame length, so powerThreshold depends on the frame
// size: a sine of amplitude 0.1 over 400 samples gives about (0.1 * 400 / 2)^2 = 400.
double CBeepDetector::GoertzelPower(const int16_t* samples, size_t count, double frequency,
                                    int rate) {
  const double w = 6.2831852 * frequency / rate;
  const double cosine = std::cos(w);
  const double c = 2.0 * cosine;
  double s1 = 0, s2 = 0;
  for (size_t i = 0; i < count; ++i) {
    const double s0 = samples[i] / 32768.0 + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  const double imaginary = s2 * std::sin(w);
  const double real = s1 - s2 * cosine;
  return imaginary * imaginary + real * real;
}

bool CBeepDetector::TestTone(const int16_t* samples, size_t count, double frequency,
                             int rate) const {
  const double powers[3] = {GoertzelPower(samples, count, frequency, rate),
                            GoertzelPower(samples, count, frequency - bandOffset, rate),
                            GoertzelPower(samples, count, frequency + bandOffset, rate)};
  double largest = 0, second = 0;
  for (double p : powers) {
    const double v = p > 0 ? p : 0;
    if (v > largest) {
      second = largest;
      largest = v;
    } else if (v > second) {
      second = v;
    }
  }
  // The strongest probe, centre or side, must stand clear of the runner-up. With ratio 1.7, powers
  // 2000, 1000 and 100 pass (2000 >= 1700); 2000 and 1500 fail (2550).
  return largest > powerThreshold && largest >= second * ratio;
}

bool CBeepDetector::TestSingleFrequency(const int16_t* samples, size_t count, int rate) const {
  return TestTone(samples, count, singleFrequency, rate);
}

bool CBeepDetector::ToneContinuing() const {
  if (frequencies.empty()) return singleAccumulated > 0;
  for (const Entry& entry : frequencies) {
    if (entry.accumulated > 0) return true;
  }
  return false;
}

void CBeepDetector::ProcessFrame(const int16_t* samples, size_t count, int rate) {
  if (samples == nullptr || count == 0 || rate <= 0) return;
  const double duration = static_cast<double>(count) / rate;
  if (frequencies.empty()) {
    if (TestSingleFrequency(samples, count, rate)) {
      singleAccumulated += duration;
      if (singleAccumulated >= minDuration) {
        ++hitCount;
        singleAccumulated = 0;
      }
    } else {
      singleAccumulated = 0;
    }
    return;
  }
  for (Entry& entry : frequencies) {
    if (TestTone(samples, count, entry.frequency, rate)) {
      entry.accumulated += duration;
      if (entry.accumulated >= minDuration) {
        ++entry.hits;
        ++hitCount;
        // A tone that goes on hits again after another minDuration. ToneContinuing may be false
        // right after a hit, so callers check hitCount too.
        entry.accumulated = 0;
      }
    } else {
      entry.accumulated = 0;
    }
  }
}

}  // namespace dialer::audio
