// Call audio against baresip through kamailio: a WAV file played into a call, a recorder on the
// call, codec choice by priority among the codecs baresip offers, and SRTP.
#include <sys/stat.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "sip_fixture.h"

using namespace siptest;

namespace {

// Lives in an unnamed namespace, so a class of the same name in another test file does not clash
// with it.
class EofCountingPlayer : public pj::AudioMediaPlayer {
 public:
  bool onEof() override {
    ++eofs;
    return false;
  }
  std::atomic<int> eofs{0};
};

// The callee plays speech, or a 600 Hz tone that shows the decoded audio is the right audio.
constexpr unsigned kPeerToneHz = 600;

// The member order matters. The WAV needs the directory, and baresip needs both the WAV and the
// running proxy. Destruction runs backwards, so the account goes before the events it reports to
// and before the library.
struct MediaCall {
  TempDir dir{"sipmedia"};
  std::string peerWav;
  Kamailio kam;
  Baresip bob;
  Library lib;
  Events ev;
  TestAccount acc{ev};

  MediaCall(const BaresipOptions& options, bool peerPlaysTone)
      : peerWav(peerPlaysTone ? MakeToneWav(dir.path(), kPeerToneHz, 10.0)
                              : MakeSpeechWav(dir.path(),
                                              "hello, this is the callee speaking to the dialer")),
        bob(kam, "1002", peerWav, options) {}

  // Needs to succeed before Connect. The SRTP mode is part of the account's configuration, so it
  // has to be chosen here, ahead of any call.
  void Register(pjmedia_srtp_use srtp = PJMEDIA_SRTP_DISABLED) {
    auto cfg = Library::AccountFor(kam, "1001", "secret");
    cfg.mediaConfig.srtpUse = srtp;
    acc.create(cfg);
    ASSERT_TRUE(ev.WaitUntil([&] { return !acc.regs.empty(); }));
    ASSERT_EQ(acc.regs.back().code, 200);
  }
  // Waits for either outcome, so a rejected call fails at once with its code and reason instead of
  // using up the whole wait. The helpers that assert return void because the ASSERT macros require
  // it.
  void Connect(TestCall& call) {
    call.makeCall(kam.Uri("1002"), pj::CallOpParam(true));
    ASSERT_TRUE(ev.WaitUntil([&] {
      return call.Has(PJSIP_INV_STATE_CONFIRMED) || call.Has(PJSIP_INV_STATE_DISCONNECTED);
    }));
    ASSERT_TRUE(call.Has(PJSIP_INV_STATE_CONFIRMED)) << call.lastCode << " " << call.lastReason;
  }
  void HangUp(TestCall& call) {
    call.hangup(pj::CallOpParam());
    ASSERT_TRUE(ev.WaitUntil([&] { return call.Has(PJSIP_INV_STATE_DISCONNECTED); }));
  }
  // What baresip heard in its last call (complete once its side of the call ended).
  Wav PeerRecording() {
    Wav wav;
    // The result of the wait is not checked: on a time-out the caller gets the last readable state
    // or an empty Wav, and so must test the sample count itself.
    WaitFor(
        [&] {
          auto files = bob.RecordedFiles();
          if (files.empty()) return false;
          // The file may be caught while baresip is still writing it; an unreadable one counts as
          // not ready and is tried again.
          try {
            wav = ReadWav(files.back());
          } catch (const std::exception&) {
            return false;
          }
          // Samples of all channels are counted together, so this means more than one second in
          // mono but more than half a second in stereo.
          return wav.samples.size() > wav.sampleRate;
        },
        5000);
    if (wav.channels == 2) {  // Opus calls are recorded in stereo
      // Left and right alternate in the file, and each pair is averaged: 1000 and 2000 give 1500.
      // The sum is computed as int, so two loud samples cannot overflow before the division.
      std::vector<std::int16_t> mono(wav.samples.size() / 2);
      for (size_t i = 0; i < mono.size(); ++i)
        mono[i] = static_cast<std::int16_t>((wav.samples[2 * i] + wav.samples[2 * i + 1]) / 2);
      wav.samples.swap(mono);
      wav.channels = 1;
    }
    return wav;
  }
  // Our 1 kHz tone goes to the peer while we capture what it sends; both directions are checked.
  void ExpectAudioBothWays(TestCall& call) {
    const unsigned rate = pj::AudioMedia::getPortInfoFromId(0).format.clockRate;
    // One second holds exactly 1000 cycles of the tone, so its end meets its beginning without a
    // click when it repeats. It is made at the bridge's own rate, read from port 0.
    std::vector<std::int16_t> tone(rate);
    for (size_t i = 0; i < tone.size(); ++i)
      tone[i] = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 1000.0 * i / rate));
    pj::PcmSourceMedia source;
    source.create(tone, true);
    pj::PcmCaptureMedia heard;
    heard.create();
    pj::AudioMedia audio = call.getAudioMedia(-1);
    source.startTransmit(audio);
    audio.startTransmit(heard);
    ASSERT_TRUE(WaitFor([&] { return heard.samples().size() >= rate * 2; }, 6000));
    // The call ends before anything is judged, because baresip's recording is complete only when
    // its side is over.
    HangUp(call);
    EXPECT_GT(Rms(heard.samples()), 1000.0) << "the callee's tone did not arrive";
    // The callee plays 600 Hz while we send 1000 Hz, so an echo of our own tone could not pass for
    // the callee's audio.
    EXPECT_GT(ToneShare(heard.samples(), rate, kPeerToneHz), 0.5)
        << "the callee's audio arrived garbled";
    Wav peer = PeerRecording();
    ASSERT_GT(peer.samples.size(), peer.sampleRate / 2) << "baresip recorded nothing";
    EXPECT_GT(ToneShare(peer.samples, peer.sampleRate, 1000), 0.5)
        << "our tone did not reach the callee";
  }
};

