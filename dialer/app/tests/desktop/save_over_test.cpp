// The main window's save dialogs, opened from their tool-bar buttons, ask before they replace a
// file that is there, in a box captioned as every box of the dialer: No leaves the file byte for
// byte as it was and brings the dialog back, Yes replaces it. No is the default: Return keeps the
// file.
#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/stattext.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dialer/app/main_window_resources.h"
#include "dialer_desktop.h"
#include "ui/testing.h"
#include "ui_test/file_chooser.h"
#include "ui_test/modal_dialogs.h"

namespace dialer::desktop_test {
namespace {

// The toolkit's file dialog, found on the screen by its title.
constexpr const char* kSaveTitle = "Save As";

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The shown message box that asks a Yes/No question, or null.
wxDialog* ShownQuestion() {
  for (wxWindow* w : wxTopLevelWindows)
    if (auto* box = dynamic_cast<wxDialog*>(w); box && box->IsShown() && box->FindWindow(wxID_YES))
      return box;
  return nullptr;
}

bool SaveDialogActive() {
  const unsigned long save = ui_test::FindTopLevel(kSaveTitle);
  return save != 0 && ui_test::ActiveWindow() == save;
}

TEST(SaveDialogs, AskBeforeReplacingAFile) {
  const std::string campaign = WriteCampaign("open.tvc", {Contact("Ann", "Lee", "5550100")});
  const std::filesystem::path folder = std::filesystem::path(campaign).parent_path();
  const struct {
    const char* what;
    int button;    // the tool-bar button that opens the menu
    int position;  // the item of its menu
    const char* name;
  } cases[] = {
      {"Export campaign file", IDC_EXPORT_BUTTON, 0, "campaign.xml"},
      {"Export CSV file", IDC_EXPORT_BUTTON, 1, "contacts.csv"},
      {"CSV report", IDC_REPORT_BUTTON, 1, "report.csv"},
  };
  RunMainWindow(campaign, [&](CDialerDlg& dialog) {
    ui_test::RealInput input;
    ui_test::ModalDialogs modals;
    for (const auto& c : cases) {
      enum class Answer { No, Yes, Return };
      for (const Answer answered : {Answer::No, Answer::Yes, Answer::Return}) {
        const bool replace = answered == Answer::Yes;
        SCOPED_TRACE(std::string(c.what) + (replace                      ? ", Yes"
                                            : answered == Answer::Return ? ", Return"
                                                                         : ", No"));
        const std::string target = (folder / c.name).string();
        std::ofstream(target, std::ios::trunc) << "kept unless replaced\n";
        const std::string before = ReadAll(target);
        std::vector<std::string> questions;
        std::string caption;
        ui_test::WhenReady type(SaveDialogActive, [&] {
          input.Key("ctrl+a");
          input.Type(target);
          input.Flush();
        });
        // Return once the name field holds the path.
        auto holdsThePath = [&] {
          auto* chooser = dynamic_cast<wxFileDialog*>(modals.Newest());
          return chooser && chooser->GetPath().utf8_string() == target;
        };
        ui_test::ReturnInFileChooser press(input, [&] { return type.Done() && holdsThePath(); });
        ui_test::WhenReady answer(
            [] { return ShownQuestion() && ShownQuestion()->IsActive(); },
            [&] {
              wxDialog* box = ShownQuestion();
              caption = box->GetTitle().utf8_string();
              for (wxWindow* child : box->GetChildren())
                if (auto* text = dynamic_cast<wxStaticText*>(child))
                  questions.push_back(text->GetLabel().utf8_string());
              if (answered == Answer::Return) {
                input.Key("Return");
                input.Flush();
              } else {
                Click(input, ui_test::ScreenRectOf(box->FindWindow(replace ? wxID_YES : wxID_NO)));
              }
            });
        ui_test::WhenReady leave([&] { return answer.Done() && SaveDialogActive(); },
                                 [&] {
                                   input.Key("Escape");
                                   input.Flush();
                                 });
        // A safety net that turns a hang into a failure.
        const auto started = std::chrono::steady_clock::now();
        ui_test::WhenReady giveUp(
            [&] {
              return modals.Newest() &&
                     std::chrono::steady_clock::now() - started > std::chrono::seconds(40);
            },
            [&] { modals.Newest()->EndModal(wxID_CANCEL); });
        auto item = ClickMenuItemWhenShown(input, c.position);
        ClickItem(input, &dialog, c.button);
        ASSERT_TRUE(ui_test::WaitFor([&] { return type.Done(); }, 20000)) << "no file dialog";
        ASSERT_TRUE(ui_test::WaitFor(
            [&] { return ui_test::FindTopLevel(kSaveTitle) == 0 && !ShownQuestion(); }, 45000));
        EXPECT_FALSE(giveUp.Done()) << "the dialog or its question stayed open";
        ASSERT_EQ(questions.size(), 1u) << "no question before replacing " << target;
        EXPECT_NE(questions.front().find(c.name), std::string::npos) << questions.front();
        EXPECT_EQ(caption, "Tarvix Auto Dialer");
        if (replace) {
          EXPECT_TRUE(ui_test::WaitFor([&] { return ReadAll(target) != before; }, 20000))
              << "Yes did not replace the file";
        } else {
          EXPECT_TRUE(leave.Done()) << "No did not bring the dialog back";
          ui::testing::Spin(300);
          EXPECT_EQ(ReadAll(target), before) << "No changed the file";
        }
      }
    }
  });
}

}  // namespace
}  // namespace dialer::desktop_test
