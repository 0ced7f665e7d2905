// The desktop as a person meets it, for tests of a program that runs in its own process: its
// windows found by title on the X server, and real pointer and key input (XTest) sent to them.
#pragma once

#include <sys/types.h>

#include <string>

struct _XDisplay;  // Xlib's Display

namespace program_test {

struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
};

class XDesktop {
 public:
  XDesktop();  // the display of $DISPLAY
  ~XDesktop();
  XDesktop(const XDesktop&) = delete;
  XDesktop& operator=(const XDesktop&) = delete;
  bool Connected() const { return display_ != nullptr; }

  // The viewable window of process `pid` whose title is `title`, as an X window id; 0 when there
  // is none.
  unsigned long FindWindow(pid_t pid, const std::string& title);
  // Where the window is on the screen; false when it is gone.
  bool Rect(unsigned long window, ScreenRect& rect);
  void Raise(unsigned long window);

  // The pointer moves to the screen point and the left button is pressed and released there.
  void Click(int x, int y);
  // A key pressed and released, by its X key name ("Return", "Up", "F10", "a").
  void Key(const std::string& name);

  // Saves the screen area as a PNG file (through ImageMagick's import); false when it failed.
  bool SavePng(const ScreenRect& area, const std::string& path);

 private:
  ::_XDisplay* display_ = nullptr;
};

}  // namespace program_test
