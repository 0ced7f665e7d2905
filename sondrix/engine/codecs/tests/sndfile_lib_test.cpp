// The libsndfile adapter with the real library: round trips of several formats and sample sizes
// with their metadata, the staging of 8- and 24-bit samples, and the format lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "AtomicTarget.h"
#include "codec_test_host.h"
#include "riff_builder.h"
#include "sondrix/engine/Exceptions.h"
#include "sondrix/engine/SndFileLib.h"
#include "sondrix/engine/WaveEdit.h"

using namespace sondrix::engine;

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

// Each format as Save As writes it and File > Open reads it back, twice over the same name: the
// samples come back, nothing is said, and the folder holds the file and what belongs to it.
TEST_F(SndFileLibTest, SavedFormatsOpenAgainWithTheirSamples) {
  const struct {
    const char* name;
    int formatCode;
    std::vector<std::string> files;  // what the folder holds afterwards
  } cases[] = {
      {"take.aiff", SF_FORMAT_AIFF, {"take.aiff"}},
      {"take.caf", SF_FORMAT_CAF, {"take.caf"}},
      // Sound Designer II keeps its format in a resource fork, "._" and the name beside it.
      {"take.sd2", SF_FORMAT_SD2, {"._take.sd2", "take.sd2"}},
  };
  const CWaveEdit source = MakeWave(2, 16, 30000);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path dir = Path(std::string("saved-") + c.name);
    std::filesystem::create_directory(dir);
    const std::string path = (dir / c.name).string();
    for (int pass = 0; pass < 2; ++pass) {
      CWaveEdit copy = source;
      ASSERT_TRUE(copy.Write(path, c.formatCode, nullptr));
      CWaveEdit back;
      int code = 0;
      ASSERT_TRUE(back.Read(path, code, nullptr));
      EXPECT_EQ(code, c.formatCode);
      ASSERT_EQ(back.GetData().GetSize(), source.GetData().GetSize());
      EXPECT_EQ(std::memcmp(back.GetData().GetData(), source.GetData().GetData(),
                            static_cast<size_t>(source.GetData().GetSize())),
                0);
    }
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, c.files);
  }
  EXPECT_EQ(codecHost.Messages(), std::vector<std::string>{});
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
  // The library's own MPEG format is the editor's MP3 entry too.
  EXPECT_EQ(formats.FindFormat(SF_FORMAT_MPEG), -1);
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

// sox's decode of `path` as signed 32-bit samples.
std::vector<int32_t> SoxDecode(const std::string& path, const std::string& raw) {
  EXPECT_EQ(RunTool({"sox", path, "-t", "raw", "-e", "signed-integer", "-b", "32", raw}), 0);
  const std::string bytes = riff::Load(raw);
  std::vector<int32_t> samples(bytes.size() / 4);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 4);
  return samples;
}

// The channel mask in the format chunk of a WAVE (or RF64) file, 0 when it has none.
uint32_t FileChannelMask(const std::string& path) {
  const std::string bytes = riff::Load(path);
  const size_t fmt = bytes.find("fmt ");
  if (fmt == std::string::npos || bytes.size() < fmt + 32) return 0;
  if (static_cast<uint8_t>(bytes[fmt + 8]) != 0xFE || static_cast<uint8_t>(bytes[fmt + 9]) != 0xFF)
    return 0;
  uint32_t mask = 0;
  std::memcpy(&mask, bytes.data() + fmt + 28, 4);
  return mask;
}

