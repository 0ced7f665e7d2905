// The rule for the dialer's windows that show by themselves, without a person's click or key: a
// call's contact window, the call-backs window at its refresh, the waiting box while dialing. A
// person may be typing into another program, into another of our windows or into a box of ours
// at that moment, and the keys must stay there. The desktop's own rules keep them there: a
// window mapped without the person's action is not given the keyboard by the window manager,
// and a window the person activates (a click, its title bar, Alt+Tab, a task list) takes their
// keys at once. So:
// - Such a window shows without taking the keyboard, and without being raised over the window
//   in use; while another program is active, it asks for the person's attention instead.
// - While a modal box of ours is open (the person is answering it), it does not show at all: its
//   show waits until the last box is answered, so it can neither cover the box nor take its keys.
// - In its first moment on the screen it takes no click: that click was aimed at what was there
//   before (about a person's reaction time).
// A window the person shows or brings to the front is not held to the rule, nor is one the
// program's start brings up when the person started the program (a call-back due as the person
// starts it): it comes up in front and takes the keyboard, as the program's main window does. A
// start the person did not ask for at that moment (the reminder's, for a call-back) is no such
// start. Windows are told apart by an identity the window code chooses (its toolkit window).
#pragma once

#include <chrono>
#include <map>
#include <vector>

namespace dialer {

class ShowByItselfRule {
 public:
  using Window = const void*;
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kFirstMoment = std::chrono::milliseconds(500);

  // What the desktop is like when a window asks to show by itself.
  struct Desktop {
    bool programActive = false;  // one of the program's windows is the active window
    bool modalOpen = false;      // a modal box of the program is open
    bool alreadyShown = false;   // the window is on the screen already
    // The person started the program and, since, has pressed no key and no button in its windows
    // and has not turned to another program.
    bool programStarting = false;
  };
  struct Show {
    bool now = false;              // show it now, without activating it
    bool askForAttention = false;  // and ask for the person's attention
    bool activate = false;         // show it now in front, with the keyboard (the program's start)
  };

  // The window asks to show by itself.
  Show Request(Window window, const Desktop& desktop, Clock::time_point now);
  // The last modal box is answered: the windows whose show waited, in the order they asked.
  std::vector<Window> ModalBoxesAnswered();
  bool WaitsToShow(Window window) const;

  // Whether a click into the window may reach it.
  bool Click(Window window, Clock::time_point now);
  // The person showed the window or brought it to the front: a click reaches it at once.
  void UsedByPerson(Window window);
  // The window was hidden or destroyed: a show that waited is off.
  void Gone(Window window);

 private:
  std::vector<Window> waiting_;
  std::map<Window, Clock::time_point> shownAt_;  // in its first moment since then
};

}  // namespace dialer
