// The reminder's one worker: about once a minute it looks at the day's call-backs and starts the
// dialer when one falls due inside the allowed time range and no dialer of this user runs.
#pragma once

#include <atomic>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include <string>
#include <vector>

namespace norbrel {

// One day's call-back rows, every column as text (a NULL reads as the empty text).
using DayTable = std::vector<std::vector<std::string>>;

// The local date of `when` as "%Y-%m-%d".
std::string FormatDate(std::time_t when);

// The call-back time range as read from "cbtrange.xml".
struct TimeRangeValues {
  bool enabled = false;
  std::string weekdays;  // digits, 0 = Sunday
  std::string start = "9:00:00";
  std::string end = "18:00:00";
};

// What the watch needs of the world; tests replace every piece.
struct WatchHooks {
  std::function<std::time_t()> now;
  std::function<TimeRangeValues()> readRange;
  std::function<bool(std::time_t, DayTable&)> queryDay;
  std::function<bool()> dialerRunning;
  std::function<void()> startDialer;
  std::function<void(int ms)> wait;  // returns early when woken
};

inline constexpr int kPassPeriodMs = 60000;
inline constexpr long long kLookAheadSeconds = 600;
inline constexpr long long kGraceSeconds = 30;

// Minute of the day of a time-of-day text ("9:00:00", "09:00", "18:00:00"); 0 when it does not
// parse.
int MinuteOfDay(const std::string& text);
// The local time written as "%Y-%m-%d %H:%M:%S" when the text is a complete valid time.
std::optional<std::time_t> ParseDueTime(const std::string& text);
// Whether `now` lies in the enabled range (listed weekday and start <= minute < end).
bool InTimeRange(const TimeRangeValues& range, std::time_t now);

class CallbackWatch {
 public:
  explicit CallbackWatch(WatchHooks hooks);

  // Thread body: runs passes until RequestStop. Safe to call again after it returned (a restart);
  // the first-pass flag is kept across restarts and set again only by a change of day.
  void Run();
  // A stop asked for before the thread reached Run still ends it after its first pass; the
  // owner clears the request before it starts a thread again.
  void RequestStop() { stop_ = true; }
  void ClearStopRequest() { stop_ = false; }

  // One pass over `table` at `now` (exposed for tests): starts the dialer for a due row.
  void Pass(const DayTable& table, std::time_t now);

  bool FirstPass() const { return firstPass_; }

 private:
  WatchHooks hooks_;
  std::atomic<bool> firstPass_{true};
  std::atomic<bool> stop_{false};
};

}  // namespace norbrel
