// Screen rectangles of windows, asked of the X server. A window of this program is found through
// the toolkit's widget of it: its top-level X window gives the origin, the toolkit's layout the
// control's place inside it.
#include "ui_test/screen.h"

#include "ui/dialog.h"
#include "ui/wnd.h"

#include <wx/toplevel.h>
#include <wx/window.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <algorithm>
#include <memory>

namespace ui_test {

namespace {

// The few toolkit calls that lead from a wx window to its X window. The toolkit's headers are
// not installed here; the functions are those of the GTK 3 libraries wx has loaded already.
struct ToolkitCalls {
  void* (*widgetWindow)(void*) = nullptr;       // gtk_widget_get_window
  unsigned long (*windowXid)(void*) = nullptr;  // gdk_x11_window_get_xid
  int (*translate)(void*, void*, int, int, int*,
                   int*) = nullptr;  // gtk_widget_translate_coordinates
  int (*width)(void*) = nullptr;     // gtk_widget_get_allocated_width
  int (*height)(void*) = nullptr;
  // The walk through a toolkit-built window's parts.
  using Visit = void (*)(void*, void*);
  void (*forall)(void*, Visit, void*) = nullptr;  // gtk_container_forall
  unsigned long (*containerType)() = nullptr;     // gtk_container_get_type
  unsigned long (*typeFromName)(const char*) = nullptr;
  int (*instanceIsA)(void*, unsigned long) = nullptr;  // g_type_check_instance_is_a
  int (*isVisible)(void*) = nullptr;                   // gtk_widget_is_visible
  // Laid out as GLib's GList; the order of the three fields must stay, because the toolkit's own
  // list nodes are read through it.
  struct List {
    void* data;
    List* next;
    List* prev;
  };
  List* (*toplevels)() = nullptr;         // gtk_window_list_toplevels
  void (*freeList)(List*) = nullptr;      // g_list_free
  const char* (*title)(void*) = nullptr;  // gtk_window_get_title

  // Each name must belong to a function with the signature of its pointer: the lookup goes by name
  // only and the cast is not checked by the compiler.
  ToolkitCalls() {
    Find(widgetWindow, "gtk_widget_get_window");
    Find(windowXid, "gdk_x11_window_get_xid");
    Find(translate, "gtk_widget_translate_coordinates");
    Find(width, "gtk_widget_get_allocated_width");
    Find(height, "gtk_widget_get_allocated_height");
    Find(forall, "gtk_container_forall");
    Find(containerType, "gtk_container_get_type");
    Find(typeFromName, "g_type_from_name");
    Find(instanceIsA, "g_type_check_instance_is_a");
    Find(isVisible, "gtk_widget_is_visible");
    Find(toplevels, "gtk_window_list_toplevels");
    Find(freeList, "g_list_free");
    Find(title, "gtk_window_get_title");
  }
  // What placing a window or a control needs. Callers test this before they use the pointers,
  // since a name that was not found leaves its pointer null.
  bool Complete() const { return widgetWindow && windowXid && translate && width && height; }
  // The further calls that only the search through a window's parts needs. It does not include
  // Complete, so that search tests both.
  bool CanWalk() const {
    return forall && containerType && typeFromName && instanceIsA && isVisible && toplevels &&
           freeList && title;
  }

