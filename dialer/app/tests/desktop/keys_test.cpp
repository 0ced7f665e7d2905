// Escape and Enter on the dialer as a person presses them, with real keys through the X server:
// what is open and has the focus takes the key first (the grid's cell editor cancels the edit,
// an open drop-down list and a popup menu close, a focused button is pressed), and only then
// does the window apply its own meaning (Escape on the main window ends the dialer).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include <wx/choice.h>
#include <wx/grid.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include "dialer/app/main_window_resources.h"
#include "dialer/foundation/shared_lists.h"
#include "dialer/options/DlgOptions.h"
#include "dialer/options/transfer_page_model.h"
#include "dialer/windows/DlgDialPad.h"
#include "dialer/windows/DlgScheduledCallBacks.h"
#include "../free_sip_port.h"
#include "dialer_desktop.h"
#include "platform/folders.h"
#include "ui/controls.h"
#include "ui/menu.h"
#include "ui/testing.h"

namespace dialer::desktop_test {
namespace {

bool Shown(CWnd& window) {
  return window.GetWx() && window.GetWx()->IsShown();
}

void PressKey(ui_test::RealInput& input, const std::string& chord) {
  ASSERT_TRUE(input.Key(chord)) << chord;
  ui_test::Settle(input);
}

// The notes column of the standard layout: first name, last name, phone, notes.
constexpr int kNotesColumn = 4;

TEST(DialerKeys, EscapeIsTakenByTheCellEditorADropDownListAndAPopupMenu) {
  const std::string campaign = WriteCampaign(
      "escape.tvc", {Contact("Ann", "Lee", "5550100"), Contact("Ben", "Ray", "5550101")});
  RunMainWindow(campaign, [](CDialerDlg& dialog) {
    ui_test::RealInput input;
    ASSERT_TRUE(input.Ready());
    wxGrid* grid = dialog.Grid().Grid();
    ASSERT_NE(grid, nullptr);

    // --- The cell editor: what was typed is dropped, the grid and the window stay.
    const ui_test::ScreenRect notes = CellRect(grid, 0, kNotesColumn - 1);
    input.DoubleClick(notes.CentreX(), notes.CentreY());
    ui_test::Settle(input);
    ASSERT_TRUE(ui_test::WaitFor([&] { return grid->IsCellEditControlShown(); }))
        << "a double click did not open the cell editor";
    input.Type("call later");
    ui_test::Settle(input);
    Screenshot(dialog.GetWx(), "keys_cell_editor");
    PressKey(input, "Escape");
    ASSERT_TRUE(Shown(dialog)) << "Escape in the cell editor ended the dialer";
    EXPECT_TRUE(ui_test::WaitFor([&] { return !grid->IsCellEditControlShown(); }))
        << "Escape left the cell editor open";
    EXPECT_EQ(dialog.Grid().Model().GetCellText(1, kNotesColumn), "");

    // --- The grid's popup menu: Escape closes it and nothing else.
    {
      auto escape = std::make_unique<ui_test::WhenReady>(
          [] {
            ui::PopupMenuSession* menu = ui::ActivePopupMenu();
            return menu && !ui_test::ScreenRectOf(menu->Window()).Empty();
          },
          [&input] { input.Key("Escape"); });
      Click(input, CellRect(grid, 1, 0), 3);
      ASSERT_TRUE(ui_test::WaitFor([&] { return escape->Done(); })) << "no popup menu opened";
      EXPECT_TRUE(ui_test::WaitFor([] { return ui::ActivePopupMenu() == nullptr; }))
          << "Escape left the popup menu open";
      ui_test::Settle(input);
      ASSERT_TRUE(Shown(dialog)) << "Escape in the popup menu ended the dialer";
    }

    // --- An open drop-down list of the options: Escape closes the list, the options stay.
    ASSERT_TRUE(WaitActive(&dialog));
    bool optionsOpenAfterListEscape = false;
    int keyBefore = -1, keyAfter = -2;
    auto options = WhenShown("Options", [&](wxTopLevelWindow* window) {
      auto* optionsDialog = dynamic_cast<CDlgOptions*>(CWnd::FromWx(window));
      ASSERT_NE(optionsDialog, nullptr);
      optionsDialog->ShowPage(CDlgOptions::kTransfer);
      CWnd* page = optionsDialog->GetPage(CDlgOptions::kTransfer);
      ASSERT_NE(page, nullptr);
      ui_test::Settle(input);
      // The key rules are offered once transfers and rules by key are switched on.
      for (int box : {transfer_ids::kTransferOn, transfer_ids::kByKeyRules}) {
        if (!page->IsDlgButtonChecked(box)) ClickItem(input, page, box);
      }
      auto* keys = dynamic_cast<wxChoice*>(page->GetDlgItem(transfer_ids::kKey)->GetWx());
      ASSERT_NE(keys, nullptr);
      ASSERT_TRUE(keys->IsEnabled());
      keyBefore = keys->GetSelection();
      ClickItem(input, page, transfer_ids::kKey);
      ui::testing::Spin(300);
      Screenshot(window, "keys_open_drop_down");
      PressKey(input, "Escape");
      optionsOpenAfterListEscape = FindShownWindow("Options") == window;
      keyAfter = keys->GetSelection();

      // --- Enter on a focused button of the page presses that button; the options stay.
      const int rulesBefore = foundation::GetTransferRuleList()->Count();
      TypeInto(input, page, transfer_ids::kDestination, "5550199");
      page->GetDlgItem(transfer_ids::kAdd)->SetFocus();
      ui_test::Settle(input);
      PressKey(input, "Return");
      EXPECT_EQ(foundation::GetTransferRuleList()->Count(), rulesBefore + 1)
          << "Enter on the focused Add button did not add the rule";
      EXPECT_EQ(FindShownWindow("Options"), window)
          << "Enter on a page's button closed the options";
      Screenshot(window, "keys_enter_on_page_button");
      // With the list closed and the focus on a button, Escape is the options' own again.
      PressKey(input, "Escape");
    });
    auto optionsItem = ClickMenuItemWhenShown(input, 0);  // "Options..."
    ClickItem(input, &dialog, IDC_OPTIONS_BUTTON);
    // The options dialog's steps ran inside its own loop, which has ended by now.
    EXPECT_TRUE(options->Done()) << "the options did not open";
    EXPECT_TRUE(optionsOpenAfterListEscape) << "Escape in the open list closed the options";
    EXPECT_EQ(keyAfter, keyBefore) << "Escape in the open list changed its selection";
    EXPECT_EQ(FindShownWindow("Options"), nullptr) << "Escape did not close the options";
    EXPECT_TRUE(Shown(dialog));
  });
}

TEST(DialerKeys, EnterPressesTheFocusedTopButtonAndDialPadKey) {
  const std::string campaign = WriteCampaign("enter.tvc", {Contact("Ann", "Lee", "5550100")});
  RunMainWindow(campaign, [](CDialerDlg& dialog) {
    ui_test::RealInput input;
    ASSERT_TRUE(input.Ready());
    CDlgScheduledCallBacks* callBacks = dialog.CallBacksWindow();
    ASSERT_NE(callBacks, nullptr);
    dialog.GetDlgItem(IDC_CALLBACKS_BUTTON)->SetFocus();
    ui_test::Settle(input);
    PressKey(input, "Return");
    // The window is on the screen once the window manager stacks it. Hidden before that, it
    // would still be mapped by the window manager's pending request and taken down a moment
    // later, so it could flash over the main window's button just as the click below comes.
    unsigned long callBacksWindow = 0;
    const auto stacked = [&] {
      if (!callBacksWindow) callBacksWindow = ui_test::XWindowOf(callBacks->GetWx());
      const std::vector<unsigned long> stack = ui_test::StackingOrder();
      return std::find(stack.begin(), stack.end(), callBacksWindow) != stack.end();
    };
    ASSERT_TRUE(ui_test::WaitFor(stacked))
        << "Enter on the focused top button did not open the call-backs window";
    // Gone from the screen only once the window manager has let it go; a click before that may
    // land on it instead of the main window's button.
    callBacks->ShowWindow(SW_HIDE);
    ASSERT_TRUE(ui_test::WaitFor([&] { return !stacked(); }));

    CDlgDialPad* pad = dialog.DialPad();
    ASSERT_NE(pad, nullptr);
    ASSERT_TRUE(WaitActive(&dialog));
    ClickItem(input, &dialog, IDC_DIAL_PAD_BUTTON);
    ASSERT_TRUE(ui_test::WaitFor([&] { return pad->IsWindowVisible() != FALSE; }));
    // The pad opens beside the main window without taking the focus; a click on its key "1"
    // presses it and leaves the focus on it.
    ClickItem(input, pad, 1136);
    ASSERT_TRUE(WaitActive(pad));
    ASSERT_TRUE(ui_test::WaitFor([&] { return pad->DisplayText() == "1"; }))
        << "a click on the dial-pad key did not press it";
    PressKey(input, "Return");
    EXPECT_EQ(pad->DisplayText(), "11") << "Enter on a focused dial-pad key did not press it";
    pad->ShowWindow(SW_HIDE);
    EXPECT_TRUE(Shown(dialog));
  });
}

TEST(DialerKeys, EscapeOnTheMainWindowEndsTheDialer) {
  const std::string campaign = WriteCampaign("leave.tvc", {Contact("Ann", "Lee", "5550100")});
  CDialerDlg::RegisterTemplates();
  // A port of its own: another program on this machine may hold the usual one, and its "port
  // occupied" box would stand in the way of the key.
  testing::UseFreeSipPort();
  CDialerDlg dialog;
  // A window that ignored the key is ended otherwise, so that the test goes on.
  wxTimer giveUp;
  giveUp.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (dialog.GetWx()) dialog.EndDialog(IDOK);
  });
  ui::testing::RunSoon([&] {
    giveUp.StartOnce(30000);
    ASSERT_TRUE(WaitActive(&dialog)) << "the main window was not activated";
    dialog.OpenCampaign(campaign);
    ASSERT_TRUE(ui_test::WaitFor([&] { return !dialog.IsCampaignLoading(); }, 20000));
    ui_test::RealInput input;
    ASSERT_TRUE(input.Ready());
    // The focus in the grid, on a cell that is not being edited (a click on the current cell
    // would start its editor).
    wxGrid* grid = dialog.Grid().Grid();
    Click(input, CellRect(grid, 0, 2));
    ASSERT_FALSE(grid->IsCellEditControlShown());
    // The key ends the window's loop once this step has returned.
    input.Key("Escape");
    input.Flush();
  });
  ui_test::ActivationCheck::ProgramStarts();
  EXPECT_EQ(dialog.DoModal(), IDCANCEL) << "Escape on the main window did not end it";
  giveUp.Stop();
  EXPECT_EQ(dialog.GetWx(), nullptr);
  std::filesystem::remove(platform::GetUserDataFolder() + "confserver.xml");
}

}  // namespace
}  // namespace dialer::desktop_test
