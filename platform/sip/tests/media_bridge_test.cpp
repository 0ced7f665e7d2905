// The media engine without a call: conference ports, the memory-capture port, the WAV player and
// the sound devices, on a bridge clocked by the null device.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>

#include "pjsua2.hpp"
#include "siptest/peers.h"

using namespace siptest;

namespace {

// A started library whose bridge runs at `rate`.
struct Media {
  pj::Endpoint ep;
  // The three calls must run in this order. No SIP transport is added and no sound device is
  // chosen, so the bridge starts on the null device's clock.
  explicit Media(unsigned rate) {
    ep.libCreate();
    pj::EpConfig cfg;
    cfg.logConfig.level = 0;
    cfg.medConfig.clockRate = rate;
    ep.libInit(cfg);
    ep.libStart();
  }
  // Tests declare their players, sources and captures after this object, so C++ destroys those
  // first and their bridge ports are gone before the library shuts down.
  ~Media() { ep.libDestroy(); }
};

// Frames handed over by a memory-capture port, with a check that the buffer stays still while
// the callback reads it.
struct CaptureSink {
  std::mutex mutex;
  std::vector<std::vector<std::int16_t>> frames;
  // 400 samples are the 800 bytes given to the capture port. The port is handed the raw data
  // pointer, so this vector must not be resized while the port lives.
  std::vector<std::int16_t> buffer = std::vector<std::int16_t>(400);
  pjmedia_port* port = nullptr;
  bool wrongArguments = false;
  bool changedWhileRead = false;
  // Only the first three callbacks dawdle; the count then stays at 0 and later frames pass at full
  // speed, which keeps the test short.
  std::atomic<int> slowReads{3};

  // Takes a snapshot of the shared buffer first and stores that snapshot, so each recorded frame
  // is what the buffer held when the callback began. Returning PJ_SUCCESS lets the capture go on
  // to the next frame.
  static pj_status_t OnFrame(pjmedia_port* p, void* user) {
    auto* self = static_cast<CaptureSink*>(user);
    std::vector<std::int16_t> copy(self->buffer);
    if (self->slowReads > 0) {
      // Take longer than a clock period: the clock must not write into the frame meanwhile.
      --self->slowReads;
      std::this_thread::sleep_for(std::chrono::milliseconds(45));
      // The snapshot is compared with the live buffer after 45 ms, more than two 20 ms periods, so
      // a clock that kept writing would have left a difference.
      if (copy != self->buffer) self->changedWhileRead = true;
    }
    // The lock is taken only after the slow read, so a test thread polling Count() is not held up
    // by the sleep.
    std::lock_guard<std::mutex> lock(self->mutex);
    if (p != self->port) self->wrongArguments = true;
    self->frames.push_back(std::move(copy));
    return PJ_SUCCESS;
  }
  size_t Count() {
    std::lock_guard<std::mutex> lock(mutex);
    return frames.size();
  }
};

class CaptureAtRate : public ::testing::TestWithParam<unsigned> {};

// Counts end-of-file callbacks. The counter is atomic because the test thread polls it while the
// library may call onEof from a thread of its own.
class EofCountingPlayer : public pj::AudioMediaPlayer {
 public:
  bool onEof() override {
    ++eofs;
    return false;
  }
  std::atomic<int> eofs{0};
};

}  // namespace

