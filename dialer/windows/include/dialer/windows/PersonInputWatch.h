// The program's one watch of the person's input in its windows: the keys, clicks and pointer
// moves in its top-level windows, heard by listeners (the contact windows' tiling waits while the
// person's hands are at work), and whether the program is still starting for the person, which
// the rule for windows shown by themselves (ShowByItself.h) asks. User-interface thread only.
#pragma once

#include <functional>
#include <memory>

class wxWindow;

namespace dialer {

// Starts watching the person's keys and clicks in the program's windows and the program's
// activation afresh. Called as the program's main window is made: what the person did in the
// windows of an earlier main window of the process is no part of this start. Started by the
// person, the program is starting until the person's first key or click, or until another
// program becomes the active one; a start the person did not ask for at that moment
// (`startedByPerson` false: the reminder started it for a call-back) is not.
void WatchThePersonFromStart(bool startedByPerson = true);
// The person started the program and, since, has pressed no key and no button in its windows and
// has not turned to another program.
bool ProgramStartingForPerson();
// One of the program's shown top-level windows is the active window.
bool ProgramIsActive();

// Whether a click into a top-level window reaches it: the rule for windows shown by themselves
// keeps a click in a window's first moment on the screen from it. A click kept is none of the
// person's input there. The program has one gate; without it every click reaches its window.
void SetClickGate(std::function<bool(wxWindow* topLevel)> reaches);

// The person's input in one of the program's top-level windows: a key or a mouse button pressed,
// or the pointer moved.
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
