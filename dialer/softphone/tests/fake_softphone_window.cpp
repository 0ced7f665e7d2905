// A stand-in for the desktop softphone in the window-automation tests, copied as "Skype.exe".
//   Skype.exe WIDTH HEIGHT LOGFILE [--child]   shows one window of that size, logs what it gets
//   Skype.exe --idle                           a softphone helper process without a window
// With --child it first starts a second "Skype.exe" (--idle) of its own. Log lines:
//   "ready", "size W H", "press X Y", "release X Y", "key KEYSYM STATE".
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
pid_t g_child = 0;
void OnTerminate(int) {
  if (g_child > 0) kill(g_child, SIGTERM);
  _exit(0);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--idle") == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    sleep(60);
    return 0;
  }
  signal(SIGTERM, OnTerminate);
  if (argc < 4) return 2;
  if (argc >= 5 && std::strcmp(argv[4], "--child") == 0) {
    if ((g_child = fork()) == 0) {
      execl("/proc/self/exe", "Skype.exe", "--idle", static_cast<char*>(nullptr));
      _exit(1);
    }
  }
  FILE* log = std::fopen(argv[3], "w");
  Display* d = XOpenDisplay(nullptr);
  if (!d || !log) return 3;
  unsigned width = static_cast<unsigned>(std::atoi(argv[1])),
           height = static_cast<unsigned>(std::atoi(argv[2]));
  Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 20, 30, width, height, 0, 0, 0xFFFFFF);
  long pid = getpid();
  XChangeProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&pid), 1);
  XStoreName(d, w, "Softphone");
  XSelectInput(
      d, w,
      StructureNotifyMask | ButtonPressMask | ButtonReleaseMask | KeyPressMask | KeyReleaseMask);
  XMapWindow(d, w);
  bool ready = false;
  for (int idle = 0; idle < 60000;) {
    if (!XPending(d)) {
      usleep(1000);
      ++idle;
      continue;
    }
    XEvent e;
    XNextEvent(d, &e);
    switch (e.type) {
      case MapNotify:
        if (!ready) std::fprintf(log, "ready\n");
        ready = true;
        break;
      case ConfigureNotify:
        std::fprintf(log, "size %d %d\n", e.xconfigure.width, e.xconfigure.height);
        break;
      case ButtonPress: std::fprintf(log, "press %d %d\n", e.xbutton.x, e.xbutton.y); break;
      case ButtonRelease: std::fprintf(log, "release %d %d\n", e.xbutton.x, e.xbutton.y); break;
      case KeyPress:
        std::fprintf(log, "key %lu %u\n", XLookupKeysym(&e.xkey, 0), e.xkey.state);
        break;
      default: break;
    }
    std::fflush(log);
  }
  return 0;
}
