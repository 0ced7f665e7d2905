/*
 * Drives the watch with replaced hooks, so no real clock, database or process takes part. Most
 * tests call Pass directly with hand-made rows around kNoon; the others call Run, where the wait
 * hook moves the clock or counts passes. Such a Run returns only because a stop is requested,
 * either inside the wait hook or beforehand.
 */
#include "callback_watch.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace norbrel {
namespace {

// All times in these tests are UTC so that the fixtures do not depend on the machine's zone.
class UtcZone : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
  }
};
// GoogleTest takes ownership of the environment and runs its SetUp before the first test.
const auto* const kUtc = ::testing::AddGlobalTestEnvironment(new UtcZone);

// 2026-03-04 (a Wednesday) 12:00:00 UTC.
constexpr std::time_t kNoon = 1772625600;

// Writes UTC, which ParseDueTime reads back as the same instant because the environment sets the
// local zone to UTC.
std::string Format(std::time_t t) {
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &tm);
  return buffer;
}

std::vector<std::string> Row(const std::string& dueTime, const std::string& callStart = "") {
  // Sized like a full row of 24 columns; index 2 is the due time and index 20 the call start, the
  // two that Pass reads.
  std::vector<std::string> row(24);
  row[0] = "1";
  row[2] = dueTime;
  row[20] = callStart;
  return row;
}

struct Harness {
  int starts = 0;
  bool dialerRunning = false;
  TimeRangeValues range;
  // The clock, query and wait hooks stay empty because Pass never calls them; tests of Run fill
  // them in. The lambdas hold this, so the harness must outlive the watch.
  WatchHooks Hooks() {
    WatchHooks h;
    h.readRange = [this] { return range; };
    h.dialerRunning = [this] { return dialerRunning; };
    h.startDialer = [this] { ++starts; };
    return h;
  }
};

TEST(CallbackWatch, DueWindowAndGrace) {
  struct Case {
    long long offset;  // due time minus now, seconds
    int passes;
    int expectedStarts;
  } cases[] = {
      {600, 1, 1},                            // exactly the look-ahead
      {601, 1, 0}, {0, 1, 1},   {-10, 1, 0},  // inside the grace: never due
      {-30, 1, 0}, {-31, 1, 1},               // overdue: once, on the first pass
      {-31, 3, 1},                            // and not again later
      {300, 3, 3},                            // an upcoming one is due at every pass until called
  };
  for (const auto& c : cases) {
    Harness h;
    CallbackWatch watch(h.Hooks());
    DayTable table = {Row(Format(kNoon + c.offset))};
    // The clock stands still between passes, so only the first-pass flag can change the outcome:
    // at -31 three passes give one start, at 300 they give three.
    for (int i = 0; i < c.passes; ++i) watch.Pass(table, kNoon);
    EXPECT_EQ(h.starts, c.expectedStarts) << "offset " << c.offset << " passes " << c.passes;
  }
}

TEST(CallbackWatch, OnlyTheFirstOverdueRowOfAPassGetsThrough) {
  Harness h;
  CallbackWatch watch(h.Hooks());
  // The row 100 seconds late spends the flag, and the one 200 seconds late then finds it cleared.
  watch.Pass({Row(Format(kNoon - 100)), Row(Format(kNoon - 200))}, kNoon);
  EXPECT_EQ(h.starts, 1);
  EXPECT_FALSE(watch.FirstPass());
}

TEST(CallbackWatch, RowsThatAreNeverDue) {
  Harness h;
  CallbackWatch watch(h.Hooks());
  DayTable table = {
      Row(Format(kNoon + 60), "2026-03-04 11:00:00"),  // already called
      Row("2026-03-04 12:0x:00"),                      // malformed
      Row("2026-02-30 12:05:00"),                      // no such day
      Row(""),
      std::vector<std::string>(5, ""),  // too few columns
  };
  watch.Pass(table, kNoon);
  EXPECT_EQ(h.starts, 0);
  // None of these rows reached the overdue check, so the flag is still there for a real overdue
  // row.
  EXPECT_TRUE(watch.FirstPass());
}

TEST(CallbackWatch, RunningDialerIsNotStartedAgain) {
  Harness h;
  h.dialerRunning = true;
  CallbackWatch watch(h.Hooks());
  watch.Pass({Row(Format(kNoon + 60))}, kNoon);
  EXPECT_EQ(h.starts, 0);
}

