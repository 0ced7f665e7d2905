// A window the program destroys leaves the screen while a test's loop runs, also when it was the
// program's last window there: the toolkit deletes a destroyed top-level window at its next idle
// time and keeps the last shown one on the screen until then. Left there, it would stand in the
// way of the tests after it (found by its title in place of another program's window, or taking
// their clicks).
#include "input_windows.h"

#include <gtest/gtest.h>

#include <wx/toplevel.h>

namespace {

TEST(ClosedWindows, TheLastWindowOnTheScreenLeavesItOnceDestroyed) {
  for (wxWindow* window : wxTopLevelWindows)
    ASSERT_FALSE(window->IsShown())
        << "a window of an earlier test is on the screen: " << window->GetLabel().utf8_string();
  CFrameWnd frame;
  ASSERT_TRUE(frame.CreateFrame("Closed at last", CSize(400, 300)));
  frame.ShowWindow(SW_SHOW);
  ASSERT_TRUE(input_test::WaitActive(&frame));
  const unsigned long shown = ui_test::XWindowOf(frame.GetWx());
  frame.DestroyWindow();
  EXPECT_TRUE(ui_test::WaitFor([] { return ui_test::FindTopLevel("Closed at last") == 0; }, 3000))
      << "the destroyed window stays on the screen";
  EXPECT_TRUE(ui_test::WaitFor([] { return wxTopLevelWindows.IsEmpty(); }, 3000));
  EXPECT_TRUE(ui_test::ScreenRectOf(shown).Empty());
}

}  // namespace