 private:
  template <typename F>
  static void Find(F& f, const char* name) {
    // Searches the libraries already loaded into the process, so neither headers nor linking
    // against the toolkit are needed.
    f = reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
  }
};

const ToolkitCalls& Toolkit() {
  // Looked up once, at the first call. A function that is missing then stays null for the rest of
  // the run.
  static const ToolkitCalls calls;
  return calls;
}

struct DisplayCloser {
  void operator()(Display* d) const {
    if (d) XCloseDisplay(d);
  }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;
// A fresh connection for each query, closed when the pointer goes out of scope. It leaves the
// toolkit's event queue alone and makes no demand on the thread. Null when the server cannot be
// reached.
DisplayPtr OpenDisplay() {
  return DisplayPtr(XOpenDisplay(nullptr));
}

// Reads up to 1024 items. The list is empty when the property is missing or has another type or
// format, so callers cannot tell these cases apart.
std::vector<long> LongProperty(Display* x, Window w, const char* name, Atom type) {
  std::vector<long> values;
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(x, w, XInternAtom(x, name, False), 0, 1024, False, type, &actualType,
                         &format, &count, &after, &data) == Success &&
      data && format == 32) {
    // Xlib hands out 32-bit items as an array of long, which takes eight bytes an item on 64-bit
    // Linux. Reading them as 32-bit integers would give wrong values.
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
  // Falls back on the older WM_NAME for windows that set no UTF-8 title.
  if (title.empty()) {
    char* name = nullptr;
    if (XFetchName(x, w, &name) && name) title = name;
    if (name) XFree(name);
  }
  return title;
}

bool Viewable(Display* x, Window w) {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(x, w, &attributes) && attributes.map_state == IsViewable;
}

// The X window's area in screen coordinates.
ScreenRect AreaOf(Display* x, Window w) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(x, w, &attributes) || attributes.map_state != IsViewable) return {};
  int rootX = 0, rootY = 0;
  Window child = 0;
  // The position in the attributes is relative to the parent, which is the window manager's frame
  // once the window has been put into one. Translating the window's own corner (0, 0) to the root
  // gives the place on the screen.
  if (!XTranslateCoordinates(x, w, DefaultRootWindow(x), 0, 0, &rootX, &rootY, &child)) return {};
  return {rootX, rootY, attributes.width, attributes.height};
}

}  // namespace

std::string ToString(const ScreenRect& r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
         std::to_string(r.height);
}

// The X window of the top-level window that holds the given one, so a control yields its dialog's
// or frame's id. 0 when that is not shown, or when the toolkit has not yet made an X window for
// it.
unsigned long XWindowOf(wxWindow* window) {
  const ToolkitCalls& gtk = Toolkit();
  wxWindow* top = window ? wxGetTopLevelParent(window) : nullptr;
  if (!top || !gtk.Complete() || !top->IsShownOnScreen() || !top->GetHandle()) return 0;
  void* gdkWindow = gtk.widgetWindow(top->GetHandle());
  return gdkWindow ? gtk.windowXid(gdkWindow) : 0;
}

// Like XWindowOf but without the test for being shown, for following a window while it is hidden.
// It is still 0 before the toolkit has made the X window.
unsigned long XWindowOfShownOrHidden(wxWindow* window) {
  const ToolkitCalls& gtk = Toolkit();
  wxWindow* top = window ? wxGetTopLevelParent(window) : nullptr;
  if (!top || !gtk.Complete() || !top->GetHandle()) return 0;
  void* gdkWindow = gtk.widgetWindow(top->GetHandle());
  return gdkWindow ? gtk.windowXid(gdkWindow) : 0;
}

unsigned long FindTopLevel(const std::string& title) {
  DisplayPtr x = OpenDisplay();
  if (!x) return 0;
  const Window root = DefaultRootWindow(x.get());
  // The window manager's list of the windows it manages, else (no manager) the root's children.
  std::vector<Window> candidates;
  for (long w : LongProperty(x.get(), root, "_NET_CLIENT_LIST", XA_WINDOW))
    candidates.push_back(static_cast<Window>(w));
  if (candidates.empty()) {
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // The root's children are the top-level windows themselves only where no window manager has
    // put them into frames, which is why they are just the fallback.
    if (XQueryTree(x.get(), root, &rootReturn, &parent, &children, &count)) {
      candidates.assign(children, children + count);
      if (children) XFree(children);
    }
  }
  for (Window w : candidates) {
    // The title must match in full. A hidden window with the same title is passed over, and the
    // first match in the list wins.
    if (TitleOf(x.get(), w) == title && Viewable(x.get(), w)) return w;
  }
  return 0;
}

