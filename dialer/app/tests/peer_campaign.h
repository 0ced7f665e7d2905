// What the dialer's peer tests share: the settings that dial through the test proxy on loopback,
// a campaign without a display (the grid model, the contact list, a real campaign store in a
// temporary folder, the redial and Do-Not-Call lists), and the main window's call handling behind
// a headless window that hands the controller's messages and the pacing timers to DialingModel and
// CallProgress.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "dialer/app/call_control.h"
#include "dialer/app/call_progress.h"
#include "dialer/app/main_window_timers.h"
#include "dialer/app/session_dialing_lines.h"
#include "dialer/controller/line_table.h"
#include "dialer/controller/session_controller.h"
#include "dialing_fixture.h"
#include "peer_registration.h"
#include "siptest/peers.h"
#include "test_support/loopback_sip_settings.h"

namespace dialer::testing {

// The account at the test proxy `kam`, a free SIP port, SIP without a pause between calls, no
// speech analysis, no country code and the built-in dispositions. The test sets the rest.
inline void DialThroughTestProxy(const siptest::Kamailio& kam) {
  foundation::DialerSettings& s = *foundation::GetSettings();
  test_support::UseLoopbackSip(s, siptest::FreePortBlock(3));
  test_support::UseLoopbackAccount(s, kam.HostPort());
  s.voxtrel = false;
  s.conntype = 2;
  s.callinterval = 0;
  s.countrycode = "";
  s.customize = false;
}

// Runs this thread's messages and timers until done() holds (false after `maxMs`).
inline bool PumpUntil(const std::function<bool()>& done, int maxMs) {
  return siptest::WaitFor(
      [&] {
        platform::PumpMessagesFor(5);
        return done();
      },
      maxMs);
}

// A campaign as a loaded campaign file has it, its store named `fileName`.
struct PeerCampaign : CampaignParts {
  explicit PeerCampaign(const std::string& fileName) {
    grid.SetupColumns(false, "");
    store.Open(folder.File(fileName));
  }
};

// The controller and the main window's call handling on `campaign`, without contact windows:
// Init and registration are the test's to check, then StartDialing starts a pass.
class PeerCallHandling {
 public:
  explicit PeerCallHandling(PeerCampaign& campaign) : campaign_(campaign) {
    window = platform::CreateMessageWindow(
        [this](platform::HWND, platform::UINT message, platform::WPARAM w, platform::LPARAM l) {
          platform::LRESULT result = 0;
          if (message == platform::WM_TIMER) {
            RouteMainWindowTimer(w, progress.get(), nullptr, model.get());
          } else if (progress) {
            progress->HandleMessage(message, w, l, result);
          }
          return result;
        });
  }
  ~PeerCallHandling() {
    progress.reset();
    model.reset();
    controller.Shutdown();
    platform::DestroyMessageWindow(window);
  }
  PeerCallHandling(const PeerCallHandling&) = delete;
  PeerCallHandling& operator=(const PeerCallHandling&) = delete;

  // The pass is over and its last call has ended.
  bool PassOver() const {
    return model->GetState() == DialingStopped && controller::GetLineTable()->GetCount() == 0;
  }

  // The dialing model and the call handling over the session's lines, results shown in `view`;
  // dialing starts at once.
  void StartDialing(CallProgressView& view) {
    lines_ = std::make_unique<SessionDialingLines>(controller, *controller::GetLineTable());
    model = std::make_unique<DialingModel>(window, campaign_.Shared(), *lines_, dialingView);
    calls_ = std::make_unique<SessionCallControl>(controller);
    progress = std::make_unique<CallProgress>(
        window,
        CallProgressShared{&campaign_.grid, &campaign_.contacts, &campaign_.store,
                           foundation::GetSettings(), controller::GetLineTable()},
        *calls_, *model, noWindows_, view);
    model->SetEngineReady(true);
    model->OnStartDialing();
  }

  controller::CSessionController controller;
  platform::HWND window = 0;
  RecordingView dialingView;
  std::unique_ptr<DialingModel> model;
  std::unique_ptr<CallProgress> progress;

 private:
  PeerCampaign& campaign_;
  std::unique_ptr<SessionDialingLines> lines_;
  std::unique_ptr<SessionCallControl> calls_;
  ContactWindows noWindows_;
};

}  // namespace dialer::testing
