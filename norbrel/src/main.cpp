// Norbrel: the call-back reminder. Runs without a visible window, one instance per user.
#include <pthread.h>
#include <signal.h>

#include <thread>

#include "platform/folders.h"
#include "platform/messages.h"
#include "platform/named_objects.h"
#include "reminder_window.h"

int main() {
  // Termination requests become WM_CLOSE to the hidden window, so the watch thread is stopped
  // cleanly; every thread started below inherits the blocked set.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  bool alreadyRunning = false;
  auto instance = platform::NamedMutex::Create("Kestrune", &alreadyRunning);
  if (!instance || alreadyRunning) return 0;

  std::string ownFolder;
  if (!platform::GetExeFolder(ownFolder)) return 0;

  norbrel::CNorbrelDlg dialog(ownFolder);
  if (!dialog.OnInitDialog()) return 0;

  const platform::HWND window = dialog.GetSafeHwnd();
  std::thread signalWatcher([stopSignals, window] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    platform::PostMessage(window, platform::WM_CLOSE, 0, 0);
  });
  signalWatcher.detach();

  platform::RunMessageLoop();
  return 0;
}
