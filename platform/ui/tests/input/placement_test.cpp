// A top-level window's placement as the kit keeps it: the normal place (neither maximised nor
// minimised) where a person last moved and sized the window, frame included, also while the
// window is maximised, and after it is hidden and the window manager has let go of it; and a
// maximised placement given back opens the window maximised, and un-maximising brings back its
// normal place. Frames (the wave editor's main window) and resizable dialogs (the dialer's) alike.
#include "input_windows.h"
#include "ui/frame.h"
#include "ui/shell.h"
#include "ui_test/window_handling.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace {

// The two kinds of main window the programs have, each made (not shown) with this caption.
struct WindowKind {
  const char* name;
  std::function<std::unique_ptr<CWnd>(const std::string& caption)> make;
};

class CResizableDialog : public CDialog {
 public:
  explicit CResizableDialog(const std::string& caption)
      : CDialog(&m_template, nullptr),
        m_template{
            caption, 300,
            180,     WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME,
            0,       {{DlgItemKind::Button, IDCANCEL, "Close", 243, 159, 50, 14}}} {}
  bool Make() { return Create(&m_template, nullptr) != FALSE; }

 private:
  DialogTemplate m_template;
};

const WindowKind kKinds[] = {
    {"frame",
     [](const std::string& caption) -> std::unique_ptr<CWnd> {
       auto frame = std::make_unique<CFrameWnd>();
       if (!frame->CreateFrame(caption, CSize(640, 420))) return nullptr;
       return frame;
     }},
    {"resizable dialog",
     [](const std::string& caption) -> std::unique_ptr<CWnd> {
       auto dialog = std::make_unique<CResizableDialog>(caption);
       if (!dialog->Make()) return nullptr;
       return dialog;
     }},
};

void PrintTo(const WindowKind& kind, std::ostream* out) {
  *out << kind.name;
}

ui_test::ScreenRect AsScreenRect(const CRect& r) {
  return {r.left, r.top, r.Width(), r.Height()};
}

bool Near(const ui_test::ScreenRect& a, const ui_test::ScreenRect& b, int pixels) {
  return std::abs(a.x - b.x) <= pixels && std::abs(a.y - b.y) <= pixels &&
         std::abs(a.Right() - b.Right()) <= pixels && std::abs(a.Bottom() - b.Bottom()) <= pixels;
}

class Placement : public ::testing::TestWithParam<WindowKind> {
 protected:
  void SetUp() override { ASSERT_TRUE(input.Ready()); }

  // Shown and framed by the window manager at the kit's rectangle.
  void ShowAndWait(CWnd& window) {
    window.ShowWindow(SW_SHOW);
    ASSERT_TRUE(input_test::WaitActive(&window));
    ASSERT_TRUE(ui_test::WaitFor([&] {
      CRect kit;
      window.GetWindowRect(&kit);
      const ui_test::ScreenRect frame = ui_test::FrameRectOf(window.GetWx());
      return !frame.Empty() && Near(AsScreenRect(kit), frame, 0);
    })) << "not framed where the kit has it";
    ui_test::Settle(input);
  }

  // A double-click on the title bar: the window manager maximises the window, or brings it back.
  void ToggleMaximize(CWnd& window, bool maximized) {
    ASSERT_TRUE(ui_test::MaximizeByTitleBar(input, ui_test::XWindowOf(window.GetWx()), maximized))
        << "the double-click on the title bar did not " << (maximized ? "maximise" : "restore")
        << " the window";
    ASSERT_TRUE(ui_test::WaitFor([&] {
      return static_cast<wxTopLevelWindow*>(window.GetWx())->IsMaximized() == maximized;
    }));
    ui_test::Settle(input);
  }

  // Gives the hidden window `placement`: at once, or `atShow` as it is first shown (as a program
  // restores a window from its show handler).
  static void GivePlacement(CWnd& window, const WINDOWPLACEMENT& placement, bool atShow) {
    if (!atShow) {
      ASSERT_TRUE(SetWindowPlacement(&window, placement));
      return;
    }
    CWnd* target = &window;
    window.GetWx()->Bind(wxEVT_SHOW, [target, placement, given = false](wxShowEvent& e) mutable {
      e.Skip();
      if (e.IsShown() && !given) given = SetWindowPlacement(target, placement) != FALSE;
    });
  }

  ui_test::RealInput input;
};

