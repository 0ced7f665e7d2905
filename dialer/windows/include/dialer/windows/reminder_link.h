// How the dialer reaches the call-back reminder program: it starts "Norbrel" from the program
// folder when no Norbrel of this user runs, and tells it to reload the call-backs by posting
// WM_RELOAD_CALLBACKS to the window the reminder publishes in "KESTRUNE".
#pragma once

#include <string>

#include "platform/messages.h"

namespace dialer {

class ReminderLink {
 public:
  static constexpr const char* kProgramName = "Norbrel";

  // `programFolder` ends with '/'.
  explicit ReminderLink(std::string programFolder);

  // Starts the reminder without arguments when none of this user runs. True when one runs or
  // was started.
  bool EnsureRunning();
  // Posts WM_RELOAD_CALLBACKS to the reminder's window. The window comes from the process's
  // window-handle exchange; when the post fails (the reminder was restarted since, so its window
  // changed), the mapping is read again and the post tried once more. False when no reminder
  // window took the message (a missing reminder is not an error for the caller).
  bool NotifyReload();

  // The window id published in "KESTRUNE" right now; 0 when there is none.
  static platform::HWND ReadPublishedWindow();

 private:
  std::string programFolder_;
  platform::HWND lastWindow_ = 0;
};

}  // namespace dialer
