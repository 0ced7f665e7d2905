// The controller end to end with real peers on loopback: kamailio as registrar and proxy, baresip
// as the callee playing a recorded voice, linphonec as the agent. A stand-in main window reacts
// to the controller's messages as the dialer's main window does: on the answer it starts
// answer detection, on the end it removes the line.
#include <algorithm>
#include <atomic>

#include "controller_fixture.h"
#include "dialer/controller/call_messages.h"
#include "dialer/controller/speech_session.h"
#include "dialer/foundation/agent_list.h"
#include "dialer/foundation/contact_list.h"
#include "dialer/foundation/contact_record.h"
#include "dialer/foundation/shared_lists.h"
#include "dialer/sip/SIPClient.h"
#include "siptest/peers.h"
#include "test_support/loopback_sip_settings.h"

using namespace dialer::controller;

using namespace dialer::softphone;

using namespace dialer::audio;

using namespace dialer::sip;

using namespace foundation;

namespace {

// Speech by espeak-ng at 8 kHz, optionally followed by a tone, then silence, so the callee does not
// hang up before the test is done.
std::string MakeCalleeWav(const std::string& dir, const std::string& name, const std::string& text,
                          unsigned beepHz, double silenceSeconds) {
  const std::string raw = dir + "/" + name + "-raw.wav";
  const std::string voice = dir + "/" + name + "-voice.wav";
  const std::string out = dir + "/" + name + ".wav";
  if (siptest::Run({"espeak-ng", "-s", "150", "-g", "0", "-w", raw, text}) != 0)
    throw std::runtime_error("espeak-ng failed");
  if (siptest::Run({"sox", raw, "-r", "8000", "-c", "1", "-b", "16", voice}) != 0)
    throw std::runtime_error("sox failed");
  std::vector<std::string> argv{"sox", voice};
  if (beepHz) argv.push_back(siptest::MakeToneWav(dir, beepHz, 0.5));
  argv.insert(argv.end(), {out, "pad", "0", std::to_string(silenceSeconds)});
  if (siptest::Run(argv) != 0) throw std::runtime_error("sox failed");
  return out;
}

class ControllerPeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DialerSettings& s = *GetSettings();
    test_support::UseLoopbackSip(s, siptest::FreePortBlock(3));
    s.voxtrel = true;  // the library has no speech model here: the dialer falls back
    s.vxmoonshinemodel = media_.path() + "/no-model";
    s.vad = false;
    s.threshold = 2;
    s.detectbeep = true;
    s.transfercall = false;
    s.localgreeting = false;
    s.mutemic = false;
    s.mutespk = false;
    s.vadmutemic = false;
    test_support::UseLoopbackAccount(s, kam_.HostPort());
    s.waitforanswer = 30;
    ASSERT_TRUE(controller_.Init(sink_.window()));
    table_ = GetLineTable();
    sink_.onMessage = [this](const ReceivedMessage& m) { React(m); };
    controller_.InstallSipCallbacks(
        [this](bool ok, const std::string&, int) { registered_ = registered_ || ok; });
    controller_.RegisterSipAccount([](const std::string&, CallId) {});
    ASSERT_TRUE(siptest::WaitFor(
        [&] {
          sink_.Pump();
          return registered_.load();
        },
        10000));
  }
  void TearDown() override { controller_.Shutdown(); }

  // What the main window does with the controller's messages, as far as these tests need it.
  void React(const ReceivedMessage& m) {
    if (m.message == WM_CALL_CONNECTED) {
      answered_ = table_->GetCall(static_cast<CallKey>(m.lParam));
      controller_.StartVoiceDetection(answered_);
    } else if (m.message == WM_CALL_ENDED) {
      // The main window's handler calls back into the SIP layer while the end is being reported.
      callsAtEnd_ = controller_.GetActiveCallCount();
      controller_.EndCall(table_->GetCall(static_cast<CallKey>(m.lParam)));
      table_->RemoveLine(static_cast<CallKey>(m.lParam));
    }
  }

  bool Got(platform::UINT message) { return !sink_.Of(message).empty(); }
  bool WaitFor(platform::UINT message, unsigned ms = 15000) {
    return sink_.PumpUntil([&](const ReceivedMessage& m) { return m.message == message; }, ms);
  }
  std::vector<platform::UINT> CallMessageOrder() const {
    std::vector<platform::UINT> order;
    for (const auto& m : sink_.messages)
      if ((m.message >= WM_CALL_PROGRESS && m.message <= WM_CALL_ENDED) ||
          m.message == WM_VAD_VERDICT)
        if (order.empty() || order.back() != m.message) order.push_back(m.message);
    return order;
  }

  siptest::TempDir media_{"dialer-controller"};
  siptest::Kamailio kam_;
  MainWindowSink sink_;
  CSessionController controller_;
  CLineTable* table_ = nullptr;
  std::atomic<bool> registered_{false};  // set on the SIP thread
  CallId answered_ = 0;
  int callsAtEnd_ = -1;
};

}  // namespace

