// The check for a newer version that the main window runs once on a thread of its own, a while
// after start-up: only a newer published build makes it ask the user, who may then open the
// upgrade page in the browser.
#pragma once

#include <chrono>
#include <functional>
#include <stop_token>
#include <string>
#include <thread>

#include "dialer/windows/auto_updater.h"
#include "platform/messages.h"

namespace dialer {

inline constexpr const char* kNewVersionText =
    "New version Tarvix Dialer is available! Click 'OK' to update Now!";
inline constexpr const char* kNewVersionCaption = "Tarvix Auto Dialer";
inline constexpr const char* kUpgradePage = "upgrade.html";

struct VersionCheckRequest {
  platform::HWND owner = 0;  // the main window, owner of the question
  std::string baseAddress;   // the maker's web site, ending with '/'
  std::chrono::milliseconds delay{36000};
  CAutoUpdater::Options updater;
  // Opens the upgrade page; platform::ShellOpen when empty.
  std::function<bool(const std::string&)> open;
};

// Waits the delay (ending early, without a check, when a stop is requested), checks, and on a
// newer build asks the user; OK opens baseAddress + "upgrade.html". Every other result is
// silent. Answers the check's result, 0 when stopped before it.
int VersionCheckThreadProc(std::stop_token stop, const VersionCheckRequest& request);

// Starts the check on its own thread with the maker's address from the settings ("updateurl")
// and the main window as owner. Destroying the thread object stops a check still waiting.
std::jthread StartVersionCheck(platform::HWND mainWindow);

}  // namespace dialer
