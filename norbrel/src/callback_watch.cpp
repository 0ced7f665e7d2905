/*
 * Decides when a call-back is due and starts the dialer through the hooks. Run fetches the rows
 * once per local date and gives the same table to Pass after every wait; Pass checks the time
 * range first, then each row. firstPass_ links the two: Pass spends it on one overdue row and Run
 * sets it again when the date changes.
 */
#include "callback_watch.h"

#include <cstdio>

#include "dialer/foundation/callback_store.h"
#include "platform/text.h"

using namespace foundation;

namespace norbrel {
namespace {

// Zero-based positions in a row that holds the table's columns in their order; the needed count is
// the highest index used plus one.
constexpr size_t kCallStartColumn = 20;
constexpr size_t kDueTimeColumn = 2;
constexpr size_t kColumnsNeeded = 21;

bool AllDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

std::string FormatDate(std::time_t when) {
  return CallbackStore::FormatDay(when);
}

int MinuteOfDay(const std::string& text) {
  const std::string t = platform::Trim(text);
  const size_t first = t.find(':');
  if (first == std::string::npos) return 0;
  const size_t second = t.find(':', first + 1);
  const std::string hours = t.substr(0, first);
  const std::string minutes =
      t.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
  const std::string seconds = second == std::string::npos ? "0" : t.substr(second + 1);
  // The limit of two digits also keeps std::stoi from overflowing. "18:30" has no seconds and
  // gives 18 * 60 + 30 = 1110, while "9:0:00" fails on its one-digit minute.
  if (!AllDigits(hours) || hours.size() > 2 || !AllDigits(minutes) || minutes.size() != 2 ||
      !AllDigits(seconds) || seconds.size() > 2) {
    return 0;
  }
  const int h = std::stoi(hours), m = std::stoi(minutes), s = std::stoi(seconds);
  if (h > 23 || m > 59 || s > 59) return 0;
  return h * 60 + m;
}

std::optional<std::time_t> ParseDueTime(const std::string& text) {
  int year, month, day, hour, minute, second;
  char trailing;
  // The extra %c catches anything after the seconds: a complete text converts exactly six fields,
  // trailing characters make it seven, and a malformed one stops earlier.
  if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%c", &year, &month, &day, &hour, &minute, &second,
                  &trailing) != 6) {
    return std::nullopt;
  }
  if (year < 1970 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
      minute < 0 || minute > 59 || second < 0 || second > 59) {
    return std::nullopt;
  }
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // A negative value lets mktime work out whether daylight saving time applies on that date.
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  // mktime normalises 30 February into March: such a text is not a valid time.
  if (t == static_cast<std::time_t>(-1) || tm.tm_mday != day || tm.tm_mon != month - 1)
    return std::nullopt;
  return t;
}

bool InTimeRange(const TimeRangeValues& range, std::time_t now) {
  std::tm local{};
  localtime_r(&now, &local);
  const char weekday = static_cast<char>('0' + local.tm_wday);
  if (range.weekdays.find(weekday) == std::string::npos) return false;
  const int minute = local.tm_hour * 60 + local.tm_min;
  // Seconds are dropped, so an end of 18:00:00 admits 17:59:59 and refuses 18:00:00. An end that
  // does not parse counts as minute 0 and closes the whole day.
  return MinuteOfDay(range.start) <= minute && minute < MinuteOfDay(range.end);
}

CallbackWatch::CallbackWatch(WatchHooks hooks) : hooks_(std::move(hooks)) {}

void CallbackWatch::Pass(const DayTable& table, std::time_t now) {
  const TimeRangeValues range = hooks_.readRange ? hooks_.readRange() : TimeRangeValues{};
  if (range.enabled && !InTimeRange(range, now)) return;
  for (const auto& row : table) {
    if (row.size() < kColumnsNeeded || !row[kCallStartColumn].empty()) continue;
    const auto due = ParseDueTime(row[kDueTimeColumn]);
    if (!due) continue;  // a malformed time is never due
    const long long delta = static_cast<long long>(*due) - static_cast<long long>(now);
    bool isDue = delta >= 0 && delta <= kLookAheadSeconds;
    // With a delta of -31 the row gets through once and spends the flag, even if the dialer
    // already runs; from -30 to -1 it is neither due nor spends it. The flag survives passes
    // without an overdue row.
    if (!isDue && delta < -kGraceSeconds && firstPass_) {
      firstPass_ = false;
      isDue = true;
    }
    if (!isDue) continue;
    if (!hooks_.dialerRunning()) hooks_.startDialer();
  }
}

void CallbackWatch::Run() {
  std::time_t now = hooks_.now();
  std::string today = FormatDate(now);
  DayTable table;
  if (!hooks_.queryDay(now, table)) table.clear();  // a day without rows, never a stop
  while (true) {
    Pass(table, now);
    hooks_.wait(kPassPeriodMs);
    now = hooks_.now();
    const std::string day = FormatDate(now);
    if (!platform::EqualsNoCase(day, today)) {
      firstPass_ = true;
      today = day;
      table.clear();
      if (!hooks_.queryDay(now, table)) table.clear();
    }
    // Checked after the wait, so every call of Run makes at least one pass, and a wake-up ends the
    // thread without another.
    if (stop_) return;
  }
}

}  // namespace norbrel