// 400 samples are no whole number of bridge frames: 2.5 frames of 160 at 8000 Hz and 1.25 frames
// of 320 at 16000 Hz. The port must therefore split a bridge frame across two buffers without
// losing or repeating a sample.
TEST_P(CaptureAtRate, DeliversWhole400SampleFramesInOrder) {
  const unsigned rate = GetParam();
  Media media(rate);
  pj::ConfPortInfo dev = pj::AudioMedia::getPortInfoFromId(0);
  EXPECT_EQ(dev.format.clockRate, rate);

  // A ramp makes every sample's place in the stream visible.
  std::vector<std::int16_t> ramp(rate * 2);
  // The modulo keeps values inside 16 bits. At 16000 Hz the ramp has 32000 samples and restarts at
  // 0 after 29999; at 8000 Hz it has 16000 and never wraps. The twelve frames awaited below use
  // only the first 4800.
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::int16_t>(i % 30000);
  pj::PcmSourceMedia source;
  source.create(ramp, false);

  pj_caching_pool cp;
  pj_caching_pool_init(&cp, &pj_pool_factory_default_policy, 12288);
  pj_pool_t* pool = pj_pool_create(&cp.factory, "capaudio", 800, 800, nullptr);
  ASSERT_NE(pool, nullptr);
  CaptureSink sink;
  pjsua_conf_port_info info;
  // The capture port is built from the source's own port format, so the two agree whatever the
  // rate. One frame is rate / 50 samples, that is 20 ms.
  ASSERT_EQ(pjsua_conf_get_port_info(source.getPortId(), &info), PJ_SUCCESS);
  EXPECT_EQ(info.clock_rate, rate);
  EXPECT_EQ(info.channel_count, 1u);
  EXPECT_EQ(info.samples_per_frame, rate / 50);
  EXPECT_EQ(info.bits_per_sample, 16u);
  ASSERT_EQ(
      pjmedia_mem_capture_create(pool, sink.buffer.data(), 800, info.clock_rate, info.channel_count,
                                 info.samples_per_frame, info.bits_per_sample, 0, &sink.port),
      PJ_SUCCESS);
  // The callback is set before the port joins the bridge, so the very first full buffer is already
  // reported; the check below counts from sample 0.
  ASSERT_EQ(pjmedia_mem_capture_set_eof_cb(sink.port, &sink, &CaptureSink::OnFrame), PJ_SUCCESS);
  int slot = -1;
  ASSERT_EQ(pjsua_conf_add_port(pool, sink.port, &slot), PJ_SUCCESS);
  // Connecting comes last. The comparison starts at the ramp's first value, so it relies on the
  // source not advancing before it has a listener.
  ASSERT_EQ(pjsua_conf_connect(source.getPortId(), slot), PJ_SUCCESS);
  ASSERT_TRUE(WaitFor([&] { return sink.Count() >= 12; }, 5000));
  // Teardown runs from the outside in: the port leaves the bridge, is then destroyed, and only
  // then is the pool it was created from released.
  EXPECT_EQ(pjsua_conf_remove_port(slot), PJ_SUCCESS);
  EXPECT_EQ(pjmedia_port_destroy(sink.port), PJ_SUCCESS);
  pj_pool_release(pool);
  pj_caching_pool_destroy(&cp);

  std::lock_guard<std::mutex> lock(sink.mutex);
  EXPECT_FALSE(sink.wrongArguments);
  EXPECT_FALSE(sink.changedWhileRead) << "the clock wrote into a frame while the callback read it";
  // Sample j of frame k must be the stream's sample k * 400 + j, for example 1205 for frame 3,
  // sample 5. One lost or doubled sample would shift everything after it and fail here.
  for (size_t k = 0; k < sink.frames.size(); ++k) {
    ASSERT_EQ(sink.frames[k].size(), 400u);
    for (size_t j = 0; j < 400; ++j)
      ASSERT_EQ(sink.frames[k][j], static_cast<std::int16_t>((k * 400 + j) % 30000))
          << "frame " << k << " sample " << j;
  }
}

INSTANTIATE_TEST_SUITE_P(Rates, CaptureAtRate, ::testing::Values(8000u, 16000u));

