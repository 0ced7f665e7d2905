/*
 * Finds the softphone's main process through /proc, finds that process's window through X11, and
 * sends synthetic clicks or a hang-up keystroke to it. Processes match by owner and executable
 * name, windows by the pid they declare. StartWindowAutomation stores the window in the client and
 * starts a thread that clicks in it, while SendHangUpKeys looks the window up afresh. The entry
 * points that talk to X open their own connection for the call, and one process-wide handler
 * ignores errors on those connections.
 */
#include "dialer/softphone/window_automation.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "dialer/softphone/softphone_client.h"
#include "platform/text.h"

namespace dialer::softphone {

// ---- processes

namespace {

bool OwnedByUs(int pid) {
  struct stat info {};
  return ::stat(("/proc/" + std::to_string(pid)).c_str(), &info) == 0 && info.st_uid == ::getuid();
}

std::vector<int> OwnProcesses() {
  std::vector<int> pids;
  DIR* dir = ::opendir("/proc");
  if (!dir) {
    std::fputs("CreateToolhelp32Snapshot (of processes)\n", stderr);
    return pids;
  }
  while (dirent* entry = ::readdir(dir)) {
    char* end = nullptr;
    long pid = std::strtol(entry->d_name, &end, 10);
    if (end && *end == '\0' && pid > 0 && OwnedByUs(static_cast<int>(pid)))
      pids.push_back(static_cast<int>(pid));
  }
  ::closedir(dir);
  std::sort(pids.begin(), pids.end());
  return pids;
}

void SleepMs(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace

std::string ProcessExeBaseName(int pid) {
  char target[4096];
  ssize_t n =
      ::readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), target, sizeof target - 1);
  if (n <= 0) return "<unknown>";
  std::string path(target, static_cast<size_t>(n));
  // Linux appends this suffix once the running program's file has been removed or replaced. Left
  // in place, "/opt/phone (deleted)" would give "phone (deleted)" and fail the name comparison.
  const std::string deleted = " (deleted)";
  if (path.size() > deleted.size() &&
      path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
    path.resize(path.size() - deleted.size());
  return path.substr(path.rfind('/') + 1);
}

int GetParentProcessId(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  if (!in || !std::getline(in, stat)) return 0;
  // The name in parentheses may itself contain spaces and parentheses, so parsing starts after the
  // last one: "42 (a) b) S 7" gives parent 7.
  size_t close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  char state = 0;
  int parent = 0;
  if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) != 2) return 0;
  return parent;
}

bool IsSkypeExecutable(int pid) {
  return OwnedByUs(pid) && platform::EqualsNoCase(ProcessExeBaseName(pid), kSoftphoneExeName);
}

// Writes pid only on success. A candidate whose parent runs the same executable is passed over:
// with 500 and its child 510 both matching, 500 is returned. A parent id of 0, from an unreadable
// stat, matches nothing, so that candidate counts as main.
bool FindMainSkypeProcess(int& pid) {
  for (int candidate : OwnProcesses()) {
    if (!platform::EqualsNoCase(ProcessExeBaseName(candidate), kSoftphoneExeName)) continue;
    if (IsSkypeExecutable(GetParentProcessId(candidate))) continue;
    pid = candidate;
    return true;
  }
  return false;
}

// ---- X11

namespace {

// Errors on our own display connections (a window that vanished meanwhile) are ignored; those of
// other connections go to the handler that was installed before ours.
std::mutex g_displayLock;
std::set<Display*> g_ourDisplays;
XErrorHandler g_previousHandler = nullptr;

int IgnoreOurErrors(Display* display, XErrorEvent* event) {
  {
    // The inner scope releases the lock before the previous handler runs, so foreign code is not
    // called with it held.
    std::lock_guard hold(g_displayLock);
    if (g_ourDisplays.count(display)) return 0;
  }
  return g_previousHandler ? g_previousHandler(display, event) : 0;
}

class OwnDisplay {
 public:
  OwnDisplay() {
    // Xlib keeps one error handler per process. Installing ours twice would store it as its own
    // predecessor, and an error on a foreign connection would then recurse without end.
    static std::once_flag installed;
    std::call_once(installed, [] { g_previousHandler = XSetErrorHandler(IgnoreOurErrors); });
    display_ = XOpenDisplay(nullptr);
    if (display_) {
      std::lock_guard hold(g_displayLock);
      g_ourDisplays.insert(display_);
    }
  }
  ~OwnDisplay() {
    if (!display_) return;
    XCloseDisplay(display_);
    std::lock_guard hold(g_displayLock);
    g_ourDisplays.erase(display_);
  }
  Display* get() const { return display_; }

