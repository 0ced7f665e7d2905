#include "modal_stacking.h"

#include <wx/toplevel.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <algorithm>
#include <vector>

namespace ui::detail {

namespace {

// The toolkit's calls, looked up in the GTK 3 libraries wx has loaded (their headers are not
// installed here); every step is left out when one is missing.
struct Gdk {
  using Filter = int (*)(void* xEvent, void* event, void* data);
  void* (*defaultDisplay)() = nullptr;                // gdk_display_get_default
  Display* (*xDisplay)(void*) = nullptr;              // gdk_x11_display_get_xdisplay
  void* (*rootWindow)() = nullptr;                    // gdk_get_default_root_window
  unsigned (*events)(void*) = nullptr;                // gdk_window_get_events
  void (*setEvents)(void*, unsigned) = nullptr;       // gdk_window_set_events
  void (*addFilter)(void*, Filter, void*) = nullptr;  // gdk_window_add_filter
  void* (*widgetWindow)(void*) = nullptr;             // gtk_widget_get_window
  unsigned long (*xid)(void*) = nullptr;              // gdk_x11_window_get_xid
  void (*raise)(void*) = nullptr;                     // gdk_window_raise

  Gdk() {
    Find(defaultDisplay, "gdk_display_get_default");
    Find(xDisplay, "gdk_x11_display_get_xdisplay");
    Find(rootWindow, "gdk_get_default_root_window");
    Find(events, "gdk_window_get_events");
    Find(setEvents, "gdk_window_set_events");
    Find(addFilter, "gdk_window_add_filter");
    Find(widgetWindow, "gtk_widget_get_window");
    Find(xid, "gdk_x11_window_get_xid");
    Find(raise, "gdk_window_raise");
  }
  bool Complete() const {
    return defaultDisplay && xDisplay && rootWindow && events && setEvents && addFilter &&
           widgetWindow && xid && raise;
  }

 private:
  template <typename F>
  static void Find(F& f, const char* name) {
    f = reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
  }
};

const Gdk& Toolkit() {
  static const Gdk gdk;
  return gdk;
}

// The display server's window of a shown top-level window; 0 when it has none.
unsigned long XWindowOf(wxWindow* topLevel) {
  const Gdk& gdk = Toolkit();
  void* window =
      topLevel && topLevel->GetHandle() ? gdk.widgetWindow(topLevel->GetHandle()) : nullptr;
  return window ? gdk.xid(window) : 0;
}

// Whether `owner` is in the window's chain of owners (a top-level window's parent is its owner).
bool Owns(wxWindow* owner, wxWindow* window) {
  for (wxWindow* w = window ? window->GetParent() : nullptr; w; w = w->GetParent())
    if (wxGetTopLevelParent(w) == owner) return true;
  return false;
}

class OwnWindowsStacking {
 public:
  void Keep(wxWindow* dialog) {
    m_dialog = dialog;
    m_raised = false;
    m_stuck.clear();
    if (!dialog || !Watch()) return;
    Check();
  }

 private:
  // Hears of each change of the window manager's stacking and of the active window (properties of
  // the root window); false when that cannot be watched.
  bool Watch() {
    if (m_watching) return true;
    const Gdk& gdk = Toolkit();
    if (!gdk.Complete()) return false;
    void* display = gdk.defaultDisplay();
    void* root = gdk.rootWindow();
    if (!display || !root) return false;
    m_display = gdk.xDisplay(display);
    m_stacking = XInternAtom(m_display, "_NET_CLIENT_LIST_STACKING", False);
    m_active = XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False);
    constexpr unsigned kPropertyChangeMask = 1u << 16;  // GDK_PROPERTY_CHANGE_MASK
    gdk.setEvents(root, gdk.events(root) | kPropertyChangeMask);
    gdk.addFilter(root, &OwnWindowsStacking::Filter, this);
    m_watching = true;
    return true;
  }

  static int Filter(void* xEvent, void*, void* data) {
    auto* self = static_cast<OwnWindowsStacking*>(data);
    const auto* event = static_cast<const XEvent*>(xEvent);
    if (event->type == PropertyNotify && self->m_dialog &&
        (event->xproperty.atom == self->m_stacking || event->xproperty.atom == self->m_active))
      self->Check();
    return 0;  // GDK_FILTER_CONTINUE: the toolkit hears of it too
  }

  std::vector<unsigned long> WindowProperty(Atom property, long length) const {
    std::vector<unsigned long> items;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(m_display, DefaultRootWindow(m_display), property, 0, length, False,
                           XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        data && format == 32) {
      const auto* windows = reinterpret_cast<const unsigned long*>(data);
      items.assign(windows, windows + count);
    }
    if (data) XFree(data);
    return items;
  }

  // Raises the dialog when a window of the program stands above it while the program is the
  // active one. A raise that leaves it so (a window the window manager keeps above the dialog
  // whatever is raised) is not asked again until the stacking changes otherwise.
  void Check() {
    wxWindow* dialog = m_dialog.get();
    const unsigned long dialogWindow = XWindowOf(dialog);
    if (!dialogWindow || !dialog->IsShown()) return;
    std::vector<unsigned long> ours;  // the program's windows the dialog stands above
    const std::vector<unsigned long> active = WindowProperty(m_active, 1);
    // The toolkit's file chooser is not among wx's top-level windows: the dialog counts itself.
    bool activeIsOurs = !active.empty() && active.front() == dialogWindow;
    for (wxWindow* window : wxTopLevelWindows) {
      const unsigned long id = window->IsShown() ? XWindowOf(window) : 0;
      if (!id) continue;
      if (!active.empty() && active.front() == id) activeIsOurs = true;
      if (window != dialog && !Owns(dialog, window) && !window->HasFlag(wxSTAY_ON_TOP))
        ours.push_back(id);
    }
    if (!activeIsOurs) return;  // the person works in another program
    const std::vector<unsigned long> stacking = WindowProperty(m_stacking, 4096);  // bottom first
    const auto dialogAt = std::find(stacking.begin(), stacking.end(), dialogWindow);
    if (dialogAt == stacking.end()) return;
    const bool under = std::any_of(std::next(dialogAt), stacking.end(), [&](unsigned long id) {
      return std::find(ours.begin(), ours.end(), id) != ours.end();
    });
    if (!under) {
      m_raised = false;
      m_stuck.clear();
      return;
    }
    if (m_raised) {  // the stacking the last raise left, or one before it was done
      m_raised = false;
      m_stuck = stacking;
      return;
    }
    if (stacking == m_stuck) return;
    const Gdk& gdk = Toolkit();
    if (void* window = gdk.widgetWindow(dialog->GetHandle())) {
      gdk.raise(window);
      m_raised = true;
    }
  }

  wxWeakRef<wxWindow> m_dialog;
  bool m_watching = false;
  Display* m_display = nullptr;
  Atom m_stacking = None;
  Atom m_active = None;
  bool m_raised = false;               // a raise was asked, its stacking not yet seen
  std::vector<unsigned long> m_stuck;  // a stacking a raise did not change
};

OwnWindowsStacking& Stacking() {
  static OwnWindowsStacking* stacking = new OwnWindowsStacking;  // the toolkit's filter keeps it
  return *stacking;
}

}  // namespace

void KeepAboveOwnWindows(wxWindow* dialog) {
  Stacking().Keep(dialog);
}

}  // namespace ui::detail
