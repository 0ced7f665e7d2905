// Which program the person works in, asked of the window manager over a connection of our own
// (the toolkit knows only this program's windows). Through XCB: a window that goes away between
// two questions answers with an error reply, where Xlib would call the process's error handler.
#include "ui/shell.h"

#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

xcb_atom_t AtomOf(xcb_connection_t* c, const char* name) {
  // Only an atom that exists: no window has the property of one that does not.
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

enum class Item { Read, Missing, NoWindow };

// The first 32-bit item of the window's property.
Item FirstItem(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
               uint32_t& item) {
  xcb_generic_error_t* error = nullptr;
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 1), &error);
  std::free(error);
  if (!reply) return Item::NoWindow;  // gone meanwhile
  const bool found = reply->format == 32 && xcb_get_property_value_length(reply) >= 4;
  if (found) item = *static_cast<const uint32_t*>(xcb_get_property_value(reply));
  std::free(reply);
  return found ? Item::Read : Item::Missing;
}

}  // namespace

bool AnotherProgramIsActive() {
  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(c)) {
    xcb_disconnect(c);
    return false;
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
  bool another = false;
  uint32_t active = 0;
  const xcb_atom_t activeWindow = AtomOf(c, "_NET_ACTIVE_WINDOW");
  const xcb_atom_t pidOf = AtomOf(c, "_NET_WM_PID");
  if (screens.rem && activeWindow != XCB_ATOM_NONE && pidOf != XCB_ATOM_NONE &&
      FirstItem(c, screens.data->root, activeWindow, XCB_ATOM_WINDOW, active) == Item::Read &&
      active != 0) {
    // Every window of ours names our process; one that names none is another program's. A
    // window that has gone is nobody's.
    uint32_t pid = 0;
    const Item read = FirstItem(c, active, pidOf, XCB_ATOM_CARDINAL, pid);
    another =
        read == Item::Missing || (read == Item::Read && pid != static_cast<uint32_t>(getpid()));
  }
  xcb_disconnect(c);
  return another;
}