// Moved and resized by a person, maximised or not, then hidden: the placement keeps the normal
// rectangle the person left, frame included, and whether the window is maximised; also once the
// window manager has let go of the hidden window, when the toolkit has forgotten the size of its
// frame and holds the inside's origin as its place.
TEST_P(Placement, KeepsTheNormalPlaceWhileMaximisedAndHidden) {
  for (const bool maximised : {false, true}) {
    SCOPED_TRACE(maximised ? "maximised" : "normal");
    std::unique_ptr<CWnd> window = GetParam().make("Placement kept");
    ASSERT_TRUE(window);
    window->MoveWindow(150, 120, 640, 420);
    ShowAndWait(*window);

    // Dragged by its title bar, then made larger by its bottom right corner.
    wxWindow* wx = window->GetWx();
    const ui_test::ScreenRect first = ui_test::FrameRectOf(wx);
    ASSERT_TRUE(ui_test::DragFrameTo(input, ui_test::XWindowOf(wx), first.x + 70, first.y + 40))
        << "the drag did not move the window: " << ui_test::ToString(ui_test::FrameRectOf(wx));
    const ui_test::ScreenRect moved = ui_test::FrameRectOf(wx);
    ASSERT_TRUE(ui_test::DragUntil(
        input,
        [&](ui_test::DragMove& move) {
          move.dx = 60;
          move.dy = 50;
          return ui_test::ResizeCornerOf(wx, move.x, move.y);
        },
        [&] {
          const ui_test::ScreenRect now = ui_test::FrameRectOf(wx);
          return now.width > moved.width + 30 && now.height > moved.height + 30;
        }))
        << "the drag did not resize the window: " << ui_test::ToString(ui_test::FrameRectOf(wx));
    ui_test::Settle(input);
    const ui_test::ScreenRect normal = ui_test::FrameRectOf(window->GetWx());
    const UINT show = maximised ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;

    WINDOWPLACEMENT placement;
    if (maximised) ToggleMaximize(*window, true);
    ASSERT_TRUE(GetWindowPlacement(window.get(), &placement));
    EXPECT_EQ(placement.showCmd, show);
    EXPECT_EQ(ui_test::ToString(AsScreenRect(placement.rcNormalPosition)),
              ui_test::ToString(normal))
        << "shown";

    // Hidden: the window manager lets go of it, and the kit has heard all it told the window.
    const unsigned long shown = ui_test::XWindowOf(window->GetWx());
    window->ShowWindow(SW_HIDE);
    ASSERT_TRUE(ui_test::WaitFor([&] { return ui_test::LetGoByWindowManager(shown); }))
        << "the window manager kept the hidden window";
    ui_test::Settle(input);
    ASSERT_TRUE(GetWindowPlacement(window.get(), &placement));
    EXPECT_EQ(placement.showCmd, show) << "hidden";
    EXPECT_EQ(ui_test::ToString(AsScreenRect(placement.rcNormalPosition)),
              ui_test::ToString(normal))
        << "hidden";
    window->DestroyWindow();
    ui::testing::Spin(200);
  }
}

