// Which toolkit events are a person's key or mouse button, for the watches that tell a person's
// own input from the program's. User-interface code only.
#pragma once

#include <wx/event.h>

namespace dialer {

inline bool IsKey(wxEventType type) {
  return type == wxEVT_KEY_DOWN || type == wxEVT_KEY_UP || type == wxEVT_CHAR ||
         type == wxEVT_CHAR_HOOK;
}

inline bool IsButton(wxEventType type) {
  return type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_UP || type == wxEVT_LEFT_DCLICK ||
         type == wxEVT_RIGHT_DOWN || type == wxEVT_RIGHT_UP || type == wxEVT_RIGHT_DCLICK ||
         type == wxEVT_MIDDLE_DOWN || type == wxEVT_MIDDLE_UP || type == wxEVT_MIDDLE_DCLICK;
}

}  // namespace dialer
