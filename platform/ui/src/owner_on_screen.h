// Owned top-level windows and owners that are shown but not on the screen yet. The toolkit puts
// off a window's first show until the window manager has told the size of its frame, where the
// window was given a size of its own (a main window at the place and size kept from the last
// run). A window manager keeps an owned window above its owner only when it knew the owner as it
// put the owned window on the screen; otherwise the owner, coming later, stays above it for good.
#pragma once

class wxTopLevelWindow;
class wxWindow;

namespace ui::detail {

// The owner of the top-level window while the owner is shown but not on the screen yet, else
// null.
wxWindow* OwnerNotOnScreenYet(wxTopLevelWindow* window);

// Runs the toolkit's events until the owner of the top-level window is on the screen, at once
// when it is already (or there is none). For a modal window about to be shown: its show cannot
// be put off as a modeless window's is, since its caller waits for the answer.
void WaitForOwnerOnScreen(wxTopLevelWindow* window);

}  // namespace ui::detail