TEST_F(ControllerPeerTest, VoicemailGreetingWithBeepGivesTheMachineVerdictThenTheFinishedEnd) {
  siptest::Baresip callee(
      kam_, "1002",
      MakeCalleeWav(media_.path(), "voicemail",
                    "hello you have reached the voicemail of john smith i am not available to take "
                    "your call right now please leave your name and your number after the tone",
                    1000, 12.0));
  EXPECT_FALSE(GetSipClient()->IsSpeechLibraryReady());
  EXPECT_TRUE(GetSettings()->vad)
      << "without a speech model the dialer falls back to the legacy detector";
  ASSERT_TRUE(controller_.MakeCall(21, "1002"));
  EXPECT_TRUE(table_->HasLine(21));
  // Events are handled on this thread, so the answer cannot have stopped the timer yet.
  EXPECT_GT(table_->GetAnswerTimer(table_->GetCall(21)), CSessionController::kAnswerTimerBase)
      << "answer-wait timers never meet the queue polls' ids";
  ASSERT_TRUE(WaitFor(WM_CALL_CONNECTED)) << callee.Output();
  const CallId call = answered_;
  ASSERT_NE(call, 0u);

  // The main window's decision window: no human pause within three seconds of speech.
  sink_.PumpUntil([](const ReceivedMessage& m) { return m.message == WM_VAD_VERDICT; }, 3000);
  if (!Got(WM_VAD_VERDICT)) controller_.FinishVoiceDetection(call);
  ASSERT_TRUE(WaitFor(WM_VAD_VERDICT));
  EXPECT_EQ(sink_.Of(WM_VAD_VERDICT)[0].wParam, 0u) << "machine";
  EXPECT_EQ(sink_.Of(WM_VAD_VERDICT)[0].lParam, static_cast<platform::LPARAM>(call));

  // Then the end of the greeting (its beep), and the dialer hangs up.
  controller_.StartGreetingEndDetection(call);
  ASSERT_TRUE(WaitFor(WM_VAD_GREETING_END));
  controller_.EndCall(call);
  ASSERT_TRUE(WaitFor(WM_CALL_ENDED));
  const auto ended = sink_.Of(WM_CALL_ENDED);
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0].wParam, 9u);
  EXPECT_EQ(ended[0].lParam, 21);
  EXPECT_EQ(callsAtEnd_, 0);
  EXPECT_EQ(CallMessageOrder(), (std::vector<platform::UINT>{WM_CALL_PROGRESS, WM_CALL_CONNECTED,
                                                             WM_VAD_VERDICT, WM_CALL_ENDED}));
  EXPECT_EQ(table_->GetCount(), 0);
}

TEST_F(ControllerPeerTest, CalleeSayingHelloGivesTheHumanVerdict) {
  siptest::Baresip callee(kam_, "1002", MakeCalleeWav(media_.path(), "hello", "Hello?", 0, 10.0));
  ASSERT_TRUE(controller_.MakeCall(22, "1002"));
  ASSERT_TRUE(WaitFor(WM_CALL_CONNECTED)) << callee.Output();
  const CallId call = answered_;
  sink_.PumpUntil([](const ReceivedMessage& m) { return m.message == WM_VAD_VERDICT; }, 6000);
  if (!Got(WM_VAD_VERDICT)) controller_.FinishVoiceDetection(call);
  ASSERT_TRUE(WaitFor(WM_VAD_VERDICT));
  EXPECT_EQ(sink_.Of(WM_VAD_VERDICT)[0].wParam, 1u) << "human";
  EXPECT_TRUE(Got(WM_VAD_SPEECH_BEGIN));

  // The dialer hangs up: an ordinary end.
  controller_.EndCall(call);
  ASSERT_TRUE(WaitFor(WM_CALL_ENDED)) << callee.Output();
  EXPECT_EQ(sink_.Of(WM_CALL_ENDED)[0].wParam, 9u);
  EXPECT_EQ(sink_.Of(WM_CALL_ENDED)[0].lParam, 22);
}

TEST_F(ControllerPeerTest, KeyWithTransferRuleHandsTheCallToTheAgent) {
  DialerSettings& s = *GetSettings();
  s.transfercall = true;
  s.ttspecified = true;
  s.threewaycall = false;
  s.enablegreeting = true;
  s.greetingpath = siptest::MakeToneWav(media_.path(), 440, 0.6);  // shorter than a second
  s.enableholdon = true;
  s.holdonpath = siptest::MakeToneWav(media_.path(), 500, 2.0);
  GetTransferRuleList()->Add("1", "1003");
  GetAgentList()->AddAgent("", "1003", "secret", 0);
  ContactRecord contact;
  contact.key = 23;
  contact.fname = "Ann";
  contact.phone = "1002";
  GetContactList()->Append(contact);
  siptest::Linphonec agent(kam_, "1003");
  siptest::Baresip callee(
      kam_, "1002",
      MakeCalleeWav(media_.path(), "press", "press one to talk to an agent", 0, 15.0));

  ASSERT_TRUE(controller_.MakeCall(23, "1002"));
  ASSERT_TRUE(WaitFor(WM_CALL_CONNECTED)) << callee.Output();
  const CallId call = answered_;
  callee.SendKeys("1");
  ASSERT_TRUE(siptest::WaitFor(
      [&] {
        sink_.Pump();
        return controller_.IsTransferring(call);
      },
      10000))
      << callee.Output();
  EXPECT_EQ(controller_.GetPressedKeys(call), "1");

  // The agent the rule names is told the contact, then gets the call.
  EXPECT_TRUE(agent.WaitForScreen("TARVIXTFCALL=+|*0-17+|*1-Ann+|*3-1002+|*", 10000))
      << agent.Screen();

  // The start prompt ends, the REFER goes out, the agent takes the call and the dialer's leg
  // ends as a finished transfer.
  ASSERT_TRUE(WaitFor(WM_CALL_ENDED, 30000)) << callee.Output();
  EXPECT_TRUE(agent.WaitForScreen("Call", 10000)) << agent.Screen();
  const auto ended = sink_.Of(WM_CALL_ENDED);
  ASSERT_FALSE(ended.empty());
  EXPECT_EQ(ended[0].wParam, 9u);
  EXPECT_EQ(ended[0].lParam, 23);
  DestroyContactList();
  DestroyAgentList();
}
