/*
 * Builds a private desktop for UI tests out of child processes: an X server without a monitor, a
 * window manager on it and, where asked, a headless Wayland compositor. Each start function
 * launches its program through ChildProgram, then waits for a sign that it is ready (a display
 * number on a pipe, an accepted connection, a property on the root window), because a successful
 * fork says nothing about that. The desktop comes up in a fixed order: server, DISPLAY, window
 * manager, toolkit, then the activation check. Window lookups read the window manager's properties
 * over short-lived connections of their own.
 */
#include "ui_test/desktop.h"

#include "ui/testing.h"
#include "ui_test/screen.h"
#include "ui_test/waiting.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace ui_test {

// True means only that the fork worked: a program that can't be executed ends with status 127 in
// the child, and callers notice it by its missing sign of readiness. An object that still holds a
// process refuses a second start.
bool ChildProgram::Start(const std::vector<std::string>& argv, int keepFd) {
  if (m_pid > 0 || argv.empty()) return false;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    // The server and the window manager must not outlive a test program that crashed.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The parent may have died before prctl took effect, and then no signal would ever come; a
    // changed parent pid reveals that.
    if (getppid() != parent) _exit(127);
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
    }
    // Descriptors inherited from the test, such as its end of a pipe or its X connection, would
    // otherwise stay open as long as the child lives. `keepFd` is the one the child is meant to
    // use.
    for (int fd = 3; fd < 1024; ++fd) {
      if (fd != keepFd) close(fd);
    }
    execvp(args[0], args.data());
    _exit(127);
  }
  m_pid = pid;
  return true;
}

unsigned long StartProgramWindow(ChildProgram& program, const std::vector<std::string>& argv,
                                 const std::string& title) {
  if (!program.Start(argv)) return 0;
  unsigned long window = 0;
  const bool shown = WaitFor(
      [&] {
        window = FindTopLevel(title);
        // A window can be found by title before it has an area on the screen, so both are
        // required. If the time runs out, 0 is returned even when the title was found, and the
        // process stays with `program`.
        return window != 0 && !ScreenRectOf(window).Empty();
      },
      kProgramStartMs);
  return shown ? window : 0;
}

void ChildProgram::Stop() {
  if (m_pid <= 0) return;
  kill(m_pid, SIGTERM);
  int status = 0;
  // Blocks until the child has ended and reaps it; only then is the pid forgotten, so the object
  // can start another program.
  waitpid(m_pid, &status, 0);
  m_pid = -1;
}

std::string StartXvfb(ChildProgram& server, int width, int height, int dpi) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  // The server writes its display number to the pipe once it accepts clients.
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  const bool started =
      server.Start({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-dpi",
                    std::to_string(dpi), "-nolisten", "tcp", "-noreset"},
                   fds[1]);
  // With this copy of the write end closed, the read below meets end of file if the server dies
  // without writing; otherwise it would wait forever. A server that writes "99" and a newline
  // gives the display ":99".
  close(fds[1]);
  std::string number;
  char c = 0;
  while (started && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) {
    server.Stop();
    return {};
  }
  const std::string display = ":" + number;
  // Desktops give the font resolution to programs as the Xft.dpi resource; the toolkit reads it
  // when it opens the display.
  Display* x = XOpenDisplay(display.c_str());
  if (!x) {
    server.Stop();
    return {};
  }
  // The property outlives this connection because of -noreset: an X server otherwise resets when
  // its last client leaves, which would drop it.
  const std::string resources = "Xft.dpi:\t" + std::to_string(dpi) + "\n";
  XChangeProperty(x, DefaultRootWindow(x), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(resources.c_str()),
                  static_cast<int>(resources.size()));
  XCloseDisplay(x);
  return display;
}

