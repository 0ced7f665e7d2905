// Transfers of an answered call to an agent (linphonec): blind by REFER, and by a consult call
// joined with the first one.
#include <algorithm>

#include "dialer/audio/beep_detector.h"
#include "dialer/sip/call.h"
#include "sip_client_fixture.h"

using namespace foundation;

using namespace dialer::sip;

using namespace dialer::audio;

class TransferTest : public SipClientTest {
 protected:
  // The callee 1002 (baresip) answered, and the agent `agentUser` ready: linphonec for 1003, else
  // a second baresip.
  CallId Connect(const std::string& agentUser = "1003") {
    // The callee plays a 600 Hz tone, while a baresip agent gets a different one (900), so that a
    // recording can be told to hold the callee's audio and not the agent's own.
    bob_ = std::make_unique<siptest::Baresip>(kam_, "1002",
                                              siptest::MakeToneWav(media_.path(), 600, 15.0));
    if (agentUser == "1003")
      agent_ = std::make_unique<siptest::Linphonec>(kam_, agentUser);
    else
      agentBaresip_ = std::make_unique<siptest::Baresip>(
          kam_, agentUser, siptest::MakeToneWav(media_.path(), 900, 15.0));
    UseKamailio(kam_, "1001");
    EXPECT_TRUE(RegisterAndWait().registered);
    const CallId call = client_->NewCall();
    EXPECT_TRUE(client_->MakeCall(call, "1002"));
    EXPECT_TRUE(reports_.WaitUntil([&] { return ReachedStateLocked(call, 5); })) << bob_->Output();
    return call;
  }
  // The caller must hold the mutex of reports_, as a predicate of WaitUntil or Read does. The
  // fixture's ReachedState takes the lock itself and would lock it twice there.
  bool ReachedStateLocked(CallId call, int state) {
    return std::any_of(reports_.states.begin(), reports_.states.end(),
                       [&](auto& r) { return r.call == call && r.state == state; });
  }
  // The bridge ports the call's audio transmits to.
  std::vector<int> Listeners(CallId call) {
    // Gives an empty list while the call is unknown or has no active audio, so a polling test sees
    // "not connected yet" and not a failure.
    pj::AudioMedia audio;
    auto found = client_->Account()->FindCall(call);
    if (!found || !found->ActiveAudio(audio)) return {};
    return audio.getPortInfo().listeners;
  }
  static bool Has(const std::vector<int>& ports, int port) {
    return std::find(ports.begin(), ports.end(), port) != ports.end();
  }

  siptest::TempDir media_{"dialer-sip-xfer"};
  siptest::Kamailio kam_;
  // The peers are declared after the registrar and so are destroyed before it.
  std::unique_ptr<siptest::Baresip> bob_;
  std::unique_ptr<siptest::Linphonec> agent_;
  std::unique_ptr<siptest::Baresip> agentBaresip_;
  // Both vectors are filled by transfer callbacks through reports_.Update and share its mutex.
  std::vector<std::pair<CallId, int>> statuses_;
  std::vector<std::tuple<CallId, CallId, int>> consultStates_;
};

TEST_F(TransferTest, BlindTransferReportsItsStatusToTheCallback) {
  const CallId call = Connect();
  ASSERT_TRUE(client_->BlindTransfer(call, "1003", [&](CallId c, int code) {
    reports_.Update([&] { statuses_.push_back({c, code}); });
  }));
  ASSERT_TRUE(reports_.WaitUntil(
      [&] {
        // More than one status may arrive, so the wait looks for a 200 anywhere in the list; the
        // call id is then checked on the first report.
        return std::any_of(statuses_.begin(), statuses_.end(),
                           [](auto& s) { return s.second == 200; });
      },
      15000))
      << bob_->Output();
  EXPECT_EQ(reports_.Read([&] { return statuses_.front().first; }), call);
  EXPECT_TRUE(agent_->WaitForScreen("Call", 10000)) << agent_->Screen();
  client_->HangUp(0);
}

