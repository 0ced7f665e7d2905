#include "platform/window_handle_exchange.h"

#include <gtest/gtest.h>

#include <cstring>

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
