// AAC and MP4 import through our decoder library (FAAD2 with libavformat), on files made by
// Debian's ffmpeg: ADTS streams and .m4a files, downmixing, sample sizes, error reports, cancel.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "codec_test_host.h"
#include "riff_builder.h"
#include "sondrix/engine/Mp4adLib.h"
#include "sondrix/engine/WaveEdit.h"

using namespace sondrix::engine;

namespace {

// MP4 boxes, big-endian, for hand-made files.
std::string Be32(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}
std::string Be16(uint16_t v) {
  return {static_cast<char>(v >> 8), static_cast<char>(v)};
}
std::string Box(const std::string& type, const std::string& body) {
  // The size counts its own four bytes and the four of the type, so a 4-byte body gives 12.
  return Be32(static_cast<uint32_t>(8 + body.size())) + type + body;
}
std::string FullBox(const std::string& type, uint32_t flags, const std::string& body) {
  // The word holds an 8-bit version above 24 bits of flags, so small values leave the version at
  // 0.
  return Box(type, Be32(flags) + body);
}
std::string Matrix() {
  // The identity matrix: its first two diagonal entries are 16.16 fixed point, the last is 2.30,
  // which is why 1.0 is written in two ways.
  return Be32(0x10000) + Be32(0) + Be32(0) + Be32(0) + Be32(0x10000) + Be32(0) + Be32(0) + Be32(0) +
         Be32(0x40000000);
}

// An AAC track of about 1.5 KB whose sample tables claim `samples` samples of variable size:
// a demuxer that believes them allocates for every one before it finds the table empty.
std::string Mp4WithHugeSampleTable(uint32_t samples) {
  // The length is passed because the bytes include zeros, at which a plain C string would end.
  const std::string esds = FullBox(
      "esds", 0,
      std::string("\x03\x19\x00\x00\x00\x04\x11\x40\x15\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
                  "\x00\x05\x02\x12\x10\x06\x01\x02",
                  27));
  // The rate is 16.16 fixed point; the unsigned literal matters, since 44100 << 16 is 2890137600
  // and overflows a signed int.
  const std::string mp4a =
      Box("mp4a", std::string(6, '\0') + Be16(1) + std::string(8, '\0') + Be16(2) + Be16(16) +
                      Be32(0) + Be32(44100u << 16) + esds);
  // A common size of 0 in stsz promises one size entry per sample, yet the box ends right after
  // the count. The stts box covers all samples with a single run, so the file stays small whatever
  // the count.
  const std::string stbl =
      Box("stbl", FullBox("stsd", 0, Be32(1) + mp4a) +
                      FullBox("stts", 0, Be32(1) + Be32(samples) + Be32(1024)) +
                      FullBox("stsc", 0, Be32(1) + Be32(1) + Be32(1) + Be32(1)) +
                      FullBox("stsz", 0, Be32(0) + Be32(samples)) +
                      FullBox("stco", 0, Be32(1) + Be32(0)));
  // Flag 1 on the url box says that the media lies in this same file, so no location follows.
  const std::string dinf = Box("dinf", FullBox("dref", 0, Be32(1) + FullBox("url ", 1, "")));
  const std::string minf = Box("minf", FullBox("smhd", 0, Be32(0)) + dinf + stbl);
  const std::string mdia =
      Box("mdia",
          FullBox("mdhd", 0, Be32(0) + Be32(0) + Be32(44100) + Be32(0) + Be16(0x55C4) + Be16(0)) +
              FullBox("hdlr", 0,
                      Be32(0) + "soun" + std::string(12, '\0') + "Sound" + std::string(1, '\0')) +
              minf);
  const std::string tkhd =
      FullBox("tkhd", 3,
              std::string(8, '\0') + Be32(1) + Be32(0) + Be32(1000) + std::string(12, '\0') +
                  Be16(0x100) + Be16(0) + Matrix() + std::string(8, '\0'));
  const std::string mvhd =
      FullBox("mvhd", 0,
              Be32(0) + Be32(0) + Be32(1000) + Be32(1000) + Be32(0x10000) + Be16(0x100) +
                  std::string(10, '\0') + Matrix() + std::string(24, '\0') + Be32(2));
  // Here too zeros in the bytes call for an explicit length. The 100 copies of 9 bytes make 900,
  // which must fit the size limit that the test checks.
  std::string frames;
  for (int i = 0; i < 100; ++i) frames += std::string("\x21\x00\x49\x90\x02\x19\x00\x23\x80", 9);
  return Box("ftyp", std::string("M4A ") + Be32(0) + "M4A mp42isom") +
         Box("moov", mvhd + Box("trak", tkhd + mdia)) + Box("mdat", frames);
}

// A value of this process's /proc/self/status in KiB ("VmPeak", "VmSize"), 0 when absent.
uint64_t StatusKiB(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // Matching the key with its colon at the start of the line avoids longer keys with the same
    // beginning; the conversion skips the blanks before the number and stops at the unit.
    if (line.rfind(key + ":", 0) == 0)
      return std::strtoull(line.c_str() + key.size() + 1, nullptr, 10);
  }
  return 0;
}

