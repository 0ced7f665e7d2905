#include "ui_test/waiting.h"

#include "person_actions.h"
#include "program_idle.h"
#include "ui/testing.h"
#include "ui_test/real_input.h"

#include <wx/app.h>
#include <wx/eventfilter.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <chrono>
#include <memory>
#include <optional>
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

// Runs the event loop until done() answers true or maxMs have passed. It dispatches on the loop
// that is running (a modal dialog's, say) instead of starting one of its own: a dialog ends its
// modal loop only while that loop is the active one, and a click on its close box handled here
// must end it.
bool RunLoopUntil(const std::function<bool()>& done, int maxMs) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  std::unique_ptr<wxGUIEventLoop> own;
  std::optional<wxEventLoopActivator> activate;
  if (!loop) {
    own = std::make_unique<wxGUIEventLoop>();
    activate.emplace(own.get());
    loop = own.get();
  }
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    while (loop->Pending()) loop->Dispatch();
    wxTheApp->ProcessPendingEvents();
    if (done()) break;
    ui::testing::IdleForDestroyedWindows();
    loop->DispatchTimeout(5);
  }
  return true;
}

}  // namespace

// The application object hears the toolkit's idle time first, before its windows.
class ProgramIdleWatch::Filter : public wxEventFilter {
 public:
  Filter() { wxEvtHandler::AddFilter(this); }
  ~Filter() override { wxEvtHandler::RemoveFilter(this); }

  int FilterEvent(wxEvent& event) override {
    if (event.GetEventType() != wxEVT_IDLE || event.GetEventObject() != wxTheApp) return Event_Skip;
    PersonActions& actions = GetPersonActions();
    if (!actions.IdlePending()) return Event_Skip;
    // The input may still wait at the server, or in the toolkit's queue: the loop comes back
    // here once it has handled it.
    if (Display* toolkit = ToolkitDisplay()) XSync(toolkit, False);
    const wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if ((loop && loop->Pending()) || wxTheApp->HasPendingEvents()) return Event_Skip;
    actions.ProgramIdle();
    return Event_Skip;
  }
};

ProgramIdleWatch::ProgramIdleWatch() : m_filter(std::make_unique<Filter>()) {}

ProgramIdleWatch::~ProgramIdleWatch() = default;

void Settle(RealInput& input) {
  input.Flush();
  if (!wxTheApp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return;
  }
  // Idle means: a round trip brought nothing new and the loop had nothing to do, twice in a row
  // a little apart (a click's handler may post more work, a popup maps and paints).
  int quietRounds = 0;
  RunLoopUntil(
      [&] {
        if (Display* toolkit = ToolkitDisplay()) XSync(toolkit, False);
        wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        const bool busy = (loop && loop->Pending()) || wxTheApp->HasPendingEvents();
        quietRounds = busy ? 0 : quietRounds + 1;
        if (!busy) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return quietRounds >= 3;
      },
      3000);
  // A window the input brings up may become active only now, on a loaded machine well after the
  // input was sent: the person's moment runs from here.
  GetPersonActions().InputHandled();
}

bool WaitFor(const std::function<bool()>& done, int maxMs) {
  if (wxTheApp) return RunLoopUntil(done, maxMs);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

WhenReady::WhenReady(std::function<bool()> ready, std::function<void()> act)
    : m_ready(std::move(ready)), m_act(std::move(act)), m_timer(std::make_unique<wxTimer>()) {
  m_timer->Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
    if (m_done || !m_ready()) return;
    m_timer->Stop();
    m_done = true;
    m_act();
  });
  m_timer->Start(50);
}

WhenReady::~WhenReady() {
  m_timer->Stop();
}

}  // namespace ui_test
