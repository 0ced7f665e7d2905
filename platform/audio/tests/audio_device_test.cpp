#include "platform/audio/audio_device.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

using namespace platform::audio;

TEST(AudioDevice, ListingEndsWithTheNullDevice) {
  for (Direction d : {Direction::Playback, Direction::Capture}) {
    const auto devices = ListDevices(d);
    ASSERT_FALSE(devices.empty());
    EXPECT_EQ(devices.back().id, kNullDeviceId);
    for (const auto& dev : devices) EXPECT_EQ(dev.name.find('\n'), std::string::npos);
  }
}

// Listing asks ALSA about every device its configuration defines, and opening a device that is
// not there (the default one on a machine without a sound card) makes ALSA report each definition
// it cannot resolve: a dozen lines and more on standard error at every start. Nothing of that
// reaches standard error; a failed open says what ALSA said in its own error text.
TEST(AudioDevice, AskingAlsaWritesNothingToStandardError) {
  char pattern[] = "/tmp/audio-device-stderr-XXXXXX";
  const int capture = mkstemp(pattern);
  ASSERT_GE(capture, 0);
  unlink(pattern);
  std::fflush(stderr);
  const int saved = dup(2);
  dup2(capture, 2);
  for (Direction d : {Direction::Playback, Direction::Capture}) ListDevices(d);
  std::string error;
  StreamConfig config;
  config.deviceId = "no-such-device";
  const bool opened = OpenStream(config, &error) != nullptr;
  // Without a sound card ALSA's default device does not open either; with one it does.
  config.deviceId = kDefaultDeviceId;
  std::string defaultError;
  OpenStream(config, &defaultError).reset();
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  std::string written(static_cast<size_t>(lseek(capture, 0, SEEK_END)), '\0');
  EXPECT_EQ(pread(capture, written.data(), written.size(), 0),
            static_cast<ssize_t>(written.size()));
  close(capture);
  EXPECT_EQ(written, "");
  EXPECT_FALSE(opened);
  EXPECT_NE(error.find("Unknown PCM no-such-device"), std::string::npos) << error;
}

TEST(AudioDevice, NullDeviceKeepsTheClockRunningWithoutHardware) {
  std::atomic<int> periods{0};
  StreamConfig config;
  config.deviceId = kNullDeviceId;
  config.direction = Direction::Capture;
  config.format = {8000, 1, 16};
  config.periodFrames = 160;
  config.onPeriod = [&](uint8_t* data, size_t bytes) {
    EXPECT_EQ(bytes, 320u);
    EXPECT_EQ(data[0], 0);  // capture gives silence
    ++periods;
  };
  auto stream = OpenStream(config);
  ASSERT_TRUE(stream);
  ASSERT_TRUE(stream->Start());
  while (periods < 5) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  stream->Stop();
  const int seen = periods;
  EXPECT_EQ(stream->FramesDone(), static_cast<uint64_t>(seen) * 160);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(periods, seen) << "no callback after Stop returned";
}

TEST(AudioDevice, ManualNullStreamRunsPeriodsOnTheCallersThread) {
  int calls = 0;
  StreamConfig config;
  config.direction = Direction::Capture;
  config.format = {16000, 2, 8};
  config.periodFrames = 100;
  config.onPeriod = [&](uint8_t* data, size_t bytes) {
    EXPECT_EQ(bytes, 200u);
    EXPECT_EQ(data[0], 0x80);  // 8-bit silence is unsigned
    ++calls;
  };
  ManualNullStream stream(config);
  stream.RunPeriods(3);
  EXPECT_EQ(calls, 0) << "not started";
  stream.Start();
  stream.RunPeriods(3);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(stream.FramesDone(), 300u);
}