TEST(CallbackWatch, TimeRange) {
  struct Case {
    const char* weekdays;
    const char* start;
    const char* end;
    const char* now;  // Wednesday = 3
    bool starts;
  } cases[] = {
      {"12345", "9:00:00", "18:00:00", "2026-03-04 17:59:00", true},
      {"12345", "9:00:00", "18:00:00", "2026-03-04 18:00:00", false},
      {"12345", "09:00:00", "18:00:00", "2026-03-04 09:00:00", true},
      {"12345", "9:00:00", "18:00:00", "2026-03-04 08:59:59", false},
      {"1245", "9:00:00", "18:00:00", "2026-03-04 12:00:00", false},  // Wednesday not listed
      {"", "9:00:00", "18:00:00", "2026-03-04 12:00:00", false},
      {"3", "nonsense", "18:00:00", "2026-03-04 00:00:00", true},  // unparsable start is minute 0
  };
  for (const auto& c : cases) {
    Harness h;
    h.range = {true, c.weekdays, c.start, c.end};
    CallbackWatch watch(h.Hooks());
    const std::time_t now = *ParseDueTime(c.now);
    // The row is due 60 seconds ahead, well inside the look-ahead, so the range alone decides. For
    // example 17:59 is minute 1079, below the end of 1080, and 08:59:59 is minute 539, below the
    // start of 540.
    watch.Pass({Row(Format(now + 60))}, now);
    EXPECT_EQ(h.starts, c.starts ? 1 : 0)
        << c.weekdays << " " << c.start << "-" << c.end << " at " << c.now;
  }
  Harness off;
  // With the range enabled, the empty weekday list would refuse every day.
  off.range = {false, "", "9:00:00", "18:00:00"};
  CallbackWatch watch(off.Hooks());
  watch.Pass({Row(Format(kNoon + 60))}, kNoon);
  EXPECT_EQ(off.starts, 1) << "a disabled range allows every time";
}

TEST(CallbackWatch, RunFetchesTheDayOnceAndAgainAfterMidnight) {
  Harness h;
  std::time_t clock = kNoon;
  std::vector<std::string> queried;
  int passes = 0;
  CallbackWatch* self = nullptr;
  WatchHooks hooks = h.Hooks();
  hooks.now = [&] { return clock; };
  hooks.queryDay = [&](std::time_t when, DayTable& table) {
    queried.push_back(FormatDate(when));
    // An overdue call-back on each day.
    table = {Row(FormatDate(when) + " 03:00:00")};
    return true;
  };
  hooks.wait = [&](int ms) {
    EXPECT_EQ(ms, 60000);
    // Passes fall at 12:00, 18:00, 00:00, 06:00 and 12:00. The 03:00 row is overdue at the first
    // and spends the flag. Midnight brings the second query and sets the flag again, but the new
    // row is still three hours ahead then and gets through only at 06:00.
    clock += 6 * 3600;  // four passes a day
    if (++passes == 5) self->RequestStop();
  };
  CallbackWatch watch(hooks);
  // The hooks are built before the watch exists, so they reach it through this pointer, which must
  // be set before Run.
  self = &watch;
  watch.Run();
  EXPECT_EQ(queried, (std::vector<std::string>{"2026-03-04", "2026-03-05"}));
  EXPECT_EQ(h.starts, 2) << "the overdue row of each day gets through once";
}

TEST(CallbackWatch, FailedQueryMeansNoRowsAndTheThreadGoesOn) {
  Harness h;
  int passes = 0;
  CallbackWatch* self = nullptr;
  WatchHooks hooks = h.Hooks();
  hooks.now = [] { return kNoon; };
  hooks.queryDay = [](std::time_t, DayTable&) { return false; };
  hooks.wait = [&](int) {
    // The stop comes from the third wait, so reaching a count of 3 shows that the failed query did
    // not end the loop.
    if (++passes == 3) self->RequestStop();
  };
  CallbackWatch watch(hooks);
  self = &watch;
  watch.Run();
  EXPECT_EQ(passes, 3);
  EXPECT_EQ(h.starts, 0);
}

TEST(CallbackWatch, AStopAskedForBeforeTheThreadRunsEndsItAfterOnePass) {
  Harness h;
  int passes = 0;
  WatchHooks hooks = h.Hooks();
  hooks.now = [] { return kNoon; };
  hooks.queryDay = [](std::time_t, DayTable&) { return true; };
  // Never asks for a stop itself: Run returns only if it still sees the request made before it
  // began.
  hooks.wait = [&](int) { ++passes; };
  CallbackWatch watch(hooks);
  watch.RequestStop();
  watch.Run();
  EXPECT_EQ(passes, 1) << "the request made before Run is not forgotten";
}

TEST(CallbackWatch, MinuteOfDayAcceptsBothHourForms) {
  EXPECT_EQ(MinuteOfDay("9:00:00"), 540);
  EXPECT_EQ(MinuteOfDay("09:00:00"), 540);
  EXPECT_EQ(MinuteOfDay("18:30"), 1110);
  // Hour 24 is out of range and yields 0, the same value as midnight or an unreadable text.
  EXPECT_EQ(MinuteOfDay("24:00:00"), 0);
  EXPECT_EQ(MinuteOfDay("9:0:00"), 0);
  EXPECT_EQ(MinuteOfDay(""), 0);
}

}  // namespace
}  // namespace norbrel
