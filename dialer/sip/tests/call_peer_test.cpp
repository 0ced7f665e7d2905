// Calls to a real callee (baresip through kamailio): states, DTMF both ways, a greeting played
// into the call with its progress, and the call's recording.
#include <algorithm>
#include <chrono>
#include <future>
#include <vector>

#include "dialer/audio/beep_detector.h"
#include "dialer/audio/tone_decoder.h"  // WM_DTMF_DIGIT
#include "dialer/foundation/shared_lists.h"
#include "dialer/foundation/window_messages.h"
#include "platform/dialogs.h"
#include "sip_client_fixture.h"

using namespace dialer::sip;

using namespace foundation;

using namespace dialer::audio;

class CallTest : public SipClientTest {
 protected:
  // kamailio, a registered dialer (1001) and baresip (1002) playing `calleeWav`; returns the
  // id of a call to 1002 that is answered.
  CallId Connect(const std::string& calleeWav) {
    kam_ = std::make_unique<siptest::Kamailio>();
    bob_ = std::make_unique<siptest::Baresip>(*kam_, "1002", calleeWav);
    UseKamailio(*kam_, "1001");
    EXPECT_TRUE(RegisterAndWait().registered);
    const CallId call = client_->NewCall();
    EXPECT_NE(call, 0u);
    EXPECT_TRUE(client_->MakeCall(call, "1002"));
    EXPECT_TRUE(reports_.WaitUntil([&] {
      return std::any_of(reports_.states.begin(), reports_.states.end(),
                         [&](auto& r) { return r.call == call && r.state == 5; });
    })) << bob_->Output();
    return call;
  }

  void HangUpAndWait(CallId call) {
    client_->HangUp(call);
    EXPECT_TRUE(reports_.WaitUntil([&] {
      return std::any_of(reports_.states.begin(), reports_.states.end(),
                         [&](auto& r) { return r.call == call && r.state == 6; });
    }));
  }

  std::vector<WindowMessage> DtmfMessages() const {
    std::vector<WindowMessage> out;
    for (const auto& m : messages_)
      if (m.message == WM_DTMF_DIGIT) out.push_back(m);
    return out;
  }

  siptest::TempDir media_{"dialer-sip-media"};
  std::unique_ptr<siptest::Kamailio> kam_;
  std::unique_ptr<siptest::Baresip> bob_;
};

TEST_F(CallTest, CallReportsProgressConnectedAndEnd) {
  const CallId call = Connect(siptest::MakeSpeechWav(media_.path(), "hello, this is the callee"));
  EXPECT_TRUE(client_->IsCallActive(call));
  EXPECT_TRUE(client_->HasActiveCall());
  EXPECT_EQ(client_->GetActiveCallCount(), 1);
  const auto before = reports_.Read([&] { return reports_.states; });
  ASSERT_GE(before.size(), 2u);
  EXPECT_LT(before.front().state, 5) << "progress comes before the answer";
  EXPECT_EQ(before.back().state, 5);
  EXPECT_EQ(before.back().code, 200);

  HangUpAndWait(call);
  EXPECT_FALSE(client_->IsCallActive(call));
  EXPECT_EQ(client_->GetActiveCallCount(), 0);
  EXPECT_FALSE(client_->PlayFile(call, "any.wav", false, false, false));  // an ended call is gone
  EXPECT_TRUE(bob_->WaitForOutput("session closed", 5000)) << bob_->Output();  // our BYE
  EXPECT_EQ(GetCallReasonTexts()->Get(CallToken(call)),
            "Normal call clearing");  // kept under the id

  // A new call gets a new id, never the ended one's.
  const CallId next = client_->NewCall();
  EXPECT_GT(next, call);
}

TEST_F(CallTest, DtmfDigitsReachThePeerAndTheControllerWindow) {
  const CallId call = Connect(siptest::MakeSpeechWav(media_.path(), "press a key please"));
  ASSERT_TRUE(client_->SendDtmf("12", call));
  EXPECT_TRUE(bob_->WaitForOutput("received event: '1'", 5000)) << bob_->Output();
  EXPECT_TRUE(bob_->WaitForOutput("received event: '2'", 5000)) << bob_->Output();
  ASSERT_TRUE(PumpUntil([&] { return !DtmfMessages().empty(); }));
  auto digits = DtmfMessages();
  ASSERT_EQ(digits.size(), 1u);  // the dialer's own digits: one message for the first
  EXPECT_EQ(digits[0].wParam, static_cast<platform::WPARAM>('1'));
  EXPECT_EQ(digits[0].lParam, static_cast<platform::LPARAM>(call));

  EXPECT_FALSE(client_->SendDtmf("123456", call));  // too long: refused, nothing sent
  const auto errors = reports_.Read([&] { return reports_.errors; });
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].first.find("DTMF text is too long"), std::string::npos);
  ASSERT_TRUE(client_->SendDtmf("9", call));
  EXPECT_TRUE(bob_->WaitForOutput("received event: '9'", 5000)) << bob_->Output();
  EXPECT_EQ(bob_->Output().find("received event: '3'"), std::string::npos);
  ASSERT_TRUE(PumpUntil([&] { return DtmfMessages().size() == 2; }));
  EXPECT_EQ(DtmfMessages()[1].wParam, static_cast<platform::WPARAM>('9'));

  // A key the callee presses reaches the controller's window with the call's id.
  messages_.clear();
  bob_->SendKeys("5");
  ASSERT_TRUE(PumpUntil([&] { return !DtmfMessages().empty(); }));
  digits = DtmfMessages();
  EXPECT_EQ(digits[0].wParam, static_cast<platform::WPARAM>('5'));
  EXPECT_EQ(digits[0].lParam, static_cast<platform::LPARAM>(call));
  HangUpAndWait(call);
}

