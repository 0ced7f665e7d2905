#include "toolkit_calls.h"

#include <wx/window.h>

#include <dlfcn.h>

#include <memory>

namespace ui::toolkit {

namespace {

// The toolkit's untyped callback: each signal calls it with its own arguments.
using Callback = void (*)();
using Destroy = void (*)(void*, void*);  // (data, closure)

struct Calls {
  unsigned long (*connect)(void*, const char*, Callback, void*, Destroy, int) = nullptr;
  void (*disconnect)(void*, unsigned long) = nullptr;  // g_signal_handler_disconnect
  char* (*chooserName)(void*) = nullptr;               // gtk_file_chooser_get_current_name
  void (*free)(void*) = nullptr;                       // g_free
  void* (*widgetWindow)(void*) = nullptr;              // gtk_widget_get_window
  int (*mapped)(void*) = nullptr;                      // gtk_widget_get_mapped
  void (*move)(void*, int, int) = nullptr;              // gtk_window_move
  void (*gdkMove)(void*, int, int) = nullptr;           // gdk_window_move

  Calls() {
    Find(connect, "g_signal_connect_data");
    Find(disconnect, "g_signal_handler_disconnect");
    Find(chooserName, "gtk_file_chooser_get_current_name");
    Find(free, "g_free");
    Find(widgetWindow, "gtk_widget_get_window");
    Find(mapped, "gtk_widget_get_mapped");
    Find(move, "gtk_window_move");
    Find(gdkMove, "gdk_window_move");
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

// Runs `call` once the shown top-level window is on the screen (at once when it is already).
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

}  // namespace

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

bool PlaceWhenMapped(wxWindow* topLevel, int x, int y) {
  if (!Toolkit().move || !topLevel) return false;
  void* widget = topLevel->GetHandle();
  if (void* gdkWindow = Toolkit().widgetWindow(widget); gdkWindow && Toolkit().gdkMove)
    Toolkit().gdkMove(gdkWindow, x, y);
  return WhenMapped(topLevel, [widget, x, y] { Toolkit().move(widget, x, y); });
}

}  // namespace ui::toolkit
