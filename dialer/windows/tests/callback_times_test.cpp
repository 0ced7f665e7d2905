// Call-back states by due time, the time range and the texts the time-range dialog writes.
#include "dialer/windows/callback_times.h"

#include <gtest/gtest.h>

namespace dialer {
namespace {

// Takes the calendar year and a month from 1, as people write them. The -1 lets mktime work out
// whether daylight saving time applies on that date.
std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second = 0) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

TEST(CallbackState, ColourThresholds) {
  const std::time_t now = LocalTime(2026, 3, 5, 14, 7, 9);
  struct Case {
    long long ahead;  // seconds from now to the due time
    const char* callstart;
    CallbackState expected;
  };
  // With no call start, a call-back is missed from 31 seconds past its time and upcoming from 1 to
  // 300 seconds ahead. On either side of those ranges it has no state. A call start that is not
  // empty wins over the time, and its text need not be a date, as "x" shows.
  const Case cases[] = {
      {-31, "", CallbackState::Missed},      {-30, "", CallbackState::None},
      {-20, "", CallbackState::None},        {0, "", CallbackState::None},
      {1, "", CallbackState::Upcoming},      {120, "", CallbackState::Upcoming},
      {300, "", CallbackState::Upcoming},    {301, "", CallbackState::None},
      {-3600, "x", CallbackState::Finished}, {120, "2026-03-05 14:00:00", CallbackState::Finished},
  };
  for (const Case& c : cases) {
    std::string due = FormatLocal(now + c.ahead, "%Y-%m-%d %H:%M:%S");
    EXPECT_EQ(ClassifyCallback(due, c.callstart, now), c.expected)
        << c.ahead << " s ahead, callstart '" << c.callstart << "'";
  }
  EXPECT_EQ(ClassifyCallback("tomorrow", "", now), CallbackState::None);
  // 14:05:09 is 120 seconds before now, well past the 30 seconds of grace.
  EXPECT_EQ(ClassifyCallback("2026-3-5 14:5:9", "", now), CallbackState::Missed)
      << "fields need not be padded";
}

TEST(TimeRange, WeekdayDigitsInSundayFirstOrder) {
  // Index 0 is Sunday and index 6 Saturday, so the two set here give "06".
  bool weekend[7] = {true, false, false, false, false, false, true};
  EXPECT_EQ(WeekdayDigits(weekend), "06");
  bool none[7] = {};
  EXPECT_EQ(WeekdayDigits(none), "");
  bool all[7] = {true, true, true, true, true, true, true};
  EXPECT_EQ(WeekdayDigits(all), "0123456");
}

TEST(TimeRange, TimeOfDayTexts) {
  std::tm tm{};
  tm.tm_hour = 9;
  tm.tm_min = 5;
  tm.tm_sec = 7;
  EXPECT_EQ(FormatTimeOfDay(tm), "09:05:07");
  EXPECT_EQ(MinuteOfDay("9:00:00"), 540);
  // Seconds may be left out: 18 * 60 + 30 = 1110.
  EXPECT_EQ(MinuteOfDay("18:30"), 1110);
  // Text that cannot be read and an hour out of range both give 0, the same as midnight.
  // ParseTimeOfDay returns an empty optional instead, so use that where the difference matters.
  EXPECT_EQ(MinuteOfDay("late"), 0);
  EXPECT_EQ(MinuteOfDay("25:00:00"), 0);
  EXPECT_FALSE(ParseTimeOfDay("9:00:00 pm").has_value());
}

TEST(TimeRange, InsideTheRange) {
  // 2026-03-05 is a Thursday (digit 4).
  struct Case {
    bool enabled;
    const char* weekdays;
    const char* start;
    const char* end;
    int hour, minute;
    bool inside;
  };
  // The start belongs to the range and the end does not: 9:00 and 17:59 are inside, 8:59 and 18:00
  // outside. A disabled range lets every time through, whatever its days, while an enabled one
  // without days lets none through.
  const Case cases[] = {
      {false, "", "9:00:00", "18:00:00", 3, 0, true},
      {true, "12345", "9:00:00", "18:00:00", 17, 59, true},
      {true, "12345", "9:00:00", "18:00:00", 18, 0, false},
      {true, "12345", "9:00:00", "18:00:00", 9, 0, true},
      {true, "12345", "9:00:00", "18:00:00", 8, 59, false},
      {true, "06", "9:00:00", "18:00:00", 12, 0, false},
      {true, "", "0:00:00", "23:59:59", 12, 0, false},
      {true, "4", "garbage", "18:00:00", 0, 30, true},  // an unreadable start is minute 0
  };
  for (const Case& c : cases) {
    TimeRangeSnapshot range{c.enabled, c.weekdays, c.start, c.end};
    // The date is the same for each case, so only the digit 4 in weekdays can admit it.
    EXPECT_EQ(InsideTimeRange(range, LocalTime(2026, 3, 5, c.hour, c.minute)), c.inside)
        << c.weekdays << " " << c.start << "-" << c.end << " at " << c.hour << ":" << c.minute;
  }
}

}  // namespace
}  // namespace dialer