TEST_F(SndFileLibTest, FloatingPointFilesReadAtTheLevelSoxDecodes) {
  struct Case {
    const char* name;
    std::vector<std::string> encoding;
    int32_t tolerance;  // sox decodes Vorbis to 16 bits
  } cases[] = {
      {"float.wav", {"-e", "floating-point", "-b", "32"}, 0},
      {"double.wav", {"-e", "floating-point", "-b", "64"}, 0},
      {"vorbis.ogg", {"-C", "3"}, 3 << 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A two-tone signal peaking near 0.507 of full scale: a reader that scales each file to its
    // own peak reads it almost twice as loud.
    std::vector<std::string> args = {"sox", "-n", "-r", "22050", "-c", "2"};
    args.insert(args.end(), c.encoding.begin(), c.encoding.end());
    args.push_back(Path(c.name));
    for (const char* a : {"synth", "0.3", "sine", "440", "sine", "1000", "vol", "0.5"})
      args.push_back(a);
    ASSERT_EQ(RunTool(args), 0);
    const std::vector<int32_t> reference = SoxDecode(Path(c.name), Path("reference.raw"));

    CWaveEdit wave;
    int code = 0;
    ASSERT_TRUE(wave.Read(Path(c.name), code, nullptr));
    EXPECT_EQ(wave.GetSampleBits(), 32u);
    ASSERT_EQ(static_cast<size_t>(wave.GetFrameCount()) * 2, reference.size());
    int32_t worst = 0;
    for (size_t i = 0; i < reference.size(); ++i) {
      const int64_t ours = wave.GetSampleAt(static_cast<int64_t>(i) * 4);
      worst = std::max<int32_t>(worst, static_cast<int32_t>(std::llabs(ours - reference[i])));
    }
    EXPECT_LE(worst, c.tolerance);
  }
  EXPECT_TRUE(codecHost.Messages().empty());
}

TEST_F(SndFileLibTest, FloatSamplesConvertAtAFixedScaleAndClip) {
  const std::pair<double, int32_t> cases[] = {
      {0.0, 0},
      {0.5, 1 << 30},
      {-1.0, INT32_MIN},
      {1.0, INT32_MAX},
      {1.5, INT32_MAX},
      {-7.0, INT32_MIN},
      {NAN, 0},
      {0.25 / (1 << 30), 1},
      {-0.25 / (1 << 30), -1},
      {0.3 / (1 << 30), 1},
      {0.2 / (1 << 30), 0},
  };
  for (const auto& [value, sample] : cases)
    EXPECT_EQ(CSndFileLib::FloatToSample(value), sample) << value;

  // A float file written by the editor reads back sample for sample.
  const CWaveEdit source = MakeWave(1, 32, 1000);
  CSndFileLib lib;
  ASSERT_TRUE(lib.Load());
  PROGRESS_CB progress;
  ASSERT_TRUE(
      lib.Write(Path("float.wav"), source, SF_FORMAT_WAV | SF_FORMAT_FLOAT, progress, nullptr));
  ASSERT_TRUE(lib.Close());
  CWave back;
  int code = 0;
  ASSERT_TRUE(lib.Read(Path("float.wav"), back, code, progress, nullptr));
  ASSERT_EQ(back.GetFrameCount(), 1000);
  for (int f = 0; f < 1000; ++f)
    ASSERT_NEAR(back.GetSample(0, f), source.GetSample(0, f), 128.0) << f;  // float's 24 bits
}

TEST_F(SndFileLibTest, ChannelMaskIsReadAndWritten) {
  // 5.1 from ffmpeg as float WAVE and as 24-bit RF64: both go through the library.
  const std::string floatFile = MakeWithFfmpeg(
      "surround.wav", 8000, 6, 0.1, {"-af", "aformat=channel_layouts=5.1", "-c:a", "pcm_f32le"});
  const std::string rf64File = MakeWithFfmpeg(
      "surround-rf64.wav", 8000, 6, 0.1,
      {"-af", "aformat=channel_layouts=5.1", "-c:a", "pcm_s24le", "-rf64", "always"});
  for (const std::string& path : {floatFile, rf64File}) {
    SCOPED_TRACE(path);
    const uint32_t mask = FileChannelMask(path);
    ASSERT_NE(mask, 0u);
    CWaveEdit wave;
    int code = 0;
    ASSERT_TRUE(wave.Read(path, code, nullptr));
    EXPECT_EQ(wave.GetChannels(), 6u);
    EXPECT_EQ(wave.GetChannelMask(), mask);

    // Written back through the library, as WAVE and as RF64, the mask stays.
    for (const int format : {int{SF_FORMAT_WAV | SF_FORMAT_FLOAT}, int{SF_FORMAT_RF64}}) {
      const std::string out = Path("back.wav");
      ASSERT_TRUE(wave.Write(out, format, nullptr));
      EXPECT_EQ(FileChannelMask(out), mask) << std::hex << format;
      CWaveEdit again;
      ASSERT_TRUE(again.Read(out, code, nullptr));
      EXPECT_EQ(again.GetChannelMask(), mask);
    }
  }
  // Masks and maps convert both ways; a mask that does not name every channel gives no map.
  std::vector<int> map;
  EXPECT_TRUE(CSndFileLib::MaskToChannelMap(0x60F, 6, map));
  EXPECT_EQ(CSndFileLib::ChannelMapToMask(map), 0x60Fu);
  EXPECT_FALSE(CSndFileLib::MaskToChannelMap(0x3, 6, map));
  EXPECT_EQ(CSndFileLib::ChannelMapToMask({SF_CHANNEL_MAP_RIGHT, SF_CHANNEL_MAP_LEFT}), 0u);
  EXPECT_EQ(CSndFileLib::ChannelMapToMask({SF_CHANNEL_MAP_FRONT_LEFT, SF_CHANNEL_MAP_FRONT_RIGHT}),
            0x3u);
  EXPECT_TRUE(codecHost.Messages().empty());
}

TEST_F(SndFileLibTest, FlacOfThirtyTwoBitWaveSaysFlacHoldsAtMost24Bits) {
  CWaveEdit wave = MakeWave(2, 32, 1000);
  EXPECT_FALSE(wave.Write(Path("deep.flac"), SF_FORMAT_FLAC, nullptr));
  const auto messages = codecHost.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0],
            "deep.flac could not be saved.\n\n"
            "FLAC holds at most 24-bit samples. Convert the sound to 24 or 16 bits first.");
  EXPECT_FALSE(std::filesystem::exists(Path("deep.flac")));
  size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    entries += entry.is_regular_file();
  EXPECT_EQ(entries, 0u);  // no temporary left behind either
}

