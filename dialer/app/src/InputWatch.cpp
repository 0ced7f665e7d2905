#include "InputWatch.h"

#include <wx/event.h>
#include <wx/textentry.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <utility>

#include "ui/wnd.h"

namespace dialer {

namespace {

bool IsKey(wxEventType type) {
  return type == wxEVT_KEY_DOWN || type == wxEVT_KEY_UP || type == wxEVT_CHAR ||
         type == wxEVT_CHAR_HOOK;
}

bool IsButton(wxEventType type) {
  return type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_UP || type == wxEVT_LEFT_DCLICK ||
         type == wxEVT_RIGHT_DOWN || type == wxEVT_RIGHT_UP || type == wxEVT_RIGHT_DCLICK ||
         type == wxEVT_MIDDLE_DOWN || type == wxEVT_MIDDLE_UP || type == wxEVT_MIDDLE_DCLICK;
}

}  // namespace

CInputWatch::CInputWatch(InputActivity& activity, TakesInput takesInput)
    : activity_(activity), takesInput_(std::move(takesInput)) {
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
  if (takesInput_ && (IsKey(type) || IsButton(type))) {
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (wxWindow* top = window ? wxGetTopLevelParent(window) : nullptr) {
      if (!takesInput_(top)) return Event_Processed;
    }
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

bool CInputWatch::ProgramIsActive() {
  for (wxWindow* window : wxTopLevelWindows) {
    auto* top = dynamic_cast<wxTopLevelWindow*>(window);
    if (top && top->IsShown() && top->IsActive()) return true;
  }
  return false;
}

}  // namespace dialer
