/*
 * Exchanges window ids between processes through named file mappings: this process's window is
 * written to one, the reminder's is read from another and cached until a post to it fails.
 */
#include "platform/window_handle_exchange.h"

#include <cstring>

namespace platform {

void WindowHandleExchange::PublishOwnWindow(HWND window) {
  ownWindow_ = window;
  ownMapping_ = FileMapping::Create(kOwnWindowMappingName, sizeof(HWND));
  if (ownMapping_ && ownMapping_->Size() >= sizeof(HWND))
    std::memcpy(ownMapping_->Data(), &window, sizeof window);
}

HWND WindowHandleExchange::GetReminderWindow() {
  if (reminderWindow_ != 0) return reminderWindow_;
  if (!reminderMapping_) reminderMapping_ = FileMapping::Open(kReminderWindowMappingName);
  if (!reminderMapping_ || reminderMapping_->Size() < sizeof(HWND)) {
    reminderMapping_.reset();
    return 0;
  }
  HWND window = 0;
  std::memcpy(&window, reminderMapping_->Data(), sizeof window);
  // A stored 0 counts as not cached, so the next call reads the mapping again.
  reminderWindow_ = window;
  return window;
}

bool WindowHandleExchange::PostToReminder(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND cached = GetReminderWindow();
  if (cached != 0 && PostMessage(cached, message, wParam, lParam)) return true;
  // The cached id may be out of date, so both it and the mapping are dropped and the id is read
  // anew for one second try.
  reminderWindow_ = 0;
  reminderMapping_.reset();
  const HWND current = GetReminderWindow();
  return current != 0 && PostMessage(current, message, wParam, lParam);
}

WindowHandleExchange& GetWindowHandleExchange() {
  static WindowHandleExchange* exchange = new WindowHandleExchange;  // never destroyed
  return *exchange;
}

}  // namespace platform
