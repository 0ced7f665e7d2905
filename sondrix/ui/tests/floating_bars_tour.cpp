// The editor's bars floating in windows of their own across a restart, on a desktop of its own
// with openbox: every bar left floating over the main window at the exit comes back floating at
// the next start, above the main window, and stays above it when the main window is clicked.
#include "sondrix/MainFrame.h"
#include "sondrix/SondrixApp.h"
#include "test_support/scoped_variable.h"
#include "test_support/temp_folder.h"
#include "ui/app.h"
#include "ui/testing.h"
#include "ui_test/activation_check.h"
#include "ui_test/desktop.h"
#include "ui_test/real_input.h"
#include "ui_test/screen.h"
#include "ui_test/waiting.h"

#include <gtest/gtest.h>

#include <wx/aui/aui.h>
#include <wx/toplevel.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace sondrix {
namespace {

// A window of the editor that takes the keyboard by itself fails the test in which it does.
const auto* const kDesktop = ::testing::AddGlobalTestEnvironment(
    new ui_test::DesktopEnvironment(1280, 1024, ui_test::DesktopEnvironment::Activations::Checked));

// The editor in this process, started as the person starts it: its main window active.
class EditorStart {
 public:
  EditorStart() {
    ui::SetRunningApp(&m_app);
    ui_test::ActivationCheck::ProgramStarts();
    m_started = m_app.InitInstance() != FALSE;
  }
  ~EditorStart() {
    if (m_started) m_app.ExitInstance();
    ui::SetRunningApp(nullptr);
    ui::testing::Spin(50);
  }
  bool Active() {
    if (!m_started) return false;
    auto* window = static_cast<wxTopLevelWindow*>(Frame().GetWx());
    return ui_test::WaitFor([window] { return window->IsActive(); });
  }
  CMainFrame& Frame() { return *m_app.GetMainFrame(); }

 private:
  CSondrixApp m_app;
  bool m_started = false;
};

TEST(SondrixFloatingBars, EveryBarLeftFloatingComesBackAboveTheMainWindow) {
  ui_test::RealInput input;
  ASSERT_TRUE(input.Ready());
  const test_support::TempFolder folder("sondrix-floating-bars");
  const test_support::ScopedVariable config("XDG_CONFIG_HOME", folder.File("config"));
  // No sound card here: the null devices, so that no device error box comes up at the start.
  std::filesystem::create_directories(folder.File("config/Sondrix"));
  std::ofstream(folder.File("config/Sondrix/Sondrix.ini"))
      << "[Settings]\nPlayDevice=none\nRecordDevice=none\n";
  const std::vector<std::string> bars = CMainFrame::BarNames();

  // The first run: each bar floated over the main window, in a row of its own, and the editor
  // left so.
  {
    EditorStart editor;
    ASSERT_TRUE(editor.Active()) << "the main window did not become the active one";
    wxAuiManager& docking = editor.Frame().GetAuiManager();
    const ui_test::ScreenRect main = ui_test::ScreenRectOf(editor.Frame().GetWx());
    int row = 0;
    for (const std::string& bar : bars) {
      wxAuiPaneInfo& pane = docking.GetPane(bar);
      ASSERT_TRUE(pane.IsOk()) << bar;
      pane.Show().Float().FloatingPosition(main.x + 40 + 20 * row, main.y + 30 + 24 * row);
      ++row;
    }
    docking.Update();
    for (const std::string& bar : bars) {
      wxWindow* floating = docking.GetPane(bar).frame;
      EXPECT_TRUE(floating && ui_test::WaitFor([&] { return ui_test::XWindowOf(floating) != 0; }))
          << bar << " does not float";
    }
  }

  // The next start: every bar floats again, above the main window, and stays above it when the
  // main window is clicked where no bar covers it.
  EditorStart editor;
  ASSERT_TRUE(editor.Active()) << "the main window did not become the active one";
  wxAuiManager& docking = editor.Frame().GetAuiManager();
  const unsigned long main = ui_test::XWindowOf(editor.Frame().GetWx());
  const auto floatingOf = [&](const std::string& bar) -> unsigned long {
    wxWindow* frame = docking.GetPane(bar).frame;
    return frame ? ui_test::XWindowOf(frame) : 0;
  };
  const auto expectAboveTheMainWindow = [&](const std::string& when) {
    for (const std::string& bar : bars) {
      SCOPED_TRACE(bar + ", " + when);
      EXPECT_TRUE(editor.Frame().IsPaneShown(bar)) << "not shown (View > More Bars)";
      EXPECT_TRUE(ui_test::WaitFor([&] {
        const unsigned long floating = floatingOf(bar);
        return floating && ui_test::StackedAbove(floating, main);
      })) << "it stands behind the main window";
    }
  };
  expectAboveTheMainWindow("at the start");
  ui_test::SaveScreenshot(ui_test::WorkArea(), "sondrix_floating_bars_at_start");
  const ui_test::ScreenRect client = ui_test::ScreenRectOf(editor.Frame().GetWx());
  const int x = client.Right() - 20, y = client.Bottom() - 20;
  for (const std::string& bar : bars)
    ASSERT_FALSE(ui_test::FrameRectOf(docking.GetPane(bar).frame).Contains(x, y)) << bar;
  input.Click(x, y);
  ui_test::Settle(input);
  ASSERT_TRUE(editor.Active());
  expectAboveTheMainWindow("after a click into the main window");
  ui::testing::Spin(150);
  ui_test::SaveScreenshot(ui_test::WorkArea(), "sondrix_floating_bars_after_click");
}

}  // namespace
}  // namespace sondrix
