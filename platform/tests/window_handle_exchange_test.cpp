#include "platform/window_handle_exchange.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/processes.h"
#include "test_support.h"

namespace {

using namespace platform;
using platform_test::ChildProcess;

void Write(FileMapping& mapping, HWND value) {
  std::memcpy(mapping.Data(), &value, sizeof value);
}

TEST(WindowHandleExchange, ReadsTheReminderWindowOnceItIsPublished) {
  platform_test::UseTestRuntimeFolder();
  WindowHandleExchange exchange;
  EXPECT_EQ(exchange.GetReminderWindow(), 0u);  // the reminder does not run
  EXPECT_EQ(exchange.GetReminderWindow(), 0u);

  ChildProcess reminder(SpawnProcess({platform_test::HelperPath(), "publish", "KESTRUNE", "4660"}));
  ASSERT_GT(reminder.Pid(), 0);
  // Until the helper has made the mapping and written its id the answer is 0, then the id.
  ASSERT_TRUE(platform_test::WaitUntil([&] { return exchange.GetReminderWindow() != 0; }));
  EXPECT_EQ(exchange.GetReminderWindow(), 4660u);

  // Read once, the id stays the answer: later changes and the reminder's end are not seen.
  auto mapping = FileMapping::Open("KESTRUNE");
  ASSERT_TRUE(mapping);
  Write(*mapping, 999);
  mapping.reset();
  reminder.Kill();
  EXPECT_EQ(exchange.GetReminderWindow(), 4660u);
}

TEST(WindowHandleExchange, AMappingHoldingZeroIsReadAgain) {
  platform_test::UseTestRuntimeFolder();
  auto mapping = FileMapping::Create("KESTRUNE", 4);
  ASSERT_TRUE(mapping);
  WindowHandleExchange exchange;
  EXPECT_EQ(exchange.GetReminderWindow(), 0u);
  Write(*mapping, 77);
  EXPECT_EQ(exchange.GetReminderWindow(), 77u);
  Write(*mapping, 88);
  EXPECT_EQ(exchange.GetReminderWindow(), 77u);
}

// A stand-in reminder in this process: a window whose id is published in "KESTRUNE".
struct StandInReminder {
  StandInReminder() {
    window = CreateMessageWindow([this](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT {
      received.emplace_back(m, w);
      return 0;
    });
    mapping = FileMapping::Create("KESTRUNE", 4);
    if (mapping) Write(*mapping, window);
  }
  ~StandInReminder() { DestroyMessageWindow(window); }
  HWND window = 0;
  std::unique_ptr<FileMapping> mapping;
  std::vector<std::pair<UINT, WPARAM>> received;
};

TEST(WindowHandleExchange, PostsReachTheReminderAfterItRestarts) {
  platform_test::UseTestRuntimeFolder();
  WindowHandleExchange exchange;
  EXPECT_FALSE(exchange.PostToReminder(WM_USER + 1, 0, 0));  // no reminder yet

  auto first = std::make_unique<StandInReminder>();
  ASSERT_TRUE(first->mapping);
  ASSERT_TRUE(exchange.PostToReminder(WM_USER + 1, 1, 0));
  PumpPendingMessages();
  EXPECT_EQ(first->received, (std::vector<std::pair<UINT, WPARAM>>{{WM_USER + 1, 1}}));

  first.reset();  // the reminder ends and starts again with another window
  StandInReminder second;
  ASSERT_TRUE(second.mapping);
  ASSERT_NE(second.window, exchange.GetReminderWindow());  // the cached id is the old window
  EXPECT_TRUE(exchange.PostToReminder(WM_USER + 1, 2, 0));
  PumpPendingMessages();
  EXPECT_EQ(second.received, (std::vector<std::pair<UINT, WPARAM>>{{WM_USER + 1, 2}}));
  EXPECT_EQ(exchange.GetReminderWindow(), second.window);
}

TEST(WindowHandleExchange, PublishesTheOwnWindowInFourBytes) {
  platform_test::UseTestRuntimeFolder();
  GetWindowHandleExchange().PublishOwnWindow(0x12345678);
  auto mapping = FileMapping::Open("QUVALNotifyMessage");
  ASSERT_TRUE(mapping);
  ASSERT_EQ(mapping->Size(), 4u);
  HWND published = 0;
  std::memcpy(&published, mapping->Data(), 4);
  EXPECT_EQ(published, 0x12345678u);
}

}  // namespace