TEST(AudioDevice, AlsaNullPcmPlaysAndRecords) {
  for (Direction d : {Direction::Playback, Direction::Capture}) {
    std::atomic<int> periods{0};
    StreamConfig config;
    config.deviceId = "null";  // ALSA's own null PCM, through the real ALSA path
    config.direction = d;
    config.format = {16000, 1, 16};
    config.periodFrames = 320;
    config.onPeriod = [&](uint8_t*, size_t) { ++periods; };
    std::string error;
    auto stream = OpenStream(config, &error);
    ASSERT_TRUE(stream) << error;
    stream->Start();
    for (int i = 0; i < 400 && periods < 3; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    stream->Stop();
    EXPECT_GE(periods, 3);
  }
}

// ALSA's "null" PCM takes and gives any number of frames at once, so its reads and writes never
// hold the stream's thread as a sound card does; our own null device has no hardware at all.
// Streams on either keep real time, in both directions and side by side, and leave the processor
// idle meanwhile: a capture hands over no audio before its time has passed (give or take the
// period being handed over), a playback takes no more ahead than a sound card's buffer would.
TEST(AudioDevice, StreamsOnDevicesThatDoNotBlockKeepRealTime) {
  using Clock = std::chrono::steady_clock;
  constexpr uint32_t kRate = 16000;
  constexpr uint32_t kPeriod = 160;  // 10 ms
  constexpr uint32_t kPeriods = 4;
  struct Run {
    const char* device;
    Direction direction;
    double allowedAhead;  // seconds
    std::unique_ptr<Stream> stream;
    std::atomic<uint64_t> frames{0};
    std::atomic<double> ahead{-1e9};
  };
  const double period = static_cast<double>(kPeriod) / kRate;
  Run runs[] = {
      {"null", Direction::Capture, period},
      {"null", Direction::Playback, period * (kPeriods + 2)},
      {kNullDeviceId, Direction::Capture, period},
      {kNullDeviceId, Direction::Playback, period},
  };
  Clock::time_point started;
  for (Run& run : runs) {
    StreamConfig config;
    config.deviceId = run.device;
    config.direction = run.direction;
    config.format = {kRate, 1, 16};
    config.periodFrames = kPeriod;
    config.periods = kPeriods;
    config.onPeriod = [&run, &started](uint8_t*, size_t bytes) {
      const double audio = static_cast<double>(run.frames += bytes / 2) / kRate;
      // Read after the frames were counted: a late thread only makes the stream look behind.
      const double ahead = audio - std::chrono::duration<double>(Clock::now() - started).count();
      if (ahead > run.ahead) run.ahead = ahead;
    };
    std::string error;
    run.stream = OpenStream(config, &error);
    ASSERT_TRUE(run.stream) << error;
  }
  started = Clock::now();
  const std::clock_t processorAtStart = std::clock();
  for (Run& run : runs) ASSERT_TRUE(run.stream->Start());
  const Clock::time_point allStarted = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(3));
  const Clock::time_point stopping = Clock::now();
  for (Run& run : runs) run.stream->Stop();
  const Clock::time_point stopped = Clock::now();
  const double processor = static_cast<double>(std::clock() - processorAtStart) / CLOCKS_PER_SEC;
  const double longest = std::chrono::duration<double>(stopped - started).count();
  const double shortest = std::chrono::duration<double>(stopping - allStarted).count();
  for (Run& run : runs) {
    SCOPED_TRACE(std::string(run.device) +
                 (run.direction == Direction::Playback ? " playback" : " capture"));
    const double audio = static_cast<double>(run.frames) / kRate;
    EXPECT_LE(run.ahead, run.allowedAhead);
    // A capture holds the time it ran, within 2 %; a playback skips what a stall of its thread
    // made late, as a sound card would.
    EXPECT_LE(audio, longest * 1.02 + run.allowedAhead);
    EXPECT_GE(audio, shortest * (run.direction == Direction::Capture ? 0.98 : 0.8));
    EXPECT_EQ(run.stream->FramesDone(), run.frames.load());
  }
  EXPECT_LT(processor, longest / 2) << "a stream's thread spins";
}

TEST(AudioDevice, OpeningErrorsAreReported) {
  StreamConfig config;
  config.deviceId = "no-such-device-xyz";
  std::string error;
  EXPECT_EQ(OpenStream(config, &error), nullptr);
  EXPECT_NE(error.find("no-such-device-xyz"), std::string::npos);
  config.deviceId = kNullDeviceId;
  config.format.sampleRate = 0;
  EXPECT_EQ(OpenStream(config, &error), nullptr);
  EXPECT_EQ(error, "invalid stream format");
}
