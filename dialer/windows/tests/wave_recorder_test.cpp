// Recording into a WAV file: the header bytes, the length of what a device delivered, recording
// again into the same file, and a device that cannot be opened.
#include "dialer/windows/wave_recorder.h"
#include "test_support/temp_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace dialer {
namespace {

namespace fs = std::filesystem;
namespace audio = platform::audio;

// A file that can not be opened gives an empty vector, not an error, so the tests check the size
// before they index into the result.
std::vector<uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads a little-endian number: the bytes 00 32 00 00 give 0x3200, which is 12800. The top byte is
// widened to unsigned first, because from 0x80 up its shift by 24 would reach the sign bit of an
// int. The caller makes sure that four bytes exist from `at` on.
uint32_t Le32(const std::vector<uint8_t>& bytes, size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t(bytes[at + 3]) << 24;
}

class WaveRecording : public ::testing::Test {
 protected:
  // A recorder whose device is a hand-driven null stream that delivers a ramp, not silence, so
  // that the samples in the file can be checked.
  struct Driven {
    WaveRecorder recorder;
    // Not owned: the recorder gets the stream from the factory below. Null until the factory has
    // run, which the tests bring about with Start.
    audio::ManualNullStream* stream = nullptr;
    // Carries on from period to period and wraps from 255 to 0.
    uint8_t next = 0;
    // The factory keeps `this`, so a Driven has to stay where it was built.
    Driven()
        : recorder([this](const audio::StreamConfig& config, std::string*) {
            audio::StreamConfig ramp = config;
            // Puts itself in front of the recorder's own callback: the period is overwritten with
            // the ramp, then passed on through the copy kept in `deliver`.
            ramp.onPeriod = [this, deliver = config.onPeriod](uint8_t* data, size_t bytes) {
              for (size_t i = 0; i < bytes; ++i) data[i] = next++;
              deliver(data, bytes);
            };
            auto owned = std::make_unique<audio::ManualNullStream>(ramp);
            stream = owned.get();
            return owned;
          }) {}
  };

