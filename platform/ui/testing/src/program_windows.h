// The top-level windows of the X server as the activation check and RealInput see them: which
// window is active, which one a click at the pointer lands on, whether a window belongs to this
// program and its title. Over a connection of its own through XCB, whose requests answer a
// vanished window with an error reply instead of calling the toolkit's process-wide error
// handler, so it can be used on a thread of its own.
#pragma once

#include <xcb/xcb.h>

#include <string>

namespace ui_test {

class ProgramWindows {
 public:
  // Connects to the display (empty: $DISPLAY).
  explicit ProgramWindows(const std::string& display = {});
  ~ProgramWindows();
  ProgramWindows(const ProgramWindows&) = delete;
  ProgramWindows& operator=(const ProgramWindows&) = delete;

  bool Ready() const { return connection_ != nullptr; }
  xcb_connection_t* Connection() const { return connection_; }
  xcb_window_t Root() const { return root_; }
  xcb_atom_t Atom(const char* name) const;

  // The window the window manager has made the active one, 0 when none.
  xcb_window_t ActiveWindow() const;
  // The managed window (or the unmanaged one, such as a popup menu) under the pointer, 0 when
  // the pointer is over the bare root window.
  xcb_window_t WindowUnderPointer() const;
  // Whether the window is one of this process's (its _NET_WM_PID).
  bool OfThisProgram(xcb_window_t window) const;
  std::string TitleOf(xcb_window_t window) const;
  // Whether the window still exists and is mapped.
  bool Viewable(xcb_window_t window) const;

 private:
  xcb_window_t ClientIn(xcb_window_t frame, int depth) const;
  bool HasProperty(xcb_window_t window, xcb_atom_t property) const;

  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = 0;
  xcb_atom_t activeWindow_ = 0;
  xcb_atom_t pid_ = 0;
  xcb_atom_t name_ = 0;
  xcb_atom_t utf8_ = 0;
  xcb_atom_t wmState_ = 0;
};

}  // namespace ui_test