TEST_F(CallTest, GreetingReportsRisingProgressThenOneEnd) {
  const CallId call = Connect(siptest::MakeSpeechWav(media_.path(), "hello, who is calling"));
  const std::string greeting = siptest::MakeToneWav(media_.path(), 1000, 2.0);
  ASSERT_TRUE(client_->PlayFile(call, greeting, true, false, false));
  EXPECT_TRUE(client_->PlayFile(call, greeting, true, false, false));  // already playing: kept
  ASSERT_TRUE(reports_.WaitUntil([&] { return !reports_.playbackEnds.empty(); }, 10000));
  ASSERT_TRUE(reports_.WaitUntil(
      [&] { return !reports_.progress.empty() && reports_.progress.back() == 100; }, 5000));
  const auto progress = reports_.Read([&] { return reports_.progress; });
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()))
      << ::testing::PrintToString(progress);
  EXPECT_GE(std::count_if(progress.begin(), progress.end(), [](int p) { return p > 0 && p < 100; }),
            2)
      << ::testing::PrintToString(progress);
  const auto ends = reports_.Read([&] { return reports_.playbackEnds; });
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0], call);

  // Stopped early: one last report of 100 and no second end report.
  reports_.Update([&] { reports_.progress.clear(); });
  ASSERT_TRUE(
      client_->PlayFile(call, siptest::MakeToneWav(media_.path(), 700, 8.0), true, false, false));
  ASSERT_TRUE(reports_.WaitUntil([&] { return !reports_.progress.empty(); }, 5000));
  EXPECT_TRUE(client_->StopPlayback(call, false, false));
  ASSERT_TRUE(reports_.WaitUntil([&] { return reports_.progress.back() == 100; }, 5000));
  EXPECT_EQ(reports_.Read([&] { return reports_.playbackEnds.size(); }), 1u);

  // A file the player cannot open: the message box, and no playback.
  platform::ScriptedMessageBoxes boxes;
  EXPECT_FALSE(client_->PlayFile(call, media_.path() + "/missing.wav", false, false, false));
  const auto shown = boxes.Boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].request.text,
            "Error: The audio file is unsupported. \nPlease click Tarvix menu 'Tools' > 'Record "
            "Voice Greeting File' "
            "to edit your audio file!");
  HangUpAndWait(call);
}

// The box about a file the player cannot open is shown with the call's media lock released: the
// SIP thread (here another thread stopping the playback) may need that lock while the box is up,
// and the box's own loop may handle the end of the call.
TEST_F(CallTest, TheUnsupportedFileBoxLeavesTheMediaLockFree) {
  const CallId call = Connect(siptest::MakeToneWav(media_.path(), 600, 10.0));
  std::vector<bool> lockFreeDuringBox;
  platform::SetMessageBoxPresenter(
      [&](const platform::MessageBoxRequest&) {
        auto stopped = std::async(std::launch::async,
                                  [&] { return client_->StopPlayback(call, false, false); });
        lockFreeDuringBox.push_back(stopped.wait_for(std::chrono::seconds(5)) ==
                                    std::future_status::ready);
        return platform::IDOK;
      },
      platform::PresenterThread::Calling);
  EXPECT_FALSE(client_->PlayFile(call, media_.path() + "/missing.wav", false, false, false));
  platform::SetMessageBoxPresenter({});
  EXPECT_EQ(lockFreeDuringBox, std::vector<bool>{true});
  HangUpAndWait(call);
}

TEST_F(CallTest, RecordingHoldsTheFarEndAndThePlayedMessage) {
  const CallId call = Connect(siptest::MakeToneWav(media_.path(), 600, 10.0));
  const std::string recording = media_.path() + "/call.wav";
  ASSERT_TRUE(client_->StartRecording(call, recording));
  ASSERT_TRUE(
      client_->PlayFile(call, siptest::MakeToneWav(media_.path(), 1500, 1.5), false, false, false));
  ASSERT_TRUE(reports_.WaitUntil([&] { return !reports_.playbackEnds.empty(); }, 10000));
  HangUpAndWait(call);  // the file is complete once the call has ended

  const siptest::Wav wav = siptest::ReadWav(recording);
  ASSERT_EQ(wav.channels, 1u);
  const size_t frame = wav.sampleRate / 40;  // 25 ms
  int farEnd = 0, message = 0;
  for (size_t at = 0; at + frame <= wav.samples.size(); at += frame) {
    const int16_t* samples = wav.samples.data() + at;
    const int rate = static_cast<int>(wav.sampleRate);
    if (CBeepDetector::GoertzelPower(samples, frame, 600, rate) > 100.0) ++farEnd;
    if (CBeepDetector::GoertzelPower(samples, frame, 1500, rate) > 100.0) ++message;
  }
  EXPECT_GT(farEnd, 20) << "frames with the far end's tone";
  EXPECT_GT(message, 20) << "frames with the played message";
}

TEST_F(CallTest, OverlongDestinationIsRefusedAndReportedForTheCall) {
  siptest::Kamailio kam;
  UseKamailio(kam, "1001");
  ASSERT_TRUE(RegisterAndWait().registered);
  const CallId call = client_->NewCall();
  ASSERT_NE(call, 0u);
  EXPECT_FALSE(client_->MakeCall(call, std::string(300, '5')));
  const auto errors = reports_.Read([&] { return reports_.errors; });
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].first.find("destination is too long"), std::string::npos) << errors[0].first;
  EXPECT_EQ(errors[0].second, call);
  EXPECT_FALSE(client_->MakeCall(call + 1000, "1002"));  // no such call
}
