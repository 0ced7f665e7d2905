#include "frame_reports.h"

#include "toolkit_calls.h"

#include <wx/window.h>

#include <dlfcn.h>

#include <algorithm>
#include <vector>

// After wx: Xlib's macros (None, Status, ...) would clash with its names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace ui::detail {

// The reports' handling, in the file's unnamed namespace, reaches the followed windows' fields.
struct FrameReportsAccess {
  static unsigned long Window(const FrameReports& r) { return r.m_window; }
  static unsigned long& Frame(FrameReports& r) { return r.m_frame; }
  // The frame's rectangle in a report, or the window's state.
  static void Framed(FrameReports& r, const wxRect& rect) {
    if (r.m_normalState) r.m_normal = rect;
  }
  static void InState(FrameReports& r, bool normal) { r.m_normalState = normal; }
};

namespace {

// The toolkit's X calls, looked up in the libraries wx has loaded (as toolkit_calls.cpp does).
struct GdkX {
  using Filter = int (*)(void* xEvent, void* event, void* data);  // GdkFilterFunc
  void (*addFilter)(void*, Filter, void*) = nullptr;              // gdk_window_add_filter
  Display* (*display)() = nullptr;                                // gdk_x11_get_default_xdisplay
  void (*trapPush)() = nullptr;                                   // gdk_error_trap_push
  void (*trapPop)() = nullptr;                                    // gdk_error_trap_pop_ignored
  void* (*defaultDisplay)() = nullptr;                            // gdk_display_get_default
  unsigned long (*x11Display)() = nullptr;                        // gdk_x11_display_get_type
  int (*isA)(void*, unsigned long) = nullptr;                     // g_type_check_instance_is_a

  GdkX() {
    addFilter = reinterpret_cast<decltype(addFilter)>(dlsym(RTLD_DEFAULT, "gdk_window_add_filter"));
    display =
        reinterpret_cast<decltype(display)>(dlsym(RTLD_DEFAULT, "gdk_x11_get_default_xdisplay"));
    trapPush = reinterpret_cast<decltype(trapPush)>(dlsym(RTLD_DEFAULT, "gdk_error_trap_push"));
    trapPop =
        reinterpret_cast<decltype(trapPop)>(dlsym(RTLD_DEFAULT, "gdk_error_trap_pop_ignored"));
    defaultDisplay =
        reinterpret_cast<decltype(defaultDisplay)>(dlsym(RTLD_DEFAULT, "gdk_display_get_default"));
    x11Display =
        reinterpret_cast<decltype(x11Display)>(dlsym(RTLD_DEFAULT, "gdk_x11_display_get_type"));
    isA = reinterpret_cast<decltype(isA)>(dlsym(RTLD_DEFAULT, "g_type_check_instance_is_a"));
  }
  // Only on an X server: the toolkit may have opened its display elsewhere.
  bool Usable() const {
    if (!addFilter || !display || !trapPush || !trapPop || !defaultDisplay || !x11Display || !isA)
      return false;
    void* opened = defaultDisplay();
    return opened && isA(opened, x11Display()) && display();
  }
};

const GdkX& Gdk() {
  static const GdkX gdk;
  return gdk;
}

std::vector<FrameReports*>& Followed() {
  static std::vector<FrameReports*> followed;
  return followed;
}

// The frame's rectangle, border included, as the server has it now; none when it is gone.
std::optional<wxRect> AskFrameRect(Display* x, Window frame) {
  Window root = 0;
  int left = 0, top = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  if (!XGetGeometry(x, frame, &root, &left, &top, &width, &height, &border, &depth)) return {};
  return wxRect(left, top, static_cast<int>(width + 2 * border),
                static_cast<int>(height + 2 * border));
}

struct Atoms {
  Atom state, maximizedVert, maximizedHorz, fullscreen, hidden;
  explicit Atoms(Display* x)
      : state(XInternAtom(x, "_NET_WM_STATE", False)),
        maximizedVert(XInternAtom(x, "_NET_WM_STATE_MAXIMIZED_VERT", False)),
        maximizedHorz(XInternAtom(x, "_NET_WM_STATE_MAXIMIZED_HORZ", False)),
        fullscreen(XInternAtom(x, "_NET_WM_STATE_FULLSCREEN", False)),
        hidden(XInternAtom(x, "_NET_WM_STATE_HIDDEN", False)) {}
};

const Atoms& AtomsOf(Display* x) {
  static const Atoms atoms(x);  // the toolkit's one connection
  return atoms;
}

// Whether the window is in its normal state as the server has it now (the window manager's
// _NET_WM_STATE).
bool AskNormalState(Display* x, Window window) {
  const Atoms& atoms = AtomsOf(x);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(x, window, atoms.state, 0, 64, False, XA_ATOM, &type, &format, &count,
                         &left, &data) != Success)
    return false;
  bool normal = true;
  if (data && format == 32) {
    const auto* states = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count; ++i)
      if (states[i] == atoms.maximizedVert || states[i] == atoms.maximizedHorz ||
          states[i] == atoms.fullscreen || states[i] == atoms.hidden)
        normal = false;
  }
  if (data) XFree(data);
  return normal;
}