  // Declared before path_, whose initializer uses it.
  test_support::TempFolder folder_{"recording"};
  fs::path path_ = folder_.File("recording.wav");
};

TEST(WaveHeader, BytesOfTheHeader) {
  // The 38 in the RIFF size is the 46 header bytes less the 8 of the tag and the size itself. With
  // an 18-byte fmt chunk the data size lies at offset 42.
  const uint8_t expected[46] = {
      'R',  'I',  'F', 'F', 0x26, 0x7D, 0x00, 0x00, 'W', 'A', 'V', 'E',  // 38 + 32000
      'f',  'm',  't', ' ', 18,   0,    0,    0,                         // fmt chunk of 18 bytes
      1,    0,    1,   0,                                                // PCM, mono
      0x80, 0x3E, 0,   0,                                                // 16000 Hz
      0x00, 0x7D, 0,   0,                                                // 32000 bytes/s
      2,    0,    16,  0,   0,    0,                 // block 2, 16 bits, extra 0
      'd',  'a',  't', 'a', 0x00, 0x7D, 0x00, 0x00,  // 32000 bytes of samples
  };
  EXPECT_EQ(WaveRecorder::Header(32000), std::vector<uint8_t>(expected, expected + 46));
}

TEST_F(WaveRecording, WritesEveryByteTheDeviceDelivered) {
  Driven driven;
  ASSERT_TRUE(driven.recorder.Start(path_.string(), "test")) << driven.recorder.LastError();
  ASSERT_NE(driven.stream, nullptr);
  // 25 periods of 100 ms: two full one-second buffers and half of the third.
  driven.stream->RunPeriods(25);
  driven.recorder.Stop();

  const std::vector<uint8_t> file = ReadFile(path_);
  // 100 ms at 16000 Hz with 2 bytes a sample is 3200 bytes, so 80000 in all.
  const uint32_t data = 25 * 3200;
  ASSERT_EQ(file.size(), WaveRecorder::kHeaderBytes + data);
  const std::vector<uint8_t> header = WaveRecorder::Header(data);
  EXPECT_TRUE(std::equal(header.begin(), header.end(), file.begin()));
  // The ramp repeats after 256 bytes and a period holds 12.5 ramps, so neighbouring periods start
  // 128 apart and swapping them would show.
  for (size_t i = 0; i < data; ++i)
    ASSERT_EQ(file[WaveRecorder::kHeaderBytes + i], static_cast<uint8_t>(i)) << "sample byte " << i;
}

TEST_F(WaveRecording, RecordingAgainLeavesOnlyTheSecondRecording) {
  Driven first;
  ASSERT_TRUE(first.recorder.Start(path_.string(), "test"));
  first.stream->RunPeriods(30);
  first.recorder.Stop();
  ASSERT_EQ(fs::file_size(path_), WaveRecorder::kHeaderBytes + 30 * 3200u);

  Driven second;
  // The first recording began at 0, so a first sample of 0x80 can only come from this one. It is
  // also shorter, 12800 bytes against 96000, so a leftover tail would show in the file size.
  second.next = 0x80;
  ASSERT_TRUE(second.recorder.Start(path_.string(), "test"));
  second.stream->RunPeriods(4);
  second.recorder.Stop();
  const std::vector<uint8_t> file = ReadFile(path_);
  ASSERT_EQ(file.size(), WaveRecorder::kHeaderBytes + 4 * 3200u);
  EXPECT_EQ(Le32(file, 42), 4 * 3200u);
  EXPECT_EQ(file[WaveRecorder::kHeaderBytes], 0x80);
}

TEST_F(WaveRecording, TheClockedNullDeviceRecordsWhatItsClockDelivered) {
  WaveRecorder recorder;
  ASSERT_TRUE(recorder.Start(path_.string(), audio::kNullDeviceId)) << recorder.LastError();
  std::this_thread::sleep_for(std::chrono::milliseconds(1300));
  const uint64_t frames = recorder.Device()->FramesDone();  // read before Stop ends the stream
  recorder.Stop();
  const std::vector<uint8_t> file = ReadFile(path_);
  // Le32 below reads up to byte 45, the last of the header.
  ASSERT_GE(file.size(), WaveRecorder::kHeaderBytes);
  const uint32_t data = Le32(file, 42);
  EXPECT_EQ(file.size(), WaveRecorder::kHeaderBytes + data);
  EXPECT_EQ(Le32(file, 4), 38 + data);
  EXPECT_EQ(data % 3200, 0u) << "whole periods of 100 ms";
  // A frame is one 16-bit sample, 2 bytes. More periods may arrive between reading the count and
  // Stop, hence not an equality.
  EXPECT_GE(data, frames * 2) << "every period delivered before the stop is in the file";
  // Ten periods of the thirteen or so that fit into the sleep, which leaves room for a late clock.
  EXPECT_GE(data, 32000u) << "more than a second was recorded";
}

TEST_F(WaveRecording, ADeviceThatDoesNotOpenLeavesNothingOpen) {
  WaveRecorder recorder(
      [](const audio::StreamConfig&, std::string* error) -> std::unique_ptr<audio::Stream> {
        *error = "no such device";
        return nullptr;
      });
  EXPECT_FALSE(recorder.Start(path_.string(), "hw:9"));
  EXPECT_FALSE(recorder.IsRecording());
  EXPECT_NE(recorder.LastError().find("no such device"), std::string::npos);

  // The null device does open in the test above, so here the missing folder is what makes Start
  // fail.
  WaveRecorder unwritable;
  EXPECT_FALSE(unwritable.Start("/nonexistent-folder/x.wav", audio::kNullDeviceId));
  EXPECT_NE(unwritable.LastError().find("Can not open file..."), std::string::npos);
}

}  // namespace
}  // namespace dialer