 private:
  Display* display_ = nullptr;
};

long WindowPid(Display* d, Window w) {
  Atom pidAtom = XInternAtom(d, "_NET_WM_PID", True);
  if (pidAtom == None) return -1;
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  long pid = -1;
  // Xlib returns format-32 items as long, even where long has 64 bits, hence the cast below.
  if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                         &data) == Success &&
      data && count == 1 && format == 32)
    pid = *reinterpret_cast<long*>(data);
  if (data) XFree(data);
  return pid;
}

bool IsOwnerless(Display* d, Window w) {
  Window owner = None;
  return !XGetTransientForHint(d, w, &owner) || owner == None;
}

bool IsShown(Display* d, Window w) {
  XWindowAttributes a;
  return XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
}

// Top-level windows, and the windows inside a window manager's frames.
Window FindWindowOfProcess(Display* d, long pid) {
  Window root = DefaultRootWindow(d), parent, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(d, root, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = count; i-- > 0 && !found;) {  // topmost first
    std::vector<Window> candidates{children[i]};
    Window r, p, *inner = nullptr;
    unsigned innerCount = 0;
    if (XQueryTree(d, children[i], &r, &p, &inner, &innerCount)) {
      for (unsigned j = 0; j < innerCount; ++j) candidates.push_back(inner[j]);
      if (inner) XFree(inner);
    }
    for (Window w : candidates) {
      // Visibility is tested on the top-level child, not on w, so a window inside a frame counts
      // as shown when its frame is.
      if (WindowPid(d, w) == pid && IsOwnerless(d, w) && IsShown(d, children[i])) {
        found = w;
        break;
      }
    }
  }
  if (children) XFree(children);
  return found;
}

struct ScreenRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

bool ReadRect(Display* d, Window w, ScreenRect& rect) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a)) return false;
  // The position in the attributes is relative to the parent, which may be a window manager's
  // frame, so the origin is translated to root coordinates.
  int x = 0, y = 0;
  Window child;
  XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
  rect = {x, y, x + a.width, y + a.height};
  return true;
}

// x and y are relative to w. The state field holds the buttons down before the event: none for a
// press, Button1Mask for a release.
void SendClick(Display* d, Window w, int x, int y, bool press) {
  XEvent event{};
  XButtonEvent& b = event.xbutton;
  b.type = press ? ButtonPress : ButtonRelease;
  b.display = d;
  b.window = w;
  b.root = DefaultRootWindow(d);
  b.subwindow = None;
  b.time = CurrentTime;
  b.x = x;
  b.y = y;
  b.same_screen = True;
  b.button = Button1;
  b.state = press ? 0 : Button1Mask;
  XSendEvent(d, w, True, press ? ButtonPressMask : ButtonReleaseMask, &event);
}

void SendKey(Display* d, Window w, KeySym sym, bool press, unsigned state) {
  XEvent event{};
  XKeyEvent& k = event.xkey;
  k.type = press ? KeyPress : KeyRelease;
  k.display = d;
  k.window = w;
  k.root = DefaultRootWindow(d);
  k.time = CurrentTime;
  k.same_screen = True;
  k.keycode = XKeysymToKeycode(d, sym);
  k.state = state;
  XSendEvent(d, w, True, press ? KeyPressMask : KeyReleaseMask, &event);
}

// Climbs from the focused window towards the root, because the focus may sit on a child of the
// window. None and PointerRoot name no window and give false.
bool FocusIsWithin(Display* d, Window window) {
  Window focus = None;
  int revert = 0;
  XGetInputFocus(d, &focus, &revert);
  while (focus != None && focus != PointerRoot) {
    if (focus == window) return true;
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, focus, &root, &parent, &children, &count)) return false;
    if (children) XFree(children);
    if (parent == root) return false;
    focus = parent;
  }
  return false;
}

}  // namespace

unsigned long FindSkypeWindowProc(int pid) {
  OwnDisplay display;
  if (!display.get()) return 0;
  return FindWindowOfProcess(display.get(), pid);
}

