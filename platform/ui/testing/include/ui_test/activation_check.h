// A window that takes the keyboard by itself fails the test: while a check lives, a window of the
// program under test that the window manager makes the active one fails the running test with its
// title, unless the person brought it up. That is: the person clicked it or typed into it in the
// moment before, or clicked or pressed a command key (Return, Escape, a chord) on a window that
// owns it (a dialog opened from its owner) or, for a window without an owner, on the program's
// window that had the keyboard (a new top-level window a command opened); the person's click on a
// popup menu counts for the window the menu belongs to, and a key the window manager takes
// (Alt+Tab) for any window. A chord, a function key or a click on a menu in a window also counts
// for the window that owns it (the frame whose menu Alt and a letter in its floating bar opens); a
// plain click into it does not (a click into a contact window is no command of the main window's).
// A window without an owner counts as the command's only when it came on the screen after it. Text
// typed into one window of the program lets no other window of it come up, not even one it owns.
// The program's start counts for its first window, and ends once a window that came on the screen
// after it has become active. A window the manager activates because the window that had the
// keyboard went away in the moment before passes when that was another program's window, when the
// person closed it (the answer to a dialog goes on in the window it came over), or when the
// keyboard goes back to the window the one that went came up over; where the program hands the
// keyboard on as the person closes its window, before that has left the screen, only the window
// the closed one came over passes. The first window that comes on the screen in the moment after
// the person's answer closed a dialog of the program is the one the program opened on that answer.
// On an idle desktop (no window had the keyboard since the check began, or the one that had it
// left the screen a while ago) only the person's input and the program's start bring a window up.
// RealInput reports the clicks and keys. Such a window takes the keys a person meant for another
// window or another program.
//
// When a window came on the screen the check learns from the window manager: a reparenting one
// (openbox) takes it into a frame of its own, one that does not reparent maps it on the root
// window, and the check watches for both. The program's start, the person's answer to a dialog
// and a command that opens a window without an owner count only for a window that came after
// them: a window whose coming the check missed fails as though it had been on the screen before.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "ui_test/waiting.h"

class wxWindow;

namespace ui_test {

class ActivationCheck {
 public:
  // Watches the active window of the display (empty: $DISPLAY) from a thread of its own.
  explicit ActivationCheck(const std::string& display = {});
  ~ActivationCheck();
  ActivationCheck(const ActivationCheck&) = delete;
  ActivationCheck& operator=(const ActivationCheck&) = delete;

  // How long after a person's action (or after Settle found the program done with it) the window
  // manager may still activate the window it brought up: a dialog takes its time to be built
  // and mapped.
  static constexpr std::chrono::milliseconds kMoment{2000};
  // How long after its start a program may take to bring up its first window: as long as a test
  // waits for it.
  static constexpr std::chrono::milliseconds kProgramStart{kProgramStartMs};

  bool Ready() const;

  // While it lives, the programs run from `folder` (the built program a test starts in a process
  // of its own, and the programs that one starts from the same folder) belong to the program
  // under test beside this process: their windows are judged, and the person's input on them
  // counts. Another program the test starts from elsewhere (a window that records keys) stays
  // another program.
  class ProgramFolder {
   public:
    explicit ProgramFolder(const std::string& folder);
    ~ProgramFolder();
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

   private:
    std::string m_folder;
  };

  // The program under test starts: its first window to become active as it comes on the screen
  // after this (its main window) does so at the person's word, and so may the windows that one
  // owns in the moment after (which the start brings up with it). A window that was on the screen
  // before, or one that comes after kProgramStart, does not.
  static void ProgramStarts();
  // The test's code does what a person's click or key on the window would do (shows, opens or
  // closes a window of the program by calling it): counts as a click on it.
  static void PersonActs(wxWindow* on);
  static void PersonActs(unsigned long xWindow);
  // The same where no window is the one acted on (the program's end): any window activated in
  // the moment after counts as activated at the person's word.
  static void PersonActs();

  // Returns once every change of the active window the server made before the call has been
  // judged.
  void Sync();

 private:
  class Watch;
  std::unique_ptr<Watch> m_watch;
};

}  // namespace ui_test
