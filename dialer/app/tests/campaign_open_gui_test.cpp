// Which campaign the main window opens under Xvfb: the one the database import program names
// when it says the campaign is ready, and at start the last one, unless its file is gone.
#include <gtest/gtest.h>

#include <filesystem>

#include "dialer/app/DialerDlg.h"
#include "dialer/foundation/window_messages.h"
#include "dialer/foundation/contact_store.h"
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

std::vector<std::string> FirstNames(CDialerDlg& dialog) {
  ContactGridModel& grid = dialog.Grid().Model();
  std::vector<std::string> names;
  for (int row = 1; row < grid.GetRowCount(); ++row) names.push_back(grid.GetCellText(row, 1));
  return names;
}

void NameInImportSettings(const std::string& campaign) {
  fs::create_directories(platform::GetCommonDataFolder());
  ImportSettings import;
  import.SetPath(platform::GetCommonDataFolder() + "morvane.xml");
  import.Load();
  import.SetCampaignPath(campaign);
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
    ASSERT_TRUE(ui::testing::RunUntil(
        [&] { return !dialog.IsCampaignLoading() && FirstNames(dialog).size() == 2; }, 10000));
    EXPECT_EQ(FirstNames(dialog), (std::vector<std::string>{"Ben", "Cid"}));
    EXPECT_EQ(dialog.GetDlgItemText(IDC_CAMPAIGN_LINE), " " + imported);
    std::string open;
    ASSERT_TRUE(GetContactStore()->GetCampaignPath(open));
    EXPECT_EQ(open, imported);

    // A campaign named but not there: the open one stays.
    NameInImportSettings(platform::GetDocumentsDataFolder() + "never-written.xml");
    dialog.PostMessage(WM_CAMPAIGN_READY, 0, 0);
    ui::testing::Spin(300);
    EXPECT_EQ(FirstNames(dialog), (std::vector<std::string>{"Ben", "Cid"}));
    EXPECT_FALSE(fs::exists(platform::GetDocumentsDataFolder() + "never-written.xml"));
  }));
}

TEST(DialerCampaignOpenTest, ALastCampaignThatWasDeletedIsNotMadeAgainEmpty) {
  std::string database;
  const std::string campaign =
      testing::WriteCampaign("deleted.xml", {testing::Contact("Ann", "Lee", "5550100")}, &database);
  fs::remove(campaign);
  fs::remove(database);
  fs::create_directories(platform::GetUserDataFolder());
  DialerSettings* settings = GetSettings();
  settings->SetFile(platform::GetUserDataFolder() + "confserver.xml");
  settings->lastcamp = campaign;
  ASSERT_TRUE(SaveSettings());

  CDialerDlg::RegisterTemplates();
  testing::UseFreeSipPort();
  CDialerDlg dialog;
  bool ran = false;
  ui::testing::RunSoon([&] {
    ran = true;
    ui::testing::Spin(300);
    EXPECT_FALSE(GetContactStore()->HasCampaign());
    EXPECT_EQ(dialog.Grid().Model().GetRowCount(), 1);
    EXPECT_EQ(dialog.GetDlgItemText(IDC_CAMPAIGN_LINE), "");
    dialog.SendMessage(WM_COMMAND, ID_FILE_EXIT, 0);
  });
  dialog.DoModal();
  EXPECT_TRUE(ran);
  EXPECT_FALSE(fs::exists(campaign));
  EXPECT_FALSE(fs::exists(database));
  fs::remove(platform::GetUserDataFolder() + "confserver.xml");
}

}  // namespace
}  // namespace dialer