ScreenRect ScreenRectOf(unsigned long xWindow) {
  DisplayPtr x = OpenDisplay();
  return x && xWindow ? AreaOf(x.get(), xWindow) : ScreenRect{};
}

ScreenRect ScreenRectOf(wxWindow* window) {
  const unsigned long xid = XWindowOf(window);
  // A null window gives the id 0, so this test also keeps the calls below from a null pointer. The
  // second half rejects a hidden control in a window that is shown.
  if (!xid || !window->IsShownOnScreen()) return {};
  const ScreenRect top = ScreenRectOf(xid);
  wxWindow* topWindow = wxGetTopLevelParent(window);
  // For the top-level window the X server's answer is already complete; only a control needs the
  // toolkit's layout.
  if (window == topWindow || top.Empty()) return top;
  const ToolkitCalls& gtk = Toolkit();
  int dx = 0, dy = 0;
  // Gives the control's corner relative to the top-level widget. With the window at 100,50 and an
  // offset of 12,30 the control is at 112,80. The call fails when the widgets are not realized.
  if (!gtk.translate(window->GetHandle(), topWindow->GetHandle(), 0, 0, &dx, &dy)) return {};
  return {top.x + dx, top.y + dy, gtk.width(window->GetHandle()), gtk.height(window->GetHandle())};
}

ScreenRect ScreenRectOf(CWnd* window) {
  return window ? ScreenRectOf(window->GetWx()) : ScreenRect{};
}

ScreenRect ScreenRectOfItem(CWnd* dialog, int id) {
  if (!dialog || !dialog->GetWx()) return {};
  wxWindow* item = dialog->GetWx()->FindWindow(id);
  // FindWindow also looks at the window it is called on, so a dialog whose own id equals the one
  // asked for must not pass as its item.
  return item && item != dialog->GetWx() ? ScreenRectOf(item) : ScreenRect{};
}

// The window's area with the decoration around it. Where the window manager states no extents, it
// is the plain area.
ScreenRect FrameRectOf(unsigned long xWindow) {
  DisplayPtr x = OpenDisplay();
  if (!x || !xWindow) return {};
  ScreenRect area = AreaOf(x.get(), xWindow);
  if (area.Empty()) return area;
  // left, right, top, bottom
  const std::vector<long> extents =
      LongProperty(x.get(), xWindow, "_NET_FRAME_EXTENTS", XA_CARDINAL);
  if (extents.size() == 4) {
    // With extents 1, 1, 20, 5, a window at 100,50 of 400x300 has its frame at 99,30 with 402x325.
    area.x -= static_cast<int>(extents[0]);
    area.y -= static_cast<int>(extents[2]);
    area.width += static_cast<int>(extents[0] + extents[1]);
    area.height += static_cast<int>(extents[2] + extents[3]);
  }
  return area;
}

ScreenRect FrameRectOf(wxWindow* window) {
  return FrameRectOf(XWindowOf(window));
}

// Works out a point on the close box from the frame's extents. It is false, with px and py
// untouched, when the window is not shown or has no title bar.
bool CloseBoxOf(unsigned long xWindow, int& px, int& py) {
  DisplayPtr x = OpenDisplay();
  if (!x || !xWindow) return false;
  const ScreenRect area = AreaOf(x.get(), xWindow);
  const std::vector<long> extents =
      LongProperty(x.get(), xWindow, "_NET_FRAME_EXTENTS", XA_CARDINAL);
  if (area.Empty() || extents.size() != 4 || extents[2] <= 0) return false;
  // The title bar is the frame's top extent; its buttons are about as wide as it is high, and
  // the last one on the right is the close box.
  const int title = static_cast<int>(extents[2]);
  // Half a title bar's height in from the frame's right edge, and half of it above the window. For
  // a window at 100,50, 400 wide, with a right border of 1 and a title bar of 20, the point is 500
  // + 1 - 10 - 1 = 490 and 50 - 10 = 40.
  px = area.Right() + static_cast<int>(extents[1]) - title / 2 - 1;
  py = area.y - title / 2;
  return true;
}

