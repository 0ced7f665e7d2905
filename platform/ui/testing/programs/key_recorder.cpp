// Another program for window tests: a small window of a separate X client that a person types
// into while the program under test works. Every character it receives is appended to a file at
// once, so a test reads what arrived there; the window stays above the others so a click at it
// always reaches it, or, given "normal", stands among them as a window of any program does: the
// person's click brings it forward, another window can cover it.
//
//   ui_test_key_recorder <title> <file> <x> <y> [normal]
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace {

void SetAbove(Display* x, Window window) {
  const Atom state = XInternAtom(x, "_NET_WM_STATE", False);
  const Atom above = XInternAtom(x, "_NET_WM_STATE_ABOVE", False);
  XChangeProperty(x, window, state, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&above), 1);
}

void SetTitle(Display* x, Window window, const char* title) {
  XStoreName(x, window, title);
  const Atom name = XInternAtom(x, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(x, "UTF8_STRING", False);
  XChangeProperty(x, window, name, utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title),
                  static_cast<int>(std::strlen(title)));
}

// Which process the window is, as toolkits tell the window manager (and tests that tell the
// windows of the program under test from another program's).
void SetProcess(Display* x, Window window) {
  const long pid = getpid();
  XChangeProperty(x, window, XInternAtom(x, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
}

}  // namespace

int main(int argc, char** argv) {
  const bool normal = argc == 6 && std::strcmp(argv[5], "normal") == 0;
  if (argc != 5 && !normal) {
    std::fprintf(stderr, "usage: %s <title> <file> <x> <y> [normal]\n", argv[0]);
    return 2;
  }
  FILE* out = std::fopen(argv[2], "w");
  Display* x = XOpenDisplay(nullptr);
  if (!out || !x) return 1;
  const int left = std::atoi(argv[3]), top = std::atoi(argv[4]);
  const unsigned width = 320, height = 120;
  const int screen = DefaultScreen(x);
  const Window window = XCreateSimpleWindow(x, RootWindow(x, screen), left, top, width, height, 1,
                                            BlackPixel(x, screen), WhitePixel(x, screen));
  SetTitle(x, window, argv[1]);
  SetProcess(x, window);
  XSizeHints size{};
  size.flags = USPosition | USSize;
  size.x = left;
  size.y = top;
  size.width = static_cast<int>(width);
  size.height = static_cast<int>(height);
  XSetWMNormalHints(x, window, &size);
  XWMHints hints{};
  hints.flags = InputHint;
  hints.input = True;
  XSetWMHints(x, window, &hints);
  if (!normal) SetAbove(x, window);
  XSelectInput(x, window, KeyPressMask | ExposureMask);
  XMapWindow(x, window);
  for (;;) {
    XEvent event;
    XNextEvent(x, &event);
    if (event.type != KeyPress) continue;
    char text[16];
    KeySym sym = 0;
    const int length = XLookupString(&event.xkey, text, sizeof text, &sym, nullptr);
    if (length > 0) {
      std::fwrite(text, 1, static_cast<size_t>(length), out);
      std::fflush(out);
    }
  }
}
