// The editor's bars floating in windows of their own across a restart, on a desktop of its own
// with openbox: every bar left floating over the main window at the exit comes back floating at
// the next start, above the main window, and stays above it when the main window is clicked; and
// a bar a person floats docks again, dragged back onto the tool-bar row or to an edge or
// double-clicked on its caption, and stays docked at the next start.
#include "sondrix/CommandIds.h"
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
#include "ui_test/window_handling.h"

#include <gtest/gtest.h>

#include <wx/aui/aui.h>
#include <wx/aui/auibar.h>
#include <wx/toplevel.h>

#include <filesystem>
#include <fstream>
#include <map>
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

// --- Docking a floated bar again ----------------------------------------------------------------

// The View > More Bars item of each bar of the top row.
const std::map<std::string, UINT> kBarToggles = {{"Toolbar", ID_VIEW_TOOLBAR},
                                                 {"Transport", ID_VIEW_TRANSPORT_BAR},
                                                 {"Navigation", ID_VIEW_NAVIGATION_BAR},
                                                 {"Volume", ID_VIEW_VOLUME_BAR},
                                                 {"Pitch", ID_VIEW_PITCH_BAR}};

// A person's drag from one point to another: pressed, moved in steps that the editor follows one
// by one, and let go.
void DragBy(ui_test::RealInput& input, int x, int y, int toX, int toY) {
  ui_test::PressAndMoveInSteps(input, x, y, toX, toY);
  input.Button(1, false);
  ui_test::Settle(input);
}

// A point on the bar's gripper: the tool bars draw their own inside, the docking manager draws
// the dialog bars' beside them.
void GripperPoint(const wxAuiPaneInfo& pane, int& x, int& y) {
  const ui_test::ScreenRect bar = ui_test::ScreenRectOf(pane.window);
  x = dynamic_cast<wxAuiToolBar*>(pane.window) ? bar.x + 3 : bar.x - 4;
  y = bar.CentreY();
}

// A point on the caption the bar's own window draws above it while it floats.
void CaptionPoint(const wxAuiPaneInfo& pane, int& x, int& y) {
  const ui_test::ScreenRect window = ui_test::ScreenRectOf(pane.frame);
  const ui_test::ScreenRect bar = ui_test::ScreenRectOf(pane.window);
  x = window.x + window.width / 3;
  y = (window.y + bar.y) / 2;
}

// The bar's entry in a saved layout: whether it floats and its side (the docking manager's
// number), as the program wrote them.
struct SavedBar {
  bool found = false;
  bool floating = false;
  int side = 0;
};
SavedBar SavedBarOf(const std::string& layout, const std::string& bar) {
  SavedBar saved;
  const size_t at = layout.find("name=" + bar + ";");
  if (at == std::string::npos) return saved;
  const std::string entry = layout.substr(at, layout.find('|', at) - at);
  const size_t state = entry.find("state="), dir = entry.find("dir=");
  if (state == std::string::npos || dir == std::string::npos) return saved;
  wxAuiPaneInfo pane;
  pane.state = std::stoul(entry.substr(state + 6));
  saved.found = true;
  saved.floating = pane.IsFloating();
  saved.side = std::stoi(entry.substr(dir + 4));
  return saved;
}

// The layout the editor saved in its settings file at its exit.
std::string SavedLayout(const test_support::TempFolder& folder) {
  std::ifstream file(folder.File("config/Sondrix/Sondrix.ini"));
  std::string line;
  while (std::getline(file, line))
    if (line.rfind("BarLayout=", 0) == 0) return line.substr(10);
  return {};
}