// Gives a point outside the window's own area, just beyond its bottom right corner, where a drag
// reaches the window manager and not the program.
bool ResizeCornerOf(unsigned long xWindow, int& px, int& py) {
  DisplayPtr x = OpenDisplay();
  if (!x || !xWindow) return false;
  const ScreenRect area = AreaOf(x.get(), xWindow);
  // left, right, top, bottom
  const std::vector<long> extents =
      LongProperty(x.get(), xWindow, "_NET_FRAME_EXTENTS", XA_CARDINAL);
  if (area.Empty() || extents.size() != 4) return false;
  // Inside a border the window manager draws (openbox: one pixel at the right, its handle below);
  // a few pixels out where it draws none, into the border for resizing it keeps invisible
  // around the window (metacity, mutter), which the extents leave out.
  auto into = [](long border) { return border > 0 ? static_cast<int>(border) / 2 : 3; };
  // Right() and Bottom() are the first column and row past the window. A border of 1 adds 0 and so
  // hits that very pixel, a border of 7 adds 3, and a missing one also adds 3.
  px = area.Right() + into(extents[1]);
  py = area.Bottom() + into(extents[3]);
  return true;
}

bool ResizeCornerOf(wxWindow* window, int& px, int& py) {
  return ResizeCornerOf(XWindowOf(window), px, py);
}

ScreenRect WorkArea() {
  DisplayPtr x = OpenDisplay();
  if (!x) return {};
  const Window root = DefaultRootWindow(x.get());
  const std::vector<long> area = LongProperty(x.get(), root, "_NET_WORKAREA", XA_CARDINAL);
  // The property holds x, y, width and height for each desktop in turn, and the first four values
  // are taken. Without it the whole root window is the work area.
  if (area.size() >= 4)
    return {static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]),
            static_cast<int>(area[3])};
  XWindowAttributes attributes{};
  XGetWindowAttributes(x.get(), root, &attributes);
  return {0, 0, attributes.width, attributes.height};
}

// The managed windows from bottom to top, as the window manager publishes them. Empty when there
// is none to publish the list.
std::vector<unsigned long> StackingOrder() {
  DisplayPtr x = OpenDisplay();
  if (!x) return {};
  std::vector<unsigned long> order;
  for (long w :
       LongProperty(x.get(), DefaultRootWindow(x.get()), "_NET_CLIENT_LIST_STACKING", XA_WINDOW))
    order.push_back(static_cast<unsigned long>(w));
  return order;
}

bool StackedAbove(unsigned long upper, unsigned long lower) {
  const std::vector<unsigned long> order = StackingOrder();
  const auto up = std::find(order.begin(), order.end(), upper);
  const auto low = std::find(order.begin(), order.end(), lower);
  // A later place in the list is a higher one. False when either window is missing from the list,
  // so false does not prove the reverse order.
  return up != order.end() && low != order.end() && up > low;
}

// Compares with the frames of the windows higher in the list, so another window's title bar covers
// too. Popup menus and tips are not in that list and are not considered.
bool CoveredAt(unsigned long xWindow, int x, int y) {
  const std::vector<unsigned long> order = StackingOrder();
  const auto own = std::find(order.begin(), order.end(), xWindow);
  // A window without a known place in the stack counts as covered, so that no point in it is
  // offered for a click.
  if (own == order.end()) return true;
  return std::any_of(own + 1, order.end(),
                     [&](unsigned long above) { return FrameRectOf(above).Contains(x, y); });
}

// Tries a grid of points row by row from the area's top left and gives the first one that is free.
// x and y are left as they were when there is none.
bool UncoveredPointIn(unsigned long xWindow, const ScreenRect& area, int step, int& x, int& y) {
  if (area.Empty() || step <= 0) return false;
  for (int py = area.y; py < area.Bottom(); py += step) {
    for (int px = area.x; px < area.Right(); px += step) {
      // Each point asks the server for the stacking order and the frames anew, so a small step
      // over a large area means many round trips.
      if (!CoveredAt(xWindow, px, py)) {
        x = px;
        y = py;
        return true;
      }
    }
  }
  return false;
}

