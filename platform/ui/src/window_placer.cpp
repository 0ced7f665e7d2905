#include "window_placer.h"

#include "frame_reports.h"
#include "toolkit_calls.h"

#include <wx/timer.h>
#include <wx/toplevel.h>

#include <functional>
#include <memory>
#include <unordered_map>

namespace ui::detail {

wxSize KnownFrameOf(const wxTopLevelWindow* window) {
  const auto& frame = window->m_decorSize;
  return wxSize(frame.left + frame.right, frame.top + frame.bottom);
}

wxRect ShownOuterRect(wxTopLevelWindow* window) {
  wxRect r = window->GetScreenRect();
  // wx keeps the place of the window manager's last report, less the frame it knew then, and
  // that report can come before the frame is known: the place is asked of the display server.
  const wxSize frame = KnownFrameOf(window);
  int x = 0, y = 0;
  if (frame != wxSize() && ui::toolkit::IsMapped(window) && ui::toolkit::InsideOrigin(window, x, y))
    r.SetPosition(wxPoint(x - window->m_decorSize.left, y - window->m_decorSize.top));
  return r;
}

namespace {

bool FrameKnown(const wxTopLevelWindow* window) {
  return KnownFrameOf(window) != wxSize();
}

// Only a window the window manager has framed on the screen tells its outer rectangle: before,
// the toolkit holds where it asked the window to go and the frame of another window of its kind;
// after it is hidden, a rectangle without the frame.
bool FramedOnScreen(wxTopLevelWindow* window) {
  return ui::toolkit::IsOnScreen(window) && FrameKnown(window);
}

class CallTimer : public wxTimer {
 public:
  explicit CallTimer(std::function<void()> call) : m_call(std::move(call)) {}
  void Notify() override { m_call(); }

 private:
  std::function<void()> m_call;
};

class WindowPlacer;
// Each placer goes with its window. Those of windows still there when the program ends are left
// as they are: their windows, and the toolkit, may be gone before the program's statics.
std::unordered_map<const wxTopLevelWindow*, std::unique_ptr<WindowPlacer>>& Placers() {
  static auto& placers =
      *new std::unordered_map<const wxTopLevelWindow*, std::unique_ptr<WindowPlacer>>;
  return placers;
}

WindowPlacer* PlacerOf(const wxTopLevelWindow* window) {
  const auto found = Placers().find(window);
  return found == Placers().end() ? nullptr : found->second.get();
}

class WindowPlacer {
 public:
  explicit WindowPlacer(wxTopLevelWindow* window)
      : m_window(window), m_frameReports(FrameReports::Follow(window)) {}
  ~WindowPlacer() { EndSizeStep(); }
  WindowPlacer(const WindowPlacer&) = delete;
  WindowPlacer& operator=(const WindowPlacer&) = delete;

  RememberedPlacement Memory() const {
    RememberedPlacement memory = m_memory;
    // The window's rectangle at the display server's last report of it in its normal state: the
    // program may have taken no move or resize event for it (several reports taken at once, the
    // window laid out once, at the last of them).
    if (const std::optional<wxRect> reported = NormalReported()) memory.normal = reported;
    return memory;
  }

  // At each move and resize of the window.
  void Remember() {
    if (!m_window->IsShown() || !FramedOnScreen(m_window)) return;
    m_memory.maximized = m_window->IsMaximized();
    if (const std::optional<wxRect> reported = NormalReported()) {
      m_memory.normal = reported;
      return;
    }
    // The window manager reports the new state before the rectangle that goes with it.
    if (m_window->IsMaximized() || m_window->IsIconized()) return;
    m_memory.normal = ShownOuterRect(m_window);
  }

