// A person's handling of a top-level window through the window manager, of this program or of
// any other: a point on its title bar, a double-click there that maximises the window or brings
// it back, and a drag (of the title bar, of a resize corner) done again when the window manager
// missed the press, as it now and then does on a loaded machine.
#pragma once

#include <functional>

class wxWindow;

namespace ui_test {

class RealInput;

// A point on the window manager's title bar of the window, a third of the way along, away from
// its buttons. False when the window is not framed with a title bar.
bool TitleBarPoint(unsigned long xWindow, int& x, int& y);
bool TitleBarPoint(wxWindow* window, int& x, int& y);

// Double-clicks the window's title bar until the window manager shows the window maximised (or,
// with `maximized` false, no longer maximised): up to three times, each given four seconds.
// False when it never did.
bool MaximizeByTitleBar(RealInput& input, unsigned long xWindow, bool maximized);

// Where a drag starts and how far it goes.
struct DragMove {
  int x = 0;
  int y = 0;
  int dx = 0;
  int dy = 0;
};
// Drags from where `grab` says (asked anew before each try: the window may have moved) until
// `done` answers true: up to three times, each given four seconds. False when `grab` found no
// place to start or the drag never took.
bool DragUntil(RealInput& input, const std::function<bool(DragMove& move)>& grab,
               const std::function<bool()>& done);

// Drags the window by its title bar until the window manager shows its frame's top left corner
// at (x, y), as DragUntil tries it. False when it never got there.
bool DragFrameTo(RealInput& input, unsigned long xWindow, int x, int y);

// A person's drag from (x, y) towards (toX, toY): the button pressed, then moved in ten steps that
// the program takes one by one; the button is still down at the end (the caller lets go, or
// looks first at what the drag shows).
void PressAndMoveInSteps(RealInput& input, int x, int y, int toX, int toY);

}  // namespace ui_test
