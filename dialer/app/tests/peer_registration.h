// The dialer's peer tests register the controller's SIP account at the test proxy before they
// dial: this does it and waits, pumping this thread's messages, until the proxy accepted it.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "dialer/controller/session_controller.h"
#include "platform/messages.h"
#include "siptest/peers.h"

namespace dialer::testing {

inline bool RegisterAtTestProxy(controller::CSessionController& controller, int maxMs = 10000) {
  // Shared with the callback, which may run again (a re-registration) after this returns.
  auto registered = std::make_shared<std::atomic<bool>>(false);
  controller.InstallSipCallbacks([registered](bool ok, const std::string&, int) {
    if (ok) *registered = true;
  });
  controller.RegisterSipAccount([](const std::string&, sip::CallId) {});
  return siptest::WaitFor(
      [&] {
        platform::PumpPendingMessages();
        return registered->load();
      },
      maxMs);
}

}  // namespace dialer::testing
