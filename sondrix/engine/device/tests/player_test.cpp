// CDSPlayer on a fake device whose periods the test runs: the halves it refills, the position it
// reports, looping, volume and pitch, silence, and the error box.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>

#include "device_host.h"
#include "fake_device.h"
#include "sondrix/engine/device/DSPlayer.h"

using namespace sondrix::engine;

namespace {

// A mono wave whose sample i holds `scale` * i, so that every output sample names its frame.
CWave MakeRamp(int32_t frames, uint32_t rate = 8000, int32_t scale = 1) {
  CWave wave(1, rate, 16);
  wave.SetFrameCount(frames);
  for (int32_t i = 0; i < frames; ++i) wave.SetSample(0, i, static_cast<int16_t>(i * scale));
  return wave;
}

class PlayerTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(player.Create("", owner));
  }

  // Starts playback and notes the fills done so far.
  void Start() {
    ASSERT_TRUE(player.Play(true));
    consumed = 0;
    baseUnlocks = player.GetBuffer()->GetUnlockCount();
  }
  // Runs device periods at the wave's own rate; after each, waits until the feeder has filled
  // the half that every passed notification asked for, as a device with time to spare would.
  void PlayPeriods(int periods) {
    const uint32_t half = player.GetHalfSize();
    for (int i = 0; i < periods; ++i) {
      ASSERT_TRUE(device.Tick());
      consumed += device.PeriodBytes();
      const uint32_t fills = static_cast<uint32_t>((consumed + half - 1) / half);
      ASSERT_TRUE(
          PumpUntil([&] { return player.GetBuffer()->GetUnlockCount() >= baseUnlocks + fills; }));
    }
  }
  // The 16-bit samples played from output frame `from` on.
  std::vector<int16_t> Played(size_t from = 0) const {
    std::vector<int16_t> samples(device.played.size() / 2);
    std::memcpy(samples.data(), device.played.data(), samples.size() * 2);
    return {samples.begin() + static_cast<long>(from), samples.end()};
  }
  int32_t Position() {
    int32_t frame = -1;
    EXPECT_TRUE(player.GetPosition(frame));
    return frame;
  }

  CFakeDevice device;
  // The waves outlive the player, which keeps pointers to them.
  CWave wave;
  CWave second;
  CDSPlayer player{device.Hooks()};
  uint64_t consumed = 0;
  uint32_t baseUnlocks = 0;
};

TEST_F(PlayerTest, HalvesAreRefilledInOrderAndPlaybackResumesAtTheFrameHeard) {
  wave = MakeRamp(8000);
  ASSERT_TRUE(player.OpenWave(&wave));
  // 100 ms halves at 8 kHz: 800 frames each, in 10 device periods of 80 frames.
  ASSERT_EQ(player.GetHalfSize(), 1600u);
  Start();
  PlayPeriods(35);
  std::vector<int16_t> played = Played();
  ASSERT_EQ(played.size(), 2800u);
  for (int i = 0; i < 2800; ++i) ASSERT_EQ(played[i], i) << "output frame " << i;
  EXPECT_EQ(Position(), 2800);

  ASSERT_TRUE(player.Play(false));
  EXPECT_EQ(Position(), 2800) << "stopped at the frame being heard";
  Start();
  PlayPeriods(5);
  played = Played(2800);
  ASSERT_EQ(played.size(), 400u);
  for (int i = 0; i < 400; ++i) ASSERT_EQ(played[i], 2800 + i);
}

TEST_F(PlayerTest, LoopRangeRepeatsAndFoldsThePosition) {
  wave = MakeRamp(8000);
  ASSERT_TRUE(player.OpenWave(&wave));
  ASSERT_TRUE(player.SetRepeat(true));
  ASSERT_TRUE(player.SetLoopRange(100, 300));
  Start();
  PlayPeriods(7);
  EXPECT_EQ(Position(), 100 + 560 % 200);
  PlayPeriods(18);
  EXPECT_EQ(Position(), 100 + 2000 % 200);
  const std::vector<int16_t> played = Played();
  ASSERT_EQ(played.size(), 2000u);
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(played[i], 100 + i % 200) << "output frame " << i;

  // Repeat off: the next fills run on past the range end.
  ASSERT_TRUE(player.SetRepeat(false));
  PlayPeriods(20);
  EXPECT_GT(Played().back(), 300);
}

TEST_F(PlayerTest, RepeatTurnedOnPastTheRangeEndWrapsToTheRangeStart) {
  wave = MakeRamp(8000);
  ASSERT_TRUE(player.OpenWave(&wave));
  ASSERT_TRUE(player.SetLoopRange(0, 100));
  ASSERT_TRUE(player.SetPosition(500));
  Start();
  ASSERT_TRUE(player.SetRepeat(true));
  PlayPeriods(25);
  const std::vector<int16_t> played = Played();
  // Half 0 was filled before repeat was on; the first fill after it starts at the range start.
  EXPECT_EQ(played[0], 500);
  EXPECT_EQ(played[799], 1299);
  EXPECT_EQ(played[800], 0);
  EXPECT_EQ(played[1999], 99);
}