TEST(MemCapture, RefusesAFormatOtherThanTheBridges) {
  Media media(16000);
  std::vector<std::int16_t> buffer(400);
  pjmedia_port* port = nullptr;
  // This format is consistent in itself, 160 samples being 20 ms at 8000 Hz, but the bridge runs
  // at 16000. The second call has the right rate and frame size and differs in its 8-bit samples.
  EXPECT_EQ(pjmedia_mem_capture_create(nullptr, buffer.data(), 800, 8000, 1, 160, 16, 0, &port),
            PJ_EINVAL);
  EXPECT_EQ(pjmedia_mem_capture_create(nullptr, buffer.data(), 800, 16000, 1, 320, 8, 0, &port),
            PJ_EINVAL);
  // A refused creation must leave the caller's pointer untouched.
  EXPECT_EQ(port, nullptr);
}

TEST(Player, PlaysOnceWithRisingPositionAndOneEndOfFile) {
  TempDir dir("player");
  std::string tone = MakeToneWav(dir.path(), 1000, 1.0);  // 8 kHz file into a 16 kHz bridge
  Media media(16000);
  EofCountingPlayer player;
  player.createPlayer(tone, pj::PJMEDIA_FILE_NO_LOOP);
  // Sizes are in the file's own terms, not the bridge's: one second at 8000 Hz is 8000 samples,
  // and two bytes each make 16000 bytes.
  EXPECT_EQ(player.getInfo().sizeSamples, 8000u);
  EXPECT_EQ(player.getInfo().sizeBytes, 16000u);
  pj::PcmCaptureMedia heard;
  heard.create();
  player.startTransmit(heard);
  std::vector<std::uint32_t> positions;
  ASSERT_TRUE(WaitFor(
      [&] {
        positions.push_back(player.getPos());
        return player.eofs > 0;
      },
      5000));
  // Waits on past the end so that a second callback, or a restart of the file, would have time to
  // show.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(player.eofs, 1);
  EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
  // Several polls must land strictly inside the file, which rules out a position that jumps
  // straight from 0 to the end.
  EXPECT_GT(
      std::count_if(positions.begin(), positions.end(), [](auto p) { return p > 0 && p < 8000; }),
      3);
  EXPECT_EQ(player.getPos(), 8000u);
  auto samples = heard.samples();
  // The file's second, converted to the bridge's rate, then silence.
  ASSERT_GE(samples.size(), 16000u);
  std::vector<std::int16_t> played(samples.begin(), samples.begin() + 16000);
  EXPECT_GT(ToneShare(played, 16000, 1000), 0.8);
  // Skips one further 320-sample frame, 20 ms at 16000 Hz, so the tail of the rate conversion does
  // not count against the silence.
  std::vector<std::int16_t> after(samples.begin() + 16320, samples.end());
  EXPECT_LT(Rms(after), 1.0);
}

TEST(Player, StoppedBeforeTheEndGivesNoEndOfFile) {
  TempDir dir("player");
  std::string tone = MakeToneWav(dir.path(), 1000, 0.6);
  Media media(8000);
  EofCountingPlayer player;
  player.createPlayer(tone, pj::PJMEDIA_FILE_NO_LOOP);
  pj::PcmCaptureMedia heard;
  heard.create();
  player.startTransmit(heard);
  // The file holds 0.6 s, or 4800 samples. Stopping soon after 1000 leaves less than half a
  // second, so the 800 ms sleep below would take a player that was still running past the end.
  ASSERT_TRUE(WaitFor([&] { return player.getPos() > 1000; }, 3000));
  player.stopTransmit(heard);
  std::uint32_t stoppedAt = player.getPos();
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  EXPECT_EQ(player.eofs, 0);
  EXPECT_EQ(player.getPos(), stoppedAt);
}

TEST(Player, MissingOrUnsupportedFilesAreErrors) {
  TempDir dir("player");
  WriteFile(dir.path() + "/text.wav", "this is not a WAV file at all");
  std::string mp3ish = dir.path() + "/float.wav";
  ASSERT_EQ(siptest::Run({"sox", "-n", "-r", "8000", "-c", "1", "-e", "floating-point", "-b", "32",
                          mp3ish, "synth", "0.2", "sine", "500"}),
            0);
  Media media(16000);
  // Three different failures: no file, a file that is not WAV, and a WAV whose 32-bit float
  // samples are not supported.
  for (const std::string& path : {dir.path() + "/missing.wav", dir.path() + "/text.wav", mp3ish}) {
    pj::AudioMediaPlayer player;
    EXPECT_THROW(player.createPlayer(path, pj::PJMEDIA_FILE_NO_LOOP), pj::Error) << path;
    // A failed creation must not leave a bridge port behind.
    EXPECT_EQ(player.getPortId(), PJSUA_INVALID_ID);
  }
}

