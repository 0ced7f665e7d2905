/*
 * Starts the reminder program if it is not running and posts it a message to reload its callbacks.
 * NotifyReload tries the window that last took a post, or the exchange's window if there is none,
 * and then the handle published in a shared file mapping.
 */
#include "dialer/windows/reminder_link.h"

#include <cstring>

#include "dialer/foundation/window_messages.h"
#include "platform/named_objects.h"
#include "platform/processes.h"
#include "platform/window_handle_exchange.h"

namespace dialer {

ReminderLink::ReminderLink(std::string programFolder) : programFolder_(std::move(programFolder)) {}

bool ReminderLink::EnsureRunning() {
  int pid = 0;
  if (platform::FindProcessByExeName(kProgramName, pid)) return true;
  return platform::StartProgram({programFolder_ + kProgramName}) != 0;
}

platform::HWND ReminderLink::ReadPublishedWindow() {
  auto mapping = platform::FileMapping::Open(platform::kReminderWindowMappingName);
  // A mapping smaller than a handle is not read, since the copy below would run past its end.
  if (!mapping || mapping->Size() < sizeof(platform::HWND)) return 0;
  platform::HWND window = 0;
  std::memcpy(&window, mapping->Data(), sizeof window);
  return window;
}

bool ReminderLink::NotifyReload() {
  platform::HWND window = lastWindow_;
  if (window == 0) window = platform::GetWindowHandleExchange().GetReminderWindow();
  if (window != 0 && platform::PostMessage(window, foundation::WM_RELOAD_CALLBACKS, 0, 0)) {
    lastWindow_ = window;
    return true;
  }
  platform::HWND published = ReadPublishedWindow();
  // A published handle equal to the one that has just refused the post is not tried twice.
  if (published == 0 || published == window) return false;
  if (!platform::PostMessage(published, foundation::WM_RELOAD_CALLBACKS, 0, 0)) return false;
  lastWindow_ = published;
  return true;
}

}  // namespace dialer
