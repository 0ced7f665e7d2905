// The dialer's modal dialogs stand above its own windows only: a person who turns to another
// program while the About box or a file chooser is open (a click on that program's window) has
// that window in front of the dialog, and back in the dialer (a click on its main window) the
// dialog stands above the main window again.
#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/toplevel.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "dialer/app/main_window_resources.h"
#include "dialer_desktop.h"
#include "ui_test/desktop.h"
#include "ui_test/modal_dialogs.h"

namespace dialer::desktop_test {
namespace {

TEST(DialogsBesideAnotherProgram, AnotherProgramsWindowBroughtForwardStandsAboveTheDialog) {
  const std::string campaign = WriteCampaign("beside.tvc", {Contact("Ann", "Lee", "5550100")});
  RunMainWindow(campaign, [&](CDialerDlg& dialog) {
    ui_test::RealInput input;
    ASSERT_TRUE(input.Ready());
    ui_test::ModalDialogs modals;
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
      // The newest modal dialog once the window manager shows it with the caption and has made it
      // the active window (the toolkit's file chooser is not among wx's top-level windows).
      const auto shownActive = [&]() -> wxDialog* {
        wxDialog* shown = modals.Newest();
        const unsigned long id = shown ? ui_test::XWindowOf(shown) : 0;
        return id != 0 && ui_test::FindTopLevel(c.caption) == id && ui_test::ActiveWindow() == id
                   ? shown
                   : nullptr;
      };
      ui_test::WhenReady steps(
          [&] { return shownActive() != nullptr; },
          [&] {
            wxDialog* shown = shownActive();
            const unsigned long modal = ui_test::XWindowOf(shown);
            if (!ui_test::WaitFor([&] { return ui_test::StackedAbove(modal, mainWindow); }))
              faults.push_back("as it opened, it stands under the main window");
            // The person turns to the other program: a click on its window where the dialog
            // (the file chooser takes most of the screen) leaves it uncovered.
            const ui_test::ScreenRect area = ui_test::ScreenRectOf(other);
            const int x = area.CentreX(), y = area.Bottom() - 10;
            if (ui_test::CoveredAt(other, x, y))
              faults.push_back("the dialog covers the other program's window");
            input.Click(x, y);
            ui_test::Settle(input);
            if (!ui_test::WaitFor([&] {
                  return ui_test::ActiveWindow() == other && ui_test::StackedAbove(other, modal);
                }))
              faults.push_back("the other program's window, brought forward, stands under it");
            Screenshot(shown, std::string("dialog_under_other_program_") + c.caption);
            // Back in the dialer: a click on its main window where the dialog leaves it
            // uncovered (the dialog keeps the main window's controls from taking the click), or,
            // where the file chooser covers all of it, the main window picked in a task list.
            const ui_test::ScreenRect frame = ui_test::FrameRectOf(dialog.GetWx());
            int backX = -1, backY = -1;
            for (int py = frame.Bottom() - 5; py > frame.y && backX < 0; py -= 40)
              for (int px = frame.x + 5; px < frame.x + frame.width && backX < 0; px += 40)
                if (!ui_test::CoveredAt(mainWindow, px, py)) backX = px, backY = py;
            if (backX >= 0) {
              input.Click(backX, backY);
              ui_test::Settle(input);
            } else if (!ui_test::AskToActivate(mainWindow)) {
              faults.push_back("the main window could not be picked");
            }
            if (!ui_test::WaitFor([&] {
                  return ui_test::StackedAbove(modal, mainWindow) &&
                         ui_test::StackedAbove(modal, other);
                }))
              faults.push_back("back in the dialer, it does not stand above the main window");
            if (wxDialog* still = modals.Newest()) still->EndModal(wxID_CANCEL);
          });
      // A safety net that turns a dialog left open into a failure.
      const auto started = std::chrono::steady_clock::now();
      ui_test::WhenReady giveUp(
          [&] {
            return modals.Newest() &&
                   std::chrono::steady_clock::now() - started > std::chrono::seconds(90);
          },
          [&] { modals.Newest()->EndModal(wxID_CANCEL); });
      auto item = ClickMenuItemWhenShown(input, c.position);
      ClickItem(input, &dialog, c.button);
      ASSERT_TRUE(ui_test::WaitFor([&] { return item->Done(); })) << "no menu opened";
      ASSERT_TRUE(
          ui_test::WaitFor([&] { return steps.Done() && modals.Newest() == nullptr; }, 100000))
          << "the dialog did not show, or stayed";
      EXPECT_FALSE(giveUp.Done()) << "the dialog stayed open";
      for (const std::string& fault : faults) ADD_FAILURE() << fault;
    }
  });
}

}  // namespace
}  // namespace dialer::desktop_test
