// The window side of the rule in show_by_itself_rule.h: every window of the dialer that shows
// without a person's click or key shows through ShowByItself. Whether the program is still
// starting for the person comes from the program's watch of the person's input
// (PersonInputWatch.h). User-interface thread only.
#pragma once

class CWnd;

namespace dialer {

// Shows the window by itself: without activating it, asking for attention while another
// program is active, and only once no modal box of ours is open. A click in its first moment on
// the screen does not reach it.
void ShowByItself(CWnd& window);
// The person shows the window or brings it to the front: a click reaches it at once.
void ShownForPerson(CWnd& window);
// A show that waits for a modal box is called off (the window is no longer wanted on the screen).
void CancelShowByItself(CWnd& window);
// The window's show waits for a modal box to be answered.
bool WaitsToShowByItself(const CWnd& window);

}  // namespace dialer
