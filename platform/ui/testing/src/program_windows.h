// The top-level windows of the X server as the activation check and RealInput see them: which
// window is active, which one a click at the pointer lands on, whether a window belongs to the
// program under test, which windows own it, and its title. Over a connection of its own through
// XCB, whose requests answer a vanished window with an error reply instead of calling the toolkit's
// process-wide error handler, so it can be used on a thread of its own.
#pragma once

#include <xcb/xcb.h>

#include <string>
#include <vector>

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
  // Whether the window belongs to the program under test (its _NET_WM_PID): to this process, or
  // to a process run from a folder that an ActivationCheck::ProgramFolder names.
  bool OfTheProgram(xcb_window_t window) const;
  // The windows that own it (WM_TRANSIENT_FOR), nearest first.
  std::vector<xcb_window_t> OwnersOf(xcb_window_t window) const;
  // Whether the window manager leaves it alone (override-redirect: a popup menu, a tip).
  bool Unmanaged(xcb_window_t window) const;
  std::string TitleOf(xcb_window_t window) const;
  // Whether the window still exists and is mapped.
  bool Viewable(xcb_window_t window) const;
  // Whether another client (the window manager) holds the key with these modifiers for itself,
  // as it does its own bindings (Alt+Tab): it then gets the key instead of the active window.
  bool KeyTakenByAnotherClient(uint8_t keycode, uint16_t modifiers) const;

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
  xcb_atom_t transientFor_ = 0;
};

// The folders whose programs belong to the program under test (ActivationCheck::ProgramFolder
// adds and removes them); shared by every ProgramWindows of the test program.
void AddProgramFolder(const std::string& folder);
void RemoveProgramFolder(const std::string& folder);

}  // namespace ui_test
