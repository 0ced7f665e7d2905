// Calls through kamailio to baresip (auto-answer, plays speech, records what it hears).
#include <cmath>

#include "sip_fixture.h"

using namespace siptest;

namespace {

// The order of the members matters: the folder must exist before the speech file is made, and that
// file and the proxy before baresip starts. Destruction runs the other way, so baresip stops
// before its folder is removed.
struct CallFixture : ::testing::Test {
  TempDir media{"sipcall"};
  Kamailio kam;
  std::string speech =
      MakeSpeechWav(media.path(), "hello, this is the callee speaking to the dialer");
  Baresip bob{kam, "1002", speech};
  Library lib;
  Events ev;
  TestAccount acc{ev};

  void SetUp() override {
    acc.create(Library::AccountFor(kam, "1001", "secret"));
    ASSERT_TRUE(ev.WaitUntil([&] { return !acc.regs.empty(); }));
    ASSERT_EQ(acc.regs.back().code, 200);
  }
  // Waits for an outcome of either kind, so that a rejected call fails at once with its code and
  // reason instead of using up the timeout.
  void Confirm(TestCall& call) {
    ASSERT_TRUE(ev.WaitUntil([&] {
      return call.Has(PJSIP_INV_STATE_CONFIRMED) || call.Has(PJSIP_INV_STATE_DISCONNECTED);
    }));
    ASSERT_TRUE(call.Has(PJSIP_INV_STATE_CONFIRMED)) << call.lastCode << " " << call.lastReason;
  }
};

// A sine at 8000 samples per second, which makes 8 samples per millisecond: 1000 ms give 8000
// samples. The peak of 8000 is about a quarter of full scale and leaves room before clipping.
std::vector<std::int16_t> Tone(unsigned hz, unsigned ms) {
  std::vector<std::int16_t> s(8 * ms);
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * hz * i / 8000.0));
  return s;
}

}  // namespace

TEST_F(CallFixture, CallCarriesAudioBothWaysAndEndsDisconnected) {
  TestCall call(acc, ev);
  call.makeCall(kam.Uri("1002"), pj::CallOpParam(true));
  Confirm(call);
  ASSERT_FALSE(call.mediaStates.empty());
  EXPECT_EQ(call.mediaStates.back(), PJSUA_CALL_MEDIA_ACTIVE);
  auto info = call.getInfo();
  EXPECT_EQ(info.codec, "PCMU/8000/1");
  EXPECT_EQ(info.lastStatusCode, 200);

  pj::PcmSourceMedia tone;
  // One second of 440 Hz holds exactly 440 periods, so the end of the buffer joins its start
  // without a jump.
  tone.create(Tone(440, 1000), true);
  pj::PcmCaptureMedia heard;
  heard.create();
  pj::AudioMedia callAudio = call.getAudioMedia(-1);
  tone.startTransmit(callAudio);
  callAudio.startTransmit(heard);
  // Waits for 24000 captured samples, so that the loudness check below has a good stretch of
  // speech and not just the first packets.
  ASSERT_TRUE(WaitFor([&] { return heard.samples().size() >= 8000 * 3; }, 8000));

  call.hangup(pj::CallOpParam());
  ASSERT_TRUE(ev.WaitUntil([&] { return call.Has(PJSIP_INV_STATE_DISCONNECTED); }));
  // Progress states come before confirmed, disconnected is last.
  EXPECT_EQ(call.states.front(), PJSIP_INV_STATE_CALLING);
  // The order is checked only at both ends, since the number of progress states in between may
  // vary.
  EXPECT_EQ(call.states.back(), PJSIP_INV_STATE_DISCONNECTED);
  EXPECT_EQ(call.lastCode, 200);
  EXPECT_FALSE(call.isActive());

  // Speech has pauses and varies in level, so the limit is low and only tells sound from silence.
  EXPECT_GT(Rms(heard.samples()), 300.0) << "the callee's speech did not arrive";
  // baresip completes its recording when its side of the call has ended.
  double recorded = 0;
  // The recording is a file and raises no event, so it is read again on each poll. The result of
  // WaitFor is ignored because the check below reports the last measured value. Our tone has an
  // RMS of about 5657 (8000 divided by the square root of 2), well above the limit of 1000.
  WaitFor(
      [&] {
        auto files = bob.RecordedFiles();
        recorded = files.empty() ? 0.0 : Rms(ReadWav(files.back()).samples);
        return recorded > 1000.0;
      },
      5000);
  EXPECT_GT(recorded, 1000.0) << "our tone did not reach the callee";
}

