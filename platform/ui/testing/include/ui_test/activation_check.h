// A window that takes the keyboard by itself fails the test: while a check lives, a window of
// this program that the window manager makes the active one without a person's click on one of
// the program's windows or key typed into one in the moment before (RealInput reports both), and
// without the program's start, fails the running test with the window's title. Such a window
// takes the keys a person meant for another window or another program. A window the manager
// activates because another program's active window went away took nothing from anyone and
// passes.
#pragma once

#include <chrono>
#include <memory>
#include <string>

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

  bool Ready() const;

  // The program under test starts: the first of its windows to become active after this (its
  // main window) does so at the person's word.
  static void ProgramStarts();
  // The test's code does what a person's click or key would (shows, opens or closes a window of
  // the program by calling it): the window activated in the moment after counts as activated at
  // the person's word.
  static void PersonActs();

  // Returns once every change of the active window the server made before the call has been
  // judged.
  void Sync();

 private:
  class Watch;
  std::unique_ptr<Watch> m_watch;
};

}  // namespace ui_test
