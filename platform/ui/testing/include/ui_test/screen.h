// Where windows are and what the screen shows, read from the X server: the screen rectangle of
// a window of this program or of any other (by title), its window-manager frame and close box,
// the work area, and the pixels of a rectangle (to tell a painted window from a black or empty
// one) saved as PNG screenshots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class wxWindow;
class CWnd;

namespace ui_test {

struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  int Right() const { return x + width; }  // one past the last column
  int Bottom() const { return y + height; }
  int CentreX() const { return x + width / 2; }
  int CentreY() const { return y + height / 2; }
  bool Empty() const { return width <= 0 || height <= 0; }
  bool Contains(int px, int py) const {
    return px >= x && py >= y && px < Right() && py < Bottom();
  }
  bool Contains(const ScreenRect& r) const {
    return !r.Empty() && r.x >= x && r.y >= y && r.Right() <= Right() && r.Bottom() <= Bottom();
  }
  bool Intersects(const ScreenRect& r) const {
    return !Empty() && !r.Empty() && r.x < Right() && x < r.Right() && r.y < Bottom() &&
           y < r.Bottom();
  }
};
std::string ToString(const ScreenRect& r);  // "x,y WxH", for failure messages

// The X window of a shown top-level window of this program (0 when it has none yet).
unsigned long XWindowOf(wxWindow* window);
// The same also while the window is hidden (0 before the toolkit has made its X window).
unsigned long XWindowOfShownOrHidden(wxWindow* window);
// The shown top-level window of any program whose title is `title` (0 when there is none).
unsigned long FindTopLevel(const std::string& title);

// Where a window is on the screen now. For a top-level window that is its area inside the
// window manager's frame; for a control, the control's own area. Empty when it is not shown.
ScreenRect ScreenRectOf(wxWindow* window);
ScreenRect ScreenRectOf(CWnd* window);
// A dialog's control by its id.
ScreenRect ScreenRectOfItem(CWnd* dialog, int id);
ScreenRect ScreenRectOf(unsigned long xWindow);
// A top-level window with the window manager's frame around it (title bar and borders).
ScreenRect FrameRectOf(unsigned long xWindow);
ScreenRect FrameRectOf(wxWindow* window);
// A point on the close box of the window manager's title bar (openbox puts it last on the
// right), where a person clicks to close the window.
bool CloseBoxOf(unsigned long xWindow, int& x, int& y);
// A point on the bottom right corner of the window manager's frame, where a person presses to
// make the window larger or smaller: in the middle of the frame's right and bottom borders, as
// wide as the window manager says they are (_NET_FRAME_EXTENTS), or just outside the window where
// it says it draws none (the border for resizing is invisible then). False when the window is not
// framed.
bool ResizeCornerOf(unsigned long xWindow, int& x, int& y);
bool ResizeCornerOf(wxWindow* window, int& x, int& y);
// The part of the screen windows may use (the window manager's _NET_WORKAREA, else the screen).
ScreenRect WorkArea();

// The windows the window manager manages, from the bottom of the stack to its top
// (_NET_CLIENT_LIST_STACKING).
std::vector<unsigned long> StackingOrder();
// Whether the window manager stacks `upper` above `lower` (false when either is not managed).
bool StackedAbove(unsigned long upper, unsigned long lower);
// Whether a window the window manager stacks above `xWindow` covers the point of the screen with
// its frame: a person's click there reaches that window. True when `xWindow` is not managed.
bool CoveredAt(unsigned long xWindow, int x, int y);
// A point of `area` (a part of the window, in screen pixels) that no window stacked above
// `xWindow` covers, where a person who sees that part clicks: the points `step` pixels apart
// across `area`, row by row from its top left. False when other windows cover all of them (or
// `xWindow` is not managed).
bool UncoveredPointIn(unsigned long xWindow, const ScreenRect& area, int step, int& x, int& y);
// The window the window manager has made the active one (_NET_ACTIVE_WINDOW), 0 when none.
unsigned long ActiveWindow();
// Asks the window manager to make the window the active one, as a task list or a pager asks it
// when the person picks the window there (_NET_ACTIVE_WINDOW with the pager as its source).
bool AskToActivate(unsigned long window);
// Whether the window manager has let go of the window, as it does of a window its program hides:
// the window is off the manager's list (_NET_CLIENT_LIST) and back on the root, out of the frame.
bool LetGoByWindowManager(unsigned long xWindow);
// Whether the window manager shows the window maximised, both ways (_NET_WM_STATE).
bool IsMaximized(unsigned long xWindow);
// The tip windows the toolkits show on the screen now (windows of the type
// _NET_WM_WINDOW_TYPE_TOOLTIP, of any program), by their rectangles.
std::vector<ScreenRect> ShownTipWindows();
// The popup menus shown on the screen now (windows of the type _NET_WM_WINDOW_TYPE_POPUP_MENU, of
// any program: a context menu, an open menu of a menu bar), by their rectangles.
std::vector<ScreenRect> ShownPopupMenus();
// The open lists of drop-down boxes shown on the screen now (windows of the type
// _NET_WM_WINDOW_TYPE_COMBO, of any program: the toolkit's combo box while its list is down).
std::vector<ScreenRect> ShownDropDownLists();
// A part of a shown window of this program that the toolkit builds itself, such as the type list
// of its file chooser (whose dialog wx does not count among its windows): the first shown widget
// of that toolkit type ("GtkComboBoxText") in the shown window with the title, searched depth
// first. Empty when there is none.
ScreenRect ScreenRectOfToolkitPart(const std::string& windowTitle, const std::string& typeName);

// The pixels of a screen rectangle as 0xRRGGBB, row by row.
struct ScreenPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;

  std::uint32_t At(int x, int y) const {
    return rgb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
  // How many different colours the area holds (a painted window has many, a black box one).
  size_t CountColours() const;
  // The share (0..1) of the pixels that have this colour.
  double ShareOf(std::uint32_t colour) const;
};
// Empty when the rectangle lies off the screen; the parts of it off the screen are left out.
ScreenPixels ReadScreen(const ScreenRect& area);
// Whether the window shows what it painted, as a person sees it before clicking or typing into
// it: laid out and drawn, text and edges in many shades, no longer the bare background (or the
// black box) of a window just mapped. Read from the screen, so it tells for a window of any
// program; a window that another covers reads as that one.
bool ShowsPainted(unsigned long xWindow);
// Whether the window's menu bar shows its first title, where a person clicks it: the bar is laid
// out and painted (its text in several shades).
bool ShowsMenuBar(unsigned long xWindow);

// Saves the rectangle as <screenshot folder>/<name>.png (see ui::testing::ScreenshotPath) and
// answers the path, empty on failure.
std::string SaveScreenshot(const ScreenRect& area, const std::string& name);
// The smallest rectangle holding all the areas (empty ones left out).
ScreenRect Union(const std::vector<ScreenRect>& areas);

}  // namespace ui_test