TEST_F(PlayerTest, EndOfAWaveAndAWaveWithoutFramesPlaySilence) {
  struct Case {
    uint32_t bits;
    bool repeat;
    int32_t frames;
    uint8_t silence;
  };
  for (const Case& c : {Case{8, false, 0, 0x80}, Case{8, true, 0, 0x80}, Case{16, false, 0, 0},
                        Case{16, true, 0, 0}, Case{16, false, 300, 0}}) {
    SCOPED_TRACE(testing::Message()
                 << c.bits << "-bit, repeat " << c.repeat << ", " << c.frames << " frames");
    device.played.clear();
    wave = CWave(1, 8000, c.bits);
    wave.SetFrameCount(c.frames);
    for (int32_t i = 0; i < c.frames; ++i) wave.SetSample(0, i, 1000);
    ASSERT_TRUE(player.OpenWave(&wave));
    ASSERT_TRUE(player.SetRepeat(c.repeat));
    const uint32_t frameBytes = c.bits / 8;
    Start();
    PlayPeriods(15);
    // Past the end the position keeps growing and is not folded.
    EXPECT_EQ(Position(), 1200);
    ASSERT_EQ(device.played.size(), 1200u * frameBytes);
    for (size_t i = static_cast<size_t>(c.frames) * frameBytes; i < device.played.size(); ++i)
      ASSERT_EQ(device.played[i], c.silence) << "byte " << i;
    ASSERT_TRUE(player.Close());
  }
}

// A document whose last channel was deleted holds a wave without a format: there is nothing to
// play, which is no failure of the device, and what played before stops.
TEST_F(PlayerTest, AWaveWithoutAFormatIsRefusedWithoutADeviceError) {
  wave = MakeRamp(8000);
  ASSERT_TRUE(player.OpenWave(&wave));
  Start();
  PlayPeriods(2);
  second = CWave();
  EXPECT_FALSE(player.OpenWave(&second));
  EXPECT_FALSE(player.IsOpen());
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_EQ(player.GetWave(), nullptr);
  EXPECT_FALSE(player.Play(true));
  EXPECT_TRUE(host.Messages().empty()) << host.Messages().front();
}

TEST_F(PlayerTest, SetLoopRangeRefusesEmptyAndOutsideRangesAndKeepsTheOldOne) {
  wave = MakeRamp(1000);
  EXPECT_FALSE(player.SetLoopRange(0, 10)) << "no wave open";
  ASSERT_TRUE(player.OpenWave(&wave));
  ASSERT_TRUE(player.SetLoopRange(10, 50));
  for (auto [start, end] : {std::pair{5, 5}, {0, 0}, {-1, 10}, {0, 1001}, {20, 10}})
    EXPECT_FALSE(player.SetLoopRange(start, end)) << start << ".." << end;
  ASSERT_TRUE(player.SetRepeat(true));
  Start();
  PlayPeriods(2);
  const std::vector<int16_t> played = Played();
  for (int i = 0; i < 160; ++i) ASSERT_EQ(played[i], 10 + i % 40);
}

TEST_F(PlayerTest, VolumeAndPitchMapToTheBufferSettings) {
  wave = MakeRamp(100, 8000);
  EXPECT_FALSE(player.SetVolume(1)) << "no wave open";
  EXPECT_FALSE(player.SetPitch(0));
  ASSERT_TRUE(player.OpenWave(&wave));
  for (auto [volume, hundredths] : {std::pair{1.0, 0},
                                    {2.0, 0},
                                    {0.5, -602},
                                    {0.1, -2000},
                                    {0.0001, -8000},
                                    {0.0, -8000},
                                    {-3.0, -8000}}) {
    ASSERT_TRUE(player.SetVolume(volume));
    EXPECT_EQ(player.GetBuffer()->GetVolume(), hundredths) << "volume " << volume;
  }
  for (auto [octaves, hz] : {std::pair{1.0, 16000u}, {-1.0, 4000u}, {0.5, 11314u}, {0.0, 8000u}}) {
    ASSERT_TRUE(player.SetPitch(octaves));
    EXPECT_EQ(player.GetBuffer()->GetFrequency(), hz) << "pitch " << octaves;
  }
  EXPECT_TRUE(host.Messages().empty());
  EXPECT_FALSE(player.SetPitch(5)) << "256 kHz is beyond the device's rates";
  EXPECT_FALSE(player.SetPitch(-7)) << "62.5 Hz is below them";
  EXPECT_EQ(player.GetBuffer()->GetFrequency(), 8000u);
  const std::vector<std::string> expected(2,
                                          "DirectSound error DSERR_INVALIDPARAM: An invalid "
                                          "parameter was passed to the returning function.");
  EXPECT_EQ(host.Messages(), expected);
}