// Answers the full path of the socket, or an empty string on failure. The pid in the name keeps
// test programs running at the same time apart. env replaces itself with weston, so the pid held
// by `compositor` is weston's own.
std::string StartHeadlessWayland(ChildProgram& compositor, const std::string& runtimeFolder) {
  const std::string name = "tarvix-wayland-" + std::to_string(getpid());
  const std::string socket = runtimeFolder + "/" + name;
  // The compositor's runtime folder is its environment's, given by env(1): this program's stays.
  if (!compositor.Start({"env", "XDG_RUNTIME_DIR=" + runtimeFolder, "weston",
                         "--backend=headless-backend.so", "--socket=" + name, "--idle-time=0"}))
    return {};
  // It takes clients once a connection to its socket is accepted; it is given ten seconds.
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path needs room for a terminating zero, which the zeroed structure supplies, since copy()
  // adds none.
  if (socket.size() >= sizeof address.sun_path) {
    compositor.Stop();
    return {};
  }
  socket.copy(address.sun_path, socket.size());
  for (int waited = 0; waited < 200; ++waited) {
    // Each try takes a new socket, as one whose connect failed can't be relied on for another; 200
    // tries 50 ms apart make the ten seconds.
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool accepted =
        probe >= 0 && connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (probe >= 0) close(probe);
    if (accepted) return socket;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  compositor.Stop();
  return {};
}

namespace {

// A window property of 32-bit items (longs on the client side).
std::vector<long> LongProperty(Display* x, Window w, const char* name, Atom type) {
  std::vector<long> values;
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // Xlib hands out 32-bit items as longs, 8 bytes each on 64-bit Linux, hence the cast to long. At
  // most 64 items are read; a missing property or one of another type gives an empty list.
  if (XGetWindowProperty(x, w, XInternAtom(x, name, False), 0, 64, False, type, &actualType,
                         &format, &count, &after, &data) == Success &&
      data && format == 32) {
    const auto* items = reinterpret_cast<const long*>(data);
    values.assign(items, items + count);
  }
  if (data) XFree(data);
  return values;
}

std::string TitleOf(Display* x, Window w) {
  std::string title;
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(x, w, XInternAtom(x, "_NET_WM_NAME", False), 0, 256, False,
                         XInternAtom(x, "UTF8_STRING", False), &actualType, &format, &count, &after,
                         &data) == Success &&
      data && format == 8)
    title.assign(reinterpret_cast<const char*>(data), count);
  if (data) XFree(data);
  return title;
}

}  // namespace

bool StartOpenbox(ChildProgram& manager, const std::string& display) {
  // openbox takes its display from $DISPLAY, the same the toolkit uses.
  setenv("DISPLAY", display.c_str(), 1);
  if (!manager.Start({"openbox", "--sm-disable"})) return false;
  Display* x = XOpenDisplay(display.c_str());
  if (!x) return false;
  bool managed = false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!managed && std::chrono::steady_clock::now() < until) {
    // A window manager sets this property on the root window once it is running, and the wait for
    // it ends after 20 seconds.
    managed = !LongProperty(x, DefaultRootWindow(x), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty();
    if (!managed) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  XCloseDisplay(x);
  return managed;
}

// Takes the first managed window whose title matches exactly; `out` is left untouched when none
// does.
bool FindManagedWindow(const std::string& display, const std::string& title, ManagedWindow& out) {
  Display* x = XOpenDisplay(display.c_str());
  if (!x) return false;
  bool found = false;
  for (long client : LongProperty(x, DefaultRootWindow(x), "_NET_CLIENT_LIST", XA_WINDOW)) {
    const auto w = static_cast<Window>(client);
    if (TitleOf(x, w) != title) continue;
    out.id = w;
    const Atom motif = XInternAtom(x, "_MOTIF_WM_HINTS", False);
    out.motifHints = LongProperty(x, w, "_MOTIF_WM_HINTS", motif);
    out.allowedActions.clear();
    for (long atom : LongProperty(x, w, "_NET_WM_ALLOWED_ACTIONS", XA_ATOM)) {
      if (char* name = XGetAtomName(x, static_cast<Atom>(atom))) {
        out.allowedActions.emplace_back(name);
        XFree(name);
      }
    }
    found = true;
    break;
  }
  XCloseDisplay(x);
  return found;
}

int TestDpiFromEnvironment() {
  const char* dpi = std::getenv("TARVIX_TEST_DPI");
  const int value = dpi ? std::atoi(dpi) : 0;
  // Unset, non-numeric, zero or negative values all give 96; "144" gives 144.
  return value > 0 ? value : 96;
}

void DesktopEnvironment::SetUp() {
  m_dpi = TestDpiFromEnvironment();
  if (const char* screen = std::getenv("TARVIX_TEST_SCREEN")) {
    int width = 0, height = 0;
    // Both numbers must parse and be positive: "1280x1024" is taken, while "1280" leaves the
    // default size.
    if (std::sscanf(screen, "%dx%d", &width, &height) == 2 && width > 0 && height > 0) {
      m_width = width;
      m_height = height;
    }
  }
  m_display = StartXvfb(m_server, m_width, m_height, m_dpi);
  ASSERT_FALSE(m_display.empty()) << "Xvfb did not start";
  setenv("DISPLAY", m_display.c_str(), 1);
  // The DPI comes from the server alone, as on a desktop without a settings daemon.
  unsetenv("GDK_SCALE");
  unsetenv("GDK_DPI_SCALE");
  ASSERT_TRUE(StartOpenbox(m_manager, m_display)) << "openbox did not start";
  ASSERT_TRUE(ui::testing::StartGui());
  if (m_activations == Activations::Checked) {
    m_activationCheck = std::make_unique<ActivationCheck>(m_display);
    ASSERT_TRUE(m_activationCheck->Ready()) << "the activation check could not watch the desktop";
  }
}

void DesktopEnvironment::TearDown() {
  // The check goes first, while the toolkit and the window manager it watches are still running.
  m_activationCheck.reset();
  ui::testing::StopGui();
  m_manager.Stop();
}

}  // namespace ui_test
