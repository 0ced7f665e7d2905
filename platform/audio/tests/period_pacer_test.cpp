// The pacer's rule on simulated devices: a sound card, whose calls take as long as the frames
// they move, is never held back, also when its buffer fills at once or its clock runs a little
// fast; a device that does not block is held to real time and makes up for a stall in no burst.
#include "period_pacer.h"

#include <gtest/gtest.h>

#include <functional>

using namespace platform::audio;
using namespace std::chrono_literals;
using Clock = PeriodPacer::Clock;

namespace {

constexpr uint32_t kRate = 1000;  // one frame a millisecond
constexpr uint64_t kPeriod = 10;
constexpr uint64_t kLead = 100;

struct Outcome {
  double audioSeconds = 0;
  double elapsedSeconds = 0;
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
    const Clock::time_point until = pacer.After(kPeriod, now);
    if (until > now) {
      ++run.waits;
      now = until;
    }
  }
  run.audioSeconds = static_cast<double>(periods * kPeriod) / kRate;
  run.elapsedSeconds = std::chrono::duration<double>(now - start).count();
  return run;
}

TEST(PeriodPacer, HoldsBackOnlyADeviceThatRunsAheadOfRealTime) {
  const struct {
    const char* device;
    std::function<Clock::duration(int)> callTime;
    bool held;
  } cases[] = {
      {"a sound card", [](int) { return 10ms; }, false},
      {"a sound card whose clock runs 0.4 % fast", [](int) { return 9960us; }, false},
      {"a playback card that takes a full buffer at once",
       [](int i) { return i < static_cast<int>(kLead / kPeriod) ? 0ms : 10ms; }, false},
      {"a device that does not block", [](int) { return 0ms; }, true},
      {"a device that does not block, on a busy processor", [](int) { return 3ms; }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    PeriodPacer pacer(kRate, kLead);
    Clock::time_point now{};
    pacer.Start(now);
    // An hour of audio.
    const Outcome run = Simulate(pacer, now, 360000, c.callTime);
    if (!c.held) {
      EXPECT_EQ(run.waits, 0);
      continue;
    }
    EXPECT_GT(run.waits, 0);
    // Real time, ahead by at most half a percent, the lead and the period that went over it.
    EXPECT_LE(run.audioSeconds, run.elapsedSeconds * 1.005 + 0.11);
    EXPECT_GE(run.audioSeconds, run.elapsedSeconds * 0.99);
  }
}

TEST(PeriodPacer, AStalledStreamMakesUpForNothingInABurst) {
  PeriodPacer pacer(kRate, kLead);
  Clock::time_point now{};
  pacer.Start(now);
  const auto instant = [](int) { return 0ms; };
  Simulate(pacer, now, 100, instant);
  // The thread got no processor for two seconds.
  now += 2s;
  int unheld = 0;
  while (pacer.After(kPeriod, now) <= now && unheld < 1000) ++unheld;
  // What a sound card's buffer would hand over at once, no more.
  EXPECT_LE(unheld, static_cast<int>(kLead / kPeriod) + 1);
  EXPECT_GT(unheld, 0);
}

}  // namespace
