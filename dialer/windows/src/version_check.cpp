/*
 * Waits for a delay on its own thread, asks the updater for a newer version and, if there is one
 * and the person agrees, opens the upgrade page. A stop request during the delay ends the thread
 * before the updater is used.
 */
#include "dialer/windows/version_check.h"

#include <condition_variable>
#include <mutex>

#include "dialer/foundation/dialer_settings.h"
#include "platform/dialogs.h"
#include "platform/processes.h"

namespace dialer {

int VersionCheckThreadProc(std::stop_token stop, const VersionCheckRequest& request) {
  std::mutex mutex;
  std::condition_variable_any wake;
  std::unique_lock lock(mutex);
  // The predicate is always false, so only the end of the delay or a stop request ends the wait,
  // not a stray wake-up.
  wake.wait_for(lock, stop, request.delay, [] { return false; });
  if (stop.stop_requested()) return 0;
  lock.unlock();

  CAutoUpdater updater(request.updater);
  const int result = updater.CheckForUpdate(request.baseAddress);
  if (result != CAutoUpdater::kNewVersion) return result;
  const int answer =
      platform::ShowMessageBox(kNewVersionCaption, kNewVersionText,
                               platform::MB_OKCANCEL | platform::MB_ICONINFORMATION, request.owner);
  if (answer == platform::IDOK) {
    const std::string page = request.baseAddress + kUpgradePage;
    if (request.open) {
      request.open(page);
    } else {
      platform::ShellOpen(page);
    }
  }
  return result;
}

std::jthread StartVersionCheck(platform::HWND mainWindow) {
  VersionCheckRequest request;
  request.owner = mainWindow;
  request.baseAddress = foundation::GetSettings()->GetUpdateAddress();
  // The request is copied into the thread. The caller must keep the returned jthread, because
  // destroying it requests a stop and joins.
  return std::jthread(
      [request](std::stop_token stop) { VersionCheckThreadProc(std::move(stop), request); });
}

}  // namespace dialer
