// A private desktop for window tests: an X server of its own at a chosen size and DPI with a
// real window manager (openbox) on it, so that focus, frames, close boxes and placement are what
// a person meets.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ui_test/activation_check.h"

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

// Starts another program's window (argv) and waits until its top-level window titled `title` is on
// the screen; answers that window, 0 when the program did not start or its window did not show.
unsigned long StartProgramWindow(ChildProgram& program, const std::vector<std::string>& argv,
                                 const std::string& title);

// Starts Xvfb on a free display number with one screen of width x height at dpi (also given to
// programs as the Xft.dpi resource); answers the display name (":N"), empty when it failed.
std::string StartXvfb(ChildProgram& server, int width, int height, int dpi);

// Starts openbox on the display (which becomes $DISPLAY) and waits until it manages the screen.
bool StartOpenbox(ChildProgram& manager, const std::string& display);

// Starts a Wayland compositor without a screen (weston's headless backend) with its socket in
// `runtimeFolder` (an XDG_RUNTIME_DIR, owner-only), as a Wayland session offers one beside the X
// server, and waits until it takes clients; answers the socket's path, which WAYLAND_DISPLAY may
// name, empty when it failed.
std::string StartHeadlessWayland(ChildProgram& compositor, const std::string& runtimeFolder);

// The window manager's view of a top-level window, found by its title among the managed windows.
struct ManagedWindow {
  unsigned long id = 0;
  // _MOTIF_WM_HINTS: flags, functions, decorations (empty when the window has none).
  std::vector<long> motifHints;
  // What the window manager lets a person do with it (_NET_WM_ALLOWED_ACTIONS), as atom names
  // such as "_NET_WM_ACTION_MAXIMIZE_HORZ".
  std::vector<std::string> allowedActions;
};
bool FindManagedWindow(const std::string& display, const std::string& title, ManagedWindow& out);

// The DPI of $TARVIX_TEST_DPI, 96 when unset.
int TestDpiFromEnvironment();

// A test program's desktop as a gtest environment: starts the server (width x height, or the
// size $TARVIX_TEST_SCREEN gives as "1024x768", at $TARVIX_TEST_DPI) and openbox, makes it
// $DISPLAY, starts the window system of this program (ui::testing::StartGui) and stops them all
// at the end. Register it with ::testing::AddGlobalTestEnvironment before the tests run; ctest
// can run the same program again at another size or DPI with those variables. With
// Activations::Checked an ActivationCheck watches the desktop while the tests run: a window of
// the program under test that takes the keyboard by itself fails the test in which it does.
class DesktopEnvironment : public ::testing::Environment {
 public:
  enum class Activations { Unchecked, Checked };
  DesktopEnvironment(int width, int height, Activations activations = Activations::Unchecked)
      : m_width(width), m_height(height), m_activations(activations) {}
  void SetUp() override;
  void TearDown() override;

  const std::string& Display() const { return m_display; }
  int Dpi() const { return m_dpi; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }

 private:
  int m_width;
  int m_height;
  Activations m_activations;
  std::unique_ptr<ActivationCheck> m_activationCheck;
  int m_dpi = 96;
  std::string m_display;
  // The server stays until the program ends: the toolkit keeps its connection open to the end.
  ChildProgram m_server;
  ChildProgram m_manager;
};

}  // namespace ui_test
