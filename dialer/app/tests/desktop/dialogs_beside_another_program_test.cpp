// The dialer's modal dialogs stand above its own windows only: a person who turns to another
// program while the About box or a file chooser is open (a click on that program's window) has
// that window in front of the dialog, and back in the dialer (a click on its main window) the
// dialog stands above the main window again.
#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/toplevel.h>

#include <functional>
#include <string>
#include <vector>

#include "dialer/app/main_window_resources.h"
#include "dialer_desktop.h"
#include "ui_test/desktop.h"

namespace dialer::desktop_test {
namespace {

TEST(DialogsBesideAnotherProgram, AnotherProgramsWindowBroughtForwardStandsAboveTheDialog) {
  const std::string campaign = WriteCampaign("beside.tvc", {Contact("Ann", "Lee", "5550100")});
  RunMainWindow(campaign, [&](CDialerDlg& dialog) {
    ui_test::RealInput input;
    ASSERT_TRUE(input.Ready());
    ui_test::ChildProgram notebook;
    const unsigned long other =
        StartNotebook(notebook, ::testing::TempDir() + "beside-notebook-keys.txt", false);
    ASSERT_NE(other, 0u) << "the other program's window did not show";
    const unsigned long mainWindow = ui_test::XWindowOf(dialog.GetWx());
    const struct {
      const char* what;
      const char* caption;
      int button;    // the button along the main window's top that opens the menu
      int position;  // the item of its menu
    } cases[] = {
        {"the About box", "About Tarvix Auto Dialer", IDC_HELP_BUTTON, 1},
        {"the file chooser", "Save As", IDC_EXPORT_BUTTON, 0},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      ClickIntoMainWindow(input, dialog);
      ASSERT_TRUE(WaitActive(&dialog));
      std::vector<std::string> faults;
      auto steps = WhenShown(c.caption, [&](wxTopLevelWindow* shown) {
        const unsigned long modal = ui_test::XWindowOf(shown);
        if (!ui_test::WaitFor([&] { return ui_test::StackedAbove(modal, mainWindow); }))
          faults.push_back("as it opened, it stands under the main window");
        // The person turns to the other program.
        const ui_test::ScreenRect area = ui_test::ScreenRectOf(other);
        input.Click(area.CentreX(), area.CentreY());
        ui_test::Settle(input);
        if (!ui_test::WaitFor([&] {
              return ui_test::ActiveWindow() == other && ui_test::StackedAbove(other, modal);
            }))
          faults.push_back("the other program's window, brought forward, stands under it");
        Screenshot(shown, std::string("dialog_under_other_program_") + c.caption);
        // Back in the dialer: a click on its main window.
        ClickIntoMainWindow(input, dialog);
        if (!ui_test::WaitFor([&] {
              return ui_test::StackedAbove(modal, mainWindow) &&
                     ui_test::StackedAbove(modal, other);
            }))
          faults.push_back("back in the dialer, it does not stand above the main window");
        if (auto* still = dynamic_cast<wxDialog*>(FindShownWindow(c.caption)))
          still->EndModal(wxID_CANCEL);
      });
      auto item = ClickMenuItemWhenShown(input, c.position);
      ClickItem(input, &dialog, c.button);
      ASSERT_TRUE(ui_test::WaitFor([&] { return item->Done(); })) << "no menu opened";
      ASSERT_TRUE(ui_test::WaitFor(
          [&] { return steps->Done() && FindShownWindow(c.caption) == nullptr; }, 60000))
          << "the dialog did not show, or stayed";
      for (const std::string& fault : faults) ADD_FAILURE() << fault;
    }
  });
}

}  // namespace
}  // namespace dialer::desktop_test
