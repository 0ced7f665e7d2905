// A frame's bar floating in a window of its own, as the window manager stacks it: a bar that floats
// in the layout a program saved comes back above the main window at the next start, as one a
// person drags off does, and stays above it when the main window is clicked.
#include "input_windows.h"
#include "ui_test/window_handling.h"
#include "ui/frame.h"

#include <gtest/gtest.h>

#include <wx/artprov.h>
#include <wx/aui/aui.h>
#include <wx/aui/auibar.h>
#include <wx/aui/floatpane.h>
#include <wx/panel.h>

#include <X11/Xlib.h>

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

// --- Docking a floating bar again --------------------------------------------------------------

namespace {

// The main window with three bars in its top row, as the editor has them: "Tools" may dock on any
// side, "Pitch" only at the top and the bottom, "Buttons" (a tool bar of wx's) on any side. Shown
// and active.
class FloatingBarDockingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(input.Ready());
    ASSERT_TRUE(frame.CreateFrame("Bars", CSize(640, 480)));
    AddBar("Tools", wxSize(150, 30), 0, true);
    AddBar("Pitch", wxSize(200, 30), 1, false);
    // A tool bar of wx's own, which stands upright on a left or right side.
    auto* buttons = new wxAuiToolBar(frame.GetWx(), wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                     wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_GRIPPER);
    for (int i = 0; i < 5; ++i)
      buttons->AddTool(100 + i, "", wxArtProvider::GetBitmap(wxART_NEW, wxART_TOOLBAR));
    buttons->Realize();
    frame.GetAuiManager().AddPane(
        buttons,
        wxAuiPaneInfo().Name("Buttons").Caption("Buttons").ToolbarPane().Top().Position(2));
    frame.GetAuiManager().Update();
    frame.GetWx()->SetSize(320, 272, 640, 480);
    frame.ShowWindow(SW_SHOW);
    ASSERT_TRUE(input_test::WaitActive(&frame));
  }
  void TearDown() override { frame.DestroyWindow(); }

  void AddBar(const char* name, wxSize size, int position, bool anySide) {
    auto* bar = new wxPanel(frame.GetWx(), wxID_ANY, wxDefaultPosition, size);
    frame.GetAuiManager().AddPane(bar, wxAuiPaneInfo()
                                           .Name(name)
                                           .Caption(name)
                                           .ToolbarPane()
                                           .Top()
                                           .Position(position)
                                           .BestSize(size)
                                           .LeftDockable(anySide)
                                           .RightDockable(anySide));
  }
  wxAuiPaneInfo& Pane(const char* name) { return frame.GetAuiManager().GetPane(name); }

  // Floats the bar over the middle of the main window, on the screen.
  void Float(const char* name) {
    const ui_test::ScreenRect main = ui_test::ScreenRectOf(frame.GetWx());
    Pane(name).Float().FloatingPosition(main.x + 200, main.y + 200);
    frame.GetAuiManager().Update();
    wxWindow* floating = Pane(name).frame;
    ASSERT_NE(floating, nullptr) << name << " does not float";
    ASSERT_TRUE(ui_test::WaitFor([&] {
      return !ui_test::ScreenRectOf(floating).Empty() &&
             !ui_test::ScreenRectOf(Pane(name).window).Empty();
    })) << name
        << " is not on the screen";
    ui_test::Settle(input);
  }

  // A point on the caption the floating bar's window draws above the bar.
  void CaptionPoint(const char* name, int& x, int& y) {
    const ui_test::ScreenRect window = ui_test::ScreenRectOf(Pane(name).frame);
    const ui_test::ScreenRect bar = ui_test::ScreenRectOf(Pane(name).window);
    x = window.x + window.width / 3;
    y = (window.y + bar.y) / 2;
  }

  // The outline the docking shows where the bar would go: a window on the screen that the
  // window manager does not frame (the desktop runs no other program). Empty when none is shown.
  static ui_test::ScreenRect Outline() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return {};
    ui_test::ScreenRect found;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
      for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable &&
            a.override_redirect && a.width > 1 && a.height > 1)
          found = {a.x, a.y, a.width, a.height};
      }
      XFree(children);
    }
    XCloseDisplay(display);
    return found;
  }

  // A point on the gripper drawn beside the floating bar, inside its window.
  void GripperPoint(const char* name, int& x, int& y) {
    const ui_test::ScreenRect bar = ui_test::ScreenRectOf(Pane(name).window);
    x = bar.x - 4;
    y = bar.CentreY();
  }

  // Whether the layout the program saves has the bar floating.
  bool FloatsInSavedLayout(const char* name) {
    const std::string layout = frame.SaveBarLayout();
    const std::string key = std::string("name=") + name + ";";
    const size_t at = layout.find(key);
    const size_t state = layout.find("state=", at);
    EXPECT_TRUE(at != std::string::npos && state != std::string::npos) << layout;
    wxAuiPaneInfo saved;
    saved.state = std::stoul(layout.substr(state + 6));
    return saved.IsFloating();
  }

  ui_test::RealInput input;
  CFrameWnd frame;
};

enum class Grab { Caption, Gripper };
enum class Place { TopRowAfterTools, BottomEdge, LeftEdge };

struct DragCase {
  const char* bar;
  Grab grab;
  Place place;
  int docksOn;  // wxAUI_DOCK_..., 0: stays floating
};

std::string CaseName(const ::testing::TestParamInfo<DragCase>& info) {
  static const char* const kGrabs[] = {"ByCaption", "ByGripper"};
  static const char* const kPlaces[] = {"TopRow", "BottomEdge", "LeftEdge"};
  return std::string(info.param.bar) + kGrabs[static_cast<int>(info.param.grab)] + "To" +
         kPlaces[static_cast<int>(info.param.place)];
}

