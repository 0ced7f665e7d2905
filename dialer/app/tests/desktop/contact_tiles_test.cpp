// The contact windows of a campaign dialled on several lines to real callees on loopback, as the
// dialer tiles them on the desktop: with three and with five calls at once, every window's call
// buttons lie on the work area and no other contact window lies over them, whichever of the
// windows is on top, so that a person can end, hold or save any call without moving a window.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include <wx/toplevel.h>

#include "dialer/app/ContactPopupManager.h"
#include "dialer/app/dialing_ids.h"
#include "dialer/app/input_activity.h"
#include "dialer/foundation/dialer_settings.h"
#include "dialer/windows/DlgContactMsg.h"
#include "campaign_calls.h"
#include "dialer_desktop.h"
#include "ui/testing.h"

namespace dialer::desktop_test {
namespace {

using namespace ::foundation;

struct CallButton {
  int id;
  const char* name;
};
constexpr CallButton kCallButtons[] = {
    {CDlgContactMsg::IDC_END_CALL, "End Call"},   {CDlgContactMsg::IDC_DIAL_PAD, "Dial Pad"},
    {CDlgContactMsg::IDC_CALL_BACK, "Call Back"}, {CDlgContactMsg::IDC_SAVE_INFO, "Save Info"},
    {CDlgContactMsg::IDC_PLAY_MSG, "Play Msg"},   {CDlgContactMsg::IDC_MSG_DROP, "Msg Drop"},
};

// The contact windows of the campaign's rows 1 to `count`, once all of them are on the screen.
std::vector<CDlgContactMsg*> ShownWindows(CDialerDlg& dialog, int count) {
  std::vector<CDlgContactMsg*> windows;
  for (int row = 1; row <= count; ++row) {
    CDlgContactMsg* window = GetPopupManager()->FindWindow(dialog.Grid().Model().GetRowKey(row));
    if (!window || ui_test::ScreenRectOf(window->GetWx()).Empty()) return {};
    windows.push_back(window);
  }
  return windows;
}

// Where the windows' frames are; the same two looks in a row tell that the tiling has settled.
std::vector<ui_test::ScreenRect> Frames(const std::vector<CDlgContactMsg*>& windows) {
  std::vector<ui_test::ScreenRect> frames;
  for (CDlgContactMsg* window : windows) frames.push_back(ui_test::FrameRectOf(window->GetWx()));
  return frames;
}

bool Same(const std::vector<ui_test::ScreenRect>& a, const std::vector<ui_test::ScreenRect>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].width != b[i].width ||
        a[i].height != b[i].height)
      return false;
  }
  return true;
}

// The call buttons that are off the work area or under another contact window's frame.
std::vector<std::string> HiddenButtons(const std::vector<CDlgContactMsg*>& windows,
                                       const std::vector<ui_test::ScreenRect>& frames) {
  const ui_test::ScreenRect work = ui_test::WorkArea();
  std::vector<std::string> hidden;
  for (size_t i = 0; i < windows.size(); ++i) {
    for (const CallButton& button : kCallButtons) {
      const ui_test::ScreenRect at = ui_test::ScreenRectOfItem(windows[i], button.id);
      const std::string what =
          "window " + std::to_string(i + 1) + " " + button.name + " at " + ui_test::ToString(at);
      if (!work.Contains(at)) hidden.push_back(what + " off the work area");
      for (size_t j = 0; j < frames.size(); ++j) {
        if (j != i && frames[j].Intersects(at))
          hidden.push_back(what + " under window " + std::to_string(j + 1) + " at " +
                           ui_test::ToString(frames[j]));
      }
    }
  }
  return hidden;
}

TEST(ContactTiles, EveryWindowsCallButtonsShowWithThreeAndFiveCalls) {
  for (const int calls : {3, 5}) {
    SCOPED_TRACE(std::to_string(calls) + " calls");
    std::vector<ContactRecord> contacts;
    Callees callees;
    for (int i = 0; i < calls; ++i) {
      const std::string phone = std::to_string(2401 + i);
      contacts.push_back(Contact("Caller", phone, phone));
      callees.Add(phone, 15);  // they talk until the windows have been looked at
    }
    WriteDialerSettings(callees.Proxy(), calls);
    const std::string campaign = WriteCampaign("tiles-" + std::to_string(calls) + ".tvc", contacts);

    RunDialingMainWindow(campaign, [&](CDialerDlg& dialog, ui_test::RealInput& input) {
      ClickItem(input, &dialog, IDC_START_DIALING);
      std::vector<CDlgContactMsg*> windows;
      ASSERT_TRUE(
          ui_test::WaitFor([&] { return !(windows = ShownWindows(dialog, calls)).empty(); }, 30000))
          << "not every call opened its contact window";
      // The windows are laid out once the pointer has rested a moment after the click on Start
      // Dialing; then they stay.
      ui::testing::Spin(static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(InputActivity::kRestPause).count() +
          1000));
      std::vector<ui_test::ScreenRect> frames = Frames(windows), before;
      ui_test::WaitFor([&] {
        before = frames;
        ui::testing::Spin(600);
        frames = Frames(windows);
        return Same(before, frames);
      });
      ui_test::SaveScreenshot(ui_test::WorkArea(),
                              "contact_tiles_" + std::to_string(calls) + "_" + ScreenTag());
      for (size_t i = 0; i < windows.size(); ++i)
        Screenshot(windows[i]->GetWx(),
                   "contact_tiles_window_" + std::to_string(calls) + "_" + std::to_string(i + 1));

      std::ostringstream list;
      for (const std::string& h : HiddenButtons(windows, frames)) list << "\n  " << h;
      EXPECT_TRUE(list.str().empty()) << "call buttons a person cannot reach:" << list.str();

      // The callees hang up (Stop Dialing may lie under the contact windows).
      ASSERT_TRUE(PassEnded(dialog)) << "the pass did not end";
    });
  }
  DestroySettings();
}

}  // namespace
}  // namespace dialer::desktop_test
