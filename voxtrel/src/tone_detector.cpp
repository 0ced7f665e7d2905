/*
 * Finds beeps by cutting the audio into frames of about 20 ms and asking of each whether one probe
 * frequency clearly outweighs its neighbours and the other probes. Feed keeps leftover samples
 * between calls, so chunks of any size work, and adds up consecutive tone frames until they reach
 * the minimum time. IsToneFrame judges each frame alone and keeps no state.
 */
#include "tone_detector.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <cmath>
#include <numbers>

namespace voxtrel {

namespace {

constexpr double kProbeHz[] = {800.0, 1000.0, 1200.0, 1600.0};
// In a 20 ms frame, 50 Hz is one whole cycle, so a pure tone at a probe leaves almost nothing in
// its neighbours.
constexpr double kNeighbourHz = 50.0;
// Power is not divided by the frame length: a sine of amplitude A at a probe gives about (A * n /
// 2) squared, so 0.5 over 160 samples gives 1600 and passes.
constexpr double kMinPower = 500.0;
constexpr double kMinLead = 1.7;

constexpr size_t kProbes = std::size(kProbeHz);
constexpr size_t kFilters = 3 * kProbes;  // each probe, 50 Hz above it, 50 Hz below it

// Goertzel powers of one frame (samples scaled to [-1, 1)) at every probe frequency and its
// two neighbours, all twelve filters run side by side in one pass over the samples.
std::array<double, kFilters> GoertzelPowers(const int16_t* x, size_t n, int rate) {
  std::array<double, kFilters> cosine{}, sine{}, coeff{}, s1{}, s2{};
  for (size_t k = 0; k < kProbes; ++k) {
    const double hz[3] = {kProbeHz[k], kProbeHz[k] + kNeighbourHz, kProbeHz[k] - kNeighbourHz};
    for (size_t v = 0; v < 3; ++v) {
      const double omega = 2.0 * std::numbers::pi * hz[v] / rate;
      cosine[3 * k + v] = std::cos(omega);
      sine[3 * k + v] = std::sin(omega);
      coeff[3 * k + v] = 2.0 * cosine[3 * k + v];
    }
  }
  for (size_t i = 0; i < n; ++i) {
    const double sample = x[i] / 32768.0;
    for (size_t f = 0; f < kFilters; ++f) {
      const double s = sample + coeff[f] * s1[f] - s2[f];
      s2[f] = s1[f];
      s1[f] = s;
    }
  }
  std::array<double, kFilters> power{};
  for (size_t f = 0; f < kFilters; ++f) {
    // Squared magnitude from the last two filter states, so the tone's phase does not matter.
    const double re = s1[f] - cosine[f] * s2[f];
    const double im = sine[f] * s2[f];
    power[f] = re * re + im * im;
  }
  return power;
}

}  // namespace

bool ToneDetector::IsToneFrame(const int16_t* frame, size_t n, int rate) {
  if (frame == nullptr || n == 0 || rate <= 0) return false;
  const auto power = GoertzelPowers(frame, n, rate);
  double best = 0.0;
  double rival = 0.0;
  for (size_t k = 0; k < kProbes; ++k) {
    const double p = power[3 * k];
    // Probe powers 300, 900, 100, 200 with small neighbours end with best 900 and rival 300; 900
    // is above 500 and above 1.7 * 300 = 510, so the frame is a tone.
    if (p > best) {
      // Neighbours of the new best and the previous best are what it must beat.
      rival = std::max({power[3 * k + 1], power[3 * k + 2], best});
      best = p;
    } else {
      rival = std::max(rival, p);
    }
  }
  return best > kMinPower && best >= kMinLead * rival;
}

int ToneDetector::Feed(const int16_t* samples, size_t count, int rate) {
  if (samples == nullptr || count == 0 || rate <= 0) return 0;
  // 8000 Hz gives 8 * 20 = 160 samples; a rate below 1000 gives 0 and is refused.
  const size_t frame = static_cast<size_t>(rate / 1000) * static_cast<size_t>(frameMs_);
  if (frame == 0) return 0;

  buffer_.insert(buffer_.end(), samples, samples + count);
  int completed = 0;
  size_t pos = 0;
  while (buffer_.size() - pos >= frame) {
    lastFrameTone_ = IsToneFrame(buffer_.data() + pos, frame, rate);
    if (lastFrameTone_) {
      toneRunMs_ += frameMs_;
      // At 20 ms a frame, 250 ms is reached on the 13th tone frame. The run then restarts, so a
      // steady tone of one second completes three beeps.
      if (toneRunMs_ >= minToneMs_) {
        ++completed;
        ++beeps_;
        toneRunMs_ = 0;
      }
    } else {
      toneRunMs_ = 0;
    }
    pos += frame;
  }
  // Keeps the incomplete frame for the next call: of 200 samples at 8000 Hz, 40 remain.
  buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(pos));
  return completed;
}

}  // namespace voxtrel
