// Import Campaign File with the campaign's path typed into the file dialog: one Return opens it,
// import after import, each from a folder of its own. Campaigns are often named from another
// program's window, and a dialog left open after the Return looks as if it had taken the path.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "dialer/app/main_window_resources.h"
#include "dialer_desktop.h"
#include "ui/testing.h"
#include "ui_test/modal_dialogs.h"

namespace dialer::desktop_test {
namespace {

// The toolkit's file dialog, found on the screen by its title.
constexpr const char* kOpenTitle = "Open";

TEST(ImportCampaignFile, ATypedPathOpensAtTheFirstReturnImportAfterImport) {
  const std::string first = WriteCampaign("first.tvc", {Contact("Ann", "Lee", "5550100")});
  // Each campaign in a folder of its own, beside an older one whose name begins as its does.
  std::vector<std::string> campaigns;
  for (int i = 0; i < 4; ++i) {
    const std::string written = WriteCampaign("import" + std::to_string(i) + ".tvc",
                                              {Contact("Bob", "T" + std::to_string(i), "5550101")});
    const std::filesystem::path folder =
        std::filesystem::path(written).parent_path() / ("import" + std::to_string(i));
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(written, folder / "campaign-old.tvc");
    std::filesystem::rename(written, folder / "campaign.tvc");
    campaigns.push_back((folder / "campaign.tvc").string());
  }
  RunMainWindow(first, [&](CDialerDlg& dialog) {
    ui_test::RealInput input;
    ui_test::ModalDialogs modals;
    for (const std::string& path : campaigns) {
      SCOPED_TRACE(path);
      using Clock = std::chrono::steady_clock;
      Clock::time_point returned;
      ui_test::WhenReady type(
          [] {
            const unsigned long open = ui_test::FindTopLevel(kOpenTitle);
            return open != 0 && ui_test::ActiveWindow() == open;
          },
          [&] {
            input.Key("ctrl+l");
            input.Type(path);
            input.Key("Return");
            input.Flush();
            returned = Clock::now();
          });
      // A dialog still open seconds after the Return is cancelled, so that the test fails
      // instead of waiting for a second Return.
      ui_test::WhenReady giveUp(
          [&] {
            return type.Done() && modals.Newest() &&
                   Clock::now() - returned > std::chrono::seconds(8);
          },
          [&] { modals.Newest()->EndModal(wxID_CANCEL); });
      auto importItem = ClickMenuItemWhenShown(input, 0);
      ClickItem(input, &dialog, IDC_IMPORT_BUTTON);
      ASSERT_TRUE(ui_test::WaitFor([&] { return type.Done(); }, 20000)) << "no file dialog";
      ASSERT_TRUE(ui_test::WaitFor([&] { return ui_test::FindTopLevel(kOpenTitle) == 0; }, 20000));
      EXPECT_FALSE(giveUp.Done()) << "the Return left the file dialog open";
      ASSERT_TRUE(ui_test::WaitFor([&] { return !dialog.IsCampaignLoading(); }, 20000));
      EXPECT_EQ(dialog.GetDlgItemText(IDC_CAMPAIGN_LINE), " " + path);
    }
  });
}

}  // namespace
}  // namespace dialer::desktop_test
