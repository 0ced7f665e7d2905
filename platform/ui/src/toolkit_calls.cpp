#include "toolkit_calls.h"

#include "ui/menu.h"

#include <wx/dialog.h>
#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/menu.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <dlfcn.h>

#include <cctype>
#include <cmath>
#include <memory>
#include <optional>

namespace ui::toolkit {

namespace {

// The toolkit's untyped callback: each signal calls it with its own arguments.
using Callback = void (*)();
using Destroy = void (*)(void*, void*);  // (data, closure)

struct Calls {
  unsigned long (*connect)(void*, const char*, Callback, void*, Destroy, int) = nullptr;
  void (*disconnect)(void*, unsigned long) = nullptr;    // g_signal_handler_disconnect
  char* (*chooserName)(void*) = nullptr;                 // gtk_file_chooser_get_current_name
  void (*setChooserName)(void*, const char*) = nullptr;  // gtk_file_chooser_set_current_name
  void (*free)(void*) = nullptr;                         // g_free
  void* (*widgetWindow)(void*) = nullptr;                // gtk_widget_get_window
  int (*mapped)(void*) = nullptr;                        // gtk_widget_get_mapped
  void (*move)(void*, int, int) = nullptr;               // gtk_window_move
  void (*gdkMove)(void*, int, int) = nullptr;            // gdk_window_move
  int (*origin)(void*, int*, int*) = nullptr;            // gdk_window_get_origin
  unsigned (*windowState)(void*) = nullptr;              // gdk_window_get_state
  int (*gdkWidth)(void*) = nullptr;                      // gdk_window_get_width
  int (*gdkHeight)(void*) = nullptr;                     // gdk_window_get_height
  void (*present)(void*, unsigned) = nullptr;            // gtk_window_present_with_time
  unsigned (*serverTime)(void*) = nullptr;               // gdk_x11_get_server_time
  struct List {
    void* data;
    List* next;
    List* prev;
  };
  List* (*toplevels)() = nullptr;                                  // gtk_window_list_toplevels
  void (*freeList)(List*) = nullptr;                               // g_list_free
  unsigned long (*typeFromName)(const char*) = nullptr;            // g_type_from_name
  int (*instanceIsA)(void*, unsigned long) = nullptr;              // g_type_check_instance_is_a
  int (*visible)(void*) = nullptr;                                 // gtk_widget_get_visible
  void (*hide)(void*) = nullptr;                                   // gtk_widget_hide
  unsigned (*signalLookup)(const char*, unsigned long) = nullptr;  // g_signal_lookup
  using EmissionHook = int (*)(void*, unsigned, const void*, void*);
  unsigned long (*addEmissionHook)(unsigned, unsigned, EmissionHook, void*,
                                   void (*)(void*)) = nullptr;  // g_signal_add_emission_hook
  unsigned long (*widgetType)() = nullptr;                      // gtk_widget_get_type
  void* (*valueObject)(const void*) = nullptr;                  // g_value_get_object
  void* (*transientFor)(void*) = nullptr;                       // gtk_window_get_transient_for
  unsigned (*idleAdd)(int (*)(void*), void*) = nullptr;         // g_idle_add
  void* (*ref)(void*) = nullptr;                                // g_object_ref
  void (*unref)(void*) = nullptr;                               // g_object_unref
  int (*eventKeyval)(const void*, unsigned*) = nullptr;         // gdk_event_get_keyval
  void* (*focus)(void*) = nullptr;                              // gtk_window_get_focus
  const char* (*entryText)(void*) = nullptr;                    // gtk_entry_get_text
  char* (*chooserFolder)(void*) = nullptr;        // gtk_file_chooser_get_current_folder
  int (*mnemonicActivate)(void*, int) = nullptr;  // gtk_widget_mnemonic_activate
  void (*setTypeHint)(void*, int) = nullptr;      // gtk_window_set_type_hint
  void* (*currentEvent)() = nullptr;              // gtk_get_current_event
  int (*rootCoords)(const void*, double*, double*) = nullptr;    // gdk_event_get_root_coords
  void (*freeEvent)(void*) = nullptr;                            // gdk_event_free
  void* (*cssProvider)() = nullptr;                              // gtk_css_provider_new
  int (*loadCss)(void*, const char*, long, void**) = nullptr;    // gtk_css_provider_load_from_data
  void* (*styleContext)(void*) = nullptr;                        // gtk_widget_get_style_context
  void (*addProvider)(void*, void*, unsigned) = nullptr;         // gtk_style_context_add_provider
  void* (*newWindowGroup)() = nullptr;                           // gtk_window_group_new
  void (*addToGroup)(void*, void*) = nullptr;                    // gtk_window_group_add_window
  void (*removeFromGroup)(void*, void*) = nullptr;               // gtk_window_group_remove_window
  int (*hasGroup)(void*) = nullptr;                              // gtk_window_has_group
  void* (*windowGroup)(void*) = nullptr;                         // gtk_window_get_group
  void (*setTransientFor)(void*, void*) = nullptr;               // gtk_window_set_transient_for
  int (*activateMnemonic)(void*, unsigned, unsigned) = nullptr;  // gtk_window_mnemonic_activate
  int (*realized)(void*) = nullptr;                              // gtk_widget_get_realized
  unsigned long (*xid)(void*) = nullptr;                         // gdk_x11_window_get_xid
  unsigned long (*x11WindowType)() = nullptr;                    // gdk_x11_window_get_type

