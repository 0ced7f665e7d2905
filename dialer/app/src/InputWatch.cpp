/*
 * Sorts the toolkit's events into key, button and pointer activity for an InputActivity, and
 * reports the top-level window that a key or button event reached. The object is registered as a
 * global event filter from construction to destruction, so FilterEvent sees events for just that
 * time.
 */
#include "InputWatch.h"

#include <wx/event.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <utility>

#include "dialer/windows/PersonInputEvents.h"

namespace dialer {

CInputWatch::CInputWatch(InputActivity& activity, InputReached reached)
    : activity_(activity), reached_(std::move(reached)) {
  wxEvtHandler::AddFilter(this);
}

CInputWatch::~CInputWatch() {
  wxEvtHandler::RemoveFilter(this);
}

int CInputWatch::FilterEvent(wxEvent& event) {
  const wxEventType type = event.GetEventType();
  const auto now = InputActivity::Clock::now();
  // One key press can raise both of these events, so KeyPressed may run twice for it.
  if (type == wxEVT_KEY_DOWN || type == wxEVT_CHAR_HOOK) {
    activity_.KeyPressed(now);
  } else if (type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN || type == wxEVT_MIDDLE_DOWN ||
             type == wxEVT_LEFT_DCLICK) {
    activity_.ButtonPressed(now);
  } else if (type == wxEVT_MOTION || type == wxEVT_MOUSEWHEEL) {
    activity_.PointerMoved(now);
  }
  if (reached_ && (IsKey(type) || IsButton(type))) {
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    // An event whose source is not a window leaves this null and is not reported.
    if (wxWindow* top = window ? wxGetTopLevelParent(window) : nullptr) reached_(top);
  }
  // Event_Skip lets normal handling go on; the watch observes and consumes nothing.
  return Event_Skip;
}

}  // namespace dialer
