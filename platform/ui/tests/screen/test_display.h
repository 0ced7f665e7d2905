// A private X server at a chosen DPI with a real window manager (openbox) on it, for tests of how
// the kit's windows meet the screen and the window manager, and X property reads on it.
#pragma once

#include <string>
#include <vector>

namespace ui_test {

// A program started for a test; it is stopped with SIGTERM when the object goes, and the kernel
// stops it when the test program ends in any other way.
class ChildProgram {
 public:
  ChildProgram() = default;
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;
  ~ChildProgram() { Stop(); }
  // Starts argv[0] from PATH with its output thrown away; keepFd stays open in the child.
  bool Start(const std::vector<std::string>& argv, int keepFd = -1);
  void Stop();
  bool Running() const { return m_pid > 0; }

 private:
  int m_pid = -1;
};

// Starts Xvfb on a free display number with one screen of width x height at dpi; answers the
// display name (":N"), empty when the server did not come up.
std::string StartXvfb(ChildProgram& server, int width, int height, int dpi);

// Starts openbox on the display (which becomes $DISPLAY) and waits until it manages the screen.
bool StartOpenbox(ChildProgram& manager, const std::string& display);

// The window manager's view of a top-level window, found by its title among the managed windows.
struct ManagedWindow {
  unsigned long id = 0;
  // _MOTIF_WM_HINTS: flags, functions, decorations (empty when the window has none).
  std::vector<long> motifHints;
};
bool FindManagedWindow(const std::string& display, const std::string& title, ManagedWindow& out);

}  // namespace ui_test
