// The window side of the rule in shown_by_itself.h: every window of the dialer that shows without
// a person's click or key shows through ShowByItself. Here too is the program's one watch of the
// person's input in its windows, which the rule and the contact windows' tiling share.
// User-interface thread only.
#pragma once

#include <functional>
#include <memory>

class CWnd;
class wxWindow;

namespace dialer {

// Starts watching the person's keys and clicks in the program's windows and the program's
// activation. Called as the program's main window is made. Started by the person, the program
// is starting until the person's first key or click, or until another program becomes the active
// one; a start the person did not ask for at that moment (`startedByPerson` false: the reminder
// started it for a call-back) is not.
void WatchThePersonFromStart(bool startedByPerson = true);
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

// The person's input in one of the program's top-level windows: a key or a mouse button pressed,
// or the pointer moved. A click the rule keeps from a window is none of the person's input there.
struct PersonInput {
  enum class Kind { Key, Button, Pointer };
  Kind kind;
  wxWindow* topLevel;
};
// Hears the person's input from its making until it goes.
class PersonInputListener {
 public:
  virtual ~PersonInputListener() = default;
};
[[nodiscard]] std::unique_ptr<PersonInputListener> ListenToPersonInput(
    std::function<void(const PersonInput&)> heard);

}  // namespace dialer