  void Apply(const wxRect& wanted, PlacedState state) {
    m_memory.normal = wanted;
    if (m_frameReports) m_frameReports->Forget();
    EndSizeStep();
    EndMaximizeWatch();
    // A window not on its way to the screen takes its normal rectangle and its state together:
    // the window manager keeps that rectangle for the window it maps maximised or minimised.
    if (!ui::toolkit::IsMapped(m_window) || state == PlacedState::Minimized) {
      m_window->SetSize(wanted);
      if (state == PlacedState::Maximized)
        m_window->Maximize(true);
      else if (state == PlacedState::Minimized)
        m_window->Iconize(true);
      else
        StartSizeStep(SizeStep::KeepOuterRect, wanted);
      return;
    }
    // On the screen, or on its way there: the window goes to its normal rectangle as a normal
    // window, and a maximised one is maximised from there.
    if (state == PlacedState::Maximized) {
      if (ui::toolkit::IsOnScreen(m_window) && m_window->GetSize() == wanted.GetSize() &&
          m_window->GetPosition() == wanted.GetPosition())
        m_window->Maximize(true);
      else
        MaximizeAtNormalSize(wanted.GetSize());
    }
    if (!FrameKnown(m_window)) {
      // The toolkit does not hand a place given now on to the window manager: given again once
      // the window is on the screen.
      m_window->Move(wanted.GetPosition());
      ui::toolkit::PlaceWhenMapped(m_window, wanted.x, wanted.y);
      StartSizeStep(SizeStep::SizeWhenFramed, wanted);
      return;
    }
    m_window->SetSize(wanted);
    // A window the toolkit is showing now: the place is given again once it is on the screen.
    ui::toolkit::PlaceWhenMapped(m_window, wanted.x, wanted.y);
    StartSizeStep(SizeStep::KeepOuterRect, wanted);
  }

 private:
  std::optional<wxRect> NormalReported() const {
    return m_frameReports ? m_frameReports->NormalRect() : std::nullopt;
  }

  // The size a placement still has to give, at a size event once the frame is known.
  enum class SizeStep {
    None,
    // A window placed before it is on the screen: wx sets its outer size from the inside one
    // and the frame it knows, and when the window manager then frames the window with another
    // frame, wx keeps the inside and moves the outer edge by the difference, so the window would
    // come back larger at each opening. The wanted rectangle is put back once, when that
    // happens; a change of the inside area (a person's resize, a maximise) ends the step at
    // once. Until the frame is known, the inside wx reports means nothing.
    KeepOuterRect,
    // A window placed while the toolkit puts it on the screen, before wx knows its frame (when
    // it shows it): a size given then would ask for an inside as large as the whole window, and
    // a size given again once the frame is known can be lost while the first request is still
    // on its way. So the size is given once, when the frame is known.
    SizeWhenFramed,
  };

  void StartSizeStep(SizeStep step, const wxRect& wanted) {
    m_sizeStep = step;
    m_wanted = wanted;
    m_inside = m_window->GetClientSize();
    m_window->Bind(wxEVT_SIZE, &WindowPlacer::OnSizeStep, this);
  }

  void EndSizeStep() {
    if (m_sizeStep == SizeStep::None) return;
    m_sizeStep = SizeStep::None;
    m_window->Unbind(wxEVT_SIZE, &WindowPlacer::OnSizeStep, this);
  }

  void OnSizeStep(wxSizeEvent& event) {
    event.Skip();
    if (!FrameKnown(m_window)) return;
    if (m_sizeStep == SizeStep::KeepOuterRect) {
      if (m_window->GetClientSize() != m_inside) return EndSizeStep();
      if (m_window->GetSize() == m_wanted.GetSize()) return;
      EndSizeStep();
      m_window->SetSize(m_wanted);
    } else if (m_sizeStep == SizeStep::SizeWhenFramed) {
      EndSizeStep();
      // Not from within the size event: the toolkit is laying the window out.
      wxTopLevelWindow* window = m_window;
      const wxSize wanted = m_wanted.GetSize();
      m_window->CallAfter([window, wanted] { window->SetSize(wanted); });
    }
  }

  // A window given a maximised placement as it is put on the screen, or while it is there: the
  // window manager brings a window back, when it is un-maximised, to the rectangle it had as it
  // was maximised, and a size asked for just before a maximise can reach the window manager
  // after it. So the window is maximised once the display server reports it framed at its
  // normal size (wx reports the size it asked for at once, and no size event when the server's
  // report agrees). The watch ends there, when the window is maximised otherwise, or, when the
  // window, framed on the screen, has had no report of that size for kGiveUpMs (a size it
  // cannot take, below its smallest), with a maximise from where it is.
  static constexpr int kGiveUpMs = 3000;

