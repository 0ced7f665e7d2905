// Numeric messages and timers reach a window's message map on the UI thread, inside wx's loop.
#include "ui/dialog.h"
#include "ui/testing.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/clntdata.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr UINT WM_WORK_DONE = WM_USER + 7;
constexpr UINT_PTR kPollTimer = 11;

// Outside the window: a member would be constructed only after the dialog base that reads it.
const DialogTemplate kWorkerTemplate{"Worker", 100, 40};

class CWorkerWindow : public CDialog {
 public:
  CWorkerWindow() : CDialog(&kWorkerTemplate, nullptr) {
    MapMessage(WM_WORK_DONE, &CWorkerWindow::OnWorkDone);
  }
  LRESULT OnWorkDone(WPARAM wParam, LPARAM lParam) {
    received.push_back(static_cast<int>(wParam));
    onUiThread = onUiThread && std::this_thread::get_id() == uiThread;
    return lParam * 2;
  }
  void OnTimer(UINT_PTR id) override {
    timerIds.push_back(id);
    onUiThread = onUiThread && std::this_thread::get_id() == uiThread;
    if (timerIds.size() == 3) KillTimer(id);
  }

  std::vector<int> received;
  std::vector<UINT_PTR> timerIds;
  bool onUiThread = true;
  std::thread::id uiThread = std::this_thread::get_id();
};

TEST(MessageDispatch, PostedMessagesAndTimersRunOnTheUiThreadInOrder) {
  CWorkerWindow window;
  ASSERT_TRUE(window.Create(static_cast<UINT>(0)));
  const HWND hwnd = window.GetSafeHwnd();
  ASSERT_NE(hwnd, 0u);

  ASSERT_NE(window.SetTimer(kPollTimer, 20), 0u);
  std::thread worker([hwnd] {
    for (int i = 0; i < 50; ++i)
      platform::PostMessage(hwnd, WM_WORK_DONE, static_cast<WPARAM>(i), 0);
  });
  ASSERT_TRUE(ui::testing::RunUntil(
      [&] { return window.received.size() == 50 && window.timerIds.size() >= 3; }));
  worker.join();

  std::vector<int> expected(50);
  for (int i = 0; i < 50; ++i) expected[static_cast<size_t>(i)] = i;
  EXPECT_EQ(window.received, expected);
  EXPECT_EQ(window.timerIds, (std::vector<UINT_PTR>{kPollTimer, kPollTimer, kPollTimer}));
  EXPECT_TRUE(window.onUiThread);
  // The timer was killed from its own handler: no fourth tick arrives.
  ui::testing::Spin(100);
  EXPECT_EQ(window.timerIds.size(), 3u);
}

TEST(MessageDispatch, SendFromAWorkerWaitsForTheHandlersResult) {
  CWorkerWindow window;
  ASSERT_TRUE(window.Create(static_cast<UINT>(0)));
  const HWND hwnd = window.GetSafeHwnd();
  std::atomic<LRESULT> answer{-1};
  std::thread worker([&] { answer = platform::SendMessage(hwnd, WM_WORK_DONE, 5, 21); });
  ASSERT_TRUE(ui::testing::RunUntil([&] { return answer != -1; }));
  worker.join();
  EXPECT_EQ(answer.load(), 42);
  EXPECT_EQ(window.received, std::vector<int>{5});
  EXPECT_TRUE(window.onUiThread);
}

TEST(MessageDispatch, MessagesToADestroyedWindowAreDropped) {
  auto window = std::make_unique<CWorkerWindow>();
  ASSERT_TRUE(window->Create(static_cast<UINT>(0)));
  const HWND hwnd = window->GetSafeHwnd();
  window->DestroyWindow();
  EXPECT_EQ(window->GetSafeHwnd(), 0u);
  EXPECT_FALSE(platform::PostMessage(hwnd, WM_WORK_DONE, 1, 0));
  ui::testing::Spin(50);
  EXPECT_TRUE(window->received.empty());
}

// A window's event hook is freed after the event that destroyed the window. A dialog-based program
// destroys its last windows after its event loop has ended, so the queued release never runs:
// dropping it must free the hook all the same.
TEST(MessageDispatch, AHookWhoseReleaseIsNeverRunIsFreedWithTheDroppedCall) {
  struct NoteDeletion : wxClientData {
    explicit NoteDeletion(bool* deleted) : deleted(deleted) {}
    ~NoteDeletion() override { *deleted = true; }
    bool* deleted;
  };
  bool hookDeleted = false;
  CWorkerWindow window;
  ASSERT_TRUE(window.Create(static_cast<UINT>(0)));
  // The hook is the first handler of the window's stack; it deletes its client object with it.
  window.GetWx()->GetEventHandler()->SetClientObject(new NoteDeletion(&hookDeleted));
  window.DestroyWindow();
  EXPECT_FALSE(hookDeleted) << "the hook outlives the event that destroyed its window";
  wxTheApp->DeletePendingEvents();
  EXPECT_TRUE(hookDeleted);
}

}  // namespace
