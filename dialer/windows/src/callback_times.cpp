/*
 * Turns callback and time-range texts into times and judges them against a given moment.
 * ClassifyCallback rests on ParseCallbackTime, while InsideTimeRange compares minutes of the day
 * taken from a TimeRangeSnapshot. Conversions to and from time_t use local time, and unreadable
 * text gives an empty optional or a plain default instead of an exception.
 */
#include "dialer/windows/callback_times.h"

#include <cstdio>

#include "dialer/foundation/callback_time_range.h"

namespace dialer {

using namespace foundation;

std::optional<std::time_t> ParseCallbackTime(const std::string& text) {
  std::tm tm{};
  int n = std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
                      &tm.tm_hour, &tm.tm_min, &tm.tm_sec);
  if (n != 6) return std::nullopt;
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  // -1 makes mktime work out whether daylight saving applies on that date; 0 would shift summer
  // times by the saving.
  tm.tm_isdst = -1;
  std::time_t t = std::mktime(&tm);
  if (t == static_cast<std::time_t>(-1)) return std::nullopt;
  return t;
}

CallbackState ClassifyCallback(const std::string& cbTime, const std::string& callstart,
                               std::time_t now) {
  if (!callstart.empty()) return CallbackState::Finished;
  std::optional<std::time_t> due = ParseCallbackTime(cbTime);
  if (!due) return CallbackState::None;
  long long ahead = static_cast<long long>(*due) - static_cast<long long>(now);
  // A callback due right now, or overdue by no more than kMissedAfterSeconds, passes both tests
  // and stays None, as does one further ahead than kUpcomingWithinSeconds.
  if (ahead < -kMissedAfterSeconds) return CallbackState::Missed;
  if (ahead >= 1 && ahead <= kUpcomingWithinSeconds) return CallbackState::Upcoming;
  return CallbackState::None;
}

TimeRangeSnapshot ReadTimeRange(const CallbackTimeRange& range) {
  TimeRangeSnapshot snapshot;
  snapshot.enabled = range.enabled;
  snapshot.weekdays = range.GetWeekdays();
  snapshot.start = range.GetStartTime();
  snapshot.end = range.GetEndTime();
  return snapshot;
}

std::optional<std::tm> ParseTimeOfDay(const std::string& text) {
  int hour = 0, minute = 0, second = 0;
  char tail = 0;
  int n = std::sscanf(text.c_str(), " %d:%d:%d %c", &hour, &minute, &second, &tail);
  // Seconds are optional, so "9:30" gives n = 2. The %c catches text after the seconds: "9:30:00
  // x" gives 4 and is refused.
  if (n < 2 || n > 3) return std::nullopt;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
    return std::nullopt;
  std::tm tm{};
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  return tm;
}

int MinuteOfDay(const std::string& text) {
  std::optional<std::tm> tm = ParseTimeOfDay(text);
  return tm ? tm->tm_hour * 60 + tm->tm_min : 0;
}

bool InsideTimeRange(const TimeRangeSnapshot& range, std::time_t now) {
  if (!range.enabled) return true;
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return false;
  if (range.weekdays.find(static_cast<char>('0' + local.tm_wday)) == std::string::npos)
    return false;
  int minute = local.tm_hour * 60 + local.tm_min;
  // The end minute lies outside the range: 09:00 to 17:00 covers minutes 540 to 1019.
  return MinuteOfDay(range.start) <= minute && minute < MinuteOfDay(range.end);
}

std::string WeekdayDigits(const bool checkedByDigit[7]) {
  std::string digits;
  for (int d = 0; d < 7; ++d)
    if (checkedByDigit[d]) digits += static_cast<char>('0' + d);
  return digits;
}

std::string FormatTimeOfDay(const std::tm& time) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.tm_hour, time.tm_min, time.tm_sec);
  return text;
}

std::string FormatLocal(std::time_t time, const char* format) {
  std::tm local{};
  if (localtime_r(&time, &local) == nullptr) return {};
  char text[64];
  // strftime returns 0 when the result does not fit, which gives an empty string here.
  size_t n = std::strftime(text, sizeof text, format, &local);
  return std::string(text, n);
}

}  // namespace dialer
