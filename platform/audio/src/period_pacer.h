// Keeps a stream on a device that does not block from running ahead of real time.
//
// A sound card holds the stream's thread in each read or write until the hardware has moved the
// frames, and that is the stream's clock. Some devices never hold it: ALSA's "null" PCM takes or
// gives any number of frames at once, and a stream on it would move audio as fast as the
// processor goes (gigabytes of silence a minute into a recording, a media clock ticking
// thousands of times a second). The pacer compares the frames the stream has moved with the time
// since it started and tells the stream how long to wait.
//
// A device that blocks is never held back. A playback device may be ahead of real time by its
// own buffer and a period (it fills its buffer at once), which `aheadFrames` allows; a capture
// device hands over only audio that has been captured, so it is never ahead (aheadFrames 0). A
// device clock that runs a little fast is allowed a share of the elapsed time besides. After a
// stall either may hand over what its buffer holds (`backlogFrames`) at once.
//
// A device that goes beyond that does not block, and from then on the pacer alone is its clock:
// a capture is ahead of real time by no more than the period it has just handed over, a playback
// by its buffer and a period as a sound card would be; no share for a fast clock, for the time
// recorded or played is real time and no more.
//
// Such a stream can fall behind when its thread gets no processor for a while (a loaded
// machine). A capture's frames are the record of the time that passed: it makes the time up at
// twice real time, so that the halves of the buffers it fills still come one at a time, and one
// that stops while behind hands over what it owes (Owed); a gap of seconds (a suspended machine, a
// debugger) is not made up. A playback's frames are for a listener in real time, to whom audio
// that comes late is of no use: like a sound card after an underrun, it hands over its backlog at
// once and goes on from there.
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/audio/audio_device.h"

namespace platform::audio {

class PeriodPacer {
 public:
  using Clock = std::chrono::steady_clock;
  enum class Device {
    MayBlock,     // a sound card, as far as anyone knows: held back only if it does not block
    NeverBlocks,  // a device without hardware: the pacer is its clock from the start
  };

  PeriodPacer(uint32_t sampleRate, Direction direction, uint64_t aheadFrames,
              uint64_t backlogFrames, Device device = Device::MayBlock);
  // The stream starts moving frames.
  void Start(Clock::time_point now);
  // `frames` more frames were moved by `now`: the time until which the stream waits before its
  // next period (`now` when it need not wait).
  Clock::time_point After(uint64_t frames, Clock::time_point now);
  // The device was found not to block (or was known not to).
  bool HoldsToRealTime() const { return holding_; }
  // The frames a capture held to real time is behind it at `now`: none for a playback or a
  // device that may block, and none past a gap that is not made up.
  uint64_t Owed(Clock::time_point now) const;

 private:
  Clock::duration DurationOf(uint64_t frames) const;
  Clock::time_point Due(Clock::duration audio) const;
  Clock::time_point HoldToRealTime(Clock::duration audio, uint64_t frames, Clock::time_point now);

  uint32_t sampleRate_;
  bool capture_;
  Clock::duration ahead_;
  Clock::duration backlog_;
  bool holding_;
  Clock::time_point origin_;
  uint64_t moved_ = 0;
};

}  // namespace platform::audio
