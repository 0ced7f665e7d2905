// The libsndfile adapter with the real library: round trips of several formats and sample sizes
// with their metadata, the staging of 8- and 24-bit samples, and the format lists.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "codec_test_host.h"
#include "engine/SndFileLib.h"
#include "engine/WaveEdit.h"

namespace {

class SndFileLibTest : public CodecTest {
 protected:
  static CStringArray SampleMetadata() {
    return {"Title", "Copyright", "Software", "Artist", "Comment",
            "2024",  "Album",     "Licence",  "7",      "Genre"};
  }

  // A wave of `frames` frames whose samples sweep the sample size's range.
  static CWaveEdit MakeWave(uint32_t channels, uint32_t bits, int32_t frames) {
    CWaveEdit wave(channels, 44100, bits);
    wave.SetFrameCount(frames);
    int32_t lo = 0, hi = 0;
    wave.GetSampleRange(lo, hi);
    for (int32_t f = 0; f < frames; ++f) {
      for (uint32_t ch = 0; ch < channels; ++ch) {
        const double x = std::sin(0.01 * f + ch) * 0.9;
        wave.SetSample(ch, f, static_cast<int32_t>(x >= 0 ? x * hi : -x * lo));
      }
    }
    return wave;
  }

  static bool CountChunks(int, int, unsigned, std::unique_ptr<IProgressDialog>&) {
    ++chunkCalls;
    return true;
  }
  static PROGRESS_CB Counting() {
    chunkCalls = 0;
    PROGRESS_CB progress;
    progress.callback = &CountChunks;
    progress.messageId = 221;
    return progress;
  }
  static inline int chunkCalls = 0;
};

struct RoundTrip {
  const char* name;
  int formatCode;
  uint32_t bits;
  int expectedSubtype;
  bool lossless;
  bool licenceKept;  // WAVE's INFO list has no licence text
};

TEST_F(SndFileLibTest, FormatsRoundTripWithTheirSamplesAndMetadata) {
  const RoundTrip cases[] = {
      {"flac16.flac", SF_FORMAT_FLAC, 16, SF_FORMAT_PCM_16, true, true},
      {"flac24.flac", SF_FORMAT_FLAC, 24, SF_FORMAT_PCM_24, true, true},
      {"vorbis.ogg", SF_FORMAT_OGG, 16, SF_FORMAT_VORBIS, false, true},
      {"eight.wav", SF_FORMAT_WAV, 8, SF_FORMAT_PCM_U8, true, false},
      {"twentyfour.wav", SF_FORMAT_WAV, 24, SF_FORMAT_PCM_24, true, false},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.name);
    const CWaveEdit source = MakeWave(2, c.bits, 70000);
    const CStringArray metadata = SampleMetadata();
    {
      CSndFileLib lib;
      ASSERT_TRUE(lib.Load());
      PROGRESS_CB progress = Counting();
      ASSERT_TRUE(lib.Write(Path(c.name), source, c.formatCode, progress, &metadata));
    }
    CSndFileLib lib;
    ASSERT_TRUE(lib.Load());
    CWave back;
    int code = 0;
    CStringArray readMetadata;
    PROGRESS_CB progress = Counting();
    ASSERT_TRUE(lib.Read(Path(c.name), back, code, progress, &readMetadata));
    SF_INFO info{};
    ASSERT_TRUE(lib.Open(Path(c.name), SFM_READ, info));
    EXPECT_EQ(info.format & 0xFFFF, c.expectedSubtype);
    EXPECT_EQ(code, c.formatCode);
    EXPECT_EQ(back.GetChannels(), 2u);
    EXPECT_EQ(back.GetSampleRate(), 44100u);
    EXPECT_EQ(back.GetFrameCount(), source.GetFrameCount());
    EXPECT_EQ(back.GetSampleBits(), c.lossless ? c.bits : 32u);
    if (c.lossless) {
      ASSERT_EQ(back.GetData().GetSize(), source.GetData().GetSize());
      EXPECT_EQ(std::memcmp(back.GetData().GetData(), source.GetData().GetData(),
                            static_cast<size_t>(source.GetData().GetSize())),
                0);
    }
    ASSERT_EQ(readMetadata.size(), static_cast<size_t>(METADATA_STRINGS));
    for (int i = 0; i < METADATA_STRINGS; ++i) {
      if (i == METADATA_SOFTWARE)
        EXPECT_EQ(readMetadata[i].rfind("Software", 0), 0u);  // the library adds its name
      else if (i == METADATA_LICENCE && !c.licenceKept)
        EXPECT_EQ(readMetadata[i], "");
      else
        EXPECT_EQ(readMetadata[i], metadata[static_cast<size_t>(i)]) << "text " << i;
    }
  }
  EXPECT_TRUE(codecHost.Messages().empty());
}

