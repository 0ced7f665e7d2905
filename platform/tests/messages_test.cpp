/*
 * Checks message windows end to end: sends, posts, timers, pumping and the wake-up hook. A test
 * makes a window with MakeWindow, has its own thread or a worker send, post or arm a timer, then
 * runs the loop or pumps for a while and compares what the handler recorded. Handlers run on the
 * thread that made the window, so plain locals suffice where the same thread reads them. Tests
 * that call RunMessageLoop need a quit to get out of it, either a posted kQuitNow or
 * PostQuitMessage from the handler.
 */
#include "platform/messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace platform;
using namespace std::chrono_literals;

constexpr UINT kQuitNow = WM_USER + 99;

// A window whose handler is a lambda; kQuitNow ends the owning thread's loop.
HWND MakeWindow(std::function<LRESULT(UINT, WPARAM, LPARAM)> handler) {
  return CreateMessageWindow([handler](HWND, UINT message, WPARAM w, LPARAM l) -> LRESULT {
    // Caught before the test's handler, so quits never show up in its counts or records; wParam
    // becomes the loop's exit code.
    if (message == kQuitNow) {
      PostQuitMessage(static_cast<int>(w));
      return 0;
    }
    return handler(message, w, l);
  });
}

TEST(SendMessage, AcrossThreadsBlocksUntilTheHandlerRanAndReturnsItsResult) {
  std::atomic<bool> handled{false};
  std::thread::id handlerThread;
  HWND window = MakeWindow([&](UINT message, WPARAM w, LPARAM l) -> LRESULT {
    std::this_thread::sleep_for(20ms);  // a slow handler: the sender must still wait for it
    handlerThread = std::this_thread::get_id();
    handled = true;
    // For the message sent below this gives 4 * 10 + 2 = 42, so both parameters and the message
    // number must arrive intact.
    return message == WM_USER + 1 ? static_cast<LRESULT>(w) * 10 + l : -1;
  });
  ASSERT_NE(window, 0u);

  LRESULT result = 0;
  bool handledWhenReturned = false;
  std::thread sender([&] {
    result = SendMessage(window, WM_USER + 1, 4, 2);
    // Copied right after the send returns: a send that came back early would find the flag still
    // false during the handler's 20 ms sleep.
    handledWhenReturned = handled;
    // Posted only after the send has been answered, so the loop cannot end with the sender still
    // waiting.
    PostMessage(window, kQuitNow, 7, 0);
  });
  EXPECT_EQ(RunMessageLoop(), 7);
  sender.join();
  EXPECT_EQ(result, 42);
  EXPECT_TRUE(handledWhenReturned);
  EXPECT_EQ(handlerThread, std::this_thread::get_id());
}

TEST(SendMessage, OnTheOwningThreadCallsTheHandlerDirectly) {
  int calls = 0;
  HWND window = MakeWindow(
      [&](UINT, WPARAM w, LPARAM) -> LRESULT { return ++calls + static_cast<LRESULT>(w); });
  // No loop runs here, so only a direct call can answer: 1 for the first call plus 100.
  EXPECT_EQ(SendMessage(window, WM_USER, 100, 0), 101);
  EXPECT_EQ(calls, 1);
}

TEST(SendMessage, TwoThreadsSendingToEachOtherDoNotDeadlock) {
  // The main thread's handler sends back to the worker's window while the worker waits in its
  // own SendMessage to the main thread.
  std::atomic<HWND> workerWindow{0};
  HWND mainWindow = MakeWindow([&](UINT, WPARAM, LPARAM) -> LRESULT {
    // Runs on the main thread inside the worker's send; the worker's window answers 41, so the
    // outer send returns 42.
    return SendMessage(workerWindow, WM_USER + 2, 0, 0) + 1;
  });
  LRESULT result = 0;
  std::thread worker([&] {
    // Must be set before the send below, because the main thread's handler reads it. The worker
    // runs no loop: its window can only answer from within its own blocked SendMessage.
    workerWindow = MakeWindow([](UINT, WPARAM, LPARAM) -> LRESULT { return 41; });
    result = SendMessage(mainWindow, WM_USER + 1, 0, 0);
    PostMessage(mainWindow, kQuitNow, 0, 0);
  });
  RunMessageLoop();
  worker.join();
  EXPECT_EQ(result, 42);
}

TEST(SendMessage, AnswersZeroForMissingWindowsAndEndedThreads) {
  EXPECT_EQ(SendMessage(0, WM_USER, 0, 0), 0);
  HWND orphan = 0;
  std::thread owner(
      [&] { orphan = MakeWindow([](UINT, WPARAM, LPARAM) -> LRESULT { return 5; }); });
  owner.join();  // its thread ended: the window went with it
  EXPECT_FALSE(IsWindow(orphan));
  EXPECT_EQ(SendMessage(orphan, WM_USER, 0, 0), 0);
  EXPECT_FALSE(PostMessage(orphan, WM_USER, 0, 0));
}

