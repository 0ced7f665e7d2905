#include "period_pacer.h"

namespace platform::audio {

namespace {

// A device clock may run fast by this share of the elapsed time (1 / 200, half a percent, far
// beyond what sound cards' crystals stray) before the pacer holds it back.
constexpr int64_t kDriftShare = 200;

}  // namespace

PeriodPacer::PeriodPacer(uint32_t sampleRate, uint64_t leadFrames)
    : sampleRate_(sampleRate ? sampleRate : 1), lead_(DurationOf(leadFrames)) {}

void PeriodPacer::Start(Clock::time_point now) {
  origin_ = now;
  moved_ = 0;
}

PeriodPacer::Clock::time_point PeriodPacer::After(uint64_t frames, Clock::time_point now) {
  moved_ += frames;
  const Clock::duration audio = DurationOf(moved_);
  Clock::duration elapsed = now - origin_;
  if (audio + lead_ < elapsed) {
    origin_ = now - audio;
    elapsed = audio;
  }
  if (audio <= elapsed + lead_ + elapsed / kDriftShare) return now;
  // The moment from which the audio moved so far is within the allowance again.
  return origin_ + (audio - lead_) * kDriftShare / (kDriftShare + 1);
}

PeriodPacer::Clock::duration PeriodPacer::DurationOf(uint64_t frames) const {
  using std::chrono::nanoseconds;
  using std::chrono::seconds;
  // Whole seconds first: the frame count times 10^9 would overflow after a few hours.
  return std::chrono::duration_cast<Clock::duration>(
      seconds(frames / sampleRate_) +
      nanoseconds((frames % sampleRate_) * 1000000000ULL / sampleRate_));
}

}  // namespace platform::audio
