/*
 * Marks a day's callbacks from a background thread that reaches the clock, the data and the
 * marking only through hooks_. Start launches Run, which loads the day's list, then alternates
 * RefreshPass with a wait and reloads the list when the local date changes. Stop sets the shared
 * stopRequested_ flag and joins the thread, so a hook running on that thread must not call it.
 */
#include "dialer/windows/callback_refresh.h"

#include <pthread.h>
#include <strings.h>

namespace dialer {

std::vector<CallbackMark> RefreshPass(const std::vector<DayCallback>& day,
                                      const TimeRangeSnapshot& range, std::time_t now) {
  std::vector<CallbackMark> marks;
  if (!InsideTimeRange(range, now)) return marks;
  for (const DayCallback& callback : day) {
    CallbackState state = ClassifyCallback(callback.cbTime, callback.callstart, now);
    if (state != CallbackState::None) marks.push_back({callback.uid, state});
  }
  return marks;
}

CallbackRefresher::CallbackRefresher(Hooks hooks) : hooks_(std::move(hooks)) {}

CallbackRefresher::~CallbackRefresher() {
  Stop();
}

void CallbackRefresher::Start() {
  // Assigning to a std::thread that is still joinable terminates the process, so an earlier run is
  // joined first.
  Stop();
  stopRequested_ = false;
  thread_ = std::thread([this] {
    pthread_setname_np(pthread_self(), "CallbackRefresh");
    Run();
  });
}

void CallbackRefresher::Stop() {
  if (!thread_.joinable()) return;
  stopRequested_ = true;
  // The flag is set before the wake so that the woken thread sees it.
  hooks_.wake();
  thread_.join();
}

void CallbackRefresher::Run() {
  std::time_t now = hooks_.now();
  std::string today = FormatLocal(now, "%Y-%m-%d");
  std::vector<DayCallback> day;
  if (!hooks_.queryDay(now, day)) day.clear();
  while (!stopRequested_) {
    for (const CallbackMark& mark : RefreshPass(day, hooks_.readRange(), hooks_.now())) {
      if (stopRequested_) break;
      hooks_.mark(mark);
    }
    ++passes_;
    if (stopRequested_) break;
    hooks_.wait(kWaitMs);
    if (stopRequested_) break;
    now = hooks_.now();
    std::string date = FormatLocal(now, "%Y-%m-%d");
    if (strcasecmp(date.c_str(), today.c_str()) != 0) {
      today = date;
      day.clear();
      if (!hooks_.queryDay(now, day)) day.clear();
    }
  }
}

}  // namespace dialer