TEST_F(SndFileLibTest, StagedAndOggWritesGoInSmallChunks) {
  // 8-bit audio is staged in 1 MiB chunks of the wave's bytes: 3 MiB of stereo need three.
  const CWaveEdit eight = MakeWave(2, 8, 3 * 0x100000 / 2);
  CSndFileLib lib;
  ASSERT_TRUE(lib.Load());
  PROGRESS_CB progress = Counting();
  ASSERT_TRUE(lib.Write(Path("staged.wav"), eight, SF_FORMAT_WAV, progress, nullptr));
  EXPECT_EQ(chunkCalls, 3);
  // Ogg goes in 64 KiB chunks whatever the record says: 200000 bytes need four.
  const CWaveEdit mono = MakeWave(1, 16, 100000);
  progress = Counting();
  ASSERT_TRUE(lib.Write(Path("chunks.ogg"), mono, SF_FORMAT_OGG, progress, nullptr));
  EXPECT_EQ(chunkCalls, 4);
}

TEST_F(SndFileLibTest, VorbisQualityFollowsTheOption) {
  const CWaveEdit wave = MakeWave(1, 16, 200000);
  auto sizeAt = [&](int quality, const std::string& name) {
    codecHost.vbrQuality = quality;
    CSndFileLib lib;
    EXPECT_TRUE(lib.Load());
    PROGRESS_CB progress;
    EXPECT_TRUE(lib.Write(Path(name), wave, SF_FORMAT_OGG, progress, nullptr));
    lib.Close();
    CFile file;
    file.Open(Path(name), CFile::modeRead);
    return file.GetLength();
  };
  EXPECT_LT(sizeAt(0, "low.ogg"), sizeAt(100, "high.ogg"));
}

TEST_F(SndFileLibTest, FileWithoutTextsGivesEmptyMetadataAndEmptyFileNoProgress) {
  {
    CSndFileLib lib;
    ASSERT_TRUE(lib.Load());
    PROGRESS_CB progress;
    const CWaveEdit empty(1, 8000, 16);
    ASSERT_TRUE(lib.Write(Path("empty.aiff"), empty, SF_FORMAT_AIFF, progress, nullptr));
  }
  CSndFileLib lib;
  ASSERT_TRUE(lib.Load());
  CWave back;
  int code = 0;
  CStringArray metadata(3, "stale");
  PROGRESS_CB progress = Counting();
  ASSERT_TRUE(lib.Read(Path("empty.aiff"), back, code, progress, &metadata));
  EXPECT_EQ(chunkCalls, 0);
  EXPECT_EQ(back.GetFrameCount(), 0);
  EXPECT_TRUE(metadata.empty());
}

TEST_F(SndFileLibTest, EditorReadsAndWritesOtherFormatsThroughTheLibrary) {
  CWaveEdit source = MakeWave(1, 16, 5000);
  const CStringArray metadata = SampleMetadata();
  ASSERT_TRUE(source.Write(Path("dispatch.flac"), SF_FORMAT_FLAC, &metadata));
  CWaveEdit back;
  int code = 0;
  CStringArray readMetadata;
  ASSERT_TRUE(back.Read(Path("dispatch.flac"), code, &readMetadata));
  EXPECT_EQ(code, SF_FORMAT_FLAC);
  EXPECT_EQ(back.GetFrameCount(), 5000);
  ASSERT_EQ(readMetadata.size(), 10u);
  EXPECT_EQ(readMetadata[METADATA_TITLE], "Title");
  EXPECT_TRUE(codecHost.Messages().empty());
}

TEST_F(SndFileLibTest, FailedOpenShowsTheLibrarysText) {
  CSndFileLib lib;
  ASSERT_TRUE(lib.Load());
  CWave wave;
  int code = 0;
  PROGRESS_CB progress;
  EXPECT_FALSE(lib.Read(Path("absent.flac"), wave, code, progress, nullptr));
  const auto messages = codecHost.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("No such file"), std::string::npos) << messages[0];
}

