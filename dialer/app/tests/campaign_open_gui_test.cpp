// Which campaign the main window opens under Xvfb: the one the database import program names
// when it says the campaign is ready, and at start the last one, unless its file is gone.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "dialer/app/DialerDlg.h"
#include "dialer/app/main_window_resources.h"
#include "dialer/foundation/window_messages.h"
#include "dialer/foundation/contact_list.h"
#include "dialer/foundation/contact_store.h"
#include "dialer/foundation/cppsqlite3.h"
#include "dialer/foundation/dialer_settings.h"
#include "dialer/foundation/import_settings.h"
#include "main_window_fixture.h"
#include "platform/folders.h"
#include "ui/testing.h"
#include "free_sip_port.h"

namespace dialer {

using namespace ::foundation;
namespace {

namespace fs = std::filesystem;

// Reads column 1 of the grid from row 1 on, because row 0 is the header. A grid without contacts
// has a row count of 1 and gives an empty vector.
std::vector<std::string> FirstNames(CDialerDlg& dialog) {
  ContactGridModel& grid = dialog.Grid().Model();
  std::vector<std::string> names;
  for (int row = 1; row < grid.GetRowCount(); ++row) names.push_back(grid.GetCellText(row, 1));
  return names;
}

// Loads the settings file before changing the campaign path and saving it again. The path goes
// through the file, so the window under test has to read it from there.
void NameInImportSettings(const std::string& campaign) {
  fs::create_directories(platform::GetCommonDataFolder());
  ImportSettings import;
  import.SetPath(platform::GetCommonDataFolder() + "morvane.xml");
  import.Load();
  import.SetCampaignPath(campaign);
  // A failed assertion here leaves only this helper; the calling test goes on.
  ASSERT_TRUE(import.Save());
}

TEST(DialerCampaignOpenTest, TheCampaignTheImportNamesOpensWhenItIsReady) {
  const std::string first =
      testing::WriteCampaign("open-first.xml", {testing::Contact("Ann", "Lee", "5550100")});
  const std::string imported = testing::WriteCampaign(
      "from-mysql.xml",
      {testing::Contact("Ben", "Ray", "5550101"), testing::Contact("Cid", "Orr", "5550102")});
  EXPECT_TRUE(testing::RunMainWindowWith(first, [&](CDialerDlg& dialog) {
    ASSERT_EQ(FirstNames(dialog), std::vector<std::string>{"Ann"});
    NameInImportSettings(imported);
    dialog.PostMessage(WM_CAMPAIGN_READY, 0, 0);
    // Both conditions are needed. The message is only posted, so right afterwards nothing is
    // loading and the grid still shows Ann alone; a wait for the end of loading could finish at
    // once. The count of 2 tells the imported campaign from the first one, which has 1 contact.
    ASSERT_TRUE(ui::testing::RunUntil(
        [&] { return !dialog.IsCampaignLoading() && FirstNames(dialog).size() == 2; }, 10000));
    EXPECT_EQ(FirstNames(dialog), (std::vector<std::string>{"Ben", "Cid"}));
    EXPECT_EQ(dialog.GetDlgItemText(IDC_CAMPAIGN_LINE), " " + imported);
    std::string open;
    ASSERT_TRUE(GetContactStore()->GetCampaignPath(open));
    EXPECT_EQ(open, imported);

    // A campaign named but not there: the open one stays.
    NameInImportSettings(platform::GetDocumentsDataFolder() + "never-written.xml");
    // Nothing is expected to change, so there is no condition to wait for. The fixed spin gives
    // the posted message time to be handled before the checks.
    dialog.PostMessage(WM_CAMPAIGN_READY, 0, 0);
    ui::testing::Spin(300);
    EXPECT_EQ(FirstNames(dialog), (std::vector<std::string>{"Ben", "Cid"}));
    // Opening a path can create a campaign there, so the missing file must still be missing.
    EXPECT_FALSE(fs::exists(platform::GetDocumentsDataFolder() + "never-written.xml"));
  }));
}

TEST(DialerCampaignOpenTest, ALastCampaignThatWasDeletedIsNotMadeAgainEmpty) {
  std::string database;
  const std::string campaign =
      testing::WriteCampaign("deleted.xml", {testing::Contact("Ann", "Lee", "5550100")}, &database);
  // Both files go, so either one existing at the end means the start created it again.
  fs::remove(campaign);
  fs::remove(database);
  fs::create_directories(platform::GetUserDataFolder());
  DialerSettings* settings = GetSettings();
  // The settings must be on disk, naming the deleted campaign, before the dialog is built and run.
  settings->SetFile(platform::GetUserDataFolder() + "confserver.xml");
  settings->lastcamp = campaign;
  ASSERT_TRUE(SaveSettings());

  CDialerDlg::RegisterTemplates();
  testing::UseFreeSipPort();
  CDialerDlg dialog;
  // The checks sit in a callback. Without this flag the test would pass if the callback were never
  // called.
  bool ran = false;
  testing::RunMainWindow(dialog, [&] {
    ran = true;
    ui::testing::Spin(300);
    EXPECT_FALSE(GetContactStore()->HasCampaign());
    EXPECT_EQ(dialog.Grid().Model().GetRowCount(), 1);
    EXPECT_EQ(dialog.GetDlgItemText(IDC_CAMPAIGN_LINE), "");
  });
  EXPECT_TRUE(ran);
  EXPECT_FALSE(fs::exists(campaign));
  EXPECT_FALSE(fs::exists(database));
  // Removed so that a later window does not start from settings that name the deleted campaign.
  fs::remove(platform::GetUserDataFolder() + "confserver.xml");
}

// File > New Campaign while a large campaign still loads: the rows the load had handed on before
// it stopped never reach the grid, nor the campaign that the next contact starts.
TEST(DialerCampaignOpenTest, NewCampaignDuringALargeLoadKeepsNoRowOfIt) {
  constexpr int kContacts = 100000;
  fs::create_directories(platform::GetDocumentsDataFolder());
  const std::string large = platform::GetDocumentsDataFolder() + "large.xml";
  {
    // The block destroys this store before the window opens the same campaign.
    ContactStore store;
    ASSERT_TRUE(store.Open(large));
    // One transaction for all 100000 rows; otherwise SQLite would commit each insert by itself,
    // which is far slower.
    ASSERT_TRUE(store.BeginTransaction());
    for (int i = 0; i < kContacts; ++i)
      store.Insert(testing::Contact("Old" + std::to_string(i), "Row", std::to_string(5550000 + i)));
    ASSERT_TRUE(store.CommitTransaction());
  }

  CDialerDlg::RegisterTemplates();
  CDialerDlg dialog;
  bool ran = false;
  testing::RunMainWindow(dialog, [&] {
    ran = true;
    [&] {
      ContactGridModel& grid = dialog.Grid().Model();
      dialog.OpenCampaign(large);
      // More than 1 row means that at least one contact has arrived behind the header.
      ASSERT_TRUE(ui::testing::RunUntil([&] { return grid.GetRowCount() > 1; }));
      // The load goes on handing rows to this thread, which does not take them yet.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      // If the load had already ended, the rest would prove nothing about interrupting it, so the
      // test stops here.
      ASSERT_TRUE(dialog.IsCampaignLoading());

      testing::ChooseCommand(dialog, ID_FILE_NEW_CAMPAIGN);
      // Spinning handles messages still queued from the load; a late batch would show up as extra
      // rows or contacts in the next two checks.
      ui::testing::Spin(500);
      EXPECT_EQ(grid.GetRowCount(), 1);
      EXPECT_EQ(GetContactList()->GetCount(), 0);

      testing::ChooseCommand(dialog, ID_FILE_INSERT_CONTACT);
      ASSERT_TRUE(ui::testing::RunUntil([&] { return !dialog.IsSavingCampaign(); }));
      ui::testing::Spin(300);
      EXPECT_EQ(grid.GetRowCount(), 2);
      std::string started;
      ASSERT_TRUE(GetContactStore()->GetCampaignPath(started));
      EXPECT_NE(started, large);
      // A separate connection reads what was really stored, independent of the grid and the
      // contact list.
      CppSQLite3DB db;
      db.open(GetContactStore()->GetDatabasePath());
      EXPECT_EQ(db.execScalar("select count(*) from contacts;"), 1);
      // Every contact of the large campaign is named Old0, Old1 and so on, so a single match would
      // be a row that leaked into the new campaign.
      EXPECT_EQ(db.execScalar("select count(*) from contacts where fname like 'Old%';"), 0);
      db.close();
    }();  // a failed assertion still closes the window
  });
  EXPECT_TRUE(ran);
  fs::remove(platform::GetUserDataFolder() + "confserver.xml");
}

}  // namespace
}  // namespace dialer