BaresipOptions SeveralCodecs() {
  BaresipOptions o;
  o.modules = {"g722.so", "opus.so", "gsm.so"};
  return o;
}

// Cuts out the seconds from..to of a mono recording. At 16000 Hz, 0.5 to 2.5 becomes samples 8000
// to 40000. Both ends are clamped to the length, so a short recording gives a short or empty
// slice. `from` must not exceed `to`.
std::vector<std::int16_t> Slice(const Wav& wav, double from, double to) {
  size_t a = std::min(wav.samples.size(), static_cast<size_t>(from * wav.sampleRate));
  size_t b = std::min(wav.samples.size(), static_cast<size_t>(to * wav.sampleRate));
  return std::vector<std::int16_t>(wav.samples.begin() + static_cast<long>(a),
                                   wav.samples.begin() + static_cast<long>(b));
}

}  // namespace

TEST(CallMedia, PlayedWavReachesThePeerOnceAndTheRecorderHoldsBothSides) {
  MediaCall m{BaresipOptions{}, false};
  m.Register();
  TestCall call(m.acc, m.ev);
  m.Connect(call);
  std::string tone = MakeToneWav(m.dir.path(), 1000, 3.0);
  std::string recPath = m.dir.path() + "/call.wav";
  std::vector<std::uint32_t> positions;
  EofCountingPlayer early;
  {
    // The inner block ends the recorder's life before the file is read back, so that the recording
    // is finished by then.
    pj::AudioMediaRecorder recorder;
    recorder.createRecorder(recPath);
    pj::AudioMedia audio = call.getAudioMedia(-1);
    audio.startTransmit(recorder);
    EofCountingPlayer player;
    player.createPlayer(tone, pj::PJMEDIA_FILE_NO_LOOP);
    player.startTransmit(audio);
    // The player feeds the call and the recorder separately. The recorder's other source is the
    // callee's audio connected above, and the bridge mixes the two into one file.
    player.startTransmit(recorder);
    ASSERT_TRUE(WaitFor(
        [&] {
          positions.push_back(player.getPos());
          return player.eofs > 0;
        },
        8000));
    // After the tone only the callee's speech goes on into the recording.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(player.eofs, 1);
    EXPECT_EQ(player.getPos(), player.getInfo().sizeSamples);

    // A second message stopped before its end reports no end of file.
    early.createPlayer(tone, pj::PJMEDIA_FILE_NO_LOOP);
    early.startTransmit(audio);
    // 4000 samples are half of the second message's first second. The 3 s sleep after the stop
    // exceeds the 2.5 s left, so a player that went on would reach its end. This message is not
    // sent to the recorder.
    ASSERT_TRUE(WaitFor([&] { return early.getPos() > 4000; }, 3000));
    early.stopTransmit(audio);
    std::this_thread::sleep_for(std::chrono::milliseconds(3000));
    EXPECT_EQ(early.eofs, 0);
    m.HangUp(call);
  }
  EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
  // The tone has 3 s * 8000 = 24000 samples; more than five polls must fall strictly inside it.
  EXPECT_GT(
      std::count_if(positions.begin(), positions.end(), [](auto p) { return p > 0 && p < 24000; }),
      5);

  struct stat recInfo {};
  ASSERT_EQ(stat(recPath.c_str(), &recInfo), 0);
  // The mask drops the file-type bits, leaving the permissions: read and write for the owner,
  // nothing for others.
  EXPECT_EQ(recInfo.st_mode & 0777, 0600u) << "a recording is created owner-only";
  Wav rec = ReadWav(recPath);
  EXPECT_EQ(rec.sampleRate, 16000u);
  // The tone fills about the first 3 s of the recording and the pause after it lasts 1.5 s. Both
  // windows keep clear of the edges, so small start-up delays do not matter.
  auto withTone = Slice(rec, 0.5, 2.5);
  auto speechOnly = Slice(rec, 3.2, 4.4);
  // The limit is low because the callee's speech is mixed into the same stretch. The peer's own
  // recording, which holds our side only, is held to 0.8 below.
  EXPECT_GT(ToneShare(withTone, rec.sampleRate, 1000), 0.3)
      << "our message is missing from the recording";
  EXPECT_GT(Rms(speechOnly), 300.0) << "the callee is missing from the recording";
  EXPECT_LT(ToneShare(speechOnly, rec.sampleRate, 1000), 0.1);

  // baresip heard the 3 s tone, then the first second of the stopped message.
  Wav peer = m.PeerRecording();
  ASSERT_GT(peer.samples.size(), peer.sampleRate * 3u);
  EXPECT_GT(ToneShare(Slice(peer, 0.5, 2.5), peer.sampleRate, 1000), 0.8);
}

