// What the activation check asks of a person's input: on which window the person last clicked
// or typed, and when; whether the program has just started. RealInput reports each click and key
// here, the check asks whether a window that became active did so at the person's word.
// Display-free, shared by every RealInput of the test program.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ui_test/activation_check.h"

namespace ui_test {

// The decision itself. A window of the program may become the active one in the moment after the
// person's click on it or key typed into it, or after a click or command key on a window that
// owns it (the dialog the click opened), or after a chord, a function key or a click on a menu in
// a window that it owns (the frame whose menu Alt and a letter in its floating bar opens; a plain
// click into the owned window does not count) or, for a window without an owner that came on the
// screen after it, in the program's window that had the keyboard (a new top-level window a command
// opened); in the moment after the person's answer closed a dialog of the program, the first window
// that came on the screen after the answer (the window the program opens on it); once at the
// program's start (its first window to come on the screen after the start, when it becomes active
// as it comes, and the windows that one owns in the moment after it); and when the keyboard is
// handed on because the window that had it went away in the moment before: the person closed it
// (the window manager hands it to a window of its choosing, the program only back to the window
// the closed one came over), the window was another program's, or the keyboard goes back to the
// window the one that went came up over. On an idle desktop (no window had the keyboard since the
// check began, or the one that had it went a while ago) only the person's input and the program's
// start bring a window up. A window that was already on the screen when the person acted did not
// come at their word: the check cannot tell a window the program shows by itself just after the
// person's input from one the input asked for, but it tells one shown (or asked for) before.
class ActivationRule {
 public:
  using Clock = std::chrono::steady_clock;
  using Window = std::uint32_t;  // an X window; 0 is none
  static constexpr Clock::duration kMoment = ActivationCheck::kMoment;
  static constexpr Clock::duration kProgramStart = ActivationCheck::kProgramStart;

  // What a person's input on a window can make active.
  enum class Reach {
    // Text typed into a field keeps the window it went to, and opens no other: a window the
    // window owns that comes up meanwhile came up by itself.
    Window,
    // A click or a dialog's key (Return, Escape, space on a button, Tab) may also open a window
    // the window owns, or close the window.
    WindowAndOwned,
    // A chord or a function key (Alt and a menu's letter, F10, a shortcut), or a click on a menu
    // shown over the window, may also reach the window that owns it, whose menus and shortcuts
    // answer it.
    WindowOwnedAndOwners,
    // A key the window manager takes (Alt+Tab), or the test acting in the person's place
    // without naming a window: any window.
    AnyWindow,
  };

  // The person clicked or typed on `on` (for AnyWindow, on no window in particular). A click on
  // the bare desktop is no input on a window and is not reported.
  void PersonActed(Clock::time_point at, Window on, Reach reach);
  // The program has handled the input sent so far (Settle found it idle): on a loaded machine
  // that can be well after the input, and the windows it brings up come after that.
  void InputHandled(Clock::time_point at);
  // The program's event loop had nothing left to do for the first time since the input: the
  // window the input opens has been built (a file chooser takes seconds on a loaded machine),
  // also where the test's code could not wait for that (a click on a menu's item, whose command
  // runs once the menu's loop has ended). Counts once per input, as InputHandled does.
  void ProgramIdle(Clock::time_point at);
  bool IdlePending() const;
  // A window of the program that had the keyboard left the screen: when it is a dialog (a window
  // with an owner) and the person's click or command key on it came in the moment before, that
  // was their answer to it, which counts for the next window that comes.
  void WindowGone(Window window, bool dialog, Clock::time_point at);
  // Whether the person clicked the window or pressed a command key in it in the moment before.
  bool Commanded(Window window, Clock::time_point at) const;
  void ProgramStarts(Clock::time_point at) { startAt_ = at; }

  // A window of the program became the active one.
  struct Activation {
    Window window = 0;
    std::vector<Window> owners;  // its WM_TRANSIENT_FOR chain, nearest first
    // The window that had the keyboard before (the last active one), 0 when none had it since
    // the check began, and whether it is one of the program's, as it was while it was active;
    // the window that had the keyboard when that one came up over it (not counting its own
    // dialogs, which give the keyboard back to it).
    Window before = 0;
    bool beforeOurs = false;
    bool beforeIsItsOwn = false;  // `before` is a window this one owns
    Window cameFrom = 0;
    // When `before` was seen off the screen (unmapped or destroyed) after it had the keyboard;
    // empty while it stayed there.
    std::optional<Clock::time_point> beforeGoneAt;
    // When the window last came on the screen (the window manager took it in); empty when it
    // was there before the check began.
    std::optional<Clock::time_point> shownAt;
  };
  // Whether it did so at the person's word. The program's start counts for one activation, and
  // for the windows that one owns in the moment after (which the start brings up with it).
  bool AtPersonsWord(Clock::time_point at, const Activation& activation);

  // How long before `at` the person's last input that counts for `activation` was (on the
  // window or, with a click or command key, on an owner of it); empty when there was none.
  std::optional<Clock::duration> SinceInputFor(Clock::time_point at,
                                               const Activation& activation) const;

 private:
  struct Input {
    Clock::time_point at;      // the moment counts from here: the input, or when it was handled
    Clock::time_point sentAt;  // the input itself
    bool seen = false;
    bool handledPending = false;
    bool idlePending = false;
  };
  // The input on the window that reaches at least as far as `needed`, in the moment before `at`.
  bool Recent(Clock::time_point at, Window on, Reach needed) const;
  // The latest such input sent by `notAfter`, null when there was none.
  const Input* LatestOf(Window on, Reach needed, Clock::time_point notAfter) const;
  // Counts the input (a click or command) for another window too.
  void Carry(Window to, const Input& input);
  std::optional<Clock::time_point> LastFor(const Activation& activation) const;

  // The latest input of each reach per window; AnyWindow under window 0.
  std::map<Window, std::array<Input, 4>> inputs_;
  // The person's click or key that closed a dialog of the program, and when the dialog went,
  // until a window that came after it used it.
  struct Answer {
    Window in;
    Clock::time_point sentAt;
    Clock::time_point goneAt;
  };
  std::optional<Answer> answer_;
  // The program's start, until a window that came on the screen after it becomes active.
  std::optional<Clock::time_point> startAt_;
  struct Start {
    Window window;  // the program's first window to become active
    Clock::time_point at;
  };
  std::optional<Start> started_;
};

// The test program's one record of the person's input, guarded for the check's thread. It
// records only while a check watches: other tests pay nothing for it. It keeps a description of
// the last input ("a click on "Contact"") for a failure's message.
class PersonActions {
 public:
  using Clock = ActivationRule::Clock;
  void SetWatching(bool on);
  bool Watching() const;
  void PersonActed(ActivationRule::Window on, ActivationRule::Reach reach,
                   const std::string& description);
  void InputHandled();
  void ProgramIdle();
  bool IdlePending() const;
  void WindowGone(ActivationRule::Window window, bool dialog);
  bool Commanded(ActivationRule::Window window) const;
  void ProgramStarts();
  bool AtPersonsWord(Clock::time_point at, const ActivationRule::Activation& activation);
  // For a failure's message: the input that counts for the activation, and the last input.
  std::string Explain(Clock::time_point at, const ActivationRule::Activation& activation) const;

 private:
  mutable std::mutex mutex_;
  bool watching_ = false;
  ActivationRule rule_;
  std::string lastDescription_;
  std::optional<Clock::time_point> lastAt_;
};
PersonActions& GetPersonActions();

}  // namespace ui_test