// Whatever stops a save or an export, its message names the file first, then gives the reason;
// nothing is left where the file was to be.
TEST_F(SndFileLibTest, EveryFailedSaveNamesTheFile) {
  const struct Case {
    const char* path;  // in the test's folder
    int formatCode;    // 0: the editor's own RIFF writer
    uint32_t bits;
    const char* reason;  // a part of the reason's text
  } cases[] = {
      {"layer one.mp2", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_I, 16, "unimplemented format"},
      {"layer two.mp2", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_II, 16, "unimplemented format"},
      {"deep.flac", SF_FORMAT_FLAC, 32, "at most 24-bit"},
      {"no folder/riff.wav", 0, 16, "No such file"},
      {"no folder/library.aiff", SF_FORMAT_AIFF, 16, "No such file"},
      {"no folder/encoded.mp3", 0, 16, "No such file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    codecHost.messages.clear();
    CWaveEdit wave = MakeWave(1, c.bits, 4410);
    const std::string path = Path(c.path);
    EXPECT_FALSE(wave.Write(path, c.formatCode, nullptr));
    const auto messages = codecHost.Messages();
    ASSERT_EQ(messages.size(), 1u);
    const std::string name = path.substr(path.rfind('/') + 1);
    EXPECT_EQ(messages[0].rfind(name + " could not be saved.\n\n", 0), 0u) << messages[0];
    EXPECT_NE(messages[0].find(c.reason), std::string::npos) << messages[0];
    EXPECT_FALSE(std::filesystem::exists(path));
  }
}

TEST_F(SndFileLibTest, NewFilesAreTheOwnersAndReplacedFilesKeepTheirMode) {
  const mode_t oldMask = ::umask(022);
  const CWaveEdit wave = MakeWave(1, 16, 2000);
  struct Case {
    const char* name;
    int formatCode;
  } cases[] = {{"own.wav", 0},
               {"library.flac", SF_FORMAT_FLAC},
               {"encoded.mp3", CWaveEdit::MP3_FORMAT_CODE}};
  auto modeOf = [](const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CWaveEdit copy = wave;
    ASSERT_TRUE(copy.Write(Path(c.name), c.formatCode, nullptr));
    EXPECT_EQ(modeOf(Path(c.name)), 0600u);
    // Saved over, whatever the mode (a read-only file too, once the person chose to replace it).
    for (const mode_t before : {0644u, 0664u, 0640u, 0600u, 0444u, 0400u}) {
      SCOPED_TRACE(before);
      ASSERT_EQ(::chmod(Path(c.name).c_str(), before), 0);
      ASSERT_TRUE(copy.Write(Path(c.name), c.formatCode, nullptr));
      EXPECT_EQ(modeOf(Path(c.name)), before);
    }
  }
  CFile recording;
  recording.Open(Path("recording.wav"), CFile::modeCreate | CFile::modeWrite);
  EXPECT_EQ(modeOf(Path("recording.wav")), 0600u);
  ::umask(oldMask);
  // Nothing but the files themselves is left in the folder.
  size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    entries += entry.is_regular_file();
  EXPECT_EQ(entries, 4u);
}

TEST_F(SndFileLibTest, TemporaryFileIsMadeExclusivelyBesideItsTarget) {
  // A link to a file elsewhere is replaced through the file it names, in that file's folder.
  std::filesystem::create_directory(Path("real"));
  riff::Save(Path("real/target.flac"), "old");
  std::filesystem::create_symlink(Path("real/target.flac"), Path("link.flac"));
  std::string firstName;
  {
    CAtomicTarget first(Path("link.flac"));
    CAtomicTarget second(Path("link.flac"));
    firstName = first.GetTempPath();
    EXPECT_NE(first.GetTempPath(), second.GetTempPath());
    EXPECT_EQ(first.GetTempPath().rfind(Path("real/.target.flac."), 0), 0u) << firstName;
    struct stat st {};
    ASSERT_EQ(::lstat(firstName.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    // The writer gets the descriptor of that very file.
    const int fd = first.ReleaseDescriptor();
    ASSERT_GE(fd, 0);
    EXPECT_EQ(first.ReleaseDescriptor(), -1);
    EXPECT_EQ(::write(fd, "new", 3), 3);
    ::close(fd);
    EXPECT_EQ(riff::Load(firstName), "new");
    first.Commit();
  }
  EXPECT_EQ(riff::Load(Path("real/target.flac")), "new");
  EXPECT_TRUE(std::filesystem::is_symlink(Path("link.flac")));
  // Only the target is left: the uncommitted file went with its object.
  size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(Path("real"))) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 1u);
  EXPECT_THROW(CAtomicTarget(Path("absent/x.flac")), CFileException);
}

}  // namespace
