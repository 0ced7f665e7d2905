// Two processes find each other's windows through window ids published in tiny named mappings:
// the dialer publishes its main window in "QUVALNotifyMessage" (for outside partners) and reads
// the call-back reminder's window from "KESTRUNE", which the reminder creates. Each mapping holds
// one 32-bit window id in the machine's byte order and nothing else; its creator writes it once
// before anyone reads it, so no lock guards it.
#pragma once

#include <memory>

#include "platform/messages.h"
#include "platform/named_objects.h"

namespace platform {

constexpr char kOwnWindowMappingName[] = "QUVALNotifyMessage";
constexpr char kReminderWindowMappingName[] = "KESTRUNE";

class WindowHandleExchange {
 public:
  WindowHandleExchange() = default;

  // Publishes the window in a new 4-byte mapping "QUVALNotifyMessage", which stays while the
  // process runs. When the mapping cannot be made nothing is published.
  void PublishOwnWindow(HWND window);

  // The reminder's window: the first non-zero id read from "KESTRUNE" stays the answer for the
  // rest of the run. 0 while the mapping does not exist (tried again at the next call) or holds 0.
  HWND GetReminderWindow();

  // Posts the message to the reminder's window. When the post fails (the reminder ended, or
  // restarted with a new window) the id is read from "KESTRUNE" again and the message posted once
  // more. False when neither post went through.
  bool PostToReminder(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  HWND reminderWindow_ = 0;
  std::unique_ptr<FileMapping> reminderMapping_;
  HWND ownWindow_ = 0;
  std::unique_ptr<FileMapping> ownMapping_;
};

// The process's one exchange, created on first use and never destroyed (its mappings stay open
// until the process ends). For the user-interface thread only.
WindowHandleExchange& GetWindowHandleExchange();

}  // namespace platform
