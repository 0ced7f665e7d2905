// A campaign database error on the save thread while the user-interface thread uses the store:
// the save reports it without holding the store and without waiting for the box, so neither
// thread waits for the other.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <thread>

#include "dialer/app/DialerDlg.h"
#include "main_window_fixture.h"
#include "dialer/foundation/contact_list.h"
#include "dialer/foundation/contact_store.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "ui/testing.h"
#include "free_sip_port.h"
#include "ui_test/real_input.h"
#include "ui_test/screen.h"
#include "ui_test/waiting.h"

namespace dialer {

using namespace ::foundation;
namespace {

TEST(DialerStoreErrorTest, ASaveThreadErrorWhileTheWindowWritesResultsEndsWithoutAHang) {
  const std::string documents = platform::GetDocumentsDataFolder();
  std::filesystem::create_directories(documents);
  const std::string unreachable = documents + "no-such-folder/saved.xml";
  // Boxes are shown on this thread, the window's: another thread's box waits for it.
  platform::ScriptedMessageBoxes boxes(platform::PresenterThread::Installing);

  // Ends the program with a message should the two threads wait for each other.
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  std::thread watchdog([&] {
    std::unique_lock lock(mutex);
    if (!ended.wait_for(lock, std::chrono::seconds(60), [&] { return done; })) {
      std::cerr << "the save thread and the window wait for each other\n";
      std::abort();
    }
  });

  CDialerDlg::RegisterTemplates();
  testing::UseFreeSipPort();
  CDialerDlg dialog;
  bool ran = false;
  testing::RunMainWindow(dialog, [&] {
    ran = true;
    ContactList* contacts = GetContactList();
    for (int i = 0; i < 2000; ++i) {
      ContactRecord record;
      record.key = static_cast<CallKey>(0x100 + i);
      record.phone = std::to_string(5550000 + i);
      contacts->Append(record);
    }
    // A save is the person's command: they click in the window first. The program then shows
    // its waiting box without the keyboard, as for any command; before the person's first input
    // it takes the save for part of its start and brings the box up in front.
    ui_test::RealInput input;
    const ui_test::ScreenRect line = ui_test::ScreenRectOfItem(&dialog, IDC_CAMPAIGN_LINE);
    ASSERT_TRUE(input.Click(line.CentreX(), line.CentreY()));
    ui_test::Settle(input);
    dialog.StartSaveCampaign(unreachable);
    // Results arrive meanwhile: each one asks the store, as a call's end does.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    int writes = 0;
    while (std::chrono::steady_clock::now() < until) {
      ContactStore* store = GetContactStore();
      if (store->HasCampaign()) store->SetCallResult(0x100, "Busy");
      store->GetDatabasePath();
      ++writes;
    }
    EXPECT_GT(writes, 0);
    EXPECT_TRUE(ui::testing::RunUntil([&] { return !dialog.IsSavingCampaign(); }));
    EXPECT_TRUE(ui::testing::RunUntil([&] { return !boxes.Boxes().empty(); }));
  });
  {
    std::lock_guard lock(mutex);
    done = true;
  }
  ended.notify_all();
  watchdog.join();
  EXPECT_TRUE(ran);
  int reports = 0;
  for (const auto& shown : boxes.Boxes())
    if (shown.request.text.find(unreachable) != std::string::npos) ++reports;
  EXPECT_EQ(reports, 1);
  std::filesystem::remove(platform::GetUserDataFolder() + "confserver.xml");
}

}  // namespace
}  // namespace dialer