  void MaximizeAtNormalSize(const wxSize& normal) {
    m_maximizeAt = normal;
    const unsigned watch = ++m_maximizeWatch;  // a later placement's watch replaces this one
    wxTopLevelWindow* window = m_window;
    const bool watched = ui::toolkit::UntilConfigured(window, [window, watch] {
      WindowPlacer* placer = PlacerOf(window);
      return !placer || placer->OnConfigured(watch);
    });
    if (!watched) {
      EndMaximizeWatch();
      m_window->Maximize(true);
      return;
    }
    StartGiveUpTimer();
  }

  // At each report of the display server on the window while the watch lasts; true ends it.
  bool OnConfigured(unsigned watch) {
    if (watch != m_maximizeWatch || !m_maximizeAt) return true;
    if (m_window->IsMaximized()) {
      EndMaximizeWatch();
      return true;
    }
    StartGiveUpTimer();
    if (!FramedOnScreen(m_window)) return false;
    int width = 0, height = 0;
    if (!ui::toolkit::InsideSize(m_window, width, height) ||
        wxSize(width, height) + KnownFrameOf(m_window) != *m_maximizeAt)
      return false;
    MaximizeSoon();
    return true;
  }

  void StartGiveUpTimer() {
    if (!m_giveUp) m_giveUp = std::make_unique<CallTimer>([this] { GiveUp(); });
    m_giveUp->StartOnce(kGiveUpMs);
  }

  void GiveUp() {
    if (!m_maximizeAt) return;
    if (m_window->IsMaximized()) return EndMaximizeWatch();
    // Still on its way to the screen: the next report starts the time again.
    if (!FramedOnScreen(m_window)) return;
    MaximizeSoon();
  }

  void MaximizeSoon() {
    EndMaximizeWatch();
    // Not from within the report: the toolkit is laying the window out.
    wxTopLevelWindow* window = m_window;
    m_window->CallAfter([window] { window->Maximize(true); });
  }

  void EndMaximizeWatch() {
    m_maximizeAt.reset();
    if (m_giveUp) m_giveUp->Stop();
  }

  wxTopLevelWindow* m_window;
  std::unique_ptr<FrameReports> m_frameReports;  // none away from an X server
  RememberedPlacement m_memory;
  SizeStep m_sizeStep = SizeStep::None;
  wxRect m_wanted;                     // the rectangle of the size step
  wxSize m_inside;                     // the inside when the size step began
  std::optional<wxSize> m_maximizeAt;  // the outer size the maximise waits for
  unsigned m_maximizeWatch = 0;
  std::unique_ptr<CallTimer> m_giveUp;
};

}  // namespace

void WatchPlacement(wxTopLevelWindow* window) {
  if (!window || PlacerOf(window)) return;
  Placers()[window] = std::make_unique<WindowPlacer>(window);
  ui::toolkit::IgnoreSizeReportsBeforeFirstShow(window);
  auto remember = [window](wxEvent& event) {
    event.Skip();
    if (event.GetEventObject() != window) return;
    if (WindowPlacer* placer = PlacerOf(window)) placer->Remember();
  };
  window->Bind(wxEVT_SIZE, [remember](wxSizeEvent& event) { remember(event); });
  window->Bind(wxEVT_MOVE, [remember](wxMoveEvent& event) { remember(event); });
  window->Bind(wxEVT_MAXIMIZE, [remember](wxMaximizeEvent& event) { remember(event); });
  window->Bind(wxEVT_DESTROY, [window](wxWindowDestroyEvent& event) {
    event.Skip();
    if (event.GetEventObject() == window) Placers().erase(window);
  });
}

void RememberNormalRect(wxTopLevelWindow* window) {
  if (WindowPlacer* placer = PlacerOf(window)) placer->Remember();
}

void ApplyPlacement(wxTopLevelWindow* window, const wxRect& normal, PlacedState state) {
  if (!window) return;
  WatchPlacement(window);
  PlacerOf(window)->Apply(normal, state);
}

void PlaceAgainWhenMapped(wxTopLevelWindow* window) {
  if (!window) return;
  const wxPoint place = window->GetPosition();
  ui::toolkit::PlaceWhenMapped(window, place.x, place.y);
}

RememberedPlacement PlacementOf(const wxTopLevelWindow* window) {
  const WindowPlacer* placer = PlacerOf(window);
  return placer ? placer->Memory() : RememberedPlacement{};
}

}  // namespace ui::detail