TEST_F(PlayerTest, VolumeScalesAndPitchResamplesTheSoundPlayed) {
  wave = MakeRamp(4000, 8000, 8);
  ASSERT_TRUE(player.OpenWave(&wave));
  ASSERT_TRUE(player.SetVolume(0.5));
  Start();
  PlayPeriods(1);
  std::vector<int16_t> played = Played();
  const double gain = std::pow(10.0, -602 / 2000.0);
  for (int i = 0; i < 80; ++i) ASSERT_EQ(played[i], std::nearbyint(8 * i * gain)) << "frame " << i;

  ASSERT_TRUE(player.SetVolume(1));
  ASSERT_TRUE(player.SetPitch(1));
  const size_t from = device.played.size() / 2;
  ASSERT_TRUE(device.Tick());
  played = Played(from);
  // Twice the rate: every output frame moves two frames on.
  for (int i = 0; i < 80; ++i) ASSERT_EQ(played[i], 8 * (80 + 2 * i)) << "frame " << i;
  ASSERT_TRUE(player.SetPitch(-1));
  ASSERT_TRUE(device.Tick());
  played = Played(from + 80);
  // Half the rate: every other output frame lies between two frames.
  for (int i = 0; i < 80; ++i) ASSERT_EQ(played[i], 8 * 240 + 4 * i) << "frame " << i;
}

TEST_F(PlayerTest, AnotherWaveOpenedWhilePlayingStartsAtItsFirstFrame) {
  wave = MakeRamp(4000);
  second = MakeRamp(4000, 8000, 2);
  ASSERT_TRUE(player.OpenWave(&wave));
  EXPECT_FALSE(player.SetBufferDuration(200)) << "a wave is open";
  Start();
  PlayPeriods(12);
  ASSERT_TRUE(player.OpenWave(&second));
  EXPECT_TRUE(player.IsPlaying());
  EXPECT_EQ(Position(), 0);
  device.played.clear();
  Start();
  PlayPeriods(3);
  EXPECT_EQ(Played()[0], 0);
  EXPECT_EQ(Played()[239], 478);
  ASSERT_TRUE(player.Close());
  EXPECT_TRUE(player.SetBufferDuration(200));
}

TEST_F(PlayerTest, DeviceErrorsShowTheirNameAndDescription) {
  CFakeDevice other;
  CDSPlayer missing(other.Hooks());
  EXPECT_FALSE(missing.Create("hw:CARD=Gone,DEV=0", owner));
  EXPECT_TRUE(missing.Create("fake:0", owner));

  other.openError = "cannot set the sound format of \"fake:0\": Invalid argument";
  wave = MakeRamp(8000);
  EXPECT_FALSE(missing.OpenWave(&wave));
  EXPECT_FALSE(missing.IsOpen());

  ASSERT_TRUE(player.OpenWave(&wave));
  Start();
  PlayPeriods(3);
  device.Current()->Fail("device disconnected");
  int32_t frame = 0;
  EXPECT_FALSE(player.GetPosition(frame)) << "the owner closes the player on this";
  EXPECT_TRUE(player.Close());

  // The feeder, woken by the failure, reports it too; its box and the position's may overlap,
  // and then only one is shown.
  const std::vector<std::string> messages = host.Messages();
  ASSERT_GE(messages.size(), 3u);
  EXPECT_EQ(messages[0],
            "DirectSound error DSERR_NODRIVER: No sound driver is available for use, or the given "
            "device is "
            "not a valid sound device.");
  EXPECT_EQ(messages[1],
            "DirectSound error DSERR_BADFORMAT: The specified wave format is not supported.");
  for (size_t i = 2; i < messages.size(); ++i)
    EXPECT_EQ(messages[i],
              "DirectSound error DSERR_BUFFERLOST: The buffer memory has been lost and must be "
              "restored.");
}

TEST_F(PlayerTest, OnlyOneDeviceErrorBoxIsUpAtATime) {
  host.Hold();
  std::thread feeder([] { ShowDirectSoundError(DSERR_BUFFERLOST); });
  host.WaitForMessageCount(1);
  ShowDirectSoundError(DSERR_GENERIC);  // dropped: a box is up
  host.Release();
  feeder.join();
  ShowDirectSoundError(DSERR_GENERIC);
  const std::vector<std::string> messages = host.Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[0].find("DSERR_BUFFERLOST"), std::string::npos);
  EXPECT_NE(messages[1].find("DSERR_GENERIC"), std::string::npos);
}

TEST(DSPlayerDevices, DefaultChannelMasksAndDeviceList) {
  const uint32_t masks[] = {0x4, 0x3, 0xB, 0x33, 0x3B, 0x3F, 0x70F, 0x63F, 0x1FF, 0x3FF};
  for (uint32_t channels = 1; channels <= 10; ++channels)
    EXPECT_EQ(GetDefaultChannelMask(channels), masks[channels - 1]) << channels;

  CDSPlayer::CDSDeviceInfoArray devices;
  devices.Add({"stale", "left over"});
  ASSERT_TRUE(CDSPlayer::EnumDevices(devices));
  ASSERT_GT(devices.GetSize(), 0);
  EXPECT_EQ(devices[devices.GetSize() - 1].deviceId, "none");
  EXPECT_EQ(CDSPlayer::FindDevice(devices, "none"), devices.GetSize() - 1);
  EXPECT_EQ(CDSPlayer::FindDevice(devices, "stale"), -1);
}

}  // namespace