TEST(SoundDevices, TheNullDeviceIsListedAndKeepsTheClockWithOrWithoutHardware) {
  TempDir dir("snd");
  // Long enough to outlast a slow failed device selection (seconds under ThreadSanitizer) while
  // the clock is checked by the player's position.
  std::string tone = MakeToneWav(dir.path(), 440, 60.0);
  Media media(16000);
  auto& adm = media.ep.audDevManager();
  const auto& devs = adm.enumDev();
  ASSERT_FALSE(devs.empty());
  EXPECT_EQ(devs.back()->name, "none");
  EXPECT_GT(devs.back()->inputCount, 0u);
  EXPECT_GT(devs.back()->outputCount, 0u);
  pjmedia_aud_dev_info infos[64];
  unsigned count = 64;
  ASSERT_EQ(pjsua_enum_aud_devs(infos, &count), PJ_SUCCESS);
  // The C call and the C++ wrapper must list the same devices, since positions in the wrapper's
  // list are used as device ids.
  EXPECT_EQ(count, devs.size());

  // Nothing selected yet: the null device clocks the bridge.
  EXPECT_EQ(adm.getCaptureDev(), pj::PJSUA_SND_NULL_DEV);
  EXPECT_EQ(adm.getPlaybackDev(), pj::PJSUA_SND_NULL_DEV);
  pj::AudioMediaPlayer player;
  player.createPlayer(tone, pj::PJMEDIA_FILE_NO_LOOP);
  player.startTransmit(adm.getPlaybackDevMedia());
  // Positions count samples of the 8000 Hz file, so 1600 of them are 0.2 s of playing.
  ASSERT_TRUE(WaitFor([&] { return player.getPos() > 1600; }, 2000));

  // The default devices open where there is hardware; where there is none the selection fails
  // and the null device goes on clocking the bridge.
  pj_status_t st =
      pjsua_set_snd_dev(pj::PJSUA_SND_DEFAULT_CAPTURE_DEV, pj::PJSUA_SND_DEFAULT_PLAYBACK_DEV);
  EXPECT_TRUE(st == PJ_SUCCESS || st == PJMEDIA_EAUD_SYSERR) << st;
  // Read after the selection has returned, so the progress awaited next proves that the clock runs
  // now and not just that it ran before.
  std::uint32_t before = player.getPos();
  EXPECT_TRUE(WaitFor([&] { return player.getPos() > before + 1600; }, 2000));

  ASSERT_EQ(pjsua_set_null_snd_dev(), PJ_SUCCESS);
  int cap = 0, play = 0;
  ASSERT_EQ(pjsua_get_snd_dev(&cap, &play), PJ_SUCCESS);
  EXPECT_EQ(cap, pj::PJSUA_SND_NULL_DEV);
  EXPECT_EQ(play, pj::PJSUA_SND_NULL_DEV);
  before = player.getPos();
  EXPECT_TRUE(WaitFor([&] { return player.getPos() > before + 1600; }, 2000));
  // Ids beyond the device list are refused as a bad argument, unlike the system error allowed
  // above for a device that cannot be opened.
  EXPECT_EQ(pjsua_set_snd_dev(1000, 1000), PJ_EINVAL);
}