class AacTest : public CodecTest {
 protected:
  // No container is passed, so ffmpeg picks it from the extension in `name`: .aac gives ADTS, .m4a
  // and .mp4 give MP4.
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
    // Starting from -1 shows that the read itself sets the code to 0.
    int code = -1;
    ASSERT_TRUE(wave.Read(path, code, nullptr));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(wave.GetChannels(), static_cast<uint32_t>(c.channels));
    EXPECT_EQ(wave.GetSampleRate(), static_cast<uint32_t>(c.rate));
    EXPECT_EQ(wave.GetSampleBits(), 16u);
    // One second plus the encoder's priming, in whole 1024-sample frames.
    EXPECT_GE(wave.GetFrameCount(), c.rate - 1024);
    // At 44100 Hz the two bounds accept 43076 to 47172 frames.
    EXPECT_LE(wave.GetFrameCount(), c.rate + 3 * 1024);
    // The tone is there: a sample in the middle is not silent somewhere in one frame's span.
    int32_t peak = 0;
    // At these rates 1024 frames span at least nine periods of the 440 Hz tone, so the peak cannot
    // be missed by an unlucky phase.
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

  // The option changes between two reads of one file, so any difference in the result comes from
  // the downmix alone.
  codecHost.options.MP4Downmix = true;
  CWaveEdit mixed;
  ASSERT_TRUE(mixed.Read(path, code, nullptr));
  EXPECT_EQ(mixed.GetChannels(), 2u);
  EXPECT_EQ(mixed.GetSampleRate(), 48000u);
  // Mixing merges channels within a frame and must not change the length.
  EXPECT_EQ(mixed.GetFrameCount(), all.GetFrameCount());
  EXPECT_TRUE(codecHost.Messages().empty());
}

TEST_F(AacTest, WiderSamplesCarryTheSameSignal) {
  const std::string path = MakeAac("wide.aac", 44100, 1);
  CWaveEdit sixteen;
  int code = 0;
  ASSERT_TRUE(sixteen.Read(path, code, nullptr));
  // Each scale is the ratio to a 16-bit step, 2^8 or 2^16: a 16-bit value of 1000 should appear as
  // about 256000 in 24 bits. The tolerance of 1.5 steps leaves room for rounding in the decoder.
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
    // A period is about 100 frames, so steps of 53 land on changing phases of the tone, on both
    // its halves.
    for (int32_t f = 5000; f < 6000; f += 53)
      EXPECT_NEAR(wide.GetSample(0, f) / c.scale, sixteen.GetSample(0, f), 1.5)
          << c.bits << " bits, frame " << f;
  }
}

