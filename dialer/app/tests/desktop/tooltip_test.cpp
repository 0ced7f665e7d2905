// The tips of the main window's top buttons: shown while the pointer rests on a button, gone
// once the button is pressed, and none over the menu the button opens nor over the dialogs that
// follow it (the file dialog and the import dialog of "Import CSV file"), also when the pointer
// comes back to rest on the button while they are up; none either while another window (the
// import program's, another program's) is the one in use.
#include <gtest/gtest.h>

#include <wx/toplevel.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialer/app/main_window_resources.h"
#include "dialer_desktop.h"
#include "platform/folders.h"
#include "ui/menu.h"
#include "ui/testing.h"
#include "ui_test/desktop.h"

namespace dialer::desktop_test {
namespace {

std::string Describe(const std::vector<ui_test::ScreenRect>& tips) {
  std::string text;
  for (const ui_test::ScreenRect& tip : tips) text += " " + ToString(tip);
  return text;
}

// The title of the file dialog "Import CSV file" opens: the toolkit's own window, found on the
// screen by its title.
constexpr const char* kOpenTitle = "Open";

// The pointer leaves the main window's buttons until no tip is up, then comes to rest on
// `button` (by a small move onto it, as a hand's) until its tip shows.
void RestOnUntilItsTipShows(ui_test::RealInput& input, CDialerDlg& dialog,
                            const ui_test::ScreenRect& button) {
  const ui_test::ScreenRect main = ui_test::ScreenRectOf(dialog.GetWx());
  input.MoveTo(main.CentreX(), main.CentreY());
  ui_test::Settle(input);
  ASSERT_TRUE(ui_test::WaitFor([] { return ui_test::ShownTipWindows().empty(); }, 5000))
      << "a tip stays up with the pointer away from the buttons";
  input.MoveTo(button.CentreX() - 3, button.CentreY());
  ui_test::Settle(input);
  input.MoveTo(button.CentreX(), button.CentreY());
  ui_test::Settle(input);
  ASSERT_TRUE(ui_test::WaitFor([] { return !ui_test::ShownTipWindows().empty(); }, 5000))
      << "the button's tip did not show";
}

TEST(Tooltips, NoTipIsLeftOverTheMenuOrTheDialogATopButtonOpened) {
  const std::string campaign = WriteCampaign("tips.tvc", {Contact("Ann", "Lee", "5550100")});
  const std::string csv = platform::GetDocumentsDataFolder() + "tips.csv";
  {
    std::ofstream out(csv);
    out << "First,Last,Phone\nAnn,Lee,5550100\n";
  }
  RunMainWindow(campaign, [&](CDialerDlg& dialog) {
    ui_test::RealInput input;
    const struct {
      int button;
      int item;  // the menu's item that opens a dialog; -1: the menu is closed with Escape
      const char* name;
    } cases[] = {{IDC_NEW_BUTTON, -1, "new"}, {IDC_IMPORT_BUTTON, 1, "import_csv_file"}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      // From the middle of the window, where no tip shows, the pointer comes to rest on the
      // button until its tip shows.
      const ui_test::ScreenRect button = ui_test::ScreenRectOfItem(&dialog, c.button);
      ASSERT_FALSE(button.Empty());
      ASSERT_NO_FATAL_FAILURE(RestOnUntilItsTipShows(input, dialog, button));
      ui::testing::Spin(200);
      ui_test::SaveScreenshot(ui_test::FrameRectOf(dialog.GetWx()),
                              "tooltip_" + std::string(c.name) + "_tip_" + ScreenTag());

      // While the menu or a dialog is up, the pointer moves over the button again (where it
      // shows) and rests there: the button's window is not the one in use, so no tip shows.
      auto restOnButton = [&] {
        input.MoveTo(button.CentreX() + 4, button.CentreY() + 2);
        input.Flush();
        ui::testing::Spin(100);
        input.MoveTo(button.CentreX() + 2, button.CentreY());
        input.Flush();
        ui::testing::Spin(1500);
      };
      std::vector<ui_test::ScreenRect> overMenu, overDialog, overImport;
      bool dialogUp = false, importDone = false;
      ui_test::WhenReady inImport(
          [] { return FindShownWindow("Import Contacts") != nullptr; },
          [&] {
            restOnButton();
            overImport = ui_test::ShownTipWindows();
            ui_test::SaveScreenshot(ui_test::WorkArea(),
                                    "tooltip_" + std::string(c.name) + "_import_" + ScreenTag());
            importDone = true;
            FindShownWindow("Import Contacts")->Close();
          });
      // Once the dialog is up: the tips on the screen are noted, and Escape closes it.
      ui_test::WhenReady inDialog(
          [] { return ui_test::FindTopLevel(kOpenTitle) != 0; },
          [&] {
            dialogUp = true;
            restOnButton();
            overDialog = ui_test::ShownTipWindows();
            ui_test::SaveScreenshot(ui_test::WorkArea(),
                                    "tooltip_" + std::string(c.name) + "_dialog_" + ScreenTag());
            input.Key("ctrl+l");
            input.Type(csv);
            input.Key("Return");
            input.Flush();
          });
      // Once the menu is up: the tips are noted, and the item is clicked.
      ui_test::WhenReady inMenu(
          [] {
            ui::PopupMenuSession* menu = ui::ActivePopupMenu();
            return menu && !ui_test::ScreenRectOf(menu->Window()).Empty();
          },
          [&] {
            restOnButton();
            overMenu = ui_test::ShownTipWindows();
            ui::PopupMenuSession* menu = ui::ActivePopupMenu();
            const ui_test::ScreenRect popup = ui_test::ScreenRectOf(menu->Window());
            ui_test::SaveScreenshot(ui_test::FrameRectOf(dialog.GetWx()),
                                    "tooltip_" + std::string(c.name) + "_menu_" + ScreenTag());
            if (c.item < 0) {
              input.Key("Escape");
              return;
            }
            const wxRect item = menu->ItemRect(c.item);
            input.Click(popup.x + item.x + item.width / 3, popup.y + item.y + item.height / 2);
          });
      input.Click(button.CentreX(), button.CentreY());
      ui_test::Settle(input);
      ASSERT_TRUE(ui_test::WaitFor([&] { return inMenu.Done(); })) << "no menu opened";
      EXPECT_TRUE(overMenu.empty()) << "tips over the menu:" << Describe(overMenu);
      if (c.item < 0) continue;
      ASSERT_TRUE(ui_test::WaitFor([&] { return inDialog.Done(); })) << "no dialog opened";
      EXPECT_TRUE(dialogUp);
      EXPECT_TRUE(overDialog.empty()) << "tips over the dialog:" << Describe(overDialog);
      ASSERT_TRUE(ui_test::WaitFor([&] { return importDone; }, 20000));
      EXPECT_TRUE(overImport.empty()) << "tips over the import dialog:" << Describe(overImport);
    }
  });
}

// A person rests the pointer on the Import button until its tip shows, opens its menu and picks
// an item whose window they then close with Escape, the pointer resting all along: once the
// window is gone the button's tip is not on the screen, with the pointer still where it picked
// the item or back on the button, until the person moves it; then it shows again. The windows:
// the file dialog of "Import CSV file" and the import program "Import from MySQL" starts.
TEST(Tooltips, NoTipComesBackAfterTheImportButtonsWindowsCloseWhileThePointerRests) {
  const std::string campaign = WriteCampaign("tips_after.tvc", {Contact("Ann", "Lee", "5550100")});
  RunMainWindow(campaign, [&](CDialerDlg& dialog) {
    ui_test::RealInput input;
    const ui_test::ScreenRect button = ui_test::ScreenRectOfItem(&dialog, IDC_IMPORT_BUTTON);
    ASSERT_FALSE(button.Empty());
    const struct {
      int item;
      const char* title;  // of the window the item opens
      bool backOnButton;  // the pointer comes back to rest on the button while it is up
      const char* name;
    } cases[] = {{1, kOpenTitle, false, "file_dialog_item"},
                 {1, kOpenTitle, true, "file_dialog_button"},
                 {2, "Import from Database", true, "import_program_button"}};
    const std::string programs = CDialerDlg::ProgramFolder();
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      // The import program is the one built beside the tests.
      const bool importProgram = c.item == 2;
      if (importProgram) {
        ASSERT_TRUE(std::filesystem::exists(TARVIX_BIN_DIR "/Lumtrex"));
        CDialerDlg::SetProgramFolder(TARVIX_BIN_DIR "/");
      }
      ASSERT_NO_FATAL_FAILURE(RestOnUntilItsTipShows(input, dialog, button));

      const std::string title = c.title;
      bool closed = false;
      ui_test::WhenReady inWindow([&title] { return ui_test::FindTopLevel(title) != 0; },
                                  [&] {
                                    if (c.backOnButton) {
                                      input.MoveTo(button.CentreX() + 2, button.CentreY() + 1);
                                      input.Flush();
                                    }
                                    // Escape once the window is in use.
                                    const bool inUse = ui_test::WaitFor([&title] {
                                      const unsigned long window = ui_test::FindTopLevel(title);
                                      return window != 0 && ui_test::ActiveWindow() == window &&
                                             ui_test::ShowsPainted(window);
                                    });
                                    EXPECT_TRUE(inUse) << "\"" << title << "\" is not in use";
                                    input.Key("Escape");
                                    input.Flush();
                                    closed = true;
                                  });
      auto pick = ClickMenuItemWhenShown(input, c.item);
      input.Click(button.CentreX(), button.CentreY());
      ui_test::Settle(input);
      ASSERT_TRUE(ui_test::WaitFor([&] { return pick->Done(); })) << "no menu opened";
      ui_test::WaitFor([&] { return inWindow.Done(); }, 20000);
      CDialerDlg::SetProgramFolder(programs);
      ASSERT_TRUE(ui_test::WaitFor([&] { return inWindow.Done() && closed; }, 20000))
          << "no window \"" << title << "\" opened";
      ASSERT_TRUE(ui_test::WaitFor([&title] { return ui_test::FindTopLevel(title) == 0; }))
          << "the window stayed";
      ASSERT_TRUE(ui_test::WaitFor([&] {
        return static_cast<wxTopLevelWindow*>(dialog.GetWx())->IsActive();
      })) << "the main window is not in use again";
      // Longer than the toolkit waits before it shows a tip; the pointer does not move.
      ui::testing::Spin(2000);
      const std::vector<ui_test::ScreenRect> shown = ui_test::ShownTipWindows();
      ui_test::SaveScreenshot(ui_test::FrameRectOf(dialog.GetWx()),
                              "tooltip_after_" + std::string(c.name) + "_" + ScreenTag());
      EXPECT_TRUE(shown.empty()) << "tips after the window closed:" << Describe(shown);

      // A move on the button: its tip shows again.
      input.MoveTo(button.CentreX() + 1, button.CentreY() - 1);
      input.Flush();
      ui::testing::Spin(100);
      input.MoveTo(button.CentreX(), button.CentreY());
      ui_test::Settle(input);
      EXPECT_TRUE(ui_test::WaitFor([] { return !ui_test::ShownTipWindows().empty(); }, 5000))
          << "no tip after the pointer moved";
    }
  });
}

// A person rests the pointer on the Import button until its tip shows, opens its menu with a
// click and picks "Import from MySQL" with the keys, the pointer resting all along: while the
// import program's window is the one in use, no tip of the main window is on the screen; nor
// when the pointer then moves over the button.
TEST(Tooltips, NoTipOfTheMainWindowWhileTheImportProgramIsInUse) {
  const std::string campaign = WriteCampaign("tips_mysql.tvc", {Contact("Ann", "Lee", "5550100")});
  RunMainWindow(campaign, [&](CDialerDlg& dialog) {
    ui_test::RealInput input;
    const ui_test::ScreenRect button = ui_test::ScreenRectOfItem(&dialog, IDC_IMPORT_BUTTON);
    ASSERT_FALSE(button.Empty());
    ASSERT_TRUE(std::filesystem::exists(TARVIX_BIN_DIR "/Lumtrex"));
    const std::string programs = CDialerDlg::ProgramFolder();
    CDialerDlg::SetProgramFolder(TARVIX_BIN_DIR "/");
    ASSERT_NO_FATAL_FAILURE(RestOnUntilItsTipShows(input, dialog, button));

    constexpr const char* kImportTitle = "Import from Database";
    std::vector<ui_test::ScreenRect> atRest, afterMove;
    bool closed = false;
    ui_test::WhenReady inImport(
        [] {
          const unsigned long window = ui_test::FindTopLevel(kImportTitle);
          return window != 0 && ui_test::ActiveWindow() == window;
        },
        [&] {
          // Longer than the toolkit waits before it shows a tip; the pointer does not move.
          ui::testing::Spin(2000);
          atRest = ui_test::ShownTipWindows();
          ui_test::SaveScreenshot(ui_test::WorkArea(),
                                  "tooltip_import_program_at_rest_" + ScreenTag());
          input.MoveTo(button.CentreX() + 2, button.CentreY() + 1);
          input.Flush();
          ui::testing::Spin(100);
          input.MoveTo(button.CentreX(), button.CentreY());
          input.Flush();
          ui::testing::Spin(2000);
          afterMove = ui_test::ShownTipWindows();
          input.Key("Escape");
          input.Flush();
          closed = true;
        });
    ui_test::WhenReady inMenu(
        [] {
          ui::PopupMenuSession* menu = ui::ActivePopupMenu();
          return menu && !ui_test::ScreenRectOf(menu->Window()).Empty();
        },
        [&] {
          for (const char* key : {"Down", "Down", "Down", "Return"}) input.Key(key);
          input.Flush();
        });
    input.Click(button.CentreX(), button.CentreY());
    ui_test::Settle(input);
    ASSERT_TRUE(ui_test::WaitFor([&] { return inMenu.Done(); })) << "no menu opened";
    const bool importUsed = ui_test::WaitFor([&] { return inImport.Done() && closed; }, 20000);
    CDialerDlg::SetProgramFolder(programs);
    ASSERT_TRUE(importUsed) << "the import program's window did not become the one in use";
    EXPECT_TRUE(atRest.empty()) << "tips with the pointer at rest:" << Describe(atRest);
    EXPECT_TRUE(afterMove.empty()) << "tips after the pointer moved:" << Describe(afterMove);
    ASSERT_TRUE(ui_test::WaitFor([&] { return ui_test::FindTopLevel(kImportTitle) == 0; }));
  });
}

// The pointer rests on the Import button and its tip shows; the person turns to another
// program's window (from a task list), the pointer still at rest: the tip goes with the main
// window out of use.
TEST(Tooltips, ATipGoesWhenAnotherProgramsWindowComesIntoUse) {
  const std::string campaign = WriteCampaign("tips_away.tvc", {Contact("Ann", "Lee", "5550100")});
  RunMainWindow(campaign, [&](CDialerDlg& dialog) {
    ui_test::RealInput input;
    ui_test::ChildProgram notebook;
    const unsigned long other =
        StartNotebook(notebook, platform::GetDocumentsDataFolder() + "notebook-keys.txt");
    ASSERT_NE(other, 0u) << "the other program showed no window";
    ClickIntoMainWindow(input, dialog);
    ASSERT_TRUE(WaitActive(&dialog));
    const ui_test::ScreenRect button = ui_test::ScreenRectOfItem(&dialog, IDC_IMPORT_BUTTON);
    ASSERT_NO_FATAL_FAILURE(RestOnUntilItsTipShows(input, dialog, button));

    ASSERT_TRUE(ui_test::AskToActivate(other));
    ASSERT_TRUE(ui_test::WaitFor([&] { return ui_test::ActiveWindow() == other; }))
        << "the other program's window did not become the one in use";
    EXPECT_TRUE(ui_test::WaitFor([] { return ui_test::ShownTipWindows().empty(); }, 5000))
        << "tips with another program in use:" << Describe(ui_test::ShownTipWindows());
    ui_test::SaveScreenshot(ui_test::WorkArea(), "tooltip_other_program_in_use_" + ScreenTag());
  });
}

}  // namespace
}  // namespace dialer::desktop_test
