// The pacer's rule on simulated devices: a sound card, whose calls take as long as the frames
// they move, is never held back, also when its buffer fills at once, hands over its buffer after
// a stall, or its clock runs a little fast; a device that does not block is held to real time, a
// capture a period ahead at most, a playback by the buffer a card would take. A capture makes up
// for a busy machine's stall at twice real time but not for a stop of seconds; a playback does
// not make up for one.
#include "period_pacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace platform::audio;
using namespace std::chrono_literals;
using Clock = PeriodPacer::Clock;

namespace {

constexpr uint32_t kRate = 1000;  // one frame a millisecond
constexpr uint64_t kPeriod = 10;
constexpr uint64_t kBuffer = 100;  // the device's buffer and a period

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

struct Outcome {
  double audioSeconds = 0;
  double elapsedSeconds = 0;
  double mostAhead = -1e9;  // of real time, right after a period was moved
  int waits = 0;
};

// Runs `periods` periods on a device whose call for period `i` takes `callTime(i)`; the stream's
// thread then sleeps until the pacer's answer, as the stream does.
Outcome Simulate(PeriodPacer& pacer, Clock::time_point& now, int periods,
                 const std::function<Clock::duration(int)>& callTime) {
  Outcome run;
  const Clock::time_point start = now;
  for (int i = 0; i < periods; ++i) {
    now += callTime(i);
    const double audio = static_cast<double>((i + 1) * kPeriod) / kRate;
    run.mostAhead = std::max(run.mostAhead, audio - Seconds(now - start));
    const Clock::time_point until = pacer.After(kPeriod, now);
    if (until > now) {
      ++run.waits;
      now = until;
    }
  }
  run.audioSeconds = static_cast<double>(periods * kPeriod) / kRate;
  run.elapsedSeconds = Seconds(now - start);
  return run;
}

TEST(PeriodPacer, HoldsBackOnlyADeviceThatRunsAheadOfRealTime) {
  const auto card = [](int) { return 10ms; };
  const auto fastCard = [](int) { return 9960us; };  // a clock 0.4 % fast
  const auto instant = [](int) { return 0ms; };
  const auto busy = [](int) { return 3ms; };  // a device that does not block, a slow processor
  const double period = static_cast<double>(kPeriod) / kRate;
  const double buffer = static_cast<double>(kBuffer) / kRate;
  const struct {
    const char* device;
    bool playback;
    std::function<Clock::duration(int)> callTime;
    bool held;
  } cases[] = {
      {"a playback card", true, card, false},
      {"a playback card whose clock runs fast", true, fastCard, false},
      {"a playback card that takes a full buffer at once", true,
       [](int i) { return i < static_cast<int>(kBuffer / kPeriod) ? 0ms : 10ms; }, false},
      {"a capture card", false, card, false},
      {"a capture card whose clock runs fast", false, fastCard, false},
      // Its thread got no processor for 300 ms: the card lost what did not fit its buffer and
      // hands over the rest at once.
      {"a capture card after a stall", false,
       [](int i) {
         if (i == 1000) return 310ms;
         return i > 1000 && i <= 1000 + static_cast<int>(kBuffer / kPeriod) ? 0ms : 10ms;
       },
       false},
      {"a playback device that does not block", true, instant, true},
      {"a playback device that does not block, on a busy processor", true, busy, true},
      {"a capture device that does not block", false, instant, true},
      {"a capture device that does not block, on a busy processor", false, busy, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    PeriodPacer pacer(kRate, c.playback ? Direction::Playback : Direction::Capture,
                      c.playback ? kBuffer : 0, kBuffer);
    Clock::time_point now{};
    pacer.Start(now);
    // An hour of audio.
    const Outcome run = Simulate(pacer, now, 360000, c.callTime);
    EXPECT_EQ(pacer.HoldsToRealTime(), c.held);
    if (!c.held) {
      EXPECT_EQ(run.waits, 0);
      EXPECT_EQ(pacer.Owed(now + 1s), 0u) << "a card keeps its own time";
      continue;
    }
    // Real time: a capture a period ahead at most, a playback by the buffer a card would take and
    // the period written into it; nothing gained on the clock over the hour.
    const double allowed = c.playback ? buffer + period : period;
    EXPECT_LE(run.mostAhead, allowed + 1e-9);
    EXPECT_LE(run.audioSeconds, run.elapsedSeconds + allowed);
    EXPECT_GE(run.audioSeconds, run.elapsedSeconds);
  }
}

// A device that does not block whose thread got no processor for a moment (a loaded machine):
// a capture makes the moment up at twice real time, no faster, so that the halves of the buffers
// it fills still come one at a time, and stopped meanwhile it owes the rest; a stop of seconds (a
// suspend, a debugger) is not made up. A playback hands over its backlog at once and skips the
// rest, as a sound card after an underrun.
TEST(PeriodPacer, AStalledCaptureMakesUpForABusyMachineButNotForAStop) {
  const struct {
    const char* what;
    Direction direction;
    Clock::duration stall;
    double madeUp;  // seconds
  } cases[] = {
      {"a capture on a busy machine", Direction::Capture, 300ms, 0.3},
      {"a capture on a very busy machine", Direction::Capture, 1500ms, 1.5},
      {"a capture on a machine that was stopped", Direction::Capture, 5s, 0},
      {"a playback on a busy machine", Direction::Playback, 300ms,
       static_cast<double>(kBuffer) / kRate},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PeriodPacer pacer(kRate, c.direction, 0, kBuffer, PeriodPacer::Device::NeverBlocks);
    Clock::time_point now{};
    pacer.Start(now);
    Simulate(pacer, now, 100, [](int) { return 0ms; });
    const Clock::time_point stalled = now;
    now += c.stall;
    // Stopped now, a capture would hand over what it owes.
    const double owed = c.direction == Direction::Capture ? c.madeUp * kRate : 0;
    EXPECT_NEAR(static_cast<double>(pacer.Owed(now)), owed, kPeriod);
    // Periods as fast as the pacer lets them go, until three times the stall has passed.
    const Clock::time_point resumed = now;
    uint64_t moved = 0;
    double fastest = 0;  // audio moved since the stall over the time since, at its highest
    while (now - stalled < 3 * c.stall) {
      moved += kPeriod;
      now = std::max(now, pacer.After(kPeriod, now));
      const double since = Seconds(now - resumed);
      if (since > 0.1) fastest = std::max(fastest, static_cast<double>(moved) / kRate / since);
    }
    if (c.direction == Direction::Capture) {
      EXPECT_LE(fastest, 2.1) << "faster than twice real time";
    }
    const double audio = static_cast<double>(moved) / kRate;
    EXPECT_NEAR(audio, Seconds(now - stalled) - Seconds(c.stall) + c.madeUp, 0.02);
  }
}

}  // namespace
