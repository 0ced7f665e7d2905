// When a window of the program that became active counts as activated at the person's word: the
// moment after a click or key on it (or after the program was done with them), after a click or
// command key on a window that owns it, after a chord (not a click) in a window it owns or, for a
// window without an owner that came on the screen after it, in the window that had the keyboard;
// after the person's answer closed a dialog, for the one window the program opens on it; once at
// the program's start, for its first window; and when the keyboard is handed on because the window
// that had it went away (by the program before it went: only to the window it came over); on an
// idle desktop (no window had the keyboard) only at the person's word or the program's start. A
// window that was on the screen before any of these did not come at its word.
#include "person_actions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

using ui_test::ActivationRule;
using Clock = ActivationRule::Clock;
using Reach = ActivationRule::Reach;
using Window = ActivationRule::Window;
using std::chrono::milliseconds;

constexpr int kMoment = std::chrono::duration_cast<milliseconds>(ActivationRule::kMoment).count();

// The main window; a dialog and two contact windows that it owns; a second main window; another
// program's window.
constexpr Window kMain = 1, kDialog = 2, kContact = 3, kOtherContact = 4, kSecondMain = 5,
                 kOtherProgram = 9;

struct Input {
  Window on;
  Reach reach;
  int msBefore;  // before the activations
};

struct Activation {
  Window window;
  Window before;  // the window that had the keyboard
  std::optional<int> beforeGoneMsBefore = std::nullopt;
  bool expected = false;
  Window cameFrom = 0;  // the window that had it before `before`
  // When the window came on the screen; none: before the check began.
  std::optional<int> shownMsBefore = std::nullopt;
  int msBefore = 0;  // when it became active
};

struct Case {
  const char* what;
  std::vector<Input> inputs;
  std::vector<Activation> activations;    // judged one after another
  std::optional<int> startMsBefore = {};  // the program starts
  std::vector<int> settledMsBefore = {};  // Settle found the input handled
  std::vector<int> idleMsBefore = {};     // the program's event loop had nothing left to do
};

constexpr int kProgramStart =
    std::chrono::duration_cast<milliseconds>(ActivationRule::kProgramStart).count();

std::vector<Window> OwnersOf(Window window) {
  return window == kDialog || window == kContact || window == kOtherContact
             ? std::vector<Window>{kMain}
             : std::vector<Window>{};
}