TEST_F(CallFixture, DtmfByTelephoneEventAndInfoReachThePeerAndPeerDigitsReachUs) {
  TestCall call(acc, ev);
  call.makeCall(kam.Uri("1002"), pj::CallOpParam(true));
  Confirm(call);
  call.dialDtmf("4");
  // baresip words its output differently for the two ways of sending, \"event\" here and \"DTMF\"
  // below, so each check proves its own path.
  ASSERT_TRUE(bob.WaitForOutput("received event: '4'", 5000)) << bob.Output();
  pj::CallSendDtmfParam info;
  info.method = PJSUA_DTMF_METHOD_SIP_INFO;
  info.digits = "7";
  call.sendDtmf(info);
  ASSERT_TRUE(bob.WaitForOutput("received DTMF: '7'", 5000)) << bob.Output();

  bob.SendKeys("9");
  // Searches the collected digits instead of comparing them, so other digits received earlier do
  // not matter.
  ASSERT_TRUE(ev.WaitUntil([&] { return call.digits.find('9') != std::string::npos; }, 5000));
  call.hangup(pj::CallOpParam());
}

TEST_F(CallFixture, HoldAndResumeByReinvite) {
  TestCall call(acc, ev);
  call.makeCall(kam.Uri("1002"), pj::CallOpParam(true));
  Confirm(call);
  // The list already holds the active state from the call's start, so the test waits for it to
  // grow and not for it to be non-empty.
  size_t before = call.mediaStates.size();
  call.setHold(pj::CallOpParam(true));
  ASSERT_TRUE(ev.WaitUntil([&] { return call.mediaStates.size() > before; }, 5000));
  EXPECT_EQ(call.mediaStates.back(), PJSUA_CALL_MEDIA_LOCAL_HOLD);
  // The state reported by the callback and the one asked for afterwards must agree.
  EXPECT_EQ(call.getInfo().media.at(0).status, PJSUA_CALL_MEDIA_LOCAL_HOLD);

  pj::CallOpParam resume(true);
  resume.opt.flag = PJSUA_CALL_UNHOLD;
  // Counted again, because the entry added by the hold would otherwise satisfy the next wait at
  // once.
  before = call.mediaStates.size();
  call.reinvite(resume);
  ASSERT_TRUE(ev.WaitUntil([&] { return call.mediaStates.size() > before; }, 5000));
  EXPECT_EQ(call.mediaStates.back(), PJSUA_CALL_MEDIA_ACTIVE);
  // Hold and resume change only the media; the call itself must still be confirmed.
  EXPECT_EQ(call.getInfo().state, PJSIP_INV_STATE_CONFIRMED);
  call.hangup(pj::CallOpParam());
}

TEST_F(CallFixture, CallToUnregisteredUserEndsWith404) {
  TestCall call(acc, ev);
  call.makeCall(kam.Uri("1999"), pj::CallOpParam(true));
  // A refused call goes to disconnected without ever being confirmed, and the proxy's final answer
  // is kept as the last code and reason.
  ASSERT_TRUE(ev.WaitUntil([&] { return call.Has(PJSIP_INV_STATE_DISCONNECTED); }));
  EXPECT_EQ(call.lastCode, 404);
  EXPECT_EQ(call.lastReason, "Not Found");
  EXPECT_FALSE(call.Has(PJSIP_INV_STATE_CONFIRMED));
}

TEST_F(CallFixture, CalleeHangingUpEndsTheCallNormally) {
  TestCall call(acc, ev);
  call.makeCall(kam.Uri("1002"), pj::CallOpParam(true));
  Confirm(call);
  bob.SendKeys("b");  // baresip's console: hang up
  ASSERT_TRUE(ev.WaitUntil([&] { return call.Has(PJSIP_INV_STATE_DISCONNECTED); }, 10000))
      << bob.Output();
  std::lock_guard<std::mutex> lock(ev.mutex());
  // A hang-up by the other side counts as a normal end, so the code is 200 and not an error.
  EXPECT_EQ(call.lastCode, 200) << call.lastReason;
}