TEST_F(SndFileLibTest, FormatListStartsWithWaveFilesAndHoldsOneMp3Entry) {
  CSndFileLib lib;
  ASSERT_TRUE(lib.Load());
  CSndFileFormatArray formats;
  ASSERT_TRUE(lib.GetMajorFormats(formats, CSndFileLib::GMF_WAVE_FIRST | CSndFileLib::GMF_ADD_MP3));
  ASSERT_GT(formats.GetSize(), 10);
  EXPECT_EQ(formats[0].m_Code, 0);
  EXPECT_EQ(formats[0].m_Name, "Wave Files");
  EXPECT_EQ(formats[0].m_Ext, "wav");
  int mp3 = 0;
  for (int i = 1; i < formats.GetSize(); ++i) {
    EXPECT_NE(formats[i].m_Ext, "wav") << formats[i].m_Name;
    if (formats[i].m_Ext == "mp3") ++mp3;
  }
  EXPECT_EQ(mp3, 1);
  const int at = formats.FindFormat(CSndFileLib::MP3_FORMAT_CODE);
  ASSERT_GT(at, 0);
  EXPECT_EQ(formats[at].m_Name, "MP3 (MPEG)");
  // It sits just before the first library format whose extension sorts at or after "mp3".
  EXPECT_LT(formats[at - 1].m_Ext, "mp3");
  EXPECT_GE(formats[at + 1].m_Ext, "mp3");
  EXPECT_GE(formats.FindFormat(SF_FORMAT_FLAC), 0);

  CSndFileFormatArray plain;
  ASSERT_TRUE(lib.GetMajorFormats(plain, 0));
  EXPECT_EQ(plain.FindFormat(CSndFileLib::MP3_FORMAT_CODE), -1);
  EXPECT_GE(plain.FindFormat(SF_FORMAT_WAV), 0);

  CSndFileFormatArray subtypes;
  ASSERT_TRUE(lib.GetSubtypes(subtypes));
  EXPECT_GE(subtypes.FindFormat(SF_FORMAT_PCM_16), 0);
  EXPECT_GE(subtypes.FindFormat(SF_FORMAT_VORBIS), 0);
}

TEST_F(SndFileLibTest, SubtypeChosenForCodesWithoutOne) {
  struct Case {
    int major;
    uint32_t bits;
    int subtype;
    const char* name;
  } cases[] = {
      {SF_FORMAT_AIFF, 8, SF_FORMAT_PCM_S8, "s8.aiff"},
      {SF_FORMAT_WAV, 8, SF_FORMAT_PCM_U8, "u8.wav"},
      {SF_FORMAT_W64, 32, SF_FORMAT_PCM_32, "i32.w64"},
      {SF_FORMAT_AIFF, 24, SF_FORMAT_PCM_24, "i24.aiff"},
  };
  for (const Case& c : cases) {
    CSndFileLib lib;
    ASSERT_TRUE(lib.Load());
    PROGRESS_CB progress;
    ASSERT_TRUE(lib.Write(Path(c.name), MakeWave(1, c.bits, 100), c.major, progress, nullptr));
    SF_INFO info{};
    ASSERT_TRUE(lib.Open(Path(c.name), SFM_READ, info));
    EXPECT_EQ(info.format, c.major | c.subtype) << c.name;
  }
}

TEST_F(SndFileLibTest, FloatFileOpensAsThirtyTwoBitIntegers) {
  CSndFileLib lib;
  ASSERT_TRUE(lib.Load());
  PROGRESS_CB progress;
  const CWaveEdit source = MakeWave(1, 16, 1000);
  ASSERT_TRUE(
      lib.Write(Path("float.wav"), source, SF_FORMAT_WAV | SF_FORMAT_FLOAT, progress, nullptr));
  CWave back;
  int code = 0;
  ASSERT_TRUE(lib.Read(Path("float.wav"), back, code, progress, nullptr));
  EXPECT_EQ(back.GetSampleBits(), 32u);
  // The library scales by the file's peak, so the loudest sample reaches full scale.
  int32_t peak = 0;
  for (int f = 0; f < 1000; ++f) peak = std::max(peak, std::abs(source.GetSample(0, f)));
  const double scale = 2147483647.0 / peak;
  for (int f = 0; f < 1000; f += 97)
    EXPECT_NEAR(back.GetSample(0, f), source.GetSample(0, f) * scale, 2147483647.0 * 1e-4) << f;
}

}  // namespace
