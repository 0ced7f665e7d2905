// Times of scheduled call-backs: the state a call-back's row is coloured by, the call-back time
// range (weekdays and hours in which call-backs run) and the texts the dialogs write.
#pragma once

#include <ctime>
#include <optional>
#include <string>

namespace foundation {
class CallbackTimeRange;
}  // namespace foundation

namespace dialer {

// A row's colour; the numbers are the states the refresh thread marks rows with.
enum class CallbackState { None = 0, Missed = 1, Upcoming = 2, Finished = 3 };

// A call-back more than this many seconds past its time was missed.
inline constexpr long long kMissedAfterSeconds = 30;
// A call-back due within 1 .. this many seconds is upcoming.
inline constexpr long long kUpcomingWithinSeconds = 300;

// "%Y-%m-%d %H:%M:%S" read as local time ("%d-%d-%d %d:%d:%d": fields need not be padded).
std::optional<std::time_t> ParseCallbackTime(const std::string& text);
// Finished when the call-back was called (callstart not empty); else missed, upcoming or none by
// its due time. A due time that does not read gives no colour.
CallbackState ClassifyCallback(const std::string& cbTime, const std::string& callstart,
                               std::time_t now);

// A copy of the time range taken in one go, so that a reader on another thread never sees the
// texts while the time-range dialog writes them.
struct TimeRangeSnapshot {
  bool enabled = false;
  std::string weekdays;  // one digit per allowed day, 0 = Sunday
  std::string start = "9:00:00";
  std::string end = "18:00:00";
};
TimeRangeSnapshot ReadTimeRange(const foundation::CallbackTimeRange& range);

// A time-of-day text ("9:00:00", "18:30:00", "7:05") as hour, minute and second; nothing when it
// does not read as a time of day.
std::optional<std::tm> ParseTimeOfDay(const std::string& text);
// Minute of the day of a time-of-day text; 0 when it does not read.
int MinuteOfDay(const std::string& text);
// Whether call-backs may run at `now`: always when the range is off; else today's weekday digit
// must be listed and start <= minute of the day < end.
bool InsideTimeRange(const TimeRangeSnapshot& range, std::time_t now);

// The weekday text of seven boxes indexed by weekday digit (0 Sunday .. 6 Saturday), digits in
// ascending order.
std::string WeekdayDigits(const bool checkedByDigit[7]);
// A time of day as the time-range file keeps it, "%H:%M:%S".
std::string FormatTimeOfDay(const std::tm& time);
// Local time formatted with a strftime format.
std::string FormatLocal(std::time_t time, const char* format);

}  // namespace dialer
