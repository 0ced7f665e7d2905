// Keeps a stream on a device that does not block from running ahead of real time.
//
// A sound card holds the stream's thread in each read or write until the hardware has moved the
// frames, and that is the stream's clock. Some devices never hold it: ALSA's "null" PCM takes or
// gives any number of frames at once, and a stream on it would move audio as fast as the
// processor goes (gigabytes of silence a minute into a recording, a media clock ticking
// thousands of times a second). The pacer compares the frames the stream has moved with the time
// since it started and tells the stream how long to wait.
//
// A real device is never held back: it may be ahead of real time by its own buffer (a playback
// buffer fills at once, a capture buffer hands over what it already holds), which `leadFrames`
// allows, and by a device clock that runs a little fast, for which a share of the elapsed time
// is allowed. A stream that falls behind by more than the lead (a stall, a slow device clock)
// starts afresh from there, so a device that does not block makes up for nothing in a burst.
#pragma once

#include <chrono>
#include <cstdint>

namespace platform::audio {

class PeriodPacer {
 public:
  using Clock = std::chrono::steady_clock;

  PeriodPacer(uint32_t sampleRate, uint64_t leadFrames);
  // The stream starts moving frames.
  void Start(Clock::time_point now);
  // `frames` more frames were moved by `now`: the time until which the stream waits before its
  // next period (`now` when it need not wait).
  Clock::time_point After(uint64_t frames, Clock::time_point now);

 private:
  Clock::duration DurationOf(uint64_t frames) const;

  uint32_t sampleRate_;
  Clock::duration lead_;
  Clock::time_point origin_;
  uint64_t moved_ = 0;
};

}  // namespace platform::audio