class FloatingBarDragTest : public FloatingBarDockingTest,
                            public ::testing::WithParamInterface<DragCase> {};

TEST_P(FloatingBarDragTest, DraggedItDocksWhereTheOutlineShowed) {
  const DragCase c = GetParam();
  const ui_test::ScreenRect tools = ui_test::ScreenRectOf(Pane("Tools").window);
  Float(c.bar);
  const ui_test::ScreenRect main = ui_test::ScreenRectOf(frame.GetWx());
  int x = 0, y = 0;
  switch (c.place) {
    case Place::TopRowAfterTools: x = tools.Right() + 30, y = tools.CentreY(); break;
    case Place::BottomEdge: x = main.CentreX(), y = main.Bottom() - 6; break;
    case Place::LeftEdge: x = main.x + 6, y = main.CentreY(); break;
  }
  int fromX = 0, fromY = 0;
  if (c.grab == Grab::Caption)
    CaptionPoint(c.bar, fromX, fromY);
  else
    GripperPoint(c.bar, fromX, fromY);
  ui_test::PressAndMoveInSteps(input, fromX, fromY, x, y);
  ui_test::ScreenRect outline;
  if (c.docksOn != 0) {
    EXPECT_TRUE(ui_test::WaitFor([&] { return !(outline = Outline()).Empty(); }, 3000))
        << "no outline shows where the bar would dock";
  } else {
    ui::testing::Spin(200);
    EXPECT_TRUE(Outline().Empty()) << "an outline shows on a side where the bar may not dock";
  }
  ui_test::SaveScreenshot(ui_test::WorkArea(), std::string("floating_bar_dragged_") + c.bar);
  input.Button(1, false);
  ui_test::Settle(input);

  if (c.docksOn == 0) {
    ui::testing::Spin(200);
    EXPECT_TRUE(Pane(c.bar).IsFloating()) << "it docked";
    EXPECT_TRUE(FloatsInSavedLayout(c.bar));
    return;
  }
  EXPECT_TRUE(ui_test::WaitFor([&] { return Pane(c.bar).IsDocked(); }, 3000))
      << "it stays floating";
  EXPECT_EQ(Pane(c.bar).dock_direction, c.docksOn);
  EXPECT_TRUE(Pane(c.bar).IsShown());
  EXPECT_TRUE(ui_test::WaitFor([] { return Outline().Empty(); }, 3000)) << "the outline stays";
  EXPECT_FALSE(FloatsInSavedLayout(c.bar)) << "the saved layout has it floating";
  // Where the bar shows once the display has it at its size (it comes into the main window at
  // one pixel, at the window's corner).
  wxWindow* bar = Pane(c.bar).window;
  ui_test::ScreenRect docked;
  const auto dockedInOutline = [&] {
    docked = ui_test::ScreenRectOf(bar);
    return docked.width == bar->GetSize().x && docked.height == bar->GetSize().y &&
           outline.Contains(docked.CentreX(), docked.CentreY());
  };
  EXPECT_TRUE(ui_test::WaitFor(dockedInOutline, 3000))
      << "docked at " << ui_test::ToString(docked) << ", the outline showed "
      << ui_test::ToString(outline);
  if (c.place == Place::TopRowAfterTools) {
    EXPECT_EQ(Pane(c.bar).dock_row, Pane("Tools").dock_row) << "a row of its own";
    EXPECT_EQ(docked.y, ui_test::ScreenRectOf(Pane("Tools").window).y);
  }
  ui_test::SaveScreenshot(ui_test::WorkArea(), std::string("floating_bar_docked_") + c.bar);
}

INSTANTIATE_TEST_SUITE_P(
    FloatingBars, FloatingBarDragTest,
    ::testing::Values(DragCase{"Pitch", Grab::Caption, Place::TopRowAfterTools, wxAUI_DOCK_TOP},
                      DragCase{"Pitch", Grab::Caption, Place::BottomEdge, wxAUI_DOCK_BOTTOM},
                      DragCase{"Pitch", Grab::Gripper, Place::TopRowAfterTools, wxAUI_DOCK_TOP},
                      DragCase{"Tools", Grab::Gripper, Place::BottomEdge, wxAUI_DOCK_BOTTOM},
                      DragCase{"Tools", Grab::Caption, Place::LeftEdge, wxAUI_DOCK_LEFT},
                      DragCase{"Buttons", Grab::Caption, Place::LeftEdge, wxAUI_DOCK_LEFT},
                      DragCase{"Pitch", Grab::Caption, Place::LeftEdge, 0}),
    CaseName);

TEST_F(FloatingBarDockingTest, ADoubleClickOnItsCaptionDocksItBackWhereItWas) {
  const int row = Pane("Pitch").dock_row;
  const ui_test::ScreenRect before = ui_test::ScreenRectOf(Pane("Pitch").window);
  Float("Pitch");
  int x = 0, y = 0;
  CaptionPoint("Pitch", x, y);
  input.DoubleClick(x, y);
  ui_test::Settle(input);
  EXPECT_TRUE(ui_test::WaitFor([&] { return Pane("Pitch").IsDocked(); }, 3000))
      << "it stays floating";
  EXPECT_EQ(Pane("Pitch").dock_direction, wxAUI_DOCK_TOP);
  EXPECT_EQ(Pane("Pitch").dock_row, row);
  EXPECT_FALSE(FloatsInSavedLayout("Pitch"));
  EXPECT_TRUE(ui_test::WaitFor([&] {
    return ui_test::ScreenRectOf(Pane("Pitch").window).x == before.x;
  })) << "docked elsewhere: "
      << ui_test::ToString(ui_test::ScreenRectOf(Pane("Pitch").window));
}

}  // namespace