TEST(PostMessage, MessagesArriveInTheOrderEachThreadPostedThem) {
  std::vector<std::pair<WPARAM, LPARAM>> received;
  // Called only from RunMessageLoop on this thread, so the vector needs no lock although two
  // threads post.
  HWND window = MakeWindow([&](UINT, WPARAM w, LPARAM l) -> LRESULT {
    received.emplace_back(w, l);
    return 0;
  });
  constexpr int kEach = 2000;
  auto poster = [&](WPARAM who) {
    for (int i = 0; i < kEach; ++i) ASSERT_TRUE(PostMessage(window, WM_USER, who, i));
  };
  std::thread a(poster, 1), b(poster, 2);
  a.join();
  b.join();
  // Both posters are joined by now, so the quit is queued behind all 4000 messages.
  PostMessage(window, kQuitNow, 0, 0);
  RunMessageLoop();
  ASSERT_EQ(received.size(), 2u * kEach);
  // Next expected value for each poster, indexed by its number 1 or 2; slot 0 stays unused. The
  // two streams may interleave freely, but each must count 0, 1, 2 and so on without a gap.
  LPARAM next[3] = {0, 0, 0};
  for (const auto& [who, value] : received) {
    ASSERT_EQ(value, next[who]) << "thread " << who;
    ++next[who];
  }
}

TEST(PostMessage, DestroyedWindowGetsNothingMore) {
  int calls = 0;
  HWND window = MakeWindow([&](UINT, WPARAM, LPARAM) -> LRESULT { return ++calls; });
  // This message and the timer are both pending when the window goes; neither may reach the
  // handler afterwards.
  PostMessage(window, WM_USER, 0, 0);
  SetTimer(window, 1, 10);
  EXPECT_TRUE(DestroyMessageWindow(window));
  EXPECT_FALSE(DestroyMessageWindow(window));
  EXPECT_FALSE(PostMessage(window, WM_USER, 0, 0));
  // Long enough for the 10 ms timer to have come due several times had it survived.
  PumpMessagesFor(40);
  EXPECT_EQ(calls, 0);
}

TEST(Timers, ReArmingTheSameIdReplacesTheTimer) {
  int fires = 0;
  HWND window = MakeWindow([&](UINT message, WPARAM w, LPARAM) -> LRESULT {
    if (message == WM_TIMER && w == 7) ++fires;
    return 0;
  });
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(SetTimer(window, 7, 20), 7u);
  ASSERT_EQ(SetTimer(window, 7, 20), 7u);
  ASSERT_EQ(SetTimer(window, 7, 20), 7u);
  PumpMessagesFor(250);
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  EXPECT_TRUE(KillTimer(window, 7));
  EXPECT_FALSE(KillTimer(window, 7));
  // One timer, never more than one WM_TIMER per period (three separate timers would fire about
  // three times as often).
  EXPECT_GE(fires, 1);
  // Uses the measured time, not the nominal 250 ms, so a slow machine raises the limit too. At
  // exactly 250 ms it is 250 / 20 + 1 = 13.
  EXPECT_LE(fires, elapsed.count() / 20 + 1);

  const int afterKill = fires;
  PumpMessagesFor(60);
  EXPECT_EQ(fires, afterKill);
}

TEST(Timers, ReArmingBeforeTheTimerIsDueRestartsItsPeriod) {
  int fires = 0;
  HWND window = MakeWindow([&](UINT message, WPARAM, LPARAM) -> LRESULT {
    if (message == WM_TIMER) ++fires;
    return 0;
  });
  // Re-armed every pass, the 1 s timer can never come due while the pumping goes on.
  for (int i = 0; i < 20; ++i) {
    SetTimer(window, 3, 1000);
    PumpMessagesFor(10);
  }
  EXPECT_EQ(fires, 0);
  EXPECT_TRUE(KillTimer(window, 3));
  EXPECT_EQ(SetTimer(0, 3, 10), 0u);
}

TEST(Timers, FireOnTheOwningThreadWhenSetFromAnother) {
  std::thread::id firedOn;
  // Declared before the handler is made, since the handler captures it by reference to kill its
  // own timer.
  HWND window = 0;
  window = MakeWindow([&](UINT message, WPARAM, LPARAM) -> LRESULT {
    if (message == WM_TIMER) {
      firedOn = std::this_thread::get_id();
      KillTimer(window, 1);
      PostQuitMessage(0);
    }
    return 0;
  });
  // The setting thread has ended before the loop starts, so the timer has to belong to the
  // window's thread, not to the one that armed it.
  std::thread([&] { SetTimer(window, 1, 15); }).join();
  RunMessageLoop();
  EXPECT_EQ(firedOn, std::this_thread::get_id());
}

