#include "placement_memory.h"

#include "toolkit_calls.h"

#include <wx/toplevel.h>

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

std::unordered_map<const wxTopLevelWindow*, RememberedPlacement>& Memory() {
  static std::unordered_map<const wxTopLevelWindow*, RememberedPlacement> memory;
  return memory;
}

// Only a window the window manager has framed on the screen tells its outer rectangle: before,
// the toolkit holds where it asked the window to go and the frame of another window of its kind;
// after it is hidden, a rectangle without the frame.
void Take(wxTopLevelWindow* window) {
  if (!window->IsShown() || !ui::toolkit::IsOnScreen(window) || KnownFrameOf(window) == wxSize())
    return;
  RememberedPlacement& memory = Memory()[window];
  memory.maximized = window->IsMaximized();
  // The window manager reports the new state before the rectangle that goes with it.
  if (window->IsMaximized() || window->IsIconized()) return;
  memory.normal = ShownOuterRect(window);
}

}  // namespace

void WatchPlacement(wxTopLevelWindow* window) {
  if (!window) return;
  Memory().try_emplace(window);
  window->Bind(wxEVT_SIZE, [window](wxSizeEvent& event) {
    event.Skip();
    if (event.GetEventObject() == window) Take(window);
  });
  window->Bind(wxEVT_MOVE, [window](wxMoveEvent& event) {
    event.Skip();
    if (event.GetEventObject() == window) Take(window);
  });
  window->Bind(wxEVT_MAXIMIZE, [window](wxMaximizeEvent& event) {
    event.Skip();
    if (event.GetEventObject() == window) Take(window);
  });
  window->Bind(wxEVT_DESTROY, [window](wxWindowDestroyEvent& event) {
    event.Skip();
    if (event.GetEventObject() == window) Memory().erase(window);
  });
}

void RememberNormalRect(wxTopLevelWindow* window) {
  if (window && Memory().count(window)) Take(window);
}

void SetNormalRect(wxTopLevelWindow* window, const wxRect& rect) {
  if (window && Memory().count(window)) Memory()[window].normal = rect;
}

RememberedPlacement PlacementOf(const wxTopLevelWindow* window) {
  const auto found = Memory().find(window);
  return found == Memory().end() ? RememberedPlacement{} : found->second;
}

}  // namespace ui::detail
