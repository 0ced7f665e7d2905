// The MP3 decoding step and MPEG file information against files made with lame at test time.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "dialer/softphone/media_file_info.h"
#include "dialer/softphone/mp3_decode_step.h"
#include "test_support.h"

using namespace dialer::softphone;

namespace {

// Collects what one pass over a file produced, so that a test can check the order of steps, the
// block sizes and the sound separately.
struct DecodeRun {
  std::vector<int> results;         // every step's result
  std::vector<int32_t> blockSizes;  // byteCount of each block handed over
  int readsWithData = 0;
  bool endSeen = false;
  std::string error;
  std::vector<uint8_t> pcm;
};

// Drives the step the way the MP3 feeder does.
DecodeRun Decode(const std::string& path) {
  DecodeRun run;
  Mp3DecodeContext context{};
  Mp3StepStatus status{};
  // The step works in buffers that the caller owns. Both vectors keep their size for the whole
  // run, so pointers into them, such as readAt, stay valid.
  std::vector<uint8_t> input(kMp3InputBufferSize), block(kMp3OutputBufferSize);
  mp3dec_init(block.data(), &context);
  FILE* file = std::fopen(path.c_str(), "rb");
  // The guard ends a run in which the step never reports an end or an error. A file that could not
  // be opened skips the loop, and endSeen stays false for the test to catch.
  for (int guard = 0; file && guard < 100000; ++guard) {
    int result = mp3dec_decode_step(input.data(), block.data(), &context, &status);
    run.results.push_back(result);
    if (result == Mp3StepError) {
      run.error = status.message;
      break;
    }
    if (result == Mp3StepNeedInput) {
      // The step can ask for the data at a place inside the buffer; with no place given, reading
      // starts at the front.
      uint8_t* at = status.readAt ? status.readAt : input.data();
      size_t got = std::fread(at, 1, static_cast<size_t>(status.toRead), file);
      if (got > 0) ++run.readsWithData;
      // A short read means the end of the file. toRead is lowered to the bytes that really came,
      // possibly 0, so that the step does not take old buffer contents for input.
      if (got < static_cast<size_t>(status.toRead)) {
        status.endOfFile = 1;
        status.toRead = static_cast<int32_t>(got);
      }
    } else if (result == Mp3StepBlockReady) {
      run.blockSizes.push_back(status.byteCount);
      // The sound is copied out at once, because the next step gets the same block to write into.
      run.pcm.insert(run.pcm.end(), block.begin(), block.begin() + status.byteCount);
    } else if (result == Mp3StepEnd) {
      run.endSeen = true;
      EXPECT_STREQ(status.message, "End of input stream");
      break;
    }
  }
  if (file) std::fclose(file);
  // Runs after every way out of the loop, an error included.
  mp3dec_finish(&context);
  return run;
}

class Mp3Files : public ::testing::Test {
 protected:
  // Encodes the files once for the whole suite; the tests only read them. They cover joint stereo,
  // 16 kHz mono, a free-format stream and a file of half a second.
  static void SetUpTestSuite() {
    folder_ = new TempFolder();
    WriteToneWav(folder_->File("stereo.wav"), 44100, 2, 16, 44100 * 3);
    WriteToneWav(folder_->File("mono16k.wav"), 16000, 1, 16, 16000 * 3);
    WriteToneWav(folder_->File("short.wav"), 44100, 2, 16, 44100 / 2);
    ASSERT_TRUE(RunLame({"-b", "128", "-m", "j"}, folder_->File("stereo.wav"),
                        folder_->File("stereo.mp3")));
    ASSERT_TRUE(RunLame({"-b", "32", "-m", "m"}, folder_->File("mono16k.wav"),
                        folder_->File("mono16k.mp3")));
    ASSERT_TRUE(RunLame({"--freeformat", "-b", "200"}, folder_->File("stereo.wav"),
                        folder_->File("free.mp3")));
    ASSERT_TRUE(RunLame({"-b", "128"}, folder_->File("short.wav"), folder_->File("short.mp3")));
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  static std::string File(const std::string& name) { return folder_->File(name); }
  static TempFolder* folder_;
};
TempFolder* Mp3Files::folder_ = nullptr;

TEST_F(Mp3Files, StereoFramesFillA9216ByteBlockEverySecondFrame) {
  DecodeRun run = Decode(File("stereo.mp3"));
  ASSERT_TRUE(run.endSeen) << run.error;
  ASSERT_GE(run.results.size(), 2u);
  // Nothing has been read yet, so the first step can only ask for input.
  EXPECT_EQ(run.results[0], Mp3StepNeedInput);
  ASSERT_GT(run.blockSizes.size(), 50u);
  // One stereo frame is 1152 samples * 2 channels * 2 bytes = 4608 bytes, and two make 9216. The
  // last block is left out because an odd number of frames leaves it with less.
  for (size_t i = 0; i + 1 < run.blockSizes.size(); ++i) EXPECT_EQ(run.blockSizes[i], 9216) << i;
  // About three seconds of 16-bit stereo.
  EXPECT_NEAR(double(run.pcm.size()) / (44100 * 4), 3.0, 0.1);
}

TEST_F(Mp3Files, Mono16kMpeg2FramesAreHandedOverOneByOne) {
  DecodeRun run = Decode(File("mono16k.mp3"));
  ASSERT_TRUE(run.endSeen) << run.error;
  ASSERT_GT(run.blockSizes.size(), 50u);
  // At 16 kHz a frame has 576 samples, so mono gives 576 * 2 = 1152 bytes. Here the last block is
  // checked too, as no frame waits for a second one.
  for (int32_t size : run.blockSizes) EXPECT_EQ(size, 1152);
  MediaFileInfo info;
  info.ReadMpegAudio(File("mono16k.mp3"));
  EXPECT_EQ(info.sampleRate, 16000);
  EXPECT_EQ(info.channels, 1);
  EXPECT_EQ(info.bitRate, 32);
  // The duration is in whole seconds, so the encoder's padding does not show; the same number is
  // kept as text in texts[19].
  EXPECT_EQ(info.duration, 3);
  EXPECT_EQ(info.texts[19], "3");
}

TEST_F(Mp3Files, AFileShorterThanOneBufferIsReadOnceThenEnds) {
  // The test needs a file that fits into a single read, so this is checked before the reads are
  // counted.
  ASSERT_LT(std::filesystem::file_size(File("short.mp3")), kMp3InputChunk);
  DecodeRun run = Decode(File("short.mp3"));
  ASSERT_TRUE(run.endSeen) << run.error;
  // The read that finds nothing is not counted, which leaves the one that took in the whole file.
  EXPECT_EQ(run.readsWithData, 1);
  ASSERT_GE(run.results.size(), 3u);
  // The last request for input found nothing, and the end followed.
  EXPECT_EQ(run.results[run.results.size() - 2], Mp3StepNeedInput);
  EXPECT_EQ(run.results.back(), Mp3StepEnd);
  EXPECT_NEAR(double(run.pcm.size()) / (44100 * 4), 0.5, 0.08);
  MediaFileInfo info;
  info.ReadMpegAudio(File("short.mp3"));
  // Half a second comes out as 0 whole seconds, and the text is then empty rather than "0".
  EXPECT_EQ(info.duration, 0);
  EXPECT_EQ(info.texts[19], "");
  EXPECT_EQ(info.bitRate, 128);
  EXPECT_EQ(info.channels, 2);
}

TEST_F(Mp3Files, FreeFormatStreamsDecodeAndHaveADuration) {
  DecodeRun run = Decode(File("free.mp3"));
  ASSERT_TRUE(run.endSeen) << run.error;
  EXPECT_NEAR(double(run.pcm.size()) / (44100 * 4), 3.0, 0.1);
  MediaFileInfo info;
  info.ReadMpegAudio(File("free.mp3"));
  EXPECT_EQ(info.sampleRate, 44100);
  // A free-format header does not name its bit rate, so the value has to be worked out from the
  // frames and may be slightly off.
  EXPECT_NEAR(info.bitRate, 200, 2);
  EXPECT_EQ(info.duration, 3);
}

TEST_F(Mp3Files, StereoFileInformationAndNonMpegFilesThrow) {
  MediaFileInfo info;
  info.ReadMpegAudio(File("stereo.mp3"));
  EXPECT_EQ(info.sampleRate, 44100);
  EXPECT_EQ(info.channels, 2);
  EXPECT_EQ(info.bitRate, 128);
  EXPECT_EQ(info.duration, 3);
  MediaFileInfo bad;
  // A file without MPEG audio and a file that does not exist raise the same exception type, so
  // callers need one handler for both.
  EXPECT_THROW(bad.ReadMpegAudio(File("stereo.wav")), MpegAudioError);
  EXPECT_THROW(bad.ReadMpegAudio(File("missing.mp3")), MpegAudioError);
}

TEST(Mp3Step, TheDitherIsTheSameForEveryFrame) {
  // Two identical silent frames decode to identical PCM.
  TempFolder folder;
  WriteToneWav(folder.File("a.wav"), 16000, 1, 16, 0);
  std::vector<uint8_t> data;
  // An MPEG-2 layer III frame header (16 kHz, 32 kbit/s, mono) with an all-zero body is silence.
  const uint8_t header[4] = {0xFF, 0xF3, 0x48, 0xC4};
  MpegFrameHeader h;
  ASSERT_TRUE(MpegFrameHeader::Parse(header, h));
  // For this header the length is 72 * 32000 / 16000 = 144 bytes, so four header bytes leave 140
  // zeros for the body.
  ASSERT_EQ(h.frameLength, 144);
  for (int f = 0; f < 4; ++f) {
    data.insert(data.end(), header, header + 4);
    data.insert(data.end(), h.frameLength - 4, 0);
  }
  std::string path = folder.File("silence.mp3");
  FILE* out = std::fopen(path.c_str(), "wb");
  std::fwrite(data.data(), 1, data.size(), out);
  std::fclose(out);
  DecodeRun run = Decode(path);
  ASSERT_TRUE(run.endSeen) << run.error;
  // The slices below reach up to byte 3456, which takes three blocks of 1152.
  ASSERT_GE(run.blockSizes.size(), 3u);
  std::vector<uint8_t> second(run.pcm.begin() + 1152, run.pcm.begin() + 2304);
  std::vector<uint8_t> third(run.pcm.begin() + 2304, run.pcm.begin() + 3456);
  // Equal bytes show that the dither does not run on from one frame into the next.
  EXPECT_EQ(second, third);
}

}  // namespace
