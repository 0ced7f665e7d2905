// Every menu of the dialer's menu bar and every button of its main window in the states a person
// meets (idle, dialing, paused), with a campaign dialled over SIP to real callees on loopback:
// each menu is opened with Alt and its letter, as a person opens it, and every item and button
// shows the state its rule gives. Each of the menu bar's commands has its handler in every state,
// so none is ever greyed.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dialer/app/DlgDialingControl.h"
#include "dialer/app/dialing_ids.h"
#include "dialer/app/main_window_resources.h"
#include "dialer/foundation/dialer_settings.h"
#include "campaign_calls.h"
#include "dialer_desktop.h"
#include "ui/menu.h"
#include "ui/testing.h"
#include "ui_test/window_handling.h"

namespace dialer::desktop_test {
namespace {

using namespace ::foundation;

struct DialerState {
  const char* name;
  bool dialing;  // a pass is on (running or paused)
  bool paused;
};

// When a button of the main window is enabled.
bool ButtonEnabled(int id, const DialerState& s) {
  if (id == IDC_PAUSE_DIALING) return s.dialing;  // Pause, or Resume while paused
  return true;  // Start Dialing (Stop Dialing while a pass is on) and the buttons along the top
}

// Opens each menu of the bar with Alt and its title's first letter and reads its items while it
// is shown; Escape closes it. Answers the items whose state breaks the rule.
std::vector<std::string> WrongMenuItems(ui_test::RealInput& input, CDialerDlg& dialog,
                                        const DialerState& state) {
  std::vector<std::string> wrong;
  CMenu* bar = dialog.GetMenu();
  if (!bar) return {"the main window has no menu bar"};
  for (int i = 0; i < bar->GetMenuItemCount(); ++i) {
    const std::string title = bar->GetMenuString(static_cast<UINT>(i), MF_BYPOSITION);
    CMenu* menu = bar->GetSubMenu(i);
    if (title.empty() || !menu) continue;
    // The popup runs a loop of its own: it is read and closed from inside that loop.
    ui_test::WhenReady read(
        [] {
          ui::PopupMenuSession* shown = ui::ActivePopupMenu();
          return shown && !ui_test::ScreenRectOf(shown->Window()).Empty();
        },
        [&] {
          Screenshot(ui::ActivePopupMenu()->Window(),
                     std::string("menu_states_") + state.name + "_" + title);
          for (int at = 0; at < menu->GetMenuItemCount(); ++at) {
            const UINT flags = menu->GetMenuState(static_cast<UINT>(at), MF_BYPOSITION);
            if (flags & MF_SEPARATOR) continue;
            if (flags & (MF_GRAYED | MF_DISABLED))
              wrong.push_back(title + " > " +
                              menu->GetMenuString(static_cast<UINT>(at), MF_BYPOSITION) +
                              ": greyed");
          }
          input.Key("Escape");
        });
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(title[0])));
    input.Key(std::string("alt+") + letter);
    ui_test::Settle(input);
    if (!ui_test::WaitFor([&] { return read.Done() && ui::ActivePopupMenu() == nullptr; })) {
      wrong.push_back(title + ": did not open and close");
      break;
    }
    ui_test::Settle(input);
  }
  return wrong;
}

std::vector<std::string> WrongButtons(CDialerDlg& dialog, const DialerState& state) {
  std::vector<int> buttons = {IDC_START_DIALING, IDC_PAUSE_DIALING};
  for (const TopButton& top : kTopButtons) buttons.push_back(top.id);
  std::vector<std::string> wrong;
  for (int id : buttons) {
    CWnd* button = dialog.GetDlgItem(id);
    if (!button) {
      wrong.push_back("button " + std::to_string(id) + ": missing");
      continue;
    }
    const bool enabled = button->IsWindowEnabled() != FALSE;
    if (enabled != ButtonEnabled(id, state))
      wrong.push_back("button " + std::to_string(id) + (enabled ? ": enabled" : ": greyed"));
  }
  return wrong;
}

void Audit(ui_test::RealInput& input, CDialerDlg& dialog, const DialerState& state) {
  std::vector<std::string> wrong = WrongMenuItems(input, dialog, state);
  for (const std::string& w : WrongButtons(dialog, state)) wrong.push_back(w);
  std::ostringstream list;
  for (const std::string& w : wrong) list << "\n  " << w;
  EXPECT_TRUE(wrong.empty()) << "in the state \"" << state.name << "\":" << list.str();
}

TEST(MenuStates, EveryMenuItemAndButtonFollowsItsRuleIdleDialingAndPaused) {
  // Two callees that talk until the test is done.
  Callees callees;
  callees.Add("2201", 120);
  callees.Add("2202", 120);
  WriteDialerSettings(callees.Proxy(), 2, /*contactWindows=*/false);
  const std::string campaign = WriteCampaign(
      "menu-states.tvc", {Contact("Ann", "Lee", "2201"), Contact("Ben", "Ray", "2202")});

  RunDialingMainWindow(campaign, [&](CDialerDlg& dialog, ui_test::RealInput& input) {
    Audit(input, dialog, {"idle", false, false});

    ClickItem(input, &dialog, IDC_START_DIALING);
    ASSERT_TRUE(ui_test::WaitFor([&] { return LineCount() == 2; }, 20000))
        << "both numbers were not dialled";
    Audit(input, dialog, {"dialing", true, false});

    // Paused from the dialing-control bar, which shows while a pass is on.
    CDlgDialingControl& bar = dialog.Bar();
    ASSERT_TRUE(ui_test::WaitFor([&] { return !ui_test::ScreenRectOf(&bar).Empty(); }));
    ClickItem(input, &bar, IDC_BAR_PAUSE);
    ASSERT_TRUE(ui_test::WaitFor([&] { return dialog.Dialing()->GetState() == DialingPaused; }))
        << "Pause Dialing did not pause";
    // Back to the main window, as a person clicks its title before using its menus.
    int titleX = 0, titleY = 0;
    ASSERT_TRUE(ui_test::TitleBarPoint(dialog.GetWx(), titleX, titleY));
    input.Click(titleX, titleY);
    ui_test::Settle(input);
    ASSERT_TRUE(WaitActive(&dialog));
    Audit(input, dialog, {"paused", true, true});

    // Stopped while paused from the bar: the pass ends, its calls are hung up, and everything
    // is as before the start. (The main window's own "Stop Dialing" may be out of reach: the
    // contact windows of the calls stay above the main window and can cover it, while the bar
    // stays above every window.)
    ClickItem(input, &bar, IDC_BAR_STOP);
    ASSERT_TRUE(ui_test::WaitFor(
        [&] {
          return dialog.Dialing()->GetState() == DialingStopped &&
                 dialog.Dialing()->Controls().startText == "Start Dialing" && LineCount() == 0;
        },
        10000))
        << "Stop Dialing did not stop the paused pass: state " << dialog.Dialing()->GetState()
        << ", start button \"" << dialog.Dialing()->Controls().startText << "\", " << LineCount()
        << " lines";
    Audit(input, dialog, {"stopped", false, false});
  });
  DestroySettings();
}

}  // namespace
}  // namespace dialer::desktop_test
