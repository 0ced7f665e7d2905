// The dialer's SIP client for tests: the singleton on a free port with the null sound device, its
// callbacks recorded, a controller window on the test thread, and helpers to register at a real
// kamailio.
#pragma once

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "dialer/foundation/dialer_settings.h"
#include "dialer/sip/SIPClient.h"
#include "dialer/sip/account.h"
#include "platform/messages.h"
#include "siptest/peers.h"
#include "test_support/loopback_sip_settings.h"

namespace dialer::sip {

struct RegistrationReport {
  bool registered;
  std::string text;
  int code;
};

struct CallStateReport {
  CallId call;
  int state;
  int code;
};

struct WindowMessage {
  platform::UINT message;
  platform::WPARAM wParam;
  platform::LPARAM lParam;
};

// Everything the client reported, for the test thread to wait on.
class Reports {
 public:
  template <typename F>
  void Update(F f) {
    {
      std::lock_guard<std::mutex> hold(mutex_);
      f();
    }
    cv_.notify_all();
  }
  template <typename P>
  bool WaitUntil(P condition, int timeoutMs = 10000) {
    std::unique_lock<std::mutex> hold(mutex_);
    return cv_.wait_for(hold, std::chrono::milliseconds(timeoutMs), condition);
  }
  template <typename F>
  auto Read(F f) {
    std::lock_guard<std::mutex> hold(mutex_);
    return f();
  }

  std::vector<RegistrationReport> registrations;
  std::vector<CallStateReport> states;
  std::vector<std::pair<std::string, CallId>> errors;
  std::vector<int> progress;
  std::vector<CallId> playbackEnds;
  std::vector<std::string> logLines;

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
};

class SipClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    foundation::DialerSettings& s = *foundation::GetSettings();
    test_support::UseLoopbackSip(s, siptest::FreePortBlock(3));
    s.voxtrel = false;
    s.transfercall = false;
    s.localgreeting = false;
    s.mutemstrans = false;
    s.sipdisplay = "";  // a test that shows a display name must not leave it to the next
    window_ =
        platform::CreateMessageWindow([this](platform::HWND, platform::UINT msg, platform::WPARAM w,
                                             platform::LPARAM l) -> platform::LRESULT {
          messages_.push_back({msg, w, l});
          return 0;
        });
    client_ = GetSipClient(window_);
    SipServiceHooks hooks;
    hooks.findControllerWindow = [w = window_] { return w; };
    hooks.log = [this](const std::string& line) {
      reports_.Update([&] { reports_.logLines.push_back(line); });
    };
    client_->SetServiceHooks(hooks);
    SipCallbacks callbacks;
    callbacks.registration = [this](bool ok, const std::string& text, int code) {
      reports_.Update([&] { reports_.registrations.push_back({ok, text, code}); });
    };
    callbacks.callState = [this](CallId call, int state, int code) {
      reports_.Update([&] { reports_.states.push_back({call, state, code}); });
    };
    callbacks.progress = [this](CallId, int percent) {
      reports_.Update([&] { reports_.progress.push_back(percent); });
    };
    callbacks.playbackEnd = [this](CallId call) {
      reports_.Update([&] { reports_.playbackEnds.push_back(call); });
    };
    client_->InstallCallbacks(callbacks);
  }

  void TearDown() override {
    DestroySipClient();
    platform::DestroyMessageWindow(window_);
  }

  SipErrorCallback ErrorSink() {
    return [this](const std::string& text, CallId call) {
      reports_.Update([&] { reports_.errors.push_back({text, call}); });
    };
  }

  // Account settings for `user` at kamailio (password "secret").
  static void UseKamailio(const siptest::Kamailio& kam, const std::string& user) {
    foundation::DialerSettings& s = *foundation::GetSettings();
    s.sipuser = user;
    s.sipdomain = kam.HostPort();
    s.sipauthoruser = user;
    s.sippsd = "secret";
  }

  // Registers and waits for the first registration report.
  RegistrationReport RegisterAndWait() {
    RegisterAccount(ErrorSink());
    EXPECT_TRUE(reports_.WaitUntil([&] { return !reports_.registrations.empty(); }))
        << "no registration report; errors: " << reports_.errors.size();
    return reports_.Read([&] {
      return reports_.registrations.empty() ? RegistrationReport{false, "", 0}
                                            : reports_.registrations.front();
    });
  }

  // Dispatches the test thread's window messages until `condition` holds (or 10 s).
  template <typename P>
  bool PumpUntil(P condition, int timeoutMs = 10000) {
    return siptest::WaitFor(
        [&] {
          platform::PumpPendingMessages();
          return condition();
        },
        timeoutMs);
  }

  bool ReachedState(CallId call, int state) {
    return reports_.Read([&] {
      for (const auto& r : reports_.states)
        if (r.call == call && r.state == state) return true;
      return false;
    });
  }

  CSipClient* client_ = nullptr;
  platform::HWND window_ = 0;
  std::vector<WindowMessage> messages_;  // test thread only
  Reports reports_;
};

}  // namespace dialer::sip
