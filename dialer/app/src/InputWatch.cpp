#include "InputWatch.h"

#include <wx/event.h>
#include <wx/textentry.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include "ui/wnd.h"

namespace dialer {

CInputWatch::CInputWatch(InputActivity& activity) : activity_(activity) {
  wxEvtHandler::AddFilter(this);
}

CInputWatch::~CInputWatch() {
  wxEvtHandler::RemoveFilter(this);
}

int CInputWatch::FilterEvent(wxEvent& event) {
  const wxEventType type = event.GetEventType();
  const auto now = InputActivity::Clock::now();
  if (type == wxEVT_KEY_DOWN || type == wxEVT_CHAR_HOOK) {
    activity_.KeyPressed(now);
  } else if (type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN || type == wxEVT_MIDDLE_DOWN ||
             type == wxEVT_LEFT_DCLICK) {
    activity_.ButtonPressed(now);
  } else if (type == wxEVT_MOTION || type == wxEVT_MOUSEWHEEL) {
    activity_.PointerMoved(now);
  }
  return Event_Skip;
}

bool CInputWatch::FocusInTextOutside(const CWnd* window) {
  wxWindow* focus = wxWindow::FindFocus();
  if (!focus) return false;
  if (window && wxGetTopLevelParent(focus) == window->GetWx()) return false;
  const auto* text = dynamic_cast<const wxTextEntryBase*>(focus);
  return text && text->IsEditable();
}

}  // namespace dialer