  Calls() {
    Find(connect, "g_signal_connect_data");
    Find(disconnect, "g_signal_handler_disconnect");
    Find(chooserName, "gtk_file_chooser_get_current_name");
    Find(setChooserName, "gtk_file_chooser_set_current_name");
    Find(free, "g_free");
    Find(widgetWindow, "gtk_widget_get_window");
    Find(mapped, "gtk_widget_get_mapped");
    Find(move, "gtk_window_move");
    Find(gdkMove, "gdk_window_move");
    Find(origin, "gdk_window_get_origin");
    Find(windowState, "gdk_window_get_state");
    Find(gdkWidth, "gdk_window_get_width");
    Find(gdkHeight, "gdk_window_get_height");
    Find(present, "gtk_window_present_with_time");
    Find(serverTime, "gdk_x11_get_server_time");
    Find(toplevels, "gtk_window_list_toplevels");
    Find(freeList, "g_list_free");
    Find(typeFromName, "g_type_from_name");
    Find(instanceIsA, "g_type_check_instance_is_a");
    Find(visible, "gtk_widget_get_visible");
    Find(hide, "gtk_widget_hide");
    Find(signalLookup, "g_signal_lookup");
    Find(addEmissionHook, "g_signal_add_emission_hook");
    Find(widgetType, "gtk_widget_get_type");
    Find(valueObject, "g_value_get_object");
    Find(transientFor, "gtk_window_get_transient_for");
    Find(idleAdd, "g_idle_add");
    Find(ref, "g_object_ref");
    Find(unref, "g_object_unref");
    Find(eventKeyval, "gdk_event_get_keyval");
    Find(focus, "gtk_window_get_focus");
    Find(entryText, "gtk_entry_get_text");
    Find(chooserFolder, "gtk_file_chooser_get_current_folder");
    Find(mnemonicActivate, "gtk_widget_mnemonic_activate");
    Find(setTypeHint, "gtk_window_set_type_hint");
    Find(currentEvent, "gtk_get_current_event");
    Find(rootCoords, "gdk_event_get_root_coords");
    Find(freeEvent, "gdk_event_free");
    Find(cssProvider, "gtk_css_provider_new");
    Find(loadCss, "gtk_css_provider_load_from_data");
    Find(styleContext, "gtk_widget_get_style_context");
    Find(addProvider, "gtk_style_context_add_provider");
    Find(newWindowGroup, "gtk_window_group_new");
    Find(addToGroup, "gtk_window_group_add_window");
    Find(removeFromGroup, "gtk_window_group_remove_window");
    Find(hasGroup, "gtk_window_has_group");
    Find(windowGroup, "gtk_window_get_group");
    Find(setTransientFor, "gtk_window_set_transient_for");
    Find(activateMnemonic, "gtk_window_mnemonic_activate");
    Find(realized, "gtk_widget_get_realized");
    Find(xid, "gdk_x11_window_get_xid");
    Find(x11WindowType, "gdk_x11_window_get_type");
  }

