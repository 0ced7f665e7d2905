// The reminder's hidden window: it owns the watch thread and the objects the thread reads,
// publishes its handle in the 4-byte mapping "KESTRUNE", and restarts the thread when the
// dialer posts WM_RELOAD_CALLBACKS.
#pragma once

#include <memory>
#include <string>
#include <thread>

#include "callback_watch.h"
#include "platform/messages.h"
#include "platform/named_objects.h"

namespace norbrel {

class CNorbrelDlg {
 public:
  // `ownFolder` is the program's folder (ending with '/'); the dialer is started from it.
  explicit CNorbrelDlg(std::string ownFolder);
  ~CNorbrelDlg();

  // Creates the window, opens the stores, publishes the handle and starts the watch thread.
  bool OnInitDialog();
  // Stops the watch thread and releases everything; the window is gone afterwards.
  void OnDestroy();

  platform::HWND GetSafeHwnd() const { return hwnd_; }

 private:
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam,
                               platform::LPARAM lParam);
  bool QueryDay(std::time_t when, DayTable& rows);
  void RegisterAutoStartEntry();
  void StartWatchThread();
  void StopWatchThread();
  void RestartWatchThread();

  std::string ownFolder_;
  std::string dataFolder_;
  platform::HWND hwnd_ = 0;
  std::unique_ptr<platform::FileMapping> handleMapping_;
  std::unique_ptr<platform::NamedSemaphore> wakeUp_;
  std::unique_ptr<CallbackWatch> watch_;
  std::thread thread_;
};

}  // namespace norbrel
