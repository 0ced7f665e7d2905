// Smoke test through the real ALSA path: play and record on ALSA's own null PCM.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "device_host.h"
#include "fake_device.h"
#include "sondrix/engine/device/DSCapture.h"
#include "sondrix/engine/device/DSPlayer.h"

using namespace sondrix::engine;

namespace {

// Adds nothing to the shared fixture; the separate name gives these tests their own suite.
class AlsaNullTest : public DeviceTest {};

TEST_F(AlsaNullTest, PlaysAndRecordsOnTheNullPcm) {
  CWave wave(1, 8000, 16);
  wave.SetFrameCount(8000);
  CDSPlayer player;
  ASSERT_TRUE(player.Create("null", owner))
      << (host.Messages().empty() ? "" : host.Messages().front());
  ASSERT_TRUE(player.SetBufferDuration(40));
  ASSERT_TRUE(player.OpenWave(&wave));
  ASSERT_TRUE(player.Play(true));
  int32_t frame = 0;
  // A 40 ms half is 320 frames at 8000 Hz, so passing frame 400 takes playback into the second
  // half, which only the feeder thread fills.
  EXPECT_TRUE(PumpUntil([&] { return player.GetPosition(frame) && frame > 400; }));
  ASSERT_TRUE(player.Play(false));
  ASSERT_TRUE(player.Close());
  player.Destroy();

  CDSCapture capture;
  ASSERT_TRUE(capture.Create(owner, "null"));
  ASSERT_TRUE(capture.SetBufferDuration(50));
  const std::string path = Path("null.wav");
  ASSERT_TRUE(capture.Record(path, 1, 8000, 16));
  ASSERT_TRUE(capture.Start());
  // A 50 ms half is 400 frames of 2 bytes, so two halves are 1600 bytes, the 800 frames expected
  // below. More may arrive before Close, hence the lower bound.
  EXPECT_TRUE(PumpUntil([&] { return capture.GetBytesWritten() >= 2 * capture.GetHalfSize(); }));
  // The file is read back only after Close, which flushes the partial half and completes the
  // header.
  ASSERT_TRUE(capture.Close());
  CWave recorded;
  recorded.Read(path);
  EXPECT_EQ(static_cast<uint64_t>(recorded.GetFrameCount()), capture.GetBytesWritten() / 2);
  EXPECT_GE(recorded.GetFrameCount(), 800);
  EXPECT_TRUE(host.Messages().empty()) << host.Messages().front();
}

}  // namespace