class CodecByPriority : public ::testing::TestWithParam<const char*> {};

TEST_P(CodecByPriority, TheHighestPriorityCodecTheCalleeHasIsUsed) {
  MediaCall m{SeveralCodecs(), true};
  // Priorities are set before the call because they shape its offer. PCMU comes second at 250, so
  // a call that ignored the top choice would show up as PCMU.
  m.lib.ep.codecSetPriority(GetParam(), 255);
  m.lib.ep.codecSetPriority("PCMU/8000/1", 250);
  m.Register();
  TestCall call(m.acc, m.ev);
  m.Connect(call);
  EXPECT_EQ(call.getInfo().codec, GetParam());
  auto invites = m.lib.log.Sent("INVITE ");
  ASSERT_FALSE(invites.empty());
  // Every enabled codec is offered, the preferred one first.
  const std::string& offer = invites.front();
  auto mline = offer.find("m=audio ");
  ASSERT_NE(mline, std::string::npos);
  // SDP names differ from the library's ids: G.722 is written with a clock of 8000 although it
  // samples at 16000, a quirk fixed by the RTP audio profile.
  for (const char* name : {"G722/8000", "opus/48000/2", "GSM/8000", "speex/16000", "PCMA/8000"})
    EXPECT_NE(offer.find(name), std::string::npos) << name;
  m.ExpectAudioBothWays(call);
}

INSTANTIATE_TEST_SUITE_P(
    Codecs, CodecByPriority,
    ::testing::Values("G722/16000/1", "opus/48000/2", "GSM/8000/1", "PCMA/8000/1"),
    [](const auto& info) {
      // Test names may not contain slashes, so only the part before the first one is used:
      // "opus/48000/2" becomes "opus".
      return std::string(info.param).substr(0, std::string(info.param).find('/'));
    });

// Pairs our SRTP setting with the mediaenc mode of baresip's account and the RTP profile our offer
// must then carry.
struct SrtpCase {
  const char* name;
  pjmedia_srtp_use use;
  const char* baresipMode;
  const char* profile;
};

class Srtp : public ::testing::TestWithParam<SrtpCase> {};

TEST_P(Srtp, CallWithSdesKeysCarriesAudio) {
  BaresipOptions o;
  o.modules = {"srtp.so"};
  o.accountParams = std::string(";mediaenc=") + GetParam().baresipMode;
  MediaCall m{o, true};
  m.Register(GetParam().use);
  TestCall call(m.acc, m.ev);
  m.Connect(call);
  auto invites = m.lib.log.Sent("INVITE ");
  ASSERT_FALSE(invites.empty());
  // The surrounding spaces make this match the whole profile word, so "RTP/SAVPF" would not pass
  // for "RTP/SAVP".
  EXPECT_NE(invites.front().find(std::string(" ") + GetParam().profile + " "), std::string::npos);
  EXPECT_NE(invites.front().find("a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:"), std::string::npos);
  // The REGISTER was answered with 200 as well, so the answer to the call is picked out by its
  // audio line.
  auto answers = m.lib.log.Received("SIP/2.0 200 ");
  auto answer = std::find_if(answers.begin(), answers.end(), [](const std::string& a) {
    return a.find("m=audio") != std::string::npos;
  });
  ASSERT_NE(answer, answers.end());
  EXPECT_NE(answer->find("a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:"), std::string::npos)
      << *answer;
  // baresip only accepts encrypted packets from here on, and we only decode what we decrypted.
  m.ExpectAudioBothWays(call);
}

// In optional mode the offer keeps the plain RTP/AVP profile and still carries the key line, so
// both cases share the same crypto checks.
INSTANTIATE_TEST_SUITE_P(
    Modes, Srtp,
    ::testing::Values(SrtpCase{"Mandatory", PJMEDIA_SRTP_MANDATORY, "srtp-mand", "RTP/SAVP"},
                      SrtpCase{"Optional", PJMEDIA_SRTP_OPTIONAL, "srtp", "RTP/AVP"}),
    [](const auto& info) { return std::string(info.param.name); });
