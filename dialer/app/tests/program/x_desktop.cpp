/*
 * Walks the X server's window tree for a viewable window with a given process id and title, then
 * measures or raises it and sends pointer and key events through XTest. One display connection,
 * opened by the constructor, serves these steps; without it they report failure or do nothing.
 * Requests to raise, click or press are flushed at once and followed by a fixed wait, since the
 * other process handles them in its own time. SavePng runs an external command instead.
 */
#include "x_desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "siptest/peers.h"

namespace program_test {

namespace {

void Pause(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Prefers the UTF-8 title and falls back to the older WM_NAME when that is missing, empty or of
// another type. The length 1024 counts 32-bit units, so at most 4096 bytes of a title are read.
std::string TitleOf(Display* display, Window window) {
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count,
                         &after, &data) == Success &&
      data) {
    title.assign(reinterpret_cast<char*>(data), count);
  }
  if (data) XFree(data);
  if (title.empty()) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) title = name;
    if (name) XFree(name);
  }
  return title;
}

long PidOf(Display* display, Window window) {
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  long pid = -1;
  if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                         &after, &data) == Success &&
      data && count == 1) {
    // Xlib hands back format-32 items as longs, 8 bytes each on 64-bit Linux, so the value is not
    // read as a 32-bit integer.
    pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
  }
  if (data) XFree(data);
  return pid;
}

// Depth first, stopping at the first match. The recursion is needed because a window manager often
// puts a program's window inside a frame of its own, so it is not a direct child of the root.
Window Search(Display* display, Window under, pid_t pid, const std::string& title) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, under, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, children[i], &attributes) &&
        attributes.map_state == IsViewable && PidOf(display, children[i]) == pid &&
        TitleOf(display, children[i]) == title) {
      found = children[i];
    } else {
      found = Search(display, children[i], pid, title);
    }
  }
  if (children) XFree(children);
  return found;
}

// Windows come and go while the tree is walked: a request about one that is gone fails, and the
// walk goes on (Xlib's own handler would end the test program).
int IgnoreErrors(Display*, XErrorEvent*) {
  return 0;
}

}  // namespace

XDesktop::XDesktop() : display_(XOpenDisplay(nullptr)) {
  // The handler is set for the whole process, not for this connection alone.
  XSetErrorHandler(&IgnoreErrors);
}

XDesktop::~XDesktop() {
  if (display_) XCloseDisplay(display_);
}

unsigned long XDesktop::FindWindow(pid_t pid, const std::string& title) {
  if (!display_) return 0;
  return Search(display_, DefaultRootWindow(display_), pid, title);
}

bool XDesktop::Rect(unsigned long window, ScreenRect& rect) {
  XWindowAttributes attributes{};
  if (!display_ || !XGetWindowAttributes(display_, window, &attributes)) return false;
  // Attributes give a position relative to the parent, so the window's own corner is translated to
  // the root: at 4,28 inside a frame at 100,50 it yields 104,78.
  Window child = 0;
  if (!XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &rect.x, &rect.y,
                             &child))
    return false;
  rect.width = attributes.width;
  rect.height = attributes.height;
  return true;
}

void XDesktop::Raise(unsigned long window) {
  if (!display_) return;
  XRaiseWindow(display_, window);
  XFlush(display_);
  Pause(200);
}

void XDesktop::Click(int x, int y) {
  if (!display_) return;
  XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
  XFlush(display_);
  Pause(150);
  XTestFakeButtonEvent(display_, 1, True, CurrentTime);
  XFlush(display_);
  Pause(80);
  XTestFakeButtonEvent(display_, 1, False, CurrentTime);
  XFlush(display_);
  Pause(150);
}

void XDesktop::Key(const std::string& name) {
  if (!display_) return;
  // An unknown name becomes NoSymbol and then key code 0, which sends nothing. No modifier is
  // pressed, so "A" acts like "a".
  const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(name.c_str()));
  if (code == 0) return;
  XTestFakeKeyEvent(display_, code, True, CurrentTime);
  XFlush(display_);
  Pause(60);
  XTestFakeKeyEvent(display_, code, False, CurrentTime);
  XFlush(display_);
  Pause(150);
}

bool XDesktop::SavePng(const ScreenRect& area, const std::string& path) {
  const std::string crop = std::to_string(area.width) + "x" + std::to_string(area.height) + "+" +
                           std::to_string(area.x) + "+" + std::to_string(area.y);
  return siptest::Run({"import", "-window", "root", "-crop", crop, path}) == 0;
}

}  // namespace program_test