// Waits for the display server's state without running this program's event loop, as a program
// on a loaded machine sees nothing of what the window manager did until its loop runs again.
bool WaitOnTheServer(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Made smaller by a person and maximised at once, before the program has handled the resize
// (a program on a loaded machine takes it from its queue after the window manager has shown the
// maximised window): the normal place kept is the one the person left, not the maximised
// window's corner with the normal size.
TEST_P(Placement, AMaximiseRightAfterAResizeKeepsTheResizedPlace) {
  std::unique_ptr<CWnd> window = GetParam().make("Placement resized then maximised");
  ASSERT_TRUE(window);
  window->MoveWindow(150, 120, 640, 420);
  ShowAndWait(*window);
  const unsigned long xWindow = ui_test::XWindowOf(window->GetWx());
  const ui_test::ScreenRect before = ui_test::FrameRectOf(xWindow);
  int x = 0, y = 0;
  ASSERT_TRUE(ui_test::ResizeCornerOf(xWindow, x, y));
  input.Drag(x, y, x - 90, y - 70);
  input.Flush();
  ASSERT_TRUE(WaitOnTheServer([&] {
    const ui_test::ScreenRect now = ui_test::FrameRectOf(xWindow);
    return now.width < before.width - 40 && now.height < before.height - 40;
  })) << "the drag did not resize the window: "
      << ui_test::ToString(ui_test::FrameRectOf(xWindow));
  const ui_test::ScreenRect resized = ui_test::FrameRectOf(xWindow);
  ASSERT_TRUE(ui_test::TitleBarPoint(xWindow, x, y));
  input.DoubleClick(x, y);
  input.Flush();
  ASSERT_TRUE(WaitOnTheServer([&] { return ui_test::IsMaximized(xWindow); }))
      << "the double-click on the title bar did not maximise the window";

  // Now the program's loop takes all of it.
  ASSERT_TRUE(ui_test::WaitFor(
      [&] { return static_cast<wxTopLevelWindow*>(window->GetWx())->IsMaximized(); }));
  ui_test::Settle(input);
  WINDOWPLACEMENT placement;
  ASSERT_TRUE(GetWindowPlacement(window.get(), &placement));
  EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  EXPECT_EQ(ui_test::ToString(AsScreenRect(placement.rcNormalPosition)),
            ui_test::ToString(resized));
  window->DestroyWindow();
  ui::testing::Spin(200);
}

// A maximised placement given to a new window, before it is shown or as it is first shown (from
// its show handler, as the wave editor's frame restores its own): the window opens maximised,
// and un-maximising brings it to the placement's normal rectangle (within the few pixels a window
// manager may move it by).
TEST_P(Placement, AMaximisedPlacementRestoresToItsNormalPlace) {
  for (const bool atShow : {false, true}) {
    SCOPED_TRACE(atShow ? "given as it is shown" : "given before it is shown");
    std::unique_ptr<CWnd> window = GetParam().make("Placement given");
    ASSERT_TRUE(window);
    WINDOWPLACEMENT placement;
    placement.showCmd = SW_SHOWMAXIMIZED;
    placement.rcNormalPosition = CRect(201, 170, 201 + 700, 170 + 480);
    ASSERT_NO_FATAL_FAILURE(GivePlacement(*window, placement, atShow));
    window->ShowWindow(SW_SHOW);
    ASSERT_TRUE(ui_test::WaitFor([&] {
      return ui_test::IsMaximized(ui_test::XWindowOf(window->GetWx()));
    })) << "the window did not open maximised";
    ui_test::Settle(input);

    ToggleMaximize(*window, false);
    const ui_test::ScreenRect wanted = AsScreenRect(placement.rcNormalPosition);
    ui_test::ScreenRect restored;
    EXPECT_TRUE(ui_test::WaitFor([&] {
      restored = ui_test::FrameRectOf(window->GetWx());
      return Near(restored, wanted, 2);
    })) << "restored to "
        << ui_test::ToString(restored) << ", its normal place is " << ui_test::ToString(wanted);
    if (atShow)
      ui_test::SaveScreenshot(
          ui_test::WorkArea(),
          std::string("placement_restored_") + (GetParam().name[0] == 'f' ? "frame" : "dialog"));
    window->DestroyWindow();
    ui::testing::Spin(200);
  }
}

// A maximised placement whose normal rectangle is smaller than the window may be (written by an
// older version, or for a smaller screen) still opens the window maximised: the window cannot
// take that size, so the display server never reports it.
TEST_P(Placement, AMaximisedPlacementTooSmallForTheWindowStillOpensMaximised) {
  for (const bool atShow : {false, true}) {
    SCOPED_TRACE(atShow ? "given as it is shown" : "given before it is shown");
    std::unique_ptr<CWnd> window = GetParam().make("Placement too small");
    ASSERT_TRUE(window);
    window->GetWx()->SetMinSize(wxSize(560, 380));
    WINDOWPLACEMENT placement;
    placement.showCmd = SW_SHOWMAXIMIZED;
    placement.rcNormalPosition = CRect(180, 150, 180 + 320, 150 + 200);
    ASSERT_NO_FATAL_FAILURE(GivePlacement(*window, placement, atShow));
    window->ShowWindow(SW_SHOW);
    EXPECT_TRUE(ui_test::WaitFor([&] {
      return ui_test::IsMaximized(ui_test::XWindowOf(window->GetWx()));
    })) << "the window did not open maximised";
    window->DestroyWindow();
    ui::testing::Spin(200);
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, Placement, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<WindowKind>& info) {
                           return std::string(info.param.name[0] == 'f' ? "Frame"
                                                                        : "ResizableDialog");
                         });

}  // namespace