// Blocks for about 4.6 seconds once the window is readable: 560 ms to settle, two rounds of 90 ms
// plus six clicks at 300 ms, then 300 ms. Failures also return 1, so the result does not tell
// whether clicks were sent.
int SkypeWindowAutomation(CSkypeClient* client) {
  if (!client || !client->softphoneWindow_) return 1;
  OwnDisplay display;
  Display* d = display.get();
  if (!d) return 1;
  const Window w = client->softphoneWindow_;
  ScreenRect rect;
  if (!ReadRect(d, w, rect)) return 1;
  int width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (width > 600) {
    XMoveResizeWindow(d, w, rect.left, rect.top, 300, static_cast<unsigned>(height));
    width = 300;
  }
  if (height < 680) XMoveResizeWindow(d, w, rect.left, rect.top, 300, 900);
  XSync(d, False);

  SleepMs(560);
  // The window manager may grant a different size, so the clicks use the geometry read back after
  // the pause.
  if (!ReadRect(d, w, rect)) return 1;
  const int x = rect.left + (rect.right - rect.left) / 2;
  const int offsets[6] = {60, 80, 70, 30, 40, 50};
  for (int round = 0; round < 2; ++round) {
    XRaiseWindow(d, w);
    // X answers a focus request for a window that is not viewable with an error.
    if (IsShown(d, w)) XSetInputFocus(d, w, RevertToParent, CurrentTime);
    XFlush(d);
    SleepMs(90);
    for (int offset : offsets) {
      // Converts to window coordinates: for a 300x900 window at (100, 50), x is 250, so cx is 150,
      // and offset 60 gives cy = 950 - 60 - 50 = 840.
      int cx = x - rect.left, cy = rect.bottom - offset - rect.top;
      SendClick(d, w, cx, cy, true);
      SendClick(d, w, cx, cy, false);
      XFlush(d);
      SleepMs(300);
    }
  }
  SleepMs(300);
  return 1;
}

void CSkypeClient::StartWindowAutomation() {
  softphoneWindowFound_ = false;
  int pid = 0;
  if (!FindMainSkypeProcess(pid)) return;
  unsigned long window = FindSkypeWindowProc(pid);
  if (!window) return;
  // Assigning to a joinable std::thread would terminate the program, and an earlier run may still
  // read softphoneWindow_, so it must end before the fields change. This can wait for the seconds
  // that run takes.
  if (automationThread_.joinable()) automationThread_.join();
  softphoneWindow_ = window;
  softphoneWindowFound_ = true;
  // The thread holds a plain pointer to the client, which must outlive it.
  automationThread_ = std::thread([this] { SkypeWindowAutomation(this); });
}

// Ctrl+Shift+H for the softphone. Real key events (XTest) only while the softphone's own window has
// the focus; otherwise the keystroke is addressed to that window alone. Without a verified
// softphone window nothing is sent.
void CSkypeClient::SendHangUpKeys() {
  int pid = 0;
  if (!FindMainSkypeProcess(pid)) return;
  OwnDisplay display;
  Display* d = display.get();
  if (!d) return;
  ::Window w = FindWindowOfProcess(d, pid);
  if (!w) return;
  if (FocusIsWithin(d, w)) {
    const KeySym downs[3] = {XK_Control_L, XK_Shift_L, XK_H};
    // The modifiers go down before H, and the server tracks them itself. CurrentTime is 0, which
    // XTest takes as no delay.
    for (KeySym k : downs) XTestFakeKeyEvent(d, XKeysymToKeycode(d, k), True, CurrentTime);
    for (KeySym k : downs) XTestFakeKeyEvent(d, XKeysymToKeycode(d, k), False, CurrentTime);
  } else {
    // Sent events leave the server's modifier state unchanged, so the mask held before each event
    // is passed by hand: 0, Control, Control+Shift going down, then Control+Shift, Shift, 0 coming
    // up.
    SendKey(d, w, XK_Control_L, true, 0);
    SendKey(d, w, XK_Shift_L, true, ControlMask);
    SendKey(d, w, XK_H, true, ControlMask | ShiftMask);
    SendKey(d, w, XK_Control_L, false, ControlMask | ShiftMask);
    SendKey(d, w, XK_Shift_L, false, ShiftMask);
    SendKey(d, w, XK_H, false, 0);
  }
  XFlush(d);
}

}  // namespace dialer::softphone
