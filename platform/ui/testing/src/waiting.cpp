#include "ui_test/waiting.h"

#include "ui/testing.h"
#include "ui_test/real_input.h"

#include <wx/app.h>
#include <wx/evtloop.h>

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <chrono>
#include <thread>

namespace ui_test {

namespace {

// The toolkit's own connection to the X server. A round trip on it puts every event the server
// has queued for this program into the toolkit's queue, where the event loop sees it.
Display* ToolkitDisplay() {
  using DefaultDisplay = void* (*)();
  using XDisplayOf = Display* (*)(void*);
  static const auto defaultDisplay =
      reinterpret_cast<DefaultDisplay>(dlsym(RTLD_DEFAULT, "gdk_display_get_default"));
  static const auto xDisplayOf =
      reinterpret_cast<XDisplayOf>(dlsym(RTLD_DEFAULT, "gdk_x11_display_get_xdisplay"));
  void* display = defaultDisplay ? defaultDisplay() : nullptr;
  return display && xDisplayOf ? xDisplayOf(display) : nullptr;
}

}  // namespace

void Settle(RealInput& input) {
  input.Flush();
  if (!wxTheApp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return;
  }
  // Idle means: a round trip brought nothing new and the loop had nothing to do, twice in a row
  // a little apart (a click's handler may post more work, a popup maps and paints).
  int quietRounds = 0;
  ui::testing::RunUntil(
      [&] {
        if (Display* toolkit = ToolkitDisplay()) XSync(toolkit, False);
        wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        const bool busy = (loop && loop->Pending()) || wxTheApp->HasPendingEvents();
        quietRounds = busy ? 0 : quietRounds + 1;
        if (!busy) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return quietRounds >= 3;
      },
      3000);
}

bool WaitFor(const std::function<bool()>& done, int maxMs) {
  if (wxTheApp) return ui::testing::RunUntil(done, maxMs);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace ui_test
