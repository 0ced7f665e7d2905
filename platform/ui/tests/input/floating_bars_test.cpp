// A frame's bar floating in a window of its own, as the window manager stacks it: a bar that floats
// in the layout a program saved comes back above the main window at the next start, as one a
// person drags off does, and stays above it when the main window is clicked.
#include "input_windows.h"
#include "ui/frame.h"

#include <gtest/gtest.h>

#include <wx/aui/aui.h>
#include <wx/panel.h>

#include <string>

namespace {

// The frame with its bar, docked at the top as a program makes it, not shown.
bool MakeFrameWithBar(CFrameWnd& frame) {
  if (!frame.CreateFrame("Bars", CSize(640, 480))) return false;
  auto* bar = new wxPanel(frame.GetWx(), wxID_ANY, wxDefaultPosition, wxSize(200, 40));
  frame.GetAuiManager().AddPane(
      bar, wxAuiPaneInfo().Name("Pitch").Caption("Pitch").Top().BestSize(200, 40));
  frame.GetAuiManager().Update();
  return true;
}

TEST(FloatingBars, ABarFloatingInTheSavedLayoutStandsAboveTheMainWindowAtTheNextStart) {
  ui_test::RealInput input;
  ASSERT_TRUE(input.Ready());
  // The layout a program saved at its exit, with the bar floating over the middle of where the
  // main window is.
  std::string layout;
  {
    CFrameWnd before;
    ASSERT_TRUE(MakeFrameWithBar(before));
    before.GetAuiManager().GetPane("Pitch").Float().FloatingPosition(560, 420).FloatingSize(240,
                                                                                            80);
    layout = before.SaveBarLayout();
    before.DestroyWindow();
  }
  // The next start: the bars made and their layout loaded as the main window is created, before
  // it is first shown.
  CFrameWnd frame;
  ASSERT_TRUE(MakeFrameWithBar(frame));
  frame.GetWx()->SetSize(320, 272, 640, 480);
  ASSERT_TRUE(frame.LoadBarLayout(layout));
  frame.ShowWindow(SW_SHOW);
  ASSERT_TRUE(input_test::WaitActive(&frame));
  wxWindow* floating = frame.GetAuiManager().GetPane("Pitch").frame;
  ASSERT_NE(floating, nullptr) << "the bar does not float";
  ASSERT_TRUE(ui_test::WaitFor([&] { return ui_test::XWindowOf(floating) != 0; }))
      << "the bar is not on the screen";
  const unsigned long bar = ui_test::XWindowOf(floating);
  const unsigned long main = ui_test::XWindowOf(frame.GetWx());
  EXPECT_TRUE(ui_test::WaitFor([&] { return ui_test::StackedAbove(bar, main); }))
      << "the bar stands behind the main window";
  ui_test::SaveScreenshot(ui_test::WorkArea(), "floating_bar_at_start");

  // A click into the main window, beside the bar: the main window is the active one, the bar
  // still above it.
  const ui_test::ScreenRect area = ui_test::ScreenRectOf(frame.GetWx());
  const ui_test::ScreenRect covered = ui_test::FrameRectOf(floating);
  ASSERT_FALSE(covered.Contains(area.x + 20, area.Bottom() - 20));
  input.Click(area.x + 20, area.Bottom() - 20);
  ui_test::Settle(input);
  ASSERT_TRUE(input_test::WaitActive(&frame));
  EXPECT_TRUE(ui_test::StackedAbove(bar, main)) << "the bar went behind the clicked main window";
  frame.DestroyWindow();
}

}  // namespace
