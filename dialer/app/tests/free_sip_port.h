// A SIP port of its own for every dialer a test starts.
#pragma once

#include <filesystem>

#include "dialer/foundation/dialer_settings.h"
#include "platform/folders.h"
#include "siptest/peers.h"

namespace dialer::testing {

// Gives the dialer's settings file (made when missing, its other values kept) a SIP port that no
// program holds. The default port may be held by a dialer of the person's own desktop or by a
// dialer test program running beside this one; the dialer then reports the port's owner in a box,
// which takes the keyboard focus and the activation a test waits for.
inline void UseFreeSipPort() {
  namespace fs = std::filesystem;
  const std::string folder = platform::GetUserDataFolder();
  fs::create_directories(folder);
  fs::permissions(folder, fs::perms::owner_all);
  foundation::DialerSettings* settings = foundation::GetSettings();
  settings->SetFile(folder + "confserver.xml");
  foundation::LoadSettings();
  settings->sipport = siptest::FreePortBlock(3);  // the SIP port and the ports after it
  foundation::SaveSettings();
}

}  // namespace dialer::testing
