// The kit's memory of where each top-level window is in its normal state (neither maximised nor
// minimised): its outer rectangle, frame included, kept as the window moves and is resized on the
// screen. A window's placement (GetWindowPlacement) reads it while the window is maximised,
// minimised or hidden, when the toolkit no longer knows that rectangle: once the window manager
// has let go of a hidden window, the toolkit forgets the size of its frame and reports an outer
// rectangle without it, at the inside's place.
#pragma once

#include <wx/gdicmn.h>

#include <optional>

class wxTopLevelWindow;

namespace ui::detail {

// The size of the window manager's frame as wx knows it; none until the window manager has told
// it for this window. wx starts each window with the frame of the last window of its kind, but
// once such a window is hidden, the window manager reports no frame for it and wx takes that for
// its kind: every later window of that kind starts without one.
wxSize KnownFrameOf(const wxTopLevelWindow* window);
// The outer rectangle of a shown window, frame included, where the display server has it now.
wxRect ShownOuterRect(wxTopLevelWindow* window);

// Starts keeping the window's normal rectangle; the kit calls it for each top-level window it
// binds. The memory goes with the window.
void WatchPlacement(wxTopLevelWindow* window);
// Takes the window's rectangle now, as a move or resize would (the kit calls it before it hides
// a window itself).
void RememberNormalRect(wxTopLevelWindow* window);
// A normal rectangle the program gives the window (a placement restored): the window is put
// there whenever it is in its normal state.
void SetNormalRect(wxTopLevelWindow* window, const wxRect& rect);

struct RememberedPlacement {
  std::optional<wxRect> normal;  // none until the window was on the screen or given one
  bool maximized = false;        // the last the window was on the screen
};
RememberedPlacement PlacementOf(const wxTopLevelWindow* window);

}  // namespace ui::detail
