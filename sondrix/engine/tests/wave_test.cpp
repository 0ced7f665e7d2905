/*
 * Checks the in-memory wave without touching a file: how samples are laid out as bytes, which
 * format records describe them, and what names and labels are shown for them. Most tests run a
 * table of cases through a new CWave each time. Sizes are set by the format first and the frame
 * count second, since the sample array gets its length from both.
 */
#include <gtest/gtest.h>

#include "sondrix/engine/Wave.h"
#include "sondrix/engine/WaveEdit.h"

using namespace sondrix::engine;

namespace {

TEST(WaveModel, SampleEncodingPerSampleSize) {
  struct Case {
    uint32_t bits;
    std::vector<uint8_t> bytes;
    int32_t value;
  };
  // Bytes are listed low byte first. A 12-bit sample takes two bytes and is not scaled up: F0 FF
  // is 0xFFF0, or -16.
  const Case cases[] = {
      {8, {0x00}, -128},
      {8, {0xFF}, 127},
      {8, {0x80}, 0},
      {16, {0x00, 0x80}, -32768},
      {16, {0xFF, 0x7F}, 32767},
      {24, {0x00, 0x00, 0x80}, -8388608},
      {24, {0xFF, 0xFF, 0x7F}, 8388607},
      {24, {0xFF, 0xFF, 0xFF}, -1},
      {32, {0x00, 0x00, 0x00, 0x80}, INT32_MIN},
      {12, {0xF0, 0xFF}, -16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits << "-bit value " << c.value);
    CWave wave(1, 8000, c.bits);
    wave.SetFrameCount(2);
    // The bytes go into frame 1 and SetSample writes frame 0, so reading and writing are checked
    // apart, and a wrong frame offset would show.
    std::copy(c.bytes.begin(), c.bytes.end(), wave.GetData().GetData() + wave.GetFrameSize());
    EXPECT_EQ(wave.GetSample(0, 1), c.value);
    wave.SetSample(0, 0, c.value);
    EXPECT_EQ(0, memcmp(wave.GetData().GetData(), c.bytes.data(), c.bytes.size()));
  }
  CWave byte(1, 8000, 8);
  byte.SetFrameCount(1);
  byte.SetSample(0, 0, 0);
  EXPECT_EQ(byte.GetData()[0], 0x80);

  int32_t lo, hi;
  // This form takes the sample size in bytes, so 3 means 24-bit.
  CWave::GetSampleRange(3, lo, hi);
  EXPECT_EQ(lo, -8388608);
  EXPECT_EQ(hi, 8388607);
  CWave::GetSampleRange(1, lo, hi);
  EXPECT_EQ(lo, -128);
  EXPECT_EQ(hi, 127);
}

TEST(WaveModel, FormatRecordsAndSizes) {
  CWave wave(2, 44100, 12);
  EXPECT_EQ(wave.GetSampleSize(), 2u);
  EXPECT_EQ(wave.GetFrameSize(), 4u);
  WAVEFORMATEXTENSIBLE ext;
  wave.GetWaveFormatExtensible(ext);
  EXPECT_EQ(ext.Format.wFormatTag, 0xFFFE);
  EXPECT_EQ(ext.Format.wBitsPerSample, 16);
  EXPECT_EQ(ext.wValidBitsPerSample, 12);
  EXPECT_EQ(ext.Format.cbSize, 22);
  EXPECT_EQ(ext.Format.nAvgBytesPerSec, 4u * 44100);
  EXPECT_EQ(0, memcmp(&ext.SubFormat, &KSDATAFORMAT_SUBTYPE_PCM, 16));
  // The plain record keeps the 12 valid bits, where the extensible one above gives the 16-bit
  // container. Both use 4 bytes per frame.
  WAVEFORMATEX pcm;
  wave.GetWaveFormatEx(pcm);
  EXPECT_EQ(pcm.wFormatTag, 1);
  EXPECT_EQ(pcm.wBitsPerSample, 12);
  EXPECT_EQ(pcm.nBlockAlign, 4);

  wave.SetFrameCount(10);
  EXPECT_EQ(wave.GetData().GetSize(), 40);
  // Drops the samples but keeps the format; Empty below drops the format too.
  wave.FreeData();
  EXPECT_EQ(wave.GetFrameCount(), 0);
  EXPECT_EQ(wave.GetChannels(), 2u);
  wave.Empty();
  EXPECT_FALSE(wave.HasFormat());
}

TEST(WaveModel, ChannelNamesFromMaskOrCount) {
  struct Case {
    uint32_t channels;
    uint32_t mask;
    std::vector<std::string> names;
  };
  // Names follow the set mask bits from the lowest up: 0x600 is bits 9 and 10. A channel beyond
  // the last set bit gets its index, so the seventh is "6".
  const Case cases[] = {
      {6,
       0x3F,
       {"Front Left", "Front Right", "Front Center", "Low Frequency", "Back Left", "Back Right"}},
      {7,
       0x3F,
       {"Front Left", "Front Right", "Front Center", "Low Frequency", "Back Left", "Back Right",
        "6"}},
      {2, 0x600, {"Side Left", "Side Right"}},
      {1, 0x20000, {"Top Back Right"}},
      {1, 0, {"Mono"}},
      {2, 0, {"Left", "Right"}},
      {3, 0, {"0", "1", "2"}},
  };
  for (const Case& c : cases) {
    CWave wave(c.channels, 48000, 16, c.mask);
    CStringArray names;
    wave.GetChannelNames(names);
    EXPECT_EQ(names, c.names) << "mask " << c.mask;
  }
  EXPECT_EQ(GetInitials("Front Left"), "FL");
  EXPECT_EQ(GetInitials("Low Frequency"), "LF");
  EXPECT_EQ(GetInitials("Mono"), "M");
  EXPECT_EQ(GetInitials("Front Left of Center"), "FLC");
  // A label with no capital letters comes back whole, and the small "of" above adds no letter.
  EXPECT_EQ(GetInitials("12 ch"), "12 ch");
}

TEST(WaveModel, DisplayStrings) {
  EXPECT_EQ(CWaveEdit::GetChannelCountString(0), "");
  EXPECT_EQ(CWaveEdit::GetChannelCountString(1), "Mono");
  EXPECT_EQ(CWaveEdit::GetChannelCountString(2), "Stereo");
  EXPECT_EQ(CWaveEdit::GetChannelCountString(6), "6 ch");
  EXPECT_EQ(CWaveEdit::GetSampleSizeString(24), "24-bit");
  EXPECT_EQ(CWaveEdit::GetSampleRateString(44100), "44100 Hz");
}

}  // namespace