unsigned long ActiveWindow() {
  DisplayPtr x = OpenDisplay();
  if (!x) return 0;
  const std::vector<long> active =
      LongProperty(x.get(), DefaultRootWindow(x.get()), "_NET_ACTIVE_WINDOW", XA_WINDOW);
  // The property may also exist with the value 0, so 0 means no active window in both cases.
  return active.empty() ? 0 : static_cast<unsigned long>(active[0]);
}

// Sends the request and does not wait for its outcome: true means only that the message went out.
// The window manager decides later, so the result has to be looked for in ActiveWindow.
bool AskToActivate(unsigned long window) {
  DisplayPtr x = OpenDisplay();
  if (!x || !window) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(x.get(), "_NET_ACTIVE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = 2;  // the source: a pager or task list, the person's own choice
  event.xclient.data.l[1] = CurrentTime;
  // The message names the window but is sent to the root with these two masks, because that is
  // where the window manager listens for such requests.
  const Status sent = XSendEvent(x.get(), DefaultRootWindow(x.get()), False,
                                 SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XSync(x.get(), False);
  return sent != 0;
}

// Whether the window has left the manager's list and is back directly under the root. Both are
// needed, since the list and the move out of the frame are separate steps.
bool LetGoByWindowManager(unsigned long xWindow) {
  DisplayPtr x = OpenDisplay();
  if (!x || !xWindow) return false;
  const Window root = DefaultRootWindow(x.get());
  for (long w : LongProperty(x.get(), root, "_NET_CLIENT_LIST", XA_WINDOW))
    if (static_cast<unsigned long>(w) == xWindow) return false;
  Window rootReturn = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(x.get(), xWindow, &rootReturn, &parent, &children, &count)) return false;
  // Only the parent matters here, but Xlib allocates the list of children anyway and it has to be
  // freed.
  if (children) XFree(children);
  return parent == root;
}

bool IsMaximized(unsigned long xWindow) {
  DisplayPtr x = OpenDisplay();
  if (!x || !xWindow) return false;
  const std::vector<long> states = LongProperty(x.get(), xWindow, "_NET_WM_STATE", XA_ATOM);
  auto has = [&](const char* name) {
    const long atom = static_cast<long>(XInternAtom(x.get(), name, False));
    return std::find(states.begin(), states.end(), atom) != states.end();
  };
  // The state is kept for each direction, and a window stretched in only one of them is not
  // maximized.
  return has("_NET_WM_STATE_MAXIMIZED_VERT") && has("_NET_WM_STATE_MAXIMIZED_HORZ");
}

namespace {

// The shown windows of a window type (_NET_WM_WINDOW_TYPE_...), of any program. Tips and popup
// menus are override-redirect windows straight below the root: the window manager keeps no list
// of them.
std::vector<ScreenRect> ShownWindowsOfType(const char* typeName) {
  DisplayPtr x = OpenDisplay();
  if (!x) return {};
  const Atom wanted = XInternAtom(x.get(), typeName, False);
  std::vector<ScreenRect> shown;
  Window rootReturn = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  // Looks only at the root's direct children, so a window inside a window manager's frame is not
  // found.
  if (!XQueryTree(x.get(), DefaultRootWindow(x.get()), &rootReturn, &parent, &children, &count))
    return shown;
  for (unsigned i = 0; i < count; ++i) {
    // A window may list several types in order of preference, and a match at any place counts.
    for (long type : LongProperty(x.get(), children[i], "_NET_WM_WINDOW_TYPE", XA_ATOM)) {
      if (static_cast<Atom>(type) != wanted) continue;
      const ScreenRect area = AreaOf(x.get(), children[i]);
      // The area is empty for a window that is not viewable, which leaves out menus and tips that
      // exist but are hidden.
      if (!area.Empty()) shown.push_back(area);
    }
  }
  if (children) XFree(children);
  return shown;
}

}  // namespace

std::vector<ScreenRect> ShownTipWindows() {
  return ShownWindowsOfType("_NET_WM_WINDOW_TYPE_TOOLTIP");
}

std::vector<ScreenRect> ShownPopupMenus() {
  return ShownWindowsOfType("_NET_WM_WINDOW_TYPE_POPUP_MENU");
}

std::vector<ScreenRect> ShownDropDownLists() {
  return ShownWindowsOfType("_NET_WM_WINDOW_TYPE_COMBO");
}

namespace {

// What the search carries through the toolkit's callback, which passes on a single pointer. The
// first match is kept in found.
struct PartSearch {
  const ToolkitCalls* gtk = nullptr;
  unsigned long type = 0;
  void* found = nullptr;
};

// Goes depth first through the visible widgets. The toolkit's walk cannot be broken off, so once
// something is found the remaining calls return at once. A hidden widget is skipped together with
// all it contains.
void VisitPart(void* widget, void* data) {
  auto* search = static_cast<PartSearch*>(data);
  const ToolkitCalls& gtk = *search->gtk;
  if (search->found || !gtk.isVisible(widget)) return;
  if (gtk.instanceIsA(widget, search->type)) {
    search->found = widget;
    return;
  }
  // Only a container may be given to forall, which also visits the internal children a container
  // does not list as its own.
  if (gtk.instanceIsA(widget, gtk.containerType())) gtk.forall(widget, &VisitPart, data);
}

}  // namespace

ScreenRect ScreenRectOfToolkitPart(const std::string& windowTitle, const std::string& typeName) {
  const ToolkitCalls& gtk = Toolkit();
  if (!gtk.Complete() || !gtk.CanWalk()) return {};
  void* window = nullptr;
  ToolkitCalls::List* all = gtk.toplevels();
  for (ToolkitCalls::List* item = all; item; item = item->next) {
    const char* title = gtk.title(item->data);
    // There is no break, so the last visible window with this title is taken.
    if (title && windowTitle == title && gtk.isVisible(item->data)) window = item->data;
  }
  // Frees the list only; the windows in it still belong to the toolkit.
  gtk.freeList(all);
  if (!window) return {};
  PartSearch search{&gtk, gtk.typeFromName(typeName.c_str()), nullptr};
  // A type has a number only once it is registered, which the toolkit does when it first needs the
  // class. 0 therefore also means that no such widget can exist yet.
  if (!search.type) return {};
  gtk.forall(window, &VisitPart, &search);
  void* gdkWindow = gtk.widgetWindow(window);
  if (!search.found || !gdkWindow) return {};
  const ScreenRect origin = ScreenRectOf(gtk.windowXid(gdkWindow));
  int dx = 0, dy = 0;
  // The part's place is relative to its window, so the window's origin on the screen is added
  // below, as for a control.
  if (origin.Empty() || !gtk.translate(search.found, window, 0, 0, &dx, &dy)) return {};
  return {origin.x + dx, origin.y + dy, gtk.width(search.found), gtk.height(search.found)};
}

ScreenRect Union(const std::vector<ScreenRect>& areas) {
  ScreenRect all;
  for (const ScreenRect& r : areas) {
    // An empty area must not count, or its corner would stretch the result towards it.
    if (r.Empty()) continue;
    if (all.Empty()) {
      all = r;
      continue;
    }
    const int left = std::min(all.x, r.x), top = std::min(all.y, r.y);
    const int right = std::max(all.Right(), r.Right()), bottom = std::max(all.Bottom(), r.Bottom());
    // The smallest rectangle around both: 0,0 10x10 and 20,5 10x10 give 0,0 30x15.
    all = {left, top, right - left, bottom - top};
  }
  return all;
}

}  // namespace ui_test
