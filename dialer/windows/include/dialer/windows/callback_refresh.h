// The refresh thread of the scheduled call-backs window: it reads the day's call-backs, and on
// every pass inside the call-back time range reports each one that was called, was missed or
// falls due soon. It never touches a window: the window gets each mark as a posted message.
#pragma once

#include <atomic>
#include <ctime>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "dialer/foundation/contact_record.h"
#include "dialer/windows/callback_times.h"

namespace dialer {

using foundation::CallKey;
using foundation::ContactRecord;

// The columns of one call-back that a pass looks at.
struct DayCallback {
  CallKey uid = 0;
  std::string cbTime;
  std::string callstart;
};

struct CallbackMark {
  CallKey uid = 0;
  CallbackState state = CallbackState::None;
  bool operator==(const CallbackMark&) const = default;
};

// One pass: the marks for the day's call-backs at `now`, none outside the time range.
std::vector<CallbackMark> RefreshPass(const std::vector<DayCallback>& day,
                                      const TimeRangeSnapshot& range, std::time_t now);

class CallbackRefresher {
 public:
  inline static constexpr int kWaitMs = 30000;  // between passes, unless woken

  struct Hooks {
    std::function<std::time_t()> now;
    // The call-backs due on the day of the time; false when they could not be read.
    std::function<bool(std::time_t, std::vector<DayCallback>&)> queryDay;
    std::function<TimeRangeSnapshot()> readRange;
    std::function<void(const CallbackMark&)> mark;
    // Waits at most ms; returns early when woken (the "cbwait" semaphore).
    std::function<void(int ms)> wait;
    // Wakes a wait under way or the next one.
    std::function<void()> wake;
  };

  explicit CallbackRefresher(Hooks hooks);
  // Stops the thread.
  ~CallbackRefresher();
  CallbackRefresher(const CallbackRefresher&) = delete;
  CallbackRefresher& operator=(const CallbackRefresher&) = delete;

  // Starts a thread; one that runs is stopped first, so only one ever runs.
  void Start();
  // Asks the thread to stop, wakes it and waits until it has ended (it finishes its step first:
  // it is never killed in the middle of a database read).
  void Stop();
  bool IsRunning() const { return thread_.joinable(); }
  // Passes completed since construction (for tests).
  int Passes() const { return passes_; }

 private:
  void Run();

  Hooks hooks_;
  std::atomic<bool> stopRequested_{false};
  std::atomic<int> passes_{0};
  std::thread thread_;
};

}  // namespace dialer
