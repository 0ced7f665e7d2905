// AAC and MP4 import through our decoder library (FAAD2 with libavformat), on files made by
// Debian's ffmpeg: ADTS streams and .m4a files, downmixing, sample sizes, error reports, cancel.
#include <gtest/gtest.h>

#include "codec_test_host.h"
#include "engine/Mp4adLib.h"
#include "engine/WaveEdit.h"

namespace {

class AacTest : public CodecTest {
 protected:
  std::string MakeAac(const std::string& name, int rate, int channels) {
    return MakeWithFfmpeg(name, rate, channels, 1.0, {"-c:a", "aac", "-b:a", "128k"});
  }
};

TEST_F(AacTest, AdtsAndMp4FilesDecodeWithTheirFormat) {
  struct Case {
    const char* name;
    int rate;
    int channels;
  } cases[] = {{"stereo.aac", 44100, 2}, {"mono.m4a", 48000, 1}, {"stereo.mp4", 32000, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = MakeAac(c.name, c.rate, c.channels);
    CWaveEdit wave;
    int code = -1;
    ASSERT_TRUE(wave.Read(path, code, nullptr));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(wave.GetChannels(), static_cast<uint32_t>(c.channels));
    EXPECT_EQ(wave.GetSampleRate(), static_cast<uint32_t>(c.rate));
    EXPECT_EQ(wave.GetSampleBits(), 16u);
    // One second plus the encoder's priming, in whole 1024-sample frames.
    EXPECT_GE(wave.GetFrameCount(), c.rate - 1024);
    EXPECT_LE(wave.GetFrameCount(), c.rate + 3 * 1024);
    // The tone is there: a sample in the middle is not silent somewhere in one frame's span.
    int32_t peak = 0;
    for (int32_t f = c.rate / 2; f < c.rate / 2 + 1024; ++f)
      peak = std::max(peak, std::abs(wave.GetSample(0, f)));
    EXPECT_GT(peak, 1000);
  }
  EXPECT_TRUE(codecHost.Messages().empty());
}

TEST_F(AacTest, SurroundFileIsMixedDownToStereoOnlyWhenAsked) {
  const std::string path = MakeAac("surround.m4a", 48000, 6);
  CWaveEdit all;
  int code = 0;
  ASSERT_TRUE(all.Read(path, code, nullptr));
  EXPECT_EQ(all.GetChannels(), 6u);

  codecHost.options.MP4Downmix = true;
  CWaveEdit mixed;
  ASSERT_TRUE(mixed.Read(path, code, nullptr));
  EXPECT_EQ(mixed.GetChannels(), 2u);
  EXPECT_EQ(mixed.GetSampleRate(), 48000u);
  EXPECT_EQ(mixed.GetFrameCount(), all.GetFrameCount());
  EXPECT_TRUE(codecHost.Messages().empty());
}

TEST_F(AacTest, WiderSamplesCarryTheSameSignal) {
  const std::string path = MakeAac("wide.aac", 44100, 1);
  CWaveEdit sixteen;
  int code = 0;
  ASSERT_TRUE(sixteen.Read(path, code, nullptr));
  struct Case {
    int quality;
    uint32_t bits;
    double scale;
  } cases[] = {{1, 24, 256.0}, {2, 32, 65536.0}};
  for (const Case& c : cases) {
    codecHost.options.MP4ImportQuality = c.quality;
    CWaveEdit wide;
    ASSERT_TRUE(wide.Read(path, code, nullptr));
    EXPECT_EQ(wide.GetSampleBits(), c.bits);
    ASSERT_EQ(wide.GetFrameCount(), sixteen.GetFrameCount());
    for (int32_t f = 5000; f < 6000; f += 53)
      EXPECT_NEAR(wide.GetSample(0, f) / c.scale, sixteen.GetSample(0, f), 1.5)
          << c.bits << " bits, frame " << f;
  }
}

TEST_F(AacTest, FileThatIsNotAacIsReportedAndRefused) {
  const std::string path = Path("noise.m4a");
  {
    CFile file;
    file.Open(path, CFile::modeWrite | CFile::modeCreate);
    const std::string junk(4096, 'x');
    file.Write(junk.data(), junk.size());
  }
  CWaveEdit wave;
  int code = 0;
  EXPECT_FALSE(wave.Read(path, code, nullptr));
  const auto messages = codecHost.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("1 decoding error(s):\nCan't open '" + path + "'.\n", 0), 0u)
      << messages[0];
}

TEST_F(AacTest, MpegAudioInAnMp4IsNotTakenForAac) {
  const std::string path = MakeWithFfmpeg("mp3inside.mp4", 44100, 1, 0.5, {"-c:a", "libmp3lame"});
  CWaveEdit wave;
  int code = 0;
  EXPECT_FALSE(wave.Read(path, code, nullptr));
  EXPECT_EQ(codecHost.Messages(),
            std::vector<std::string>{"1 decoding error(s):\nThe audio track is not AAC.\n"});
}

TEST_F(AacTest, CancelAnswersFalseWithoutAReport) {
  const std::string path = MakeAac("cancel.aac", 44100, 2);
  codecHost.dialogs.cancelAfter = 0;
  CWaveEdit wave;
  int code = 0;
  EXPECT_FALSE(wave.Read(path, code, nullptr));
  EXPECT_TRUE(codecHost.Messages().empty());
  EXPECT_EQ(codecHost.dialogs.created.load(), 1);
  EXPECT_EQ(codecHost.dialogs.destroyed.load(), 1);
}

TEST_F(AacTest, ReportListsTheFirstTenErrorsAndLeadsWithTheLastBeyondThat) {
  CMp4adLib lib;
  std::string report;
  lib.GetErrorReport(report);
  EXPECT_EQ(report, "0 decoding error(s):\n");
  for (int i = 1; i <= 3; ++i)
    CMp4adLib::OnError(&lib, ("error " + std::to_string(i) + "\n").c_str());
  lib.GetErrorReport(report);
  EXPECT_EQ(report, "3 decoding error(s):\nerror 1\nerror 2\nerror 3\n");
  for (int i = 4; i <= 12; ++i)
    CMp4adLib::OnError(&lib, ("error " + std::to_string(i) + "\n").c_str());
  lib.GetErrorReport(report);
  std::string firstTen;
  for (int i = 1; i <= 10; ++i) firstTen += "error " + std::to_string(i) + "\n";
  EXPECT_EQ(report, "error 12\n\nFirst 10 of 12 decoding errors:\n" + firstTen);
}

}  // namespace
