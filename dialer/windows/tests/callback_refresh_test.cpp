// The refresh thread: what one pass marks, that a stop wakes it out of its long wait and ends it,
// and that it reads the new day's call-backs after midnight.
#include "dialer/windows/callback_refresh.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace dialer {
namespace {

using namespace std::chrono_literals;

std::string At(std::time_t t) {
  return FormatLocal(t, "%Y-%m-%d %H:%M:%S");
}

TEST(RefreshPass, MarksCalledMissedAndUpcomingCallbacks) {
  const std::time_t now = std::time(nullptr);
  const std::vector<DayCallback> day = {
      {1, At(now + 120), ""}, {2, At(now - 60), ""},  {3, At(now - 10), ""},
      {4, At(now + 900), ""}, {5, At(now + 60), "x"}, {6, "not a time", ""},
  };
  EXPECT_EQ(RefreshPass(day, {}, now), (std::vector<CallbackMark>{{1, CallbackState::Upcoming},
                                                                  {2, CallbackState::Missed},
                                                                  {5, CallbackState::Finished}}));
  TimeRangeSnapshot noDay{true, "", "0:00:00", "23:59:59"};
  EXPECT_TRUE(RefreshPass(day, noDay, now).empty()) << "outside the range nothing is marked";
}

// A world the thread runs in: a clock the test moves, day queries it counts, and a wait that
// only ends when woken (the thread's 30 s wait would otherwise hold the test).
class RefreshWorld {
 public:
  RefreshWorld() {
    std::tm tm{};
    tm.tm_year = 126;
    tm.tm_mon = 2;
    tm.tm_mday = 5;
    tm.tm_hour = 23;
    tm.tm_min = 59;
    tm.tm_isdst = -1;
    now_ = std::mktime(&tm);
  }
  CallbackRefresher::Hooks Hooks() {
    CallbackRefresher::Hooks hooks;
    hooks.now = [this] {
      std::lock_guard hold(lock_);
      return now_;
    };
    hooks.queryDay = [this](std::time_t day, std::vector<DayCallback>& out) {
      std::lock_guard hold(lock_);
      queriedDays_.push_back(FormatLocal(day, "%Y-%m-%d"));
      out = {{42, At(day + 60), ""}};
      return true;
    };
    hooks.readRange = [] { return TimeRangeSnapshot{}; };
    hooks.mark = [this](const CallbackMark& mark) {
      std::lock_guard hold(lock_);
      marks_.push_back(mark);
      changed_.notify_all();
    };
    hooks.wait = [this](int ms) {
      std::unique_lock hold(lock_);
      waitedMs_ = ms;
      ++waits_;
      changed_.notify_all();
      changed_.wait(hold, [this] { return woken_; });
      woken_ = false;
    };
    hooks.wake = [this] { Wake(); };
    return hooks;
  }
  void Wake() {
    std::lock_guard hold(lock_);
    woken_ = true;
    changed_.notify_all();
  }
  void Advance(int seconds) {
    std::lock_guard hold(lock_);
    now_ += seconds;
  }
  bool WaitUntil(const std::function<bool()>& condition) {
    std::unique_lock hold(lock_);
    return changed_.wait_for(hold, 5s, condition);
  }

  std::mutex lock_;
  std::condition_variable changed_;
  std::time_t now_;
  bool woken_ = false;
  int waits_ = 0;
  int waitedMs_ = 0;
  std::vector<std::string> queriedDays_;
  std::vector<CallbackMark> marks_;
};

TEST(CallbackRefresher, StopsWhenAskedInsteadOfWaitingOut) {
  RefreshWorld world;
  CallbackRefresher refresher(world.Hooks());
  refresher.Start();
  ASSERT_TRUE(world.WaitUntil([&] { return world.waits_ == 1; }));
  EXPECT_EQ(world.waitedMs_, 30000);
  EXPECT_EQ(world.marks_, (std::vector<CallbackMark>{{42, CallbackState::Upcoming}}));

  const auto before = std::chrono::steady_clock::now();
  refresher.Stop();
  EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
  EXPECT_FALSE(refresher.IsRunning());
  EXPECT_EQ(refresher.Passes(), 1);

  refresher.Start();  // a restart reads the day afresh
  ASSERT_TRUE(world.WaitUntil([&] { return world.waits_ == 2; }));
  EXPECT_EQ(world.queriedDays_.size(), 2u);
}

TEST(CallbackRefresher, ReadsTheNewDayAfterMidnight) {
  RefreshWorld world;
  CallbackRefresher refresher(world.Hooks());
  refresher.Start();
  ASSERT_TRUE(world.WaitUntil([&] { return world.waits_ == 1; }));
  world.Advance(120);  // 00:01 of the next day
  world.Wake();
  ASSERT_TRUE(world.WaitUntil([&] { return world.waits_ == 2; }));
  EXPECT_EQ(world.queriedDays_, (std::vector<std::string>{"2026-03-05", "2026-03-06"}));
}

}  // namespace
}  // namespace dialer
