// The far end's audio of an answered call reaches the speech-library session, or without one
// the legacy answer detector.
#include <algorithm>
#include <atomic>

#include "dialer/sip/call.h"
#include "sip_client_fixture.h"

using namespace dialer::audio;

using namespace foundation;

using namespace dialer::sip;

namespace {

// Counts the non-null frames of 800 bytes it is fed. The counter belongs to the fixture and is
// held by reference, so the test can still read it after the client has destroyed the session it
// owns.
class CountingSession : public ICallSpeechSession {
 public:
  explicit CountingSession(std::atomic<int>& frames) : frames_(frames) {}
  void Feed(const std::uint8_t* frame, std::size_t bytes) override {
    if (frame && bytes == 800) ++frames_;
  }
  void PlaybackFinished() override {}

 private:
  std::atomic<int>& frames_;
};

}  // namespace

class DetectionTest : public SipClientTest {
 protected:
  // Starts the speaking callee, registers as 1001, dials 1002 and returns the call once state 5 is
  // reported. Hooks, callbacks and settings a test needs must be in place before this, as audio
  // may flow as soon as the call is answered.
  CallId Connect() {
    bob_ = std::make_unique<siptest::Baresip>(
        kam_, "1002",
        siptest::MakeSpeechWav(media_.path(), "hello, you have reached the voice mail of john"));
    UseKamailio(kam_, "1001");
    EXPECT_TRUE(RegisterAndWait().registered);
    const CallId call = client_->NewCall();
    EXPECT_TRUE(client_->MakeCall(call, "1002"));
    // The predicate runs with the mutex of reports_ already held, so it reads the states directly;
    // Read or ReachedState in here would lock the same mutex twice.
    EXPECT_TRUE(reports_.WaitUntil([&] {
      return std::any_of(reports_.states.begin(), reports_.states.end(),
                         [&](auto& r) { return r.call == call && r.state == 5; });
    })) << bob_->Output();
    return call;
  }
  // Starts from a copy of the current hooks so that the fixture's log hook stays in force. With
  // sessionStarts false the library still initialises but yields a null session, which separates a
  // failed session from a failed library.
  void UseSpeechLibrary(bool sessionStarts) {
    GetSettings()->voxtrel = true;
    SipServiceHooks hooks = client_->Hooks();
    hooks.initSpeechLibrary = [] { return true; };
    hooks.startSpeechSession = [this,
                                sessionStarts](MyCall&) -> std::unique_ptr<ICallSpeechSession> {
      if (!sessionStarts) return nullptr;
      return std::make_unique<CountingSession>(frames_);
    };
    client_->SetServiceHooks(hooks);
  }

  siptest::TempDir media_{"dialer-sip-detect"};
  // Declared before bob_, so the callee is destroyed first, while its registrar still runs.
  siptest::Kamailio kam_;
  std::unique_ptr<siptest::Baresip> bob_;
  std::atomic<int> frames_{0};
  // Guarded by the mutex of reports_: written inside Update and read inside WaitUntil.
  std::vector<VadResult> verdicts_;
};

TEST_F(DetectionTest, AnsweredCallFeedsItsSpeechSessionAndNotTheLegacyDetector) {
  UseSpeechLibrary(true);
  const CallId call = Connect();
  ASSERT_TRUE(siptest::WaitFor([&] { return frames_ > 10; }, 5000));
  auto found = client_->Account()->FindCall(call);
  ASSERT_TRUE(found);
  EXPECT_TRUE(found->UsesSpeechSession());
  // The call succeeds although a speech session is active, so its result alone doesn't tell
  // whether the legacy detector runs; the status check below does.
  EXPECT_TRUE(client_->StartVoiceDetection(call, false));
  EXPECT_EQ(found->AnswerDetector().Status(), VAD_STOP)
      << "a speech session keeps the legacy detector idle";
  EXPECT_TRUE(client_->EndSpeechSession(call));
  EXPECT_FALSE(found->UsesSpeechSession());
  client_->HangUp(call);
}

TEST_F(DetectionTest, FailedSessionFallsBackToTheLegacyDetectorWhichHearsTheCallee) {
  // Starts as false so that the true seen after Connect can come only from the fallback.
  GetSettings()->vad = false;
  SipCallbacks callbacks = client_->Callbacks();
  callbacks.vadResult = [&](CallId, VadResult r) {
    reports_.Update([&] { verdicts_.push_back(r); });
  };
  client_->InstallCallbacks(callbacks);
  UseSpeechLibrary(false);
  const CallId call = Connect();
  EXPECT_TRUE(GetSettings()->vad.load());
  ASSERT_TRUE(reports_.WaitUntil(
      [&] {
        return std::find(verdicts_.begin(), verdicts_.end(), VadSpeechBegin) != verdicts_.end();
      },
      10000))
      << "the callee's speech starts the legacy detector's window";
  // Copied out under the lock, so that the search below works on one stable vector while the
  // client may go on logging.
  const auto log = reports_.Read([&] { return reports_.logLines; });
  EXPECT_NE(
      std::find(log.begin(), log.end(), "Voxtrel session create failed; fallback to legacy VAD"),
      log.end());
  client_->HangUp(call);
}
