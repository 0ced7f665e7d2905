// Where each top-level window is, and where the program puts it. The kit gives every top-level
// window it binds one placer, which goes with the window. It
//  - keeps the window's normal rectangle (neither maximised nor minimised), frame included, as
//    the window moves and is resized on the screen, from the display server's reports on the
//    window's frame in their order (FrameReports), where the toolkit's own events can come too
//    late or not at all. A window's placement (GetWindowPlacement)
//    reads it while the window is maximised, minimised or hidden, when the toolkit no longer
//    knows that rectangle: once the window manager has let go of a hidden window, the toolkit
//    forgets the size of its frame and reports an outer rectangle without it, at the inside's
//    place;
//  - keeps the toolkit from taking a size the window manager reports before the window's first
//    show (ui::toolkit::IgnoreSizeReportsBeforeFirstShow);
//  - applies a placement the program gives (SetWindowPlacement) at once where it can, and what
//    cannot be done yet once the window manager has framed the window: the place again once the
//    window is on the screen, the outer size once the frame is known, and the maximise once the
//    window is framed at its normal size.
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

// Gives the window its placer; the kit calls it for each top-level window it binds.
void WatchPlacement(wxTopLevelWindow* window);
// Takes the window's rectangle now, as a move or resize would (the kit calls it before it hides
// a window itself).
void RememberNormalRect(wxTopLevelWindow* window);

enum class PlacedState { Normal, Maximized, Minimized };
// Puts the window at `normal` (outer rectangle, frame included) in the state: the window is
// there whenever it is in its normal state, and a maximised window is maximised from there, so
// that un-maximising brings it back. It replaces what is still to be done of an earlier one.
void ApplyPlacement(wxTopLevelWindow* window, const wxRect& normal, PlacedState state);
// A place the program's code gave a window before its first show (a dialog opened at its saved
// place): the toolkit does not pass it on to the window manager, which places the window
// itself, so it is given again once the window is on the screen.
void PlaceAgainWhenMapped(wxTopLevelWindow* window);

struct RememberedPlacement {
  std::optional<wxRect> normal;  // none until the window was on the screen or given one
  bool maximized = false;        // the last the window was on the screen
};
RememberedPlacement PlacementOf(const wxTopLevelWindow* window);

}  // namespace ui::detail