TEST(ActivationRule, ThePersonsInputOnTheWindowOrItsOwnerTheStartAndHandOvers) {
  const Reach click = Reach::WindowAndOwned;        // a click or a dialog's key (Return, Escape)
  const Reach chord = Reach::WindowOwnedAndOwners;  // a chord or a function key
  const Reach text = Reach::Window;
  const Case cases[] = {
      {"no input at all", {}, {{kContact, kMain}}},
      {"a click on the window itself, just inside the moment",
       {{kContact, click, kMoment - 200}},
       {{kContact, kMain, {}, true}}},
      {"text typed into it keeps it", {{kContact, text, 100}}, {{kContact, kMain, {}, true}}},
      {"a click just past the moment", {{kContact, click, kMoment + 200}}, {{kContact, kMain}}},
      {"a click handled late on a loaded machine",
       {{kContact, click, kMoment + 3000}},
       {{kContact, kMain, {}, true}},
       {},
       {500}},
      // A window that takes long to build (a file chooser) comes once the program is idle again.
      {"a click whose window the program built for a long time",
       {{kMain, click, kMoment + 3000}},
       {{kDialog, kMain, {}, true}},
       {},
       {},
       {500}},
      {"a click handled, then the program idle long after",
       {{kMain, click, kMoment + 3000}},
       {{kDialog, kMain}},
       {},
       {kMoment + 2000},
       {0}},
      {"a click whose window came long after the program was idle again",
       {{kMain, click, kMoment + 3000}},
       {{kDialog, kMain}},
       {},
       {},
       {kMoment + 1000, 0}},
      // A later Settle with no new input does not stretch the moment.
      {"a click handled, but long ago",
       {{kContact, click, kMoment + 3000}},
       {{kContact, kMain}},
       {},
       {kMoment + 1000, 0}},
      // RealInput counts a click on a popup menu for the window the menu belongs to.
      {"a click or command key on its owner, or on a popup menu of it, opens a dialog",
       {{kMain, click, 300}},
       {{kDialog, kMain, {}, true}}},
      {"text typed into its owner opens no window", {{kMain, text, 100}}, {{kContact, kMain}}},
      // A command may open a new top-level window of the program, which has no owner (the
      // editor's record window, a progress box), or show a hidden one. One that was on the screen
      // already, or on its way there, came by itself.
      {"a click or command key in the window that has the keyboard, a window without an owner",
       {{kMain, click, 300}},
       {{kSecondMain, kMain, {}, true, 0, 100}}},
      {"a click or command key in the window that has the keyboard, a window without an owner "
       "that was on the screen before",
       {{kMain, click, 300}},
       {{kSecondMain, kMain, {}, false, 0, 400}}},
      {"a click handled late, a window without an owner that came after it",
       {{kMain, click, kMoment + 3000}},
       {{kSecondMain, kMain, {}, true, 0, kMoment + 1000}},
       {},
       {500}},
      {"a click handled late, a window without an owner that came before it",
       {{kMain, click, kMoment + 3000}},
       {{kSecondMain, kMain, {}, false, 0, kMoment + 3100}},
       {},
       {500}},
      {"text typed into the window that has the keyboard, a window without an owner",
       {{kMain, text, 100}},
       {{kSecondMain, kMain}}},
      {"a click in another program's window, a window of ours without an owner",
       {{kOtherProgram, click, 100}},
       {{kSecondMain, kOtherProgram}}},
      {"a click in a window of ours that has not the keyboard, a window without an owner",
       {{kOtherContact, click, 100}},
       {{kSecondMain, kMain}}},
      {"a click on another window that the same window owns",
       {{kOtherContact, click, 100}},
       {{kContact, kOtherContact}}},
      {"text typed into another program's window",
       {{kOtherProgram, text, 100}},
       {{kContact, kOtherProgram}}},
      {"a key the window manager takes (Alt+Tab), or the test's code without a window",
       {{0, Reach::AnyWindow, 100}},
       {{kContact, kOtherProgram, {}, true}}},
      // The start counts once, for the first window that comes on the screen after it, and for
      // the windows that one owns that come with it.
      {"the program's start counts once",
       {},
       {{kMain, kOtherProgram, {}, true, 0, 100},
        {kDialog, kMain, {}, true, 0, 50},
        {kSecondMain, kDialog, {}, false, 0, 20},
        {kMain, kSecondMain, {}, false, 0, 100}},
       1000},
      {"the program's start, a window on the screen before it and then its first window",
       {},
       {{kSecondMain, kOtherProgram, {}, false, 0, 3000}, {kMain, kSecondMain, {}, true, 0, 100}},
       1000},
      {"the program's start, a window there since before the check began",
       {},
       {{kSecondMain, kOtherProgram}},
       1000},
      {"the program's start, its first window came a while before it became active",
       {},
       {{kMain, kOtherProgram, {}, false, 0, kMoment + 500},
        {kSecondMain, kMain, {}, false, 0, 100}},
       kMoment + 1000},
      {"the program's start, a slow one",
       {},
       {{kMain, kOtherProgram, {}, true, 0, 100}},
       kProgramStart - 1000},
      {"the program's start, longer ago than a program takes to start",
       {},
       {{kMain, kOtherProgram, {}, false, 0, 100}},
       kProgramStart + 1000},
      // A window without an owner is no dialog: closing it is no answer that opens the next window.
      {"hand-over: the person closed the window that had the keyboard",
       {{kSecondMain, click, 300}},
       {{kMain, kSecondMain, 10, true}, {kContact, kMain, {}, false, 0, 5}}},
      {"hand-over: the person's answer to a dialog goes on in the window it came over",
       {{kDialog, click, 300}},
       {{kMain, kDialog, 10, true, kMain}, {kContact, kMain, {}, true}}},
      // The program opens a window on the person's answer in one of its dialogs (a file chosen,
      // then the import dialog): it comes on the screen after the answer, whichever window had the
      // keyboard in between.
      {"the person's answer to a dialog, then the window the program opens on it",
       {{kDialog, click, 300}},
       {{kMain, kDialog, 200, true, kOtherContact, {}, 150},
        {kContact, kMain, {}, true, 0, 100},
        {kSecondMain, kContact, {}, false, 0, 50}}},
      {"the person's answer to a dialog, then a window that was on the screen before it",
       {{kDialog, click, 300}},
       {{kMain, kDialog, 200, true, kOtherContact, {}, 150}, {kContact, kMain, {}, false, 0, 400}}},
      {"the person's answer to a dialog, then a window that comes well after the dialog went",
       {{kDialog, click, kMoment + 1000}},
       {{kMain, kDialog, kMoment + 900, true, kOtherContact, {}, kMoment + 800},
        {kContact, kMain, {}, false, 0, 100}}},
      // The program may hand the keyboard back as the dialog closes, before the dialog has left
      // the screen: the check judges that once the dialog has gone, and passes it only for the
      // window the dialog came over.
      {"the person's answer to a dialog, the keyboard to its owner, which it did not come over, "
       "just before it went",
       {{kDialog, click, 300}},
       {{kMain, kDialog, 50, false, kOtherContact, {}, 100}, {kContact, kMain, {}, true, 0, 20}}},
      {"a chord in a window, its owner (the main window's menus from a floating bar)",
       {{kDialog, chord, 300}},
       {{kMain, kDialog, {}, true, kMain}}},
      // Contact windows are owned by the main window: a click in one is no command of the main
      // window's.
      {"a click into a contact window, then the main window takes the keyboard",
       {{kContact, click, 300}},
       {{kMain, kContact, {}, false, kMain}}},
      {"input sent after the window became active",
       {{kContact, click, 100}},
       {{kContact, kMain, {}, false, 0, {}, 200}}},
      {"a click on a window that came up over another, which comes back by itself",
       {{kSecondMain, click, 300}},
       {{kMain, kSecondMain, {}, false, kMain}}},
      {"a dialog still on the screen, the keyboard back to its owner by itself",
       {{kDialog, text, 300}},
       {{kMain, kDialog, {}, false, kMain}}},
      {"a dialog that went by itself, then a window that comes after it",
       {{kDialog, click, kMoment + 1000}},
       {{kMain, kDialog, 200, true, kMain, {}, 150}, {kContact, kMain, {}, false, 0, 100}}},
      {"hand-over: the window that had the keyboard went by itself, and then one it owned",
       {},
       {{kMain, kDialog, 10, true, kMain}, {kContact, kMain}}},
      {"hand-over: text typed into the window that went closes nothing",
       {{kOtherContact, text, 300}},
       {{kContact, kOtherContact, 10}}},
      {"hand-over: the window that had the keyboard went by itself",
       {},
       {{kContact, kOtherContact, 10}}},
      {"hand-over: back to the window that had the keyboard before the one that went by itself",
       {},
       {{kMain, kDialog, 10, true, kMain}}},
      // The owner of a box shown over another window: it did not have the keyboard.
      {"hand-over: to a window that owns the one that went by itself",
       {},
       {{kMain, kDialog, 10, false, kOtherProgram}}},
      {"hand-over: another program's window went away", {}, {{kContact, kOtherProgram, 10, true}}},
      // An idle desktop: no window had the keyboard since the check began, or the one that had
      // it went longer than a moment ago. Only the person's input or the program's start brings
      // a window up there.
      {"idle desktop: a window comes up by itself", {}, {{kContact, 0}}},
      {"idle desktop: the program's start", {}, {{kMain, 0, {}, true, 0, 100}}, 1000},
      {"idle desktop: the person's click on the window",
       {{kMain, click, 100}},
       {{kMain, 0, {}, true}}},
      {"idle desktop: the window that had the keyboard went longer than a moment ago",
       {},
       {{kContact, kOtherContact, kMoment + 500}}},
      {"idle desktop: the person's click after the window that had the keyboard went",
       {{kContact, click, 100}},
       {{kContact, kOtherContact, kMoment + 500, true}}},
      // The window manager left no window active a moment (a menu's grab), then gave the keyboard
      // back to the window that had it: it took it from nobody.
      {"the window that had the keyboard gets it back", {}, {{kContact, kContact, {}, true}}},
      {"the window that had the keyboard comes back by itself a while after it went",
       {},
       {{kContact, kContact, kMoment + 500}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ActivationRule rule;
    const Clock::time_point now = Clock::now();
    if (c.startMsBefore) rule.ProgramStarts(now - milliseconds(*c.startMsBefore));
    for (const Input& input : c.inputs)
      rule.PersonActed(now - milliseconds(input.msBefore), input.on, input.reach);
    for (int ms : c.settledMsBefore) rule.InputHandled(now - milliseconds(ms));
    for (int ms : c.idleMsBefore) rule.ProgramIdle(now - milliseconds(ms));
    for (const Activation& a : c.activations) {
      ActivationRule::Activation activation;
      activation.window = a.window;
      activation.owners = OwnersOf(a.window);
      activation.before = a.before;
      activation.beforeOurs = a.before != kOtherProgram;
      activation.cameFrom = a.cameFrom;
      const std::vector<Window> beforeOwners = OwnersOf(a.before);
      activation.beforeIsItsOwn =
          std::find(beforeOwners.begin(), beforeOwners.end(), a.window) != beforeOwners.end();
      if (a.beforeGoneMsBefore) {
        activation.beforeGoneAt = now - milliseconds(*a.beforeGoneMsBefore);
        rule.WindowGone(a.before, !beforeOwners.empty(), *activation.beforeGoneAt);
      }
      if (a.shownMsBefore) activation.shownAt = now - milliseconds(*a.shownMsBefore);
      EXPECT_EQ(rule.AtPersonsWord(now - milliseconds(a.msBefore), activation), a.expected)
          << "window " << a.window;
    }
  }
}

}  // namespace
