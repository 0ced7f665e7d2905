#include "toolkit_caption_clicks.h"

#include <wx/window.h>

#include <dlfcn.h>

#include <memory>

namespace ui::toolkit {

namespace {

using Callback = void (*)();
using Destroy = void (*)(void*, void*);  // (data, closure)

struct CaptionCalls {
  unsigned long (*connect)(void*, const char*, Callback, void*, Destroy, int) = nullptr;
  void* (*child)(void*) = nullptr;                              // gtk_bin_get_child
  void* (*widgetWindow)(void*) = nullptr;                       // gtk_widget_get_window
  int (*eventType)(const void*) = nullptr;                      // gdk_event_get_event_type
  void* (*eventWindow)(const void*) = nullptr;                  // gdk_event_get_window
  int (*eventButton)(const void*, unsigned*) = nullptr;         // gdk_event_get_button
  int (*eventCoords)(const void*, double*, double*) = nullptr;  // gdk_event_get_coords

  CaptionCalls() {
    Find(connect, "g_signal_connect_data");
    Find(child, "gtk_bin_get_child");
    Find(widgetWindow, "gtk_widget_get_window");
    Find(eventType, "gdk_event_get_event_type");
    Find(eventWindow, "gdk_event_get_window");
    Find(eventButton, "gdk_event_get_button");
    Find(eventCoords, "gdk_event_get_coords");
  }
  bool Complete() const {
    return connect && child && widgetWindow && eventType && eventWindow && eventButton &&
           eventCoords;
  }

 private:
  template <typename F>
  static void Find(F& f, const char* name) {
    f = reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
  }
};

const CaptionCalls& Toolkit() {
  static const CaptionCalls calls;
  return calls;
}

struct CaptionWatch {
  int captionHeight = 0;
  std::function<void()> call;
};

void FreeCaptionWatch(void* data, void*) {
  delete static_cast<CaptionWatch*>(data);
}

// "event" of the box, emitted before the signal of the event's own kind, to which the mini frame
// answers a press on its caption by starting to move the window: never handled here.
int RunCaptionWatch(void* box, void* event, void* data) {
  constexpr int kDoubleButtonPress = 5;  // GDK_2BUTTON_PRESS
  const CaptionCalls& gtk = Toolkit();
  if (gtk.eventType(event) != kDoubleButtonPress) return 0;
  unsigned button = 0;
  double x = 0, y = 0;
  if (!gtk.eventButton(event, &button) || button != 1 || !gtk.eventCoords(event, &x, &y)) return 0;
  // The box's own window only: a click on a window inside it comes with that window's points.
  if (gtk.eventWindow(event) != gtk.widgetWindow(box)) return 0;
  auto* watch = static_cast<CaptionWatch*>(data);
  if (y >= 0 && y < watch->captionHeight && watch->call) watch->call();
  return 0;
}

}  // namespace

bool OnCaptionDoubleClick(wxWindow* topLevel, int captionHeight, std::function<void()> call) {
  const CaptionCalls& gtk = Toolkit();
  if (!topLevel || !topLevel->GetHandle() || captionHeight <= 0 || !gtk.Complete()) return false;
  void* box = gtk.child(topLevel->GetHandle());
  if (!box) return false;
  auto watch = std::make_unique<CaptionWatch>();
  watch->captionHeight = captionHeight;
  watch->call = std::move(call);
  if (gtk.connect(box, "event", reinterpret_cast<Callback>(&RunCaptionWatch), watch.get(),
                  &FreeCaptionWatch, 0) == 0)
    return false;
  watch.release();  // the connection owns it now
  return true;
}

}  // namespace ui::toolkit