 private:
  template <typename F>
  static void Find(F& f, const char* name) {
    f = reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
  }
};

const Calls& Toolkit() {
  static const Calls calls;
  return calls;
}

// A handler's function, owned by the toolkit's connection and freed with it.
struct Handler {
  std::function<void()> call;
  unsigned long id = 0;
  bool once = false;
};

void RunHandler(void* object, void*, void* data) {
  auto* handler = static_cast<Handler*>(data);
  const std::function<void()> call = handler->call;
  // A one-time handler goes before it runs: its call may show or hide the window again.
  if (handler->once) Toolkit().disconnect(object, handler->id);
  if (call) call();
}

// Handlers of signals with no arguments of their own.
void RunPlainHandler(void* object, void* data) {
  RunHandler(object, nullptr, data);
}

// "map-event" handlers answer whether they handled the event: never, so that the toolkit goes on.
int RunEventHandler(void* object, void* event, void* data) {
  RunHandler(object, event, data);
  return 0;
}

void FreeHandler(void* data, void*) {
  delete static_cast<Handler*>(data);
}

bool Connect(void* object, const std::string& signal, Callback callback, bool once,
             std::function<void()> call) {
  const Calls& gtk = Toolkit();
  if (!object || !gtk.connect || !gtk.disconnect) return false;
  auto handler = std::make_unique<Handler>();
  handler->call = std::move(call);
  handler->once = once;
  Handler* raw = handler.get();
  raw->id = gtk.connect(object, signal.c_str(), callback, raw, &FreeHandler, 0);
  if (raw->id == 0) return false;
  handler.release();  // the connection owns it now
  return true;
}

// A Return watched in a file chooser's location field.
struct LocationReturn {
  std::function<bool(const std::string&, const std::string&)> take;
};

void FreeLocationReturn(void* data, void*) {
  delete static_cast<LocationReturn*>(data);
}

// "key-press-event" of the chooser's dialog, before the dialog passes the key to its focus.
int RunLocationReturn(void* dialog, void* event, void* data) {
  const Calls& gtk = Toolkit();
  unsigned key = 0;
  if (!gtk.eventKeyval(event, &key)) return 0;
  constexpr unsigned kReturn = 0xff0d, kKeypadEnter = 0xff8d, kIsoEnter = 0xfe34;
  if (key != kReturn && key != kKeypadEnter && key != kIsoEnter) return 0;
  void* field = gtk.focus(dialog);
  const unsigned long fieldType = gtk.typeFromName("GtkFileChooserEntry");
  if (!field || !fieldType || !gtk.instanceIsA(field, fieldType)) return 0;
  const char* text = gtk.entryText(field);
  char* folder = gtk.chooserFolder(dialog);
  const std::string shown = folder ? folder : "";
  if (folder) gtk.free(folder);
  return static_cast<LocationReturn*>(data)->take(text ? text : "", shown) ? 1 : 0;
}

// Whether a top-level window has been on the screen yet.
struct FirstShow {
  bool done = false;
};

void NoteFirstShow(void*, void* data) {
  static_cast<FirstShow*>(data)->done = true;
}

void FreeFirstShow(void* data, void*) {
  delete static_cast<FirstShow*>(data);
}

// "configure-event" of a top-level window, after wx's own handler has seen it: answered as handled
// until the window is first shown, so that the toolkit takes no size from it.
int EndSizeReportBeforeFirstShow(void* widget, void*, void* data) {
  return static_cast<FirstShow*>(data)->done || Toolkit().visible(widget) ? 0 : 1;
}

// A call made at each report of a window's place and size until it answers true.
struct ConfigureWatch {
  std::function<bool()> done;
  unsigned long id = 0;
};

void FreeConfigureWatch(void* data, void*) {
  delete static_cast<ConfigureWatch*>(data);
}

int RunConfigureWatch(void* widget, void*, void* data) {
  auto* watch = static_cast<ConfigureWatch*>(data);
  if (watch->done()) Toolkit().disconnect(widget, watch->id);  // frees the watch
  return 0;  // the toolkit goes on with the report
}

}  // namespace

bool UntilConfigured(wxWindow* topLevel, std::function<bool()> done) {
  const Calls& gtk = Toolkit();
  if (!topLevel || !topLevel->GetHandle() || !gtk.connect || !gtk.disconnect) return false;
  auto watch = std::make_unique<ConfigureWatch>();
  watch->done = std::move(done);
  ConfigureWatch* raw = watch.get();
  raw->id =
      gtk.connect(topLevel->GetHandle(), "configure-event",
                  reinterpret_cast<Callback>(&RunConfigureWatch), raw, &FreeConfigureWatch, 0);
  if (raw->id == 0) return false;
  watch.release();  // the connection owns it now
  return true;
}

bool IgnoreSizeReportsBeforeFirstShow(wxWindow* topLevel) {
  const Calls& gtk = Toolkit();
  if (!topLevel || !topLevel->GetHandle() || !gtk.connect || !gtk.visible) return false;
  void* widget = topLevel->GetHandle();
  auto firstShow = std::make_unique<FirstShow>();
  if (gtk.connect(widget, "map", reinterpret_cast<Callback>(&NoteFirstShow), firstShow.get(),
                  nullptr, 0) == 0)
    return false;
  // The second connection owns the flag: both go with the window.
  if (gtk.connect(widget, "configure-event",
                  reinterpret_cast<Callback>(&EndSizeReportBeforeFirstShow), firstShow.get(),
                  &FreeFirstShow, 0) == 0)
    return false;
  firstShow.release();
  return true;
}

bool OnLocationReturn(
    void* chooserDialog,
    std::function<bool(const std::string& text, const std::string& folder)> take) {
  const Calls& gtk = Toolkit();
  if (!chooserDialog || !gtk.connect || !gtk.eventKeyval || !gtk.focus || !gtk.entryText ||
      !gtk.chooserFolder || !gtk.typeFromName || !gtk.instanceIsA || !gtk.free)
    return false;
  auto watch = std::make_unique<LocationReturn>();
  watch->take = std::move(take);
  if (gtk.connect(chooserDialog, "key-press-event", reinterpret_cast<Callback>(&RunLocationReturn),
                  watch.get(), &FreeLocationReturn, 0) == 0)
    return false;
  watch.release();  // the connection owns it now
  return true;
}

bool IsMapped(wxWindow* topLevel) {
  const Calls& gtk = Toolkit();
  return topLevel && topLevel->GetHandle() && gtk.mapped && gtk.mapped(topLevel->GetHandle());
}

bool WhenMapped(wxWindow* topLevel, std::function<void()> call) {
  const Calls& gtk = Toolkit();
  if (!topLevel || !topLevel->GetHandle() || !gtk.mapped) return false;
  void* widget = topLevel->GetHandle();
  if (gtk.mapped(widget)) {
    call();
    return true;
  }
  return Connect(widget, "map-event", reinterpret_cast<Callback>(&RunEventHandler), true,
                 std::move(call));
}

bool WhenRealized(wxWindow* topLevel, std::function<void()> call) {
  const Calls& gtk = Toolkit();
  if (!topLevel || !topLevel->GetHandle() || !gtk.realized) return false;
  if (gtk.realized(topLevel->GetHandle())) {
    call();
    return true;
  }
  return Connect(topLevel->GetHandle(), "realize", reinterpret_cast<Callback>(&RunPlainHandler),
                 true, std::move(call));
}

unsigned long XWindowOf(wxWindow* topLevel) {
  const Calls& gtk = Toolkit();
  if (!topLevel || !topLevel->GetHandle() || !gtk.widgetWindow || !gtk.xid || !gtk.x11WindowType ||
      !gtk.instanceIsA)
    return 0;
  void* gdkWindow = gtk.widgetWindow(topLevel->GetHandle());
  if (!gdkWindow || !gtk.instanceIsA(gdkWindow, gtk.x11WindowType())) return 0;
  return gtk.xid(gdkWindow);
}

bool WhenOnScreen(wxWindow* topLevel, std::function<void()> call) {
  if (!topLevel || !topLevel->GetHandle()) return false;
  if (IsOnScreen(topLevel)) {
    call();
    return true;
  }
  return Connect(topLevel->GetHandle(), "map-event", reinterpret_cast<Callback>(&RunEventHandler),
                 true, std::move(call));
}

bool OnPropertyChange(void* object, const char* property, std::function<void()> changed) {
  return Connect(object, std::string("notify::") + property,
                 reinterpret_cast<Callback>(&RunHandler), false, std::move(changed));
}

std::string FileChooserName(void* chooser) {
  const Calls& gtk = Toolkit();
  if (!chooser || !gtk.chooserName || !gtk.free) return {};
  char* name = gtk.chooserName(chooser);
  std::string text = name ? name : "";
  if (name) gtk.free(name);
  return text;
}

bool SetFileChooserName(void* chooser, const std::string& name) {
  const Calls& gtk = Toolkit();
  if (!chooser || !gtk.setChooserName) return false;
  gtk.setChooserName(chooser, name.c_str());
  return true;
}

bool IsOnScreen(wxWindow* topLevel) {
  const Calls& gtk = Toolkit();
  if (!topLevel || !topLevel->GetHandle() || !gtk.mapped || !gtk.widgetWindow) return false;
  void* widget = topLevel->GetHandle();
  void* gdkWindow = gtk.widgetWindow(widget);
  // The window stays withdrawn until the display server reports it on the screen.
  constexpr unsigned kWithdrawn = 1;  // GDK_WINDOW_STATE_WITHDRAWN
  return gtk.mapped(widget) && gdkWindow && gtk.windowState &&
         !(gtk.windowState(gdkWindow) & kWithdrawn);
}

bool InsideSize(wxWindow* topLevel, int& width, int& height) {
  const Calls& gtk = Toolkit();
  if (!topLevel || !topLevel->GetHandle() || !gtk.widgetWindow || !gtk.gdkWidth || !gtk.gdkHeight)
    return false;
  void* gdkWindow = gtk.widgetWindow(topLevel->GetHandle());
  if (!gdkWindow) return false;
  width = gtk.gdkWidth(gdkWindow);
  height = gtk.gdkHeight(gdkWindow);
  return true;
}

bool MarkAsPopupMenu(wxWindow* popup) {
  const Calls& gtk = Toolkit();
  if (!popup || !popup->GetHandle() || !gtk.setTypeHint) return false;
  constexpr int kPopupMenu = 9;  // GDK_WINDOW_TYPE_HINT_POPUP_MENU
  gtk.setTypeHint(popup->GetHandle(), kPopupMenu);
  return true;
}

bool EventPointOnScreen(int& x, int& y) {
  const Calls& gtk = Toolkit();
  if (!gtk.currentEvent || !gtk.rootCoords || !gtk.freeEvent) return false;
  void* event = gtk.currentEvent();
  if (!event) return false;
  double rootX = 0, rootY = 0;
  const bool has = gtk.rootCoords(event, &rootX, &rootY) != 0;
  gtk.freeEvent(event);
  if (!has) return false;
  x = static_cast<int>(std::lround(rootX));
  y = static_cast<int>(std::lround(rootY));
  return true;
}

bool PlaceWhenMapped(wxWindow* topLevel, int x, int y) {
  const Calls& gtk = Toolkit();
  if (!gtk.move || !topLevel || !topLevel->GetHandle()) return false;
  void* widget = topLevel->GetHandle();
  void* gdkWindow = gtk.widgetWindow(widget);
  if (gdkWindow && gtk.gdkMove) gtk.gdkMove(gdkWindow, x, y);
  // The toolkit counts a window it has just shown as mapped before the display server has put
  // it on the screen: the place goes once the server reports it there.
  if (IsOnScreen(topLevel)) {
    gtk.move(widget, x, y);
    return true;
  }
  return Connect(widget, "map-event", reinterpret_cast<Callback>(&RunEventHandler), true,
                 [widget, x, y] { Toolkit().move(widget, x, y); });
}

bool LetSpinButtonBeLow(wxWindow* spinButton) {
  const Calls& gtk = Toolkit();
  if (!spinButton || !spinButton->GetHandle() || !gtk.cssProvider || !gtk.loadCss ||
      !gtk.styleContext || !gtk.addProvider)
    return false;
  static void* const rule = [&gtk] {
    void* provider = gtk.cssProvider();
    if (provider && !gtk.loadCss(provider, "spinbutton entry { min-height: 0; }", -1, nullptr))
      return static_cast<void*>(nullptr);
    return provider;
  }();
  if (!rule) return false;
  constexpr unsigned kApplicationPriority = 600;  // GTK_STYLE_PROVIDER_PRIORITY_APPLICATION
  gtk.addProvider(gtk.styleContext(spinButton->GetHandle()), rule, kApplicationPriority);
  return true;
}

bool InsideOrigin(wxWindow* topLevel, int& x, int& y) {
  const Calls& gtk = Toolkit();
  if (!topLevel || !topLevel->GetHandle() || !gtk.widgetWindow || !gtk.origin) return false;
  void* gdkWindow = gtk.widgetWindow(topLevel->GetHandle());
  if (!gdkWindow) return false;
  gtk.origin(gdkWindow, &x, &y);
  return true;
}

bool Activate(wxWindow* topLevel, unsigned long inputTime) {
  const Calls& gtk = Toolkit();
  if (!topLevel || !topLevel->GetHandle() || !gtk.present || !gtk.serverTime || !gtk.widgetWindow)
    return false;
  void* gdkWindow = gtk.widgetWindow(topLevel->GetHandle());
  if (!gdkWindow) return false;
  // The server's times are 32 bits wide.
  gtk.present(topLevel->GetHandle(), inputTime ? static_cast<unsigned>(inputTime & 0xffffffffu)
                                               : gtk.serverTime(gdkWindow));
  return true;
}

bool SetInputApart(wxWindow* topLevel, bool apart) {
  const Calls& gtk = Toolkit();
  if (!topLevel || !topLevel->GetHandle() || !gtk.newWindowGroup || !gtk.addToGroup ||
      !gtk.removeFromGroup || !gtk.hasGroup || !gtk.windowGroup || !gtk.unref)
    return false;
  void* window = topLevel->GetHandle();
  const bool isApart = gtk.hasGroup(window) != 0;
  if (apart == isApart) return true;
  if (apart) {
    void* group = gtk.newWindowGroup();
    gtk.addToGroup(group, window);
    gtk.unref(group);  // the window holds it now
  } else {
    gtk.removeFromGroup(gtk.windowGroup(window), window);  // the group goes with it
  }
  return true;
}

bool SetOwnerForWindowManager(wxWindow* topLevel, wxWindow* owner) {
  const Calls& gtk = Toolkit();
  if (!topLevel || !topLevel->GetHandle() || (owner && !owner->GetHandle()) ||
      !gtk.setTransientFor || !gtk.transientFor)
    return false;
  void* const parent = owner ? owner->GetHandle() : nullptr;
  if (gtk.transientFor(topLevel->GetHandle()) != parent)
    gtk.setTransientFor(topLevel->GetHandle(), parent);
  return true;
}

bool ActivateMnemonic(wxWindow* topLevel, char letter) {
  const Calls& gtk = Toolkit();
  if (!topLevel || !topLevel->GetHandle() || !gtk.activateMnemonic) return false;
  // A letter's key symbol is its small letter; a mnemonic is held under it with Alt.
  constexpr unsigned kAlt = 1u << 3;  // GDK_MOD1_MASK
  const auto symbol = static_cast<unsigned>(std::tolower(static_cast<unsigned char>(letter)));
  return gtk.activateMnemonic(topLevel->GetHandle(), symbol, kAlt) != 0;
}

bool OpenMenuOfBar(wxMenu* menu) {
  const Calls& gtk = Toolkit();
  // The menu's title item in the bar: its letter activates it, which opens the menu from the
  // keyboard (with the menu bar's grab of the keys, at its first item).
  if (!menu || !menu->m_owner || !gtk.mnemonicActivate) return false;
  return gtk.mnemonicActivate(menu->m_owner, 0) != 0;
}

namespace {

// Whether the window a tip belongs to is blocked: a modal dialog other than it is open (the
// newest one takes the input), or a menu is open. Its controls answer no pointer then, and
// their tips would cover the dialog or the menu.
bool TipOwnerBlocked(void* ownerWidget) {
  if (ui::ActivePopupMenu()) return true;
  wxWindow* newestModal = nullptr;
  for (wxWindow* w : wxTopLevelWindows)
    if (auto* dialog = dynamic_cast<wxDialog*>(w); dialog && dialog->IsModal()) newestModal = w;
  return newestModal && newestModal->GetHandle() != ownerWidget;
}

// Whether the window a tip belongs to is one of the program's windows that is not the active
// one: the person works in another window (of this program or of another), and the toolkit shows
// tips under the pointer all the same.
bool TipOwnerInactive(void* ownerWidget) {
  for (wxWindow* w : wxTopLevelWindows) {
    if (w->GetHandle() != ownerWidget) continue;
    auto* top = dynamic_cast<wxTopLevelWindow*>(w);
    return top && !top->IsActive();
  }
  return false;
}

// Where the pointer rested when a window of the program came back into use (a dialog or a menu
// of it closed, or it became the active window again), until the person moves the pointer. The
// toolkit starts a tip on the crossing such a change makes under a resting pointer; the person
// did not ask for that tip.
std::optional<wxPoint>& RestPoint() {
  static std::optional<wxPoint> point;
  return point;
}

bool PointerStillAtRest() {
  std::optional<wxPoint>& rest = RestPoint();
  if (!rest) return false;
  if (wxGetMousePosition() == *rest) return true;
  rest.reset();
  return false;
}

// Hides the program's shown tip windows.
void HideShownTips() {
  const Calls& gtk = Toolkit();
  if (!gtk.toplevels || !gtk.freeList || !gtk.typeFromName || !gtk.instanceIsA || !gtk.visible ||
      !gtk.hide)
    return;
  // The toolkit's tip window type is registered once the first tip has been shown.
  const unsigned long tipType = gtk.typeFromName("GtkTooltipWindow");
  if (tipType == 0) return;
  Calls::List* all = gtk.toplevels();
  for (Calls::List* item = all; item; item = item->next)
    if (gtk.instanceIsA(item->data, tipType) && gtk.visible(item->data)) gtk.hide(item->data);
  gtk.freeList(all);
}

// As one of the program's windows becomes active, the tips shown while another program's window
// was in use go and the rest point is noted; the first move of the pointer over the program's
// windows lets it go. As a window stops being the active one, its tips go: the toolkit leaves a
// tip up until the pointer leaves its control.
class PointerRestWatch : public wxEventFilter {
 public:
  int FilterEvent(wxEvent& event) override {
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_ACTIVATE) {
      HideShownTips();
      if (static_cast<wxActivateEvent&>(event).GetActive()) RestPoint() = wxGetMousePosition();
    } else if (type == wxEVT_MOTION && RestPoint()) {
      PointerStillAtRest();
    }
    return Event_Skip;
  }
};

int HideLater(void* tip) {
  const Calls& gtk = Toolkit();
  gtk.hide(tip);
  gtk.unref(tip);
  return 0;  // once
}

// Called as any widget is mapped: a tip window of a blocked window or of one not in use, or one
// shown under a pointer still at rest, goes again at once. The toolkit shows tips for controls
// of a window a dialog blocks or another window is in front of in use, and hides a tip only when
// the pointer leaves its control, which a dialog's grab may keep from it.
int OnWidgetMapped(void*, unsigned, const void* params, void*) {
  const Calls& gtk = Toolkit();
  void* widget = gtk.valueObject(params);  // the first parameter: the widget
  const unsigned long tipType = gtk.typeFromName("GtkTooltipWindow");
  if (widget && tipType && gtk.instanceIsA(widget, tipType)) {
    void* owner = gtk.transientFor(widget);
    // Hidden from the main loop: the toolkit is still showing it.
    if ((owner && (TipOwnerBlocked(owner) || TipOwnerInactive(owner))) || PointerStillAtRest())
      gtk.idleAdd(&HideLater, gtk.ref(widget));
  }
  return 1;  // stay connected
}

bool GuardTips() {
  const Calls& gtk = Toolkit();
  if (!gtk.signalLookup || !gtk.addEmissionHook || !gtk.widgetType || !gtk.valueObject ||
      !gtk.transientFor || !gtk.idleAdd || !gtk.ref || !gtk.unref || !gtk.hide ||
      !gtk.typeFromName || !gtk.instanceIsA)
    return false;
  const unsigned mapSignal = gtk.signalLookup("map", gtk.widgetType());
  if (mapSignal == 0 || !gtk.addEmissionHook(mapSignal, 0, &OnWidgetMapped, nullptr, nullptr))
    return false;
  wxEvtHandler::AddFilter(new PointerRestWatch);  // for the program's life
  return true;
}

}  // namespace

void WatchTips() {
  static const bool guarded = GuardTips();
  (void)guarded;
}

void TipsWaitForAMove() {
  WatchTips();
  RestPoint() = wxGetMousePosition();
}

ModalTips::ModalTips() {
  HideTips();
}

ModalTips::~ModalTips() {
  TipsWaitForAMove();
}

void HideTips() {
  WatchTips();
  HideShownTips();
}

}  // namespace ui::toolkit