TEST_F(AacTest, FileThatIsNotAacIsReportedAndRefused) {
  const std::string path = Path("noise.m4a");
  {
    // The enclosing block ends this file object before the wave opens the same path.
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
  // Searching backwards from position 0 can match only there, so this tests the beginning and
  // leaves the rest of the message free.
  EXPECT_EQ(messages[0].rfind("1 decoding error(s):\nCan't open '" + path + "'.\n", 0), 0u)
      << messages[0];
}

TEST_F(AacTest, MpegAudioInAnMp4IsNotTakenForAac) {
  // The container is a proper MP4, so the refusal has to come from the check of the track's codec
  // and not from a failure to open, as the exact message confirms.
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
  // Equal counts show that the progress dialog is also destroyed on the cancelled path.
  EXPECT_EQ(codecHost.dialogs.created.load(), 1);
  EXPECT_EQ(codecHost.dialogs.destroyed.load(), 1);
}

TEST_F(AacTest, ReportListsTheFirstTenErrorsAndLeadsWithTheLastBeyondThat) {
  CMp4adLib lib;
  std::string report;
  // Asking for a report does not clear the errors: the later reports in this test still count from
  // the first one.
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
  // Of twelve errors the list keeps 1 to 10, and the latest goes in front. Error 11 appears only
  // in the count.
  EXPECT_EQ(report, "error 12\n\nFirst 10 of 12 decoding errors:\n" + firstTen);
}

TEST_F(AacTest, MalformedSampleTableFailsWithoutAllocatingForIt) {
  // The decode runs in a fresh copy of this program, so that the peak of its address space is
  // the decode's own, and under an address-space limit, so that a demuxer that believed the
  // table would fail (or be killed) rather than take the machine's memory.
  constexpr uint64_t kAllowedGrowthKiB = 64 * 1024;
  // The variable tells the two roles apart: the parent sets it to the path of the report, and the
  // copy that finds it does the decode and writes its result there.
  if (const char* report = std::getenv("SONDRIX_MP4_TABLE_REPORT")) {
    // A good file first: the libraries are loaded and their buffers made before the peak is
    // taken.
    CWaveEdit good;
    int goodCode = 0;
    ASSERT_TRUE(good.Read(MakeAac("good.m4a", 44100, 2), goodCode, nullptr));
    const std::string path = Path("table.m4a");
    // Even four bytes for each of the 67 million claimed samples would take 268 MB, far above the
    // allowed growth of 64 MiB.
    riff::Save(path, Mp4WithHugeSampleTable(67'000'000));
    ASSERT_LT(riff::Load(path).size(), 1600u);
    const uint64_t before = StatusKiB("VmPeak");
    // The status values are in KiB and the limit in bytes: the peak so far plus 1024 * 1024 KiB,
    // which is 1 GiB, times 1024.
    const rlimit limit{(before + 1024 * 1024) * 1024, (before + 1024 * 1024) * 1024};
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &limit), 0);
    CWaveEdit wave;
    int code = 0;
    const bool read = wave.Read(path, code, nullptr);
    const auto messages = codecHost.Messages();
    // The message goes last because it may span lines; a dash stands for none. VmPeak never falls,
    // so the difference is what this decode added.
    std::ofstream(report) << read << ' ' << (StatusKiB("VmPeak") - before) << ' '
                          << (messages.empty() ? std::string("-") : messages[0]);
    // Going on from here would make the copy start a copy of itself, and so on.
    return;
  }
  char self[4096] = {};
  // readlink adds no terminator; the zeroed array and the byte held back supply it.
  ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
  const std::string report = Path("report.txt");
  ::setenv("SONDRIX_MP4_TABLE_REPORT", report.c_str(), 1);
  // The filter limits the copy to this test, and the path of the report reaches it through the
  // inherited environment. A failed assertion there shows up as a nonzero status.
  const int status =
      RunTool({self, "--gtest_filter=AacTest.MalformedSampleTableFailsWithoutAllocatingForIt"});
  ::unsetenv("SONDRIX_MP4_TABLE_REPORT");
  ASSERT_EQ(status, 0);
  std::istringstream in(riff::Load(report));
  // An empty report cannot pass: extraction from it would not give the 0 expected below, as -1
  // stays when the stream has already failed.
  int read = -1;
  uint64_t growthKiB = 0;
  std::string message;
  in >> read >> growthKiB;
  // Reading up to a zero byte takes in the rest of the report, line breaks included.
  std::getline(in >> std::ws, message, '\0');
  EXPECT_EQ(read, 0);
  EXPECT_LT(growthKiB, kAllowedGrowthKiB);
  EXPECT_NE(message.find("table.m4a"), std::string::npos) << message;
}

}  // namespace
