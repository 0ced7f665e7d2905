// Work handed to a window's thread with PostToWindowThread, and the check that a function
// promised to a window's thread runs there.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/window_thread.h"

namespace {

using namespace platform;

constexpr UINT kQuitNow = WM_USER + 99;

// What a posted call owns; on destruction it runs `onFree` (to show when it is freed).
struct Payload {
  std::function<void()> onFree;
  ~Payload() {
    if (onFree) onFree();
  }
};

TEST(PostToWindowThread, RunsOnTheWindowsThreadInOrderWithItsPostedMessages) {
  std::vector<std::string> seen;
  std::thread::id ranOn;
  HWND window = CreateMessageWindow([&](HWND, UINT message, WPARAM w, LPARAM) -> LRESULT {
    if (message == kQuitNow) PostQuitMessage(0);
    if (message == WM_USER) seen.push_back("message " + std::to_string(w));
    return 0;
  });
  ASSERT_NE(window, 0u);
  std::thread worker([&] {
    PostMessage(window, WM_USER, 1, 0);
    auto rows = std::make_unique<std::vector<int>>(std::vector<int>{7, 8, 9});
    EXPECT_TRUE(PostToWindowThread(window, [&, rows = std::shared_ptr(std::move(rows))] {
      ranOn = std::this_thread::get_id();
      seen.push_back("call with " + std::to_string(rows->size()) + " rows");
    }));
    PostMessage(window, WM_USER, 2, 0);
    PostMessage(window, kQuitNow, 0, 0);
  });
  RunMessageLoop();
  worker.join();
  EXPECT_EQ(seen, (std::vector<std::string>{"message 1", "call with 3 rows", "message 2"}));
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  DestroyMessageWindow(window);
}

// A call never runs without its window: it is freed unrun when the window goes first, when the
// window's thread ends first, or at once when there is no such window. Freeing happens outside
// the queue's lock, so a payload whose destructor posts to a window of the same thread does not
// hang that thread.
TEST(PostToWindowThread, DropsAndFreesTheCallWhenItsWindowIsGone) {
  enum Gone { kDestroyedBeforeDispatch, kThreadEndedBeforeDispatch, kNeverExisted };
  for (Gone gone : {kDestroyedBeforeDispatch, kThreadEndedBeforeDispatch, kNeverExisted}) {
    SCOPED_TRACE(gone);
    std::atomic<bool> ran{false};
    std::atomic<bool> freed{false};
    std::atomic<HWND> window{0}, sibling{0};
    std::atomic<bool> siblingGotMessage{false};
    auto make = [&] {
      auto payload = std::make_shared<Payload>();
      payload->onFree = [&] {
        PostMessage(sibling, WM_USER, 0, 0);
        freed = true;
      };
      return [&ran, payload] { ran = payload != nullptr; };
    };
    if (gone == kNeverExisted) {
      EXPECT_FALSE(PostToWindowThread(0, make()));
      EXPECT_TRUE(freed);
      EXPECT_FALSE(ran);
      continue;
    }
    std::atomic<bool> posted{false};
    std::thread owner([&] {
      window = CreateMessageWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
      sibling = CreateMessageWindow([&](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
        siblingGotMessage = true;
        return 0;
      });
      while (!posted) std::this_thread::yield();
      if (gone == kDestroyedBeforeDispatch) {
        DestroyMessageWindow(window);
        EXPECT_TRUE(freed);
        PumpPendingMessages();
        EXPECT_TRUE(siblingGotMessage);
      }
    });
    while (sibling == 0) std::this_thread::yield();
    EXPECT_TRUE(PostToWindowThread(window, make()));
    EXPECT_FALSE(freed);
    posted = true;
    owner.join();
    EXPECT_TRUE(freed);
    EXPECT_FALSE(ran);
    freed = false;
    EXPECT_FALSE(PostToWindowThread(window, make()));
    EXPECT_TRUE(freed);
  }
}

TEST(AssertWindowThread, PassesOnTheWindowsThreadAndAbortsOnAnother) {
  if (!ThreadChecksOn()) GTEST_SKIP() << "this build has no thread checks";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  HWND window = CreateMessageWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  AssertWindowThread(window);  // the owner: nothing happens
  AssertWindowThread(0);       // no window: nothing to check against
  EXPECT_DEATH(
      {
        HWND own = CreateMessageWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
        std::thread([own] { AssertWindowThread(own); }).join();
      },
      "window_thread_test.cpp:[0-9]+: .*TestBody.* runs on a thread other than its window's");
  DestroyMessageWindow(window);
}

}  // namespace
