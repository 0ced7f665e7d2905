// The window side of the rule in shown_by_itself.h: every window of the dialer that shows without
// a person's click or key shows through ShowByItself. User-interface thread only.
#pragma once

class CWnd;

namespace dialer {

// Starts watching the person's keys and clicks in the program's windows and the program's
// activation: until the first key or click, or until another program becomes the active one, the
// program is starting. Called as the program's main window is made.
void WatchThePersonFromStart();
// Shows the window by itself: without activating it, asking for attention while another
// program is active, and only once no modal box of ours is open. It takes no keys until the
// person clicks into it.
void ShowByItself(CWnd& window);
// The person shows the window or brings it to the front: it takes keys as any window does.
void ShownForPerson(CWnd& window);
// A show that waits for a modal box is called off (the window is no longer wanted on the screen).
void CancelShowByItself(CWnd& window);
// The window's show waits for a modal box to be answered.
bool WaitsToShowByItself(const CWnd& window);

}  // namespace dialer
