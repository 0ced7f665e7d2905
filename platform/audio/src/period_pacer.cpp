#include "period_pacer.h"

namespace platform::audio {

namespace {

// A device clock may run fast by this share of the elapsed time (1 / 200, half a percent, far
// beyond what sound cards' crystals stray) before the pacer takes the device for one that does
// not block.
constexpr int64_t kDriftShare = 200;

// A stream that does not block and is behind by more than this was not kept from the processor
// by a busy machine: the machine or the process was stopped (a suspend, a debugger). Made up, the
// gap would run the stream at double speed for as long.
constexpr PeriodPacer::Clock::duration kLongestGapMadeUp = std::chrono::seconds(2);

}  // namespace

PeriodPacer::PeriodPacer(uint32_t sampleRate, Direction direction, uint64_t aheadFrames,
                         uint64_t backlogFrames, Device device)
    : sampleRate_(sampleRate ? sampleRate : 1),
      capture_(direction == Direction::Capture),
      ahead_(DurationOf(aheadFrames)),
      backlog_(DurationOf(backlogFrames)),
      holding_(device == Device::NeverBlocks) {}

void PeriodPacer::Start(Clock::time_point now) {
  origin_ = now;
  moved_ = 0;
}

PeriodPacer::Clock::time_point PeriodPacer::After(uint64_t frames, Clock::time_point now) {
  moved_ += frames;
  const Clock::duration audio = DurationOf(moved_);
  if (holding_) return HoldToRealTime(audio, frames, now);
  Clock::duration elapsed = now - origin_;
  // Behind by more than the device's buffer holds: the device lost what did not fit (an overrun
  // or an underrun) and goes on from here, with a full buffer's worth to hand over at once.
  if (audio + backlog_ < elapsed) {
    origin_ = now - audio - backlog_;
    elapsed = audio + backlog_;
  }
  if (audio <= elapsed + ahead_ + elapsed / kDriftShare) return now;
  // Further ahead than a device that blocks can be.
  holding_ = true;
  return HoldToRealTime(audio, frames, now);
}

uint64_t PeriodPacer::Owed(Clock::time_point now) const {
  if (!holding_ || !capture_) return 0;
  const Clock::duration behind = now - Due(DurationOf(moved_));
  if (behind <= Clock::duration::zero() || behind > kLongestGapMadeUp) return 0;
  const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(behind).count();
  return static_cast<uint64_t>(nanoseconds) * sampleRate_ / 1000000000ULL;
}

PeriodPacer::Clock::time_point PeriodPacer::Due(Clock::duration audio) const {
  // The moment from which the audio moved so far is no further ahead than allowed.
  return origin_ + audio - ahead_;
}

PeriodPacer::Clock::time_point PeriodPacer::HoldToRealTime(Clock::duration audio, uint64_t frames,
                                                           Clock::time_point now) {
  const Clock::time_point due = Due(audio);
  if (due >= now) return due;
  if (!capture_) {
    // A playback hands over its backlog at once and skips what is later than that.
    if (now - due > backlog_) origin_ += now - due - backlog_;
    return now;
  }
  if (now - due > kLongestGapMadeUp) {
    origin_ += now - due;
    return now;
  }
  // A capture behind: the next period follows after half its time, until it is on time again.
  return now + DurationOf(frames) / 2;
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
