// The outer rectangle a top-level window had while it was shown, kept for its placement after it
// is hidden: once the window manager has let go of a hidden window, the toolkit forgets the size
// of its frame and reports an outer rectangle without it.
#pragma once

#include <wx/gdicmn.h>

#include <optional>

class wxTopLevelWindow;

namespace ui::detail {

// The outer rectangle of a shown window, frame included, where the display server has it now.
wxRect ShownOuterRect(wxTopLevelWindow* window);
// Called just before the kit hides a shown top-level window.
void RememberShownRect(wxTopLevelWindow* window);
// The rectangle remembered for a window that is hidden now; none for a shown window.
std::optional<wxRect> ShownRectOf(const wxTopLevelWindow* window);

}  // namespace ui::detail
