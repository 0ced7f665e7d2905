// A transfer that fails, end to end with real peers on loopback: kamailio as registrar and proxy,
// a baresip callee that presses 2 and records what it hears, and a transfer rule that sends 2 to
// an agent who is not registered (the proxy answers the consultation call "404 Not Found"). The
// main window's call handling runs without a display, as in call_handling_peer_test.cpp, on a
// campaign of that one contact, so the pass ends while the failed call is still up.
#include <gtest/gtest.h>

#include "dialer/foundation/shared_lists.h"
#include "peer_campaign.h"
#include "siptest/peers.h"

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

  testing::DialThroughTestProxy(kam);
  DialerSettings& s = *GetSettings();
  s.vad = false;
  s.msgimm = false;
  s.autorec = false;
  s.hangupnokey = false;
  s.waitforanswer = 10;
  s.concurr = 1;
  s.redial = 0;
  s.donotcall = false;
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

  testing::PeerCampaign campaign("transfer.xml");
  const CallKey key = campaign.AddContact("Ann", "1002");

  CallProgressView view;
  testing::PeerCallHandling main(campaign);
  ASSERT_TRUE(main.controller.Init(main.window));
  ASSERT_TRUE(testing::RegisterAtTestProxy(main.controller));
  main.StartDialing(view);
  ASSERT_EQ(main.model->GetState(), DialingAutoRunning);

  // The callee answers and presses 2.
  ASSERT_TRUE(testing::PumpUntil(
      [&] { return GetLineTable()->GetStatus(GetLineTable()->GetCall(key)) == LineConnected; },
      15000))
      << callee.Output();
  callee.SendKeys("2");

  // The pass ends when the call has ended: the callee hangs up at the end of its file.
  ASSERT_TRUE(testing::PumpUntil([&] { return main.PassOver(); }, 40000)) << callee.Output();
  ContactRecord stored;
  ASSERT_TRUE(campaign.contacts.FindByKey(key, stored));
  EXPECT_EQ(stored.callresult, "Call Transfer Failed (Pressed 2) (Not Found)");
  std::string cell;
  campaign.grid.GetTextByKey(key, campaign.grid.DispositionColumn(), cell);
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
}

}  // namespace
}  // namespace dialer