TEST(Pumping, PumpMessagesForWaitsTheWholeTimeOnAWallClock) {
  int calls = 0;
  HWND window = MakeWindow([&](UINT, WPARAM, LPARAM) -> LRESULT { return ++calls; });
  PostMessage(window, WM_USER, 0, 0);
  // A zero time dispatches nothing, even with a message waiting; the message stays queued for the
  // next pump.
  PumpMessagesFor(0);
  EXPECT_EQ(calls, 0);

  const auto start = std::chrono::steady_clock::now();
  PumpMessagesFor(100);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);
  EXPECT_EQ(calls, 1);
}

TEST(Pumping, WaitPumpingMessagesEndsBySignalQuitOrPasses) {
  // The first wait must not use up the signal, because the second one expects to find it still
  // set.
  Event signalled(true, true);
  EXPECT_TRUE(WaitPumpingMessages(signalled, 2));
  EXPECT_TRUE(WaitPumpingMessages(signalled, 1));  // a signal in the last pass counts too

  Event never;
  int calls = 0;
  HWND window = MakeWindow([&](UINT, WPARAM, LPARAM) -> LRESULT { return ++calls; });
  PostMessage(window, WM_USER, 0, 0);
  // Three passes run out without a signal, yet the posted message is handled on the way.
  EXPECT_FALSE(WaitPumpingMessages(never, 3));
  EXPECT_EQ(calls, 1);

  Event later;
  std::thread setter([&] {
    std::this_thread::sleep_for(20ms);
    later.Set();
  });
  EXPECT_TRUE(WaitPumpingMessages(later, 100000));
  setter.join();

  PostQuitMessage(3);
  // True although the event was never set: a pending quit also ends the wait, so true alone does
  // not prove a signal.
  EXPECT_TRUE(WaitPumpingMessages(never, 5));
  int code = 0;
  EXPECT_TRUE(TakeQuitMessage(code));  // the quit stays for the outer loop
  EXPECT_EQ(code, 3);
  // Taking the quit removes it, so a second take finds nothing.
  EXPECT_FALSE(TakeQuitMessage(code));
}

// A stand-in for the window kit's event loop: the wake-up hook queues a call for the owning
// thread, which runs PumpPendingMessages when it gets to it.
class HookedLoop {
 public:
  HookedLoop() {
    SetWakeHook([this] {
      // The hook may run on whichever thread posts, so it only counts and notifies under the lock;
      // the pumping is left to RunUntil.
      std::lock_guard lock(mutex_);
      ++wakes_;
      changed_.notify_all();
    });
  }
  // The hook captures this, so it must be cleared before the members go away.
  ~HookedLoop() { SetWakeHook({}); }
  // The condition is checked on the calling thread between pumps, without the lock, so it may read
  // what the handlers wrote there.
  void RunUntil(const std::function<bool()>& done) {
    while (!done()) {
      {
        std::unique_lock lock(mutex_);
        // The five seconds limit each wait for a wake-up, not the whole run.
        changed_.wait_for(lock, 5s, [this] { return wakes_ > 0; });
        if (wakes_ == 0) return;  // nothing woke us: give up, the test fails on its expectations
        // Several wake-ups collapse into one pump; those arriving during the pump count for the
        // next round.
        wakes_ = 0;
      }
      // Called with the lock released: a hook call made while pumping would otherwise block on
      // mutex_.
      PumpPendingMessages();
    }
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int wakes_ = 0;
};

TEST(WakeHook, PostsSendsAndTimersWakeTheForeignLoop) {
  HookedLoop loop;
  std::vector<UINT> seen;
  std::thread::id timerThread;
  HWND window = MakeWindow([&](UINT message, WPARAM, LPARAM) -> LRESULT {
    seen.push_back(message);
    if (message == WM_TIMER) timerThread = std::this_thread::get_id();
    return 9;
  });
  LRESULT sent = 0;
  std::thread other([&] {
    PostMessage(window, WM_USER + 1, 0, 0);
    sent = SendMessage(window, WM_USER + 2, 0, 0);
    // Armed only after the send was answered, which is why WM_TIMER must be the last of the three
    // messages.
    SetTimer(window, 5, 30);
  });
  loop.RunUntil([&] {
    for (UINT m : seen)
      if (m == WM_TIMER) return true;
    return false;
  });
  other.join();
  KillTimer(window, 5);
  // A sent message may overtake a posted one (sends are handled first); the timer comes last.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), WM_USER + 1), 1);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), WM_USER + 2), 1);
  EXPECT_EQ(seen[2], WM_TIMER);
  EXPECT_EQ(sent, 9);
  EXPECT_EQ(timerThread, std::this_thread::get_id());
}

}  // namespace
