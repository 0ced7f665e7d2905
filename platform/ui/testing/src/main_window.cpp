/*
 * Runs a dialog modally as the application's main window while a test's steps act on it. The steps
 * are queued first and run inside the modal loop; the previous application and main window are put
 * back after it ends.
 */
#include "ui_test/main_window.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <wx/toplevel.h>

#include "ui/app.h"
#include "ui/dialog.h"
#include "ui/testing.h"
#include "ui_test/activation_check.h"
#include "ui_test/screen.h"
#include "ui_test/waiting.h"

namespace ui_test {

namespace {

// The window manager has made the window the active one.
bool Active(CDialog& window) {
  // Without the zero test, a window that has no X window yet would match an ActiveWindow() of 0.
  auto* top = dynamic_cast<wxTopLevelWindow*>(window.GetWx());
  return top && top->IsShown() && XWindowOf(top) != 0 && ActiveWindow() == XWindowOf(top);
}

}  // namespace

INT_PTR RunMainWindow(CWinApp& app, CDialog& window, const std::function<void()>& steps,
                      const std::function<void()>& end, StepsStart start) {
  CWinApp* const before = AfxGetApp();
  ui::SetRunningApp(&app);
  CWnd* const mainBefore = app.m_pMainWnd;
  app.m_pMainWnd = &window;
  ActivationCheck::ProgramStarts();
  ui::testing::RunSoon([&] {
    // A failed assertion ends the steps, not the window.
    [&] {
      if (start == StepsStart::WhenActive) {
        ASSERT_TRUE(WaitFor([&] { return Active(window); }, kProgramStartMs))
            << "the window manager did not make the main window the active one";
      }
      steps();
    }();
    // The steps may have closed the window themselves; end() then has nothing to close.
    if (!window.IsModal()) return;
    ActivationCheck::PersonActs(window.GetWx());
    end();
  });
  const INT_PTR result = window.DoModal();
  app.m_pMainWnd = mainBefore;
  ui::SetRunningApp(before);
  // ASSERT_TRUE would not compile here, because its bare return does not fit a function returning
  // a value.
  EXPECT_TRUE(WaitFor([] {
    return std::none_of(wxTopLevelWindows.begin(), wxTopLevelWindows.end(),
                        [](wxWindow* top) { return top->IsShown(); });
  })) << "a window of the main window stays on the screen";
  return result;
}

}  // namespace ui_test
