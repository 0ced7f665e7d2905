// A transfer that fails, end to end with real peers on loopback: kamailio as registrar and proxy,
// a baresip callee that presses 2 and records what it hears, and a transfer rule that sends 2 to
// an agent who is not registered (the proxy answers the consultation call "404 Not Found"). The
// main window's call handling runs without a display, as in call_handling_peer_test.cpp, on a
// campaign of that one contact, so the pass ends while the failed call is still up.
#include <gtest/gtest.h>

#include "dialer/app/call_progress.h"
#include "dialer/app/main_window_timers.h"
#include "dialer/app/session_dialing_lines.h"
#include "dialer/controller/line_table.h"
#include "dialer/controller/session_controller.h"
#include "dialer/foundation/shared_lists.h"
#include "dialing_fixture.h"
#include "peer_registration.h"
#include "siptest/peers.h"
#include "test_support/loopback_sip_settings.h"

namespace dialer {

using namespace ::foundation;
using namespace controller;
using namespace sip;
namespace {

constexpr unsigned kStartHz = 440;
constexpr unsigned kHoldOnHz = 520;
constexpr unsigned kFailedHz = 900;
constexpr double kFailedSeconds = 2.0;

struct ToneSpan {
  double first = -1;  // seconds into the recording; -1 when the tone is never heard
  double last = -1;   // the end of the last 100 ms in which it is heard
  double heard = 0;   // seconds in which it is heard
};

// Where in the recording `hz` carries most of the power, in blocks of 100 ms.
ToneSpan FindTone(const siptest::Wav& wav, double hz) {
  ToneSpan span;
  const size_t block = wav.sampleRate / 10;
  for (size_t at = 0; at + block <= wav.samples.size(); at += block) {
    std::vector<std::int16_t> part(wav.samples.begin() + static_cast<long>(at),
                                   wav.samples.begin() + static_cast<long>(at + block));
    if (siptest::Rms(part) < 300 || siptest::ToneShare(part, wav.sampleRate, hz) < 0.5) continue;
    const double seconds = static_cast<double>(at) / wav.sampleRate;
    if (span.first < 0) span.first = seconds;
    span.last = seconds + 0.1;
    span.heard += 0.1;
  }
  return span;
}

TEST(FailedTransferPeerTest, TheCalleeHearsTheWholeFailurePromptAndTheCallStaysUp) {
  siptest::TempDir media{"dialer-failed-transfer"};
  siptest::Kamailio kam;
  // The callee says nothing for twelve seconds, then hangs up (baresip ends a call with its file).
  const std::string quiet = media.path() + "/quiet.wav";
  ASSERT_EQ(
      siptest::Run({"sox", "-n", "-r", "8000", "-c", "1", "-b", "16", quiet, "trim", "0", "12"}),
      0);
  siptest::Baresip callee(kam, "1002", quiet);

  DialerSettings& s = *GetSettings();
  test_support::UseLoopbackSip(s, siptest::FreePortBlock(3));
  test_support::UseLoopbackAccount(s, kam.HostPort());
  s.voxtrel = false;
  s.vad = false;
  s.msgimm = false;
  s.autorec = false;
  s.hangupnokey = false;
  s.waitforanswer = 10;
  s.conntype = 2;
  s.concurr = 1;
  s.callinterval = 0;
  s.redial = 0;
  s.donotcall = false;
  s.countrycode = "";
  s.customize = false;
  s.transfercall = true;
  s.ttspecified = true;
  s.ttavaiable = false;
  s.ttspecinum = false;
  s.threewaycall = true;
  s.enablegreeting = true;
  s.greetingpath = siptest::MakeToneWav(media.path(), kStartHz, 0.6);
  s.enableholdon = true;
  s.holdonpath = siptest::MakeToneWav(media.path(), kHoldOnHz, 1.0);
  s.enablefgreeting = true;
  s.fgreetingpath = siptest::MakeToneWav(media.path(), kFailedHz, kFailedSeconds);
  GetTransferRuleList()->Add("2", "1009");  // nobody is registered as 1009

  testing::TempFolder folder;
  ContactGridModel grid;
  grid.SetupColumns(false, "");
  ContactList contacts;
  ContactStore store;
  store.Open(folder.File("transfer.xml"));
  PendingCallList pending;
  DncNumberList dnc;
  ContactRecord record;
  record.fname = "Ann";
  record.phone = "1002";
  record.key = grid.AddContactRow(record);
  contacts.Append(record);
  store.Insert(record);
  const CallKey key = record.key;

  CSessionController controller;
  std::unique_ptr<DialingModel> model;
  std::unique_ptr<CallProgress> progress;
  platform::HWND window = platform::CreateMessageWindow(
      [&](platform::HWND, platform::UINT message, platform::WPARAM w, platform::LPARAM l) {
        platform::LRESULT result = 0;
        if (message == platform::WM_TIMER) {
          RouteMainWindowTimer(w, progress.get(), nullptr, model.get());
        } else if (progress) {
          progress->HandleMessage(message, w, l, result);
        }
        return result;
      });
  ASSERT_TRUE(controller.Init(window));
  ASSERT_TRUE(testing::RegisterAtTestProxy(controller));

  SessionDialingLines lines(controller, *GetLineTable());
  testing::RecordingView dialingView;
  model = std::make_unique<DialingModel>(
      window, DialingShared{&grid, &contacts, &store, &pending, &dnc, GetSettings()}, lines,
      dialingView);
  SessionCallControl calls(controller);
  ContactWindows noWindows;
  CallProgressView view;
  progress = std::make_unique<CallProgress>(
      window, CallProgressShared{&grid, &contacts, &store, GetSettings(), GetLineTable()}, calls,
      *model, noWindows, view);
  model->SetEngineReady(true);
  model->OnStartDialing();
  ASSERT_EQ(model->GetState(), DialingAutoRunning);

  // The callee answers and presses 2.
  auto pump = [](const std::function<bool()>& done, int ms) {
    return siptest::WaitFor(
        [&] {
          platform::PumpMessagesFor(5);
          return done();
        },
        ms);
  };
  ASSERT_TRUE(
      pump([&] { return GetLineTable()->GetStatus(GetLineTable()->GetCall(key)) == LineConnected; },
           15000))
      << callee.Output();
  callee.SendKeys("2");

  // The pass ends when the call has ended: the callee hangs up at the end of its file.
  ASSERT_TRUE(
      pump([&] { return model->GetState() == DialingStopped && GetLineTable()->GetCount() == 0; },
           40000))
      << callee.Output();
  ContactRecord stored;
  ASSERT_TRUE(contacts.FindByKey(key, stored));
  EXPECT_EQ(stored.callresult, "Call Transfer Failed (Pressed 2) (Not Found)");
  std::string cell;
  grid.GetTextByKey(key, grid.DispositionColumn(), cell);
  EXPECT_EQ(cell, stored.callresult);

  // The callee heard the start prompt, then the whole failure prompt, and the call went on after
  // it: nobody hung up on the callee under the prompt.
  const auto heard = callee.RecordedFiles();
  ASSERT_FALSE(heard.empty()) << callee.Output();
  const siptest::Wav recording = siptest::ReadWav(heard.back());
  const double length = static_cast<double>(recording.samples.size()) / recording.sampleRate;
  const ToneSpan start = FindTone(recording, kStartHz);
  const ToneSpan failed = FindTone(recording, kFailedHz);
  EXPECT_GE(start.first, 0) << "no start prompt";
  ASSERT_GE(failed.first, 0) << "no failure prompt; the recording lasts " << length << " s";
  EXPECT_GT(failed.first, start.first);
  EXPECT_GE(failed.heard, kFailedSeconds - 0.3) << "the failure prompt was cut off";
  EXPECT_GE(length, failed.last + 2.0) << "the call ended with the failure prompt";

  progress.reset();
  model.reset();
  controller.Shutdown();
  platform::DestroyMessageWindow(window);
}

}  // namespace
}  // namespace dialer
