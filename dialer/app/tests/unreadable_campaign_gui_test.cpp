// A last campaign the dialer cannot read (a table of too few columns, a damaged database) at the
// main window's start: one box says which file and what is wrong, nothing of it is shown, and the
// settings no longer name it, so the next start does not meet it again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <wx/grid.h>

#include "dialer/app/DialerDlg.h"
#include "main_window_fixture.h"
#include "dialer/foundation/contact_list.h"
#include "dialer/foundation/contact_store.h"
#include "dialer/foundation/dialer_settings.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "ui/testing.h"
#include "unreadable_campaigns.h"
#include "free_sip_port.h"

namespace dialer {

using namespace ::foundation;
namespace {

// Returns the whole settings file as it is on disk, not the settings in memory. A file that cannot
// be opened gives an empty text.
std::string SettingsText() {
  std::ifstream in(platform::GetUserDataFolder() + "confserver.xml");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(DialerUnreadableCampaignTest, TheLastCampaignIsReportedOnceNotShownAndForgotten) {
  struct Case {
    const char* name;
    // A plain function pointer carries no default arguments, so WriteDamagedCampaign, which also
    // takes firstKey and rows, is wrapped in a lambda without captures.
    std::string (*write)(const std::string& campaign);
    // Text the report must contain besides the path: the narrow table has unID, fname and phone,
    // hence "has 3 columns".
    const char* reason;
  };
  const Case cases[] = {
      {"narrow", &testing::WriteNarrowCampaign, "has 3 columns where a campaign has 22"},
      {"damaged", [](const std::string& c) { return testing::WriteDamagedCampaign(c); },
       "SQLITE_CORRUPT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string documents = platform::GetDocumentsDataFolder();
    std::filesystem::create_directories(documents);
    std::filesystem::create_directories(platform::GetUserDataFolder());
    const std::string campaign = documents + c.name + ".xml";
    c.write(campaign);
    GetSettings()->SetFile(platform::GetUserDataFolder() + "confserver.xml");
    // The path has to reach the window through the saved file, as after a restart, so the settings
    // are saved and then dropped before the dialog is built.
    GetSettings()->lastcamp = campaign;
    ASSERT_TRUE(SaveSettings());
    DestroySettings();

    // Installed before the dialog exists, to catch boxes from its start, and new for each case, so
    // the count below begins at none.
    platform::ScriptedMessageBoxes boxes;
    CDialerDlg::RegisterTemplates();
    testing::UseFreeSipPort();
    CDialerDlg dialog;
    // Shows that the body was run; otherwise its expectations would be skipped without a failure.
    bool ran = false;
    testing::RunMainWindow(dialog, [&] {
      ran = true;
      EXPECT_TRUE(ui::testing::RunUntil([&] { return !dialog.IsCampaignLoading(); }));
      // Lets events still pending after the load run before the empty state is checked.
      ui::testing::Spin(200);
      EXPECT_EQ(dialog.Grid().Grid()->GetNumberRows(), 0);
      EXPECT_EQ(GetContactList()->GetCount(), 0);
      EXPECT_FALSE(GetContactStore()->HasCampaign());
      EXPECT_EQ(GetSettings()->GetLastCampaign(), "");
      EXPECT_EQ(SettingsText().find(campaign), std::string::npos) << "forgotten at once";
    });
    EXPECT_TRUE(ran);
    // Only boxes naming this campaign count, so an unrelated box does not disturb the total.
    std::vector<std::string> reports;
    for (const auto& shown : boxes.Boxes()) {
      if (shown.request.text.find(campaign) != std::string::npos)
        reports.push_back(shown.request.text);
    }
    // An assertion, because reports[0] is read next and must exist.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(c.reason), std::string::npos) << reports[0];
    EXPECT_EQ(SettingsText().find(campaign), std::string::npos) << "named again at exit";
    std::filesystem::remove(platform::GetUserDataFolder() + "confserver.xml");
  }
}

}  // namespace
}  // namespace dialer