TEST_F(TransferTest, ConsultCallJoinsBothFarEndsAndKeepsTheOperatorOutWhenAsked) {
  // Set before the transfer, so that the operator is already to be left out when the two calls are
  // joined.
  GetSettings()->mutemstrans = true;
  // User 1004 makes the agent a second baresip, whose recordings are examined at the end;
  // linphonec serves only 1003.
  const CallId call = Connect("1004");
  const CallId consult =
      client_->ConsultCall(call, "1004", [&](CallId main, CallId c, int state, int) {
        reports_.Update([&] { consultStates_.push_back({main, c, state}); });
      });
  // An id of 0 means that no consult call was made, so there would be nothing to wait for.
  ASSERT_NE(consult, 0u);
  ASSERT_TRUE(reports_.WaitUntil(
      [&] {
        return std::any_of(consultStates_.begin(), consultStates_.end(),
                           [](auto& s) { return std::get<2>(s) == 5; });
      },
      15000))
      << agentBaresip_->Output();
  const auto [main, reported, state] = reports_.Read([&] { return consultStates_.back(); });
  EXPECT_EQ(main, call);
  EXPECT_EQ(reported, consult);
  (void)state;
  // The consult call never reports through the call-state callback.
  EXPECT_FALSE(reports_.Read([&] { return ReachedStateLocked(consult, 5); }));

  // Media come up after the answer: far end <-> far end, the sound device (port 0) out of it.
  pj::AudioMedia consultAudio;
  ASSERT_TRUE(siptest::WaitFor(
      [&] {
        // The call is looked up again at each poll. Once this succeeds, consultAudio holds the
        // consult call's media, which the checks after the wait go on using.
        auto c = client_->Account()->FindCall(consult);
        return c && c->ActiveAudio(consultAudio) && Has(Listeners(call), consultAudio.getPortId());
      },
      5000))
      << ::testing::PrintToString(Listeners(call)) << " consult port " << consultAudio.getPortId();
  EXPECT_FALSE(Has(Listeners(call), 0)) << "the operator does not hear the main call";
  // The opposite direction: the consult call must transmit to the main call's port. The lambda is
  // run on the spot to fetch that port number.
  EXPECT_TRUE(Has(Listeners(consult), [&] {
    pj::AudioMedia mainAudio;
    client_->Account()->FindCall(call)->ActiveAudio(mainAudio);
    return mainAudio.getPortId();
  }()));

  // The agent hears the callee's 600 Hz tone through the bridge.
  EXPECT_TRUE(siptest::WaitFor([&] { return consultAudio.getRxLevel() > 0; }, 5000));
  platform::PumpMessagesFor(1000);  // let a second of the callee's audio reach the agent
  // Given 0 and no call id, this must end the main call, reported as state 6, and also the consult
  // call, seen when the agent's session closes.
  client_->HangUp(0);
  EXPECT_TRUE(reports_.WaitUntil([&] { return ReachedStateLocked(call, 6); }));
  // The recording is read only after the agent has closed its session.
  ASSERT_TRUE(agentBaresip_->WaitForOutput("session closed", 5000)) << agentBaresip_->Output();
  const auto heard = agentBaresip_->RecordedFiles();
  ASSERT_FALSE(heard.empty());
  const siptest::Wav wav = siptest::ReadWav(heard.back());
  // A fortieth of a second, or 25 ms. At 8000 Hz, for example, this is 200 samples, which hold
  // exactly 15 periods of 600 Hz. An incomplete frame at the end is skipped.
  const size_t frame = wav.sampleRate / 40;
  int tone = 0;
  for (size_t at = 0; at + frame <= wav.samples.size(); at += frame)
    if (CBeepDetector::GoertzelPower(wav.samples.data() + at, frame, 600,
                                     static_cast<int>(wav.sampleRate)) > 100.0)
      ++tone;
  // More than 10 frames means over 250 ms of the tone, well below the roughly 40 frames that the
  // second of pumping allows, which leaves room for a late start of the audio.
  EXPECT_GT(tone, 10) << "frames of the callee's tone in what the agent heard";
}