// Whether a later change of the window's state is among the reports the toolkit has not read
// yet: the state the server answers now is that of the later one.
bool StateChangeQueued(Display* x, Window window) {
  struct Look {
    Window window;
    Atom state;
    bool found;
  } look{window, AtomsOf(x).state, false};
  XEvent unused;
  // Sees each queued report and takes none of them.
  XCheckIfEvent(
      x, &unused,
      [](Display*, XEvent* e, XPointer arg) -> Bool {
        auto* l = reinterpret_cast<Look*>(arg);
        if (e->type == PropertyNotify && e->xproperty.window == l->window &&
            e->xproperty.atom == l->state)
          l->found = true;
        return False;
      },
      reinterpret_cast<XPointer>(&look));
  return look.found;
}

// The child of the root that holds the window (the window manager's frame, or the window itself
// when it has none).
Window TopOf(Display* x, Window window) {
  for (;;) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(x, window, &root, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    if (parent == root || parent == 0) return window;
    window = parent;
  }
}

// The window has a new parent: the frame it holds now is followed, from its place and the
// window's state now on.
void TakeFrame(FrameReports& reports, Display* x) {
  const GdkX& gdk = Gdk();
  gdk.trapPush();  // the windows may be gone by now
  const Window window = FrameReportsAccess::Window(reports);
  const Window top = TopOf(x, window);
  unsigned long& frame = FrameReportsAccess::Frame(reports);
  frame = top && top != window ? top : 0;
  FrameReportsAccess::InState(reports, frame && AskNormalState(x, window));
  if (frame) {
    XSelectInput(x, frame, StructureNotifyMask);
    if (const std::optional<wxRect> rect = AskFrameRect(x, frame))
      FrameReportsAccess::Framed(reports, *rect);
  }
  gdk.trapPop();
}

// Sees each of the server's reports as the toolkit reads it, before it handles it.
int OnServerReport(void* xEvent, void*, void*) {
  const XEvent& e = *static_cast<const XEvent*>(xEvent);
  for (FrameReports* reports : Followed()) {
    const Window window = FrameReportsAccess::Window(*reports);
    const Window frame = FrameReportsAccess::Frame(*reports);
    if (e.type == ReparentNotify && e.xreparent.window == window) {
      TakeFrame(*reports, e.xreparent.display);
    } else if (e.type == PropertyNotify && e.xproperty.window == window &&
               e.xproperty.atom == AtomsOf(e.xproperty.display).state) {
      // The window manager changes the state before the frame's rectangle that goes with it.
      if (!StateChangeQueued(e.xproperty.display, window)) {
        const GdkX& gdk = Gdk();
        gdk.trapPush();
        FrameReportsAccess::InState(*reports, AskNormalState(e.xproperty.display, window));
        gdk.trapPop();
      }
    } else if (e.type == UnmapNotify && e.xunmap.window == window) {
      // Hidden or minimised: the window manager may undecorate the frame as it lets go of it.
      FrameReportsAccess::InState(*reports, false);
    } else if (e.type == MapNotify && e.xmap.window == window && frame &&
               !StateChangeQueued(e.xmap.display, window)) {
      const GdkX& gdk = Gdk();
      gdk.trapPush();
      FrameReportsAccess::InState(*reports, AskNormalState(e.xmap.display, window));
      gdk.trapPop();
    } else if (e.type == ConfigureNotify && frame && e.xconfigure.window == frame) {
      const XConfigureEvent& c = e.xconfigure;
      FrameReportsAccess::Framed(
          *reports, wxRect(c.x, c.y, c.width + 2 * c.border_width, c.height + 2 * c.border_width));
    } else if (e.type == DestroyNotify && frame && e.xdestroywindow.window == frame) {
      FrameReportsAccess::Frame(*reports) = 0;
      FrameReportsAccess::InState(*reports, false);
    }
  }
  return 0;  // GDK_FILTER_CONTINUE: the toolkit goes on with the report
}

bool FilterInstalled() {
  static const bool installed = [] {
    const GdkX& gdk = Gdk();
    if (!gdk.Usable()) return false;
    // On no window: it sees every report, those on the frames (windows of another program) too.
    gdk.addFilter(nullptr, &OnServerReport, nullptr);
    return true;
  }();
  return installed;
}

}  // namespace

std::unique_ptr<FrameReports> FrameReports::Follow(wxWindow* topLevel) {
  if (!topLevel || !FilterInstalled()) return nullptr;
  std::unique_ptr<FrameReports> reports(new FrameReports);
  FrameReports* raw = reports.get();
  std::weak_ptr<bool> alive = raw->m_alive;
  const bool watched = ui::toolkit::WhenRealized(topLevel, [raw, alive, topLevel] {
    if (alive.expired()) return;
    raw->Start(ui::toolkit::XWindowOf(topLevel));
  });
  return watched ? std::move(reports) : nullptr;
}

void FrameReports::Start(unsigned long xWindow) {
  if (!xWindow) return;
  m_window = xWindow;
  Followed().push_back(this);
  // A window already framed (made, shown and taken in before it was followed).
  TakeFrame(*this, Gdk().display());
}

FrameReports::~FrameReports() {
  auto& followed = Followed();
  followed.erase(std::remove(followed.begin(), followed.end(), this), followed.end());
  const GdkX& gdk = Gdk();
  if (m_frame && gdk.Usable()) {
    // The frame's reports are no longer needed.
    gdk.trapPush();
    XSelectInput(gdk.display(), m_frame, NoEventMask);
    gdk.trapPop();
  }
}

}  // namespace ui::detail
