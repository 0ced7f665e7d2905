// CDialerApp: the application object of TarvixDialer. Only one dialer runs on a desktop: a second
// start shows the running dialer's main window and ends at once.
#pragma once

#include <memory>

#include "platform/messages.h"
#include "platform/named_objects.h"
#include "ui/app.h"

namespace dialer {

class CDialerApp : public CWinAppEx {
 public:
  CDialerApp();
  BOOL InitInstance() override;
  int ExitInstance() override;
  // The reminder started the program for a call-back: while another program has the keyboard,
  // the main window shows without taking it.
  void SetStartedByReminder() { startedByReminder_ = true; }

 private:
  bool startedByReminder_ = false;
  // Held for the life of the process; the system frees it however the process ends.
  std::unique_ptr<platform::NamedMutex> instanceMutex_;
};

// A second start: asks the running dialer, found through the window id it published, to show its
// main window. False when that window is not published yet (the dialer is still starting) or
// cannot be reached.
bool ShowRunningDialer();

// The main window's id, readable from any thread (0 while there is none).
platform::HWND GetMainWindowId();

}  // namespace dialer