TEST(SoundDevices, ADeviceThatTakesPeriodsAtOnceStillGivesARealTimeClock) {
  Media media(16000);
  auto& adm = media.ep.audDevManager();
  int alsaNull = -1;
  const auto& devs = adm.enumDev();
  for (size_t i = 0; i < devs.size(); ++i)
    if (devs[i]->name == "null") alsaNull = static_cast<int>(i);
  if (alsaNull < 0) GTEST_SKIP() << "ALSA has no null PCM here";
  // ALSA's null PCM swallows every period at once; unpaced, the bridge would run thousands of
  // times too fast and flood every call with RTP.
  ASSERT_EQ(pjsua_set_snd_dev(alsaNull, alsaNull), PJ_SUCCESS);
  EXPECT_EQ(adm.getPlaybackDev(), alsaNull);
  std::vector<std::int16_t> samples(16000 * 30, 100);
  pj::PcmSourceMedia source;
  source.create(samples, false);
  pj::PcmCaptureMedia heard;
  heard.create();
  const auto start = std::chrono::steady_clock::now();
  source.startTransmit(heard);
  ASSERT_TRUE(WaitFor([&] { return heard.samples().size() >= 8000; }, 5000));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // The sample count is read before the elapsed time, so a delay between the two only raises the
  // limit. After 1 s the limit is 16000 + 3200 = 19200 samples, the extra being ten 20 ms frames.
  const size_t got = heard.samples().size();
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // An upper bound only (a slow machine cannot break it): real time plus the device's head start.
  EXPECT_LE(static_cast<double>(got), elapsed * 16000 + 10 * 320);
}

TEST(Bridge, MixesSourcesAppliesLevelsAndReportsSignal) {
  Media media(8000);
  std::vector<std::int16_t> a(8000, 1000), b(8000, 2000);
  pj::PcmSourceMedia sa, sb;
  sa.create(a, true);
  sb.create(b, true);
  pj::PcmCaptureMedia heard;
  heard.create();
  sa.startTransmit(heard);
  sb.startTransmit(heard);
  sb.adjustTxLevel(0.5f);
  // Only the newest sample is checked below. The first ones may date from before both sources were
  // connected or the level was halved, so 0.1 s is allowed to pass.
  ASSERT_TRUE(WaitFor([&] { return heard.samples().size() >= 800; }, 3000));
  auto s = heard.samples();
  EXPECT_EQ(s[s.size() - 1], 2000);  // 1000 + 2000 * 0.5
  EXPECT_GT(sa.getTxLevel(), 0u);
  // For whole numbers this means at least as loud as the first source alone. The levels are
  // unsigned, so the subtraction depends on the nonzero level expected just above.
  EXPECT_GT(heard.getRxLevel(), sa.getTxLevel() - 1);
  auto info = sa.getPortInfo();
  ASSERT_EQ(info.listeners.size(), 1u);
  EXPECT_EQ(info.listeners[0], heard.getPortId());
  sa.stopTransmit(heard);
  EXPECT_TRUE(sa.getPortInfo().listeners.empty());
}

TEST(Codecs, EnumerationAndPrioritiesByIdPrefix) {
  Media media(16000);
  auto& ep = media.ep;
  std::vector<std::string> ids;
  for (auto* c : ep.codecEnum()) ids.push_back(c->codecId);
  for (const char* id : {"PCMU/8000/1", "PCMA/8000/1", "G722/16000/1", "GSM/8000/1", "speex/8000/1",
                         "speex/16000/1", "opus/48000/2"})
    EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
  ep.codecSetPriority("speex", 200);  // both Speex rates
  // Written in lower case on purpose: ids match without regard to case, and this one must reach
  // PCMU/8000/1.
  ep.codecSetPriority("pcmu/8000/1", 0);
  for (auto* c : ep.codecEnum()) {
    if (c->codecId.rfind("speex/", 0) == 0) {
      EXPECT_EQ(c->priority, 200) << c->codecId;
    }
    if (c->codecId == "PCMU/8000/1") {
      EXPECT_EQ(c->priority, 0);
    }
  }
  // A prefix that matches no codec is an error and not a silent no-op.
  EXPECT_THROW(ep.codecSetPriority("iLBC/8000/1", 10), pj::Error);
}
