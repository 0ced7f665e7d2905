// Where the dialer's docked and tiled windows land on the desktop (run at 1280 x 1024 and again
// at 1024 x 768): the dial pad and the agent manager docked to the main window, and the contact
// windows of a three-line campaign, all inside the work area by their screen rectangles.
#include <gtest/gtest.h>

#include <wx/grid.h>
#include <wx/toplevel.h>

#include "dialer/app/ContactPopupManager.h"
#include "dialer/app/main_window_resources.h"
#include "dialer/foundation/window_messages.h"
#include "dialer_desktop.h"
#include "ui/testing.h"
#include "dialer/windows/DlgAgentManager.h"
#include "dialer/windows/DlgContactMsg.h"
#include "dialer/windows/DlgDialPad.h"

namespace dialer::desktop_test {
namespace {

using namespace ::foundation;

// The window with its frame lies inside the work area once it has settled: the window manager has
// framed it and the toolkit counts with that frame. A window passes through other places on its
// way (where the manager maps it first, where it is kept before its frame is known), so a look
// before then can see a place it does not stay at.
void ExpectInsideWorkArea(wxWindow* window, const std::string& what) {
  const ui_test::ScreenRect work = ui_test::WorkArea();
  ui_test::ScreenRect frame;
  ui_test::WaitFor([&] {
    frame = ui_test::FrameRectOf(window);
    const wxRect known = window->GetScreenRect();
    const bool settled = frame.x == known.x && frame.y == known.y && frame.width == known.width &&
                         frame.height == known.height;
    return settled && work.Contains(frame);
  });
  EXPECT_TRUE(work.Contains(frame))
      << what << " at " << ToString(frame) << " off the work area " << ToString(work);
}

TEST(Placement, DockedWindowsAndThreeContactWindowsLieInsideTheWorkArea) {
  const std::string campaign = WriteCampaign(
      "placement.tvc", {Contact("Ann", "Lee", "5550100"), Contact("Ben", "Ray", "5550101"),
                        Contact("Cy", "Orr", "5550102"), Contact("Di", "Poe", "5550103")});
  RunMainWindow(campaign, [](CDialerDlg& dialog) {
    ui_test::RealInput input;
    ExpectInsideWorkArea(dialog.GetWx(), "the main window");

    // The dial pad, shown by its button, docks where it has room.
    CDlgDialPad* pad = dialog.DialPad();
    ASSERT_NE(pad, nullptr);
    ClickItem(input, &dialog, IDC_DIAL_PAD_BUTTON);
    ASSERT_TRUE(ui_test::WaitFor([&] { return pad->IsWindowVisible() != FALSE; }));
    ExpectInsideWorkArea(pad->GetWx(), "the dial pad");
    ui::testing::Spin(300);
    ui_test::SaveScreenshot(
        ui_test::Union({ui_test::FrameRectOf(dialog.GetWx()), ui_test::FrameRectOf(pad->GetWx())}),
        "placement_dial_pad_" + ScreenTag());
    // Moved along with the main window, it stays on the work area.
    CRect main;
    dialog.GetWindowRect(&main);
    dialog.MoveWindow(main.left + 150, main.top, main.Width(), main.Height());
    ui_test::WaitFor([&] { return ui_test::FrameRectOf(dialog.GetWx()).x >= main.left + 150; });
    ExpectInsideWorkArea(pad->GetWx(), "the dial pad after the main window moved");
    dialog.MoveWindow(main.left, main.top, main.Width(), main.Height());
    pad->ShowWindow(SW_HIDE);

    // The agent manager docks at the same side.
    CDlgAgentManager* agents = dialog.AgentManager();
    ASSERT_NE(agents, nullptr);
    agents->ShowWindow(SW_SHOW);
    ASSERT_TRUE(ui_test::WaitFor([&] { return agents->IsWindowVisible() != FALSE; }));
    ExpectInsideWorkArea(agents->GetWx(), "the agent manager");
    ui::testing::Spin(300);
    ui_test::SaveScreenshot(ui_test::Union({ui_test::FrameRectOf(dialog.GetWx()),
                                            ui_test::FrameRectOf(agents->GetWx())}),
                            "placement_agent_manager_" + ScreenTag());
    agents->ShowWindow(SW_HIDE);

    // Three contact windows, as a three-line campaign opens them, are tiled on the work area.
    std::vector<CDlgContactMsg*> windows;
    for (int row = 1; row <= 3; ++row) {
      auto viewEdit = ClickMenuItemWhenShown(input, 1);
      dialog.SendMessage(WM_GRID_RCLICK, static_cast<WPARAM>(row), 1);
      ASSERT_TRUE(viewEdit->Done());
      CDlgContactMsg* window = GetPopupManager()->FindWindow(dialog.Grid().Model().GetRowKey(row));
      ASSERT_NE(window, nullptr);
      windows.push_back(window);
    }
    std::vector<ui_test::ScreenRect> frames;
    for (size_t i = 0; i < windows.size(); ++i) {
      ExpectInsideWorkArea(windows[i]->GetWx(), "contact window " + std::to_string(i + 1));
      frames.push_back(ui_test::FrameRectOf(windows[i]->GetWx()));
    }
    ui::testing::Spin(500);
    ui_test::SaveScreenshot(ui_test::WorkArea(), "placement_contact_windows_" + ScreenTag());
    for (CDlgContactMsg* window : windows) window->SendMessage(WM_CLOSE);
  });
}

}  // namespace
}  // namespace dialer::desktop_test