TEST(SondrixFloatingBars, AFloatedBarDocksAgainWhenDraggedBackOrDoubleClicked) {
  ui_test::RealInput input;
  ASSERT_TRUE(input.Ready());
  const test_support::TempFolder folder("sondrix-redock-bars");
  const test_support::ScopedVariable config("XDG_CONFIG_HOME", folder.File("config"));
  std::filesystem::create_directories(folder.File("config/Sondrix"));
  std::ofstream(folder.File("config/Sondrix/Sondrix.ini"))
      << "[Settings]\nPlayDevice=none\nRecordDevice=none\n";
  {
    EditorStart editor;
    ASSERT_TRUE(editor.Active()) << "the main window did not become the active one";
    CMainFrame& frame = editor.Frame();
    wxAuiManager& docking = frame.GetAuiManager();
    const auto pane = [&](const std::string& bar) -> wxAuiPaneInfo& {
      return docking.GetPane(bar);
    };
    const auto ticked = [&](const std::string& bar) {
      CCmdUI item(kBarToggles.at(bar));
      frame.RouteCommandUI(&item);
      return item.m_checkSet && item.m_checked == 1;
    };
    // Dragged off by its gripper into the middle of the main window, it floats.
    const auto floatByGripper = [&](const std::string& bar) {
      const ui_test::ScreenRect main = ui_test::ScreenRectOf(frame.GetWx());
      int x = 0, y = 0;
      GripperPoint(pane(bar), x, y);
      DragBy(input, x, y, main.CentreX(), main.CentreY());
      ASSERT_TRUE(ui_test::WaitFor([&] {
        return pane(bar).IsFloating() && pane(bar).frame &&
               !ui_test::ScreenRectOf(pane(bar).frame).Empty();
      })) << bar
          << " was not floated by its gripper";
      ui_test::Settle(input);
    };
    const auto expectDocked = [&](const std::string& bar, int side, const std::string& how) {
      SCOPED_TRACE(bar + ", " + how);
      EXPECT_TRUE(ui_test::WaitFor([&] { return pane(bar).IsDocked(); }, 3000))
          << "it stays floating";
      EXPECT_EQ(pane(bar).dock_direction, side);
      EXPECT_TRUE(ticked(bar)) << "View > More Bars does not tick it";
      const SavedBar saved = SavedBarOf(frame.SaveBarLayout(), bar);
      EXPECT_TRUE(saved.found && !saved.floating && saved.side == side)
          << "the layout to be saved has it floating or elsewhere";
      EXPECT_TRUE(ui_test::WaitFor([&] {
        return !ui_test::ScreenRectOf(pane(bar).window).Empty();
      })) << "not on the screen";
    };

    // Each bar of the top rows, floated and dragged by its caption back where it was: onto the
    // tool-bar row, over the right end of a bar there; the pitch bar, which has a row of its own
    // below it, just below the row.
    for (const auto& [bar, toggle] : kBarToggles) {
      SCOPED_TRACE(bar);
      const int row = pane(bar).dock_row;
      floatByGripper(bar);
      const std::string onRow = bar == "Toolbar" ? "Transport" : "Toolbar";
      std::vector<ui_test::ScreenRect> rowBars;
      for (const auto& [other, unused] : kBarToggles)
        if (pane(other).IsDocked() && pane(other).dock_row == pane(onRow).dock_row)
          rowBars.push_back(ui_test::ScreenRectOf(pane(other).window));
      const ui_test::ScreenRect toolBarRow = ui_test::Union(rowBars);
      const ui_test::ScreenRect next = ui_test::ScreenRectOf(pane(onRow).window);
      const bool ownRow = row != pane(onRow).dock_row;
      int x = 0, y = 0;
      CaptionPoint(pane(bar), x, y);
      if (ownRow)
        DragBy(input, x, y, toolBarRow.CentreX(), toolBarRow.Bottom() + 8);
      else
        DragBy(input, x, y, next.Right() - 4, next.CentreY());
      expectDocked(bar, wxAUI_DOCK_TOP, "dragged by its caption back to the top rows");
      EXPECT_EQ(pane(bar).dock_row == pane(onRow).dock_row, !ownRow)
          << "in row " << pane(bar).dock_row << ", the tool bar in row " << pane(onRow).dock_row;
    }
    ui_test::SaveScreenshot(ui_test::WorkArea(), "sondrix_bars_docked_again");

    // The pitch bar, dragged by its gripper to the bottom edge: a row of its own there.
    floatByGripper("Pitch");
    {
      const ui_test::ScreenRect main = ui_test::ScreenRectOf(frame.GetWx());
      int x = 0, y = 0;
      GripperPoint(pane("Pitch"), x, y);
      DragBy(input, x, y, main.CentreX(), main.Bottom() - 4);
    }
    expectDocked("Pitch", wxAUI_DOCK_BOTTOM, "dragged by its gripper to the bottom edge");

    // The volume bar, floated, double-clicked on its caption: back in the top row.
    const int volumeRow = pane("Volume").dock_row;
    floatByGripper("Volume");
    {
      int x = 0, y = 0;
      CaptionPoint(pane("Volume"), x, y);
      input.DoubleClick(x, y);
      ui_test::Settle(input);
    }
    expectDocked("Volume", wxAUI_DOCK_TOP, "double-clicked on its caption");
    EXPECT_EQ(pane("Volume").dock_row, volumeRow);
    ui_test::SaveScreenshot(ui_test::WorkArea(), "sondrix_bars_pitch_at_the_bottom");
  }

  // The layout saved at the exit has every bar docked, the pitch bar at the bottom; the next
  // start shows them so.
  const std::string layout = SavedLayout(folder);
  for (const auto& [bar, toggle] : kBarToggles) {
    const SavedBar saved = SavedBarOf(layout, bar);
    EXPECT_TRUE(saved.found && !saved.floating) << bar << " floats in the saved layout: " << layout;
    EXPECT_EQ(saved.side, bar == "Pitch" ? wxAUI_DOCK_BOTTOM : wxAUI_DOCK_TOP) << bar;
  }
  EditorStart editor;
  ASSERT_TRUE(editor.Active());
  for (const auto& [bar, toggle] : kBarToggles) {
    const wxAuiPaneInfo& pane = editor.Frame().GetAuiManager().GetPane(bar);
    EXPECT_TRUE(pane.IsDocked() && pane.IsShown()) << bar << " at the next start";
    EXPECT_EQ(pane.dock_direction, bar == "Pitch" ? wxAUI_DOCK_BOTTOM : wxAUI_DOCK_TOP) << bar;
  }
}

}  // namespace
}  // namespace sondrix
