/*
 * Saves waves to real files and compares the bytes with images put together by hand from chunk
 * helpers, then reads files back, both its own and ones written the way other programs do. The
 * same calls are also checked against libsndfile and its sndfile-info tool, so the code under test
 * is not judged only by itself. Error cases are told apart by the string id or type of the
 * exception, and cancelled or failed saves by what is left in the folder. The tests share the
 * fixture's scratch folder and its host, which records the messages shown to the user.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "riff_builder.h"
#include "sondrix/engine/Exceptions.h"
#include "sondrix/engine/File.h"
#include "sondrix/engine/WaveEdit.h"
#include "test_host.h"

using namespace sondrix::engine;

namespace {

using namespace riff;
using WaveFileTest = EngineTest;

// The array has its full length even though one text is set, because CWave::Write refuses a
// shorter one with CInvalidArgException.
CStringArray TitleOnly(const std::string& title) {
  CStringArray metadata(METADATA_STRINGS);
  metadata[METADATA_TITLE] = title;
  return metadata;
}

TEST_F(WaveFileTest, ThreeFrameMono8BitFileByteForByte) {
  CWave wave(1, 8000, 8);
  wave.SetFrameCount(3);
  wave.SetSample(0, 0, -128);
  wave.SetSample(0, 1, 0);
  wave.SetSample(0, 2, 127);
  wave.Write(Path("a.wav"));

  // The RIFF size counts the data chunk's pad byte: 42 bytes follow it.
  const std::string expected = "RIFF" + U32(42) + "WAVE" + "fmt " + U32(18) +
                               Fmt(1, 1, 8000, 1, 8) + "data" + U32(3) +
                               std::string("\x00\x80\xFF", 3) + std::string(1, '\0');
  // The 42 is 4 bytes for "WAVE", 8 + 18 for the format chunk and 8 + 3 + 1 for the data chunk
  // with its pad. The data size itself stays 3. Samples -128, 0 and 127 are stored as 00, 80 and
  // FF because 8-bit WAVE data is unsigned.
  EXPECT_EQ(Load(Path("a.wav")), expected);

  CWave back;
  // Starts with an old entry so that the last check proves Read empties the array when the file
  // holds no texts.
  CStringArray metadata{"stale"};
  back.Read(Path("a.wav"), nullptr, &metadata);
  EXPECT_EQ(back.GetChannels(), 1u);
  EXPECT_EQ(back.GetSampleRate(), 8000u);
  EXPECT_EQ(back.GetSampleBits(), 8u);
  EXPECT_EQ(back.GetFrameCount(), 3);
  EXPECT_EQ(back.GetSample(0, 0), -128);
  EXPECT_EQ(back.GetSample(0, 2), 127);
  EXPECT_TRUE(metadata.empty());
}

TEST_F(WaveFileTest, OddLengthFileSizesAgreeWithSndfileInfo) {
  // Odd data with and without metadata: libsndfile's report has the RIFF size of the bytes that
  // follow it and no complaint beyond the note every odd data chunk gets.
  for (const bool withTitle : {false, true}) {
    SCOPED_TRACE(withTitle ? "with a title" : "plain");
    CWave wave(1, 8000, 8);
    // One byte per frame gives 765 data bytes, an odd size that needs a pad byte.
    wave.SetFrameCount(765);
    const CStringArray title = TitleOnly("odd");
    wave.Write(Path("odd.wav"), nullptr, withTitle ? &title : nullptr);
    const std::string bytes = Load(Path("odd.wav"));
    // The sndfile-info program must be on the machine; if it cannot be run the test stops here,
    // since there would be no report to look at.
    ASSERT_EQ(RunTool({"sndfile-info", Path("odd.wav")}, Path("info.txt")), 0);
    std::istringstream report(Load(Path("info.txt")));
    std::string line;
    bool riffSeen = false;
    while (std::getline(report, line)) {
      if (line.rfind("RIFF : ", 0) == 0) {
        // The RIFF size leaves out its own eight bytes, the tag and the size field, hence the file
        // length less 8.
        EXPECT_EQ(line, "RIFF : " + std::to_string(bytes.size() - 8));
        riffSeen = true;
      }
      // This note also carries the marks looked for below, so it has to be skipped before those
      // checks.
      if (line.find("even number of bytes") != std::string::npos) continue;
      EXPECT_EQ(line.find("***"), std::string::npos) << line;
      EXPECT_EQ(line.find("should be"), std::string::npos) << line;
    }
    // Without this an empty report, or one worded differently, would pass with nothing compared.
    EXPECT_TRUE(riffSeen);
  }
}

TEST_F(WaveFileTest, InfoMetadataLayoutAndRoundTrip) {
  CWave wave(1, 8000, 16);
  wave.SetFrameCount(1);
  const CStringArray title = TitleOnly("abc");
  // 24 is the 8-byte LIST header, 4 for "INFO", the 8-byte INAM header and 4 for "abc" with its
  // zero byte. The size stored in the LIST header leaves out that header and is 16.
  EXPECT_EQ(CWave::GetInfoSize(&title), 24u);
  wave.Write(Path("t.wav"), nullptr, &title);
  const std::string bytes = Load(Path("t.wav"));
  const std::string list = "LIST" + U32(16) + "INFO" + "INAM" + U32(4) + std::string("abc\0", 4);
  EXPECT_NE(bytes.find(list), std::string::npos);
  // In order: 2 bytes for one 16-bit frame, 24 for the LIST chunk, 18 for the format record, and
  // 20 for "WAVE" plus the headers of the format and data chunks.
  EXPECT_EQ(bytes.substr(4, 4), U32(2 + 24 + 18 + 20));

  // Every text, 8-bit bytes kept as they are; the licence is never stored in a WAVE file.
  CStringArray all(METADATA_STRINGS);
  // The odd entries end in byte E9, which is not valid UTF-8 on its own, so a conversion of the
  // text on the way out or in would show up.
  for (int i = 0; i < METADATA_STRINGS; ++i)
    all[i] = "text " + std::to_string(i) + (i % 2 ? "\xE9" : "");
  wave.Write(Path("all.wav"), nullptr, &all);
  CStringArray back;
  CWave read;
  read.Read(Path("all.wav"), nullptr, &back);
  CStringArray expected = all;
  expected[METADATA_LICENCE].clear();
  EXPECT_EQ(back, expected);
  EXPECT_NE(Load(Path("all.wav")).find("itrk"), std::string::npos);

  // Ten empty texts still give a LIST chunk with only "INFO"; it reads back as no metadata.
  const CStringArray empty(METADATA_STRINGS);
  wave.Write(Path("e.wav"), nullptr, &empty);
  EXPECT_NE(Load(Path("e.wav")).find("LIST" + U32(4) + "INFO"), std::string::npos);
  // The array still holds the texts of the read above, so the check also proves that they are
  // cleared.
  read.Read(Path("e.wav"), nullptr, &back);
  EXPECT_TRUE(back.empty());

  const CStringArray tooShort(3);
  EXPECT_THROW(wave.Write(Path("x.wav"), nullptr, &tooShort), CInvalidArgException);
}

TEST_F(WaveFileTest, ListAfterDataAndOddInfoChunksAreRead) {
  // Texts as other programs write them: without their zero byte, the track number as "ITRK".
  const std::string info = "INFO" + Chunk("IART", std::string("Ann\0", 4)) +
                           Chunk("ICMT", "no zero") + Chunk("INAM", "Title") + Chunk("ITRK", "12") +
                           Chunk("ICOP", std::string("two\0\0", 5)) +
                           Chunk("IXYZ", std::string("odd\0", 4)) +  // unknown: ignored
                           Chunk("IGNR", std::string("Jazz\0", 5));  // odd size, pad byte
  // Each frame is 4 bytes, so 8 data bytes make 2 frames, and two 01 bytes read as the 16-bit
  // sample 0x0101. The 3-byte junk chunk has an odd size: a reader that forgets its pad byte would
  // look for the data chunk one byte too early.
  const std::string file = Riff(Chunk("fmt ", Fmt(1, 2, 44100, 4, 16)) + Chunk("junk", "xyz") +
                                Chunk("data", std::string(8, '\x01')) + Chunk("LIST", info));
  Save(Path("late.wav"), file);
  CWave wave;
  CStringArray metadata;
  wave.Read(Path("late.wav"), nullptr, &metadata);
  EXPECT_EQ(wave.GetFrameCount(), 2);
  EXPECT_EQ(wave.GetSample(1, 1), 0x0101);
  // The array comes back at full length once a text is found; the kinds missing from the file are
  // just empty.
  ASSERT_EQ(metadata.size(), 10u);
  EXPECT_EQ(metadata[METADATA_ARTIST], "Ann");
  EXPECT_EQ(metadata[METADATA_COMMENT], "no zero");
  EXPECT_EQ(metadata[METADATA_TITLE], "Title");
  EXPECT_EQ(metadata[METADATA_TRACK], "12");
  EXPECT_EQ(metadata[METADATA_COPYRIGHT], "two");
  EXPECT_EQ(metadata[METADATA_GENRE], "Jazz");

  // The texts survive the next save; the track number is written as the editor's "itrk".
  wave.Write(Path("again.wav"), nullptr, &metadata);
  CStringArray again;
  wave.Read(Path("again.wav"), nullptr, &again);
  EXPECT_EQ(again, metadata);
  // The stored size of 3 counts the zero byte that Write adds, although the file read above had
  // "12" without one.
  EXPECT_NE(Load(Path("again.wav")).find("itrk" + U32(3) + std::string("12\0", 3)),
            std::string::npos);

  // libsndfile's own INFO list (ITRK among its texts) reads the same way.
  SF_INFO sfInfo{};
  sfInfo.channels = 1;
  sfInfo.samplerate = 8000;
  sfInfo.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* sf = sf_open(Path("sndfile.wav").c_str(), SFM_WRITE, &sfInfo);
  ASSERT_NE(sf, nullptr);
  sf_set_string(sf, SF_STR_TITLE, "From the library");
  sf_set_string(sf, SF_STR_TRACKNUMBER, "7");
  const short samples[4] = {1, 2, 3, 4};
  sf_writef_short(sf, samples, 4);
  // Closing completes the file, so it has to come before the read below.
  sf_close(sf);
  CStringArray fromLibrary;
  wave.Read(Path("sndfile.wav"), nullptr, &fromLibrary);
  ASSERT_EQ(fromLibrary.size(), 10u);
  EXPECT_EQ(fromLibrary[METADATA_TITLE], "From the library");
  EXPECT_EQ(fromLibrary[METADATA_TRACK], "7");
}

TEST_F(WaveFileTest, FormatFormsAndBitDepths) {
  // 24-bit without a mask: the 18-byte form. 20-bit: extensible, read back as a 24-bit wave.
  CWave plain(2, 48000, 24);
  plain.SetFrameCount(1);
  plain.Write(Path("p.wav"));
  EXPECT_EQ(Load(Path("p.wav")).substr(16, 4), U32(18));

  // 20-bit samples take three bytes each. The plain record has room for one bit count only, so the
  // extensible one is needed to give both the container's 24 and the valid 20.
  CWave twenty(2, 48000, 20);
  twenty.SetFrameCount(2);
  twenty.SetSample(1, 1, -5);
  twenty.Write(Path("x.wav"));
  const std::string bytes = Load(Path("x.wav"));
  EXPECT_EQ(bytes.substr(16, 4), U32(40));
  // The format record starts at offset 20, after the 12-byte RIFF header and the 8-byte chunk
  // header. The tag is its first field, the container bits lie 14 bytes in and the valid bits 18
  // bytes in.
  EXPECT_EQ(bytes.substr(20, 2), U16(0xFFFE));
  EXPECT_EQ(bytes.substr(34, 2), U16(24));  // container
  EXPECT_EQ(bytes.substr(38, 2), U16(20));  // valid bits
  CWave back;
  back.Read(Path("x.wav"));
  EXPECT_EQ(back.GetSampleBits(), 24u);
  EXPECT_EQ(back.GetSample(1, 1), -5);

  // A data chunk that ends in a partial frame keeps whole frames only.
  Save(Path("partial.wav"),
       Riff(Chunk("fmt ", Fmt(1, 2, 8000, 4, 16)) + Chunk("data", std::string(10, '\x02'))));
  // 10 bytes at 4 per frame make 2 frames; the last 2 bytes are dropped from the array too, so its
  // size stays a multiple of the frame size.
  back.Read(Path("partial.wav"));
  EXPECT_EQ(back.GetFrameCount(), 2);
  EXPECT_EQ(back.GetData().GetSize(), 8);
}

TEST_F(WaveFileTest, MalformedFilesRaiseTheirMessage) {
  const std::string fmt16 = Chunk("fmt ", Fmt(1, 1, 8000, 2, 16));
  const std::string data4 = Chunk("data", std::string(4, '\0'));
  // Builds a 40-byte extensible record by hand. Byte 16 is the low byte of the extension's size,
  // 22: 2 for the valid bits, 4 for the speaker mask and 16 for the sub-format. The leading tag
  // does not say float here; only the sub-format does, so the reader has to look there.
  std::string extFloat = Fmt(0xFFFE, 1, 8000, 4, 32);
  extFloat[16] = 22;
  extFloat += U16(32) + U32(4) + U32(3) +
              std::string("\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 12);
  struct Case {
    const char* name;
    std::string bytes;
    unsigned id;
  };
  // Each id names the one error the reader must pick. An empty file counts as not RIFF (391), not
  // as cut short (390). A 42-byte format chunk is over the 40 of the extensible form. The data
  // size 0xFFFFFFF0 is close to the 32-bit limit, where adding an offset could wrap round and look
  // small. The block align case has 3 bytes per frame where one 16-bit channel needs 2.
  const Case cases[] = {
      {"not riff", "RIFX" + U32(4) + "WAVE", 391},
      {"empty file", "", 391},
      {"not wave", Riff(fmt16 + data4, "AVI "), 392},
      {"no chunks", Riff(""), 393},
      {"format only", Riff(fmt16), 393},
      {"format too big", Riff(Chunk("fmt ", std::string(42, '\0'))), 388},
      {"format cut short", Riff("fmt " + U32(18) + std::string(6, '\1')), 390},
      {"data beyond the file", Riff(fmt16 + "data" + U32(1000) + std::string(10, '\0')), 390},
      {"huge data size", Riff(fmt16 + "data" + U32(0xFFFFFFF0) + std::string(10, '\0')), 390},
      {"info beyond the file",
       Riff(fmt16 + data4 + "LIST" + U32(200) + "INFO" + "INAM" + U32(150) + "ab"), 390},
      {"float", Riff(Chunk("fmt ", Fmt(3, 1, 8000, 4, 32)) + data4), 395},
      {"extensible float", Riff(Chunk("fmt ", extFloat) + data4), 395},
      {"no channels", Riff(Chunk("fmt ", Fmt(1, 0, 8000, 2, 16)) + data4), 387},
      {"no rate", Riff(Chunk("fmt ", Fmt(1, 1, 0, 2, 16)) + data4), 389},
      {"4 bits", Riff(Chunk("fmt ", Fmt(1, 1, 8000, 1, 4)) + data4), 385},
      {"40 bits", Riff(Chunk("fmt ", Fmt(1, 1, 8000, 5, 40)) + data4), 385},
      {"data first", Riff(data4 + fmt16), 394},
      {"block align", Riff(Chunk("fmt ", Fmt(1, 1, 8000, 3, 16)) + data4), 386},
  };
  // A new wave and array per case keep a half-read file from affecting the next one. Only
  // CWaveFileException is caught, so an error of another type fails the test.
  for (const Case& c : cases) {
    Save(Path("bad.wav"), c.bytes);
    CWave wave;
    CStringArray metadata;
    try {
      wave.Read(Path("bad.wav"), nullptr, &metadata);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const CWaveFileException& e) {
      EXPECT_EQ(e.GetStringId(), c.id) << c.name << ": " << e.GetErrorMessage();
    }
  }
  CWave wave;
  // A file that cannot be opened is a file error, not a format error, so the type differs from the
  // cases above.
  EXPECT_THROW(wave.Read(Path("missing.wav")), CFileException);
  try {
    ThrowWaveFileException(393);
  } catch (const CException& e) {
    EXPECT_EQ(e.GetErrorMessage(), "Missing data chunk.");
  }
}

TEST_F(WaveFileTest, CaptureHeaderSwitchesToRf64AtTheLimit) {
  CWave mono(1, 8000, 8);
  // The 46 is the length of the plain header: 12 + 26 + 8 bytes. The limit is on the whole file,
  // not on the RIFF size field, which at this frame count would still fit at 0xFFFFFFF7.
  const int64_t limitFrames = 0xFFFFFFFFll - 46;  // D + 46 = 0xFFFFFFFF
  struct Case {
    int64_t frames;
    size_t size;
    const char* code;
  };
  for (const Case& c :
       {Case{limitFrames - 1, 46, "RIFF"}, Case{limitFrames, 104, "RF64"}, Case{0, 46, "RIFF"}}) {
    CFile file;
    // Only the header is written, so sizes near 4 GB cost no disk space. The last case reuses the
    // name of the longer RF64 file, and its 46 bytes depend on the create mode cutting the old
    // content off.
    file.Open(Path("cap.wav"), CFile::modeCreate | CFile::modeReadWrite);
    mono.WriteCaptureHeader(file, c.frames);
    file.Close();
    const std::string bytes = Load(Path("cap.wav"));
    ASSERT_EQ(bytes.size(), c.size) << c.frames;
    EXPECT_EQ(bytes.substr(0, 4), c.code);
    if (c.size == 46) {
      // The RIFF size is the 46 header bytes less the first 8, plus one byte per frame.
      EXPECT_EQ(bytes.substr(4, 4), U32(static_cast<uint32_t>(c.frames + 38)));
      EXPECT_EQ(bytes.substr(42, 4), U32(static_cast<uint32_t>(c.frames)));
    } else {
      EXPECT_EQ(bytes.substr(12, 8), "ds64" + U32(28));
      uint64_t riffSize, dataSize;
      // The two 64-bit sizes follow the ds64 chunk header at offset 12 + 8. Copying their bytes
      // straight into integers relies on a little-endian machine.
      memcpy(&riffSize, bytes.data() + 20, 8);
      memcpy(&dataSize, bytes.data() + 28, 8);
      EXPECT_EQ(riffSize, static_cast<uint64_t>(c.frames) + 96);
      EXPECT_EQ(dataSize, static_cast<uint64_t>(c.frames));
      // The 32-bit field holds all ones to send readers to the ds64 chunk for the real size.
      EXPECT_EQ(bytes.substr(96, 8), "data" + U32(0xFFFFFFFF));
    }
  }
}

// libsndfile must read our 24-bit and extensible files with the same samples.
TEST_F(WaveFileTest, SndfileReadsOurFiles) {
  struct Case {
    uint32_t channels, bits, mask;
  };
  for (const Case& c : {Case{2, 24, 0}, Case{2, 24, 0x3}, Case{6, 16, 0x3F}, Case{1, 20, 0}}) {
    CWave wave(c.channels, 44100, c.bits, c.mask);
    wave.SetFrameCount(100);
    int32_t lo, hi;
    wave.GetSampleRange(lo, hi);
    // Neighbouring frames and channels get different values, so swapped channels or shifted frames
    // are noticed. For 16 bits the values stay within -8191 to 8191: frame 0 of channel 0 gives
    // -8191 and frame 1 gives 7919 - 8191 = -272.
    for (int f = 0; f < 100; ++f)
      for (uint32_t ch = 0; ch < c.channels; ++ch)
        wave.SetSample(ch, f, static_cast<int32_t>((f * 7919 + ch * 104729) % (hi / 2)) - hi / 4);
    wave.Write(Path("s.wav"));

    SF_INFO info{};
    SNDFILE* sf = sf_open(Path("s.wav").c_str(), SFM_READ, &info);
    ASSERT_NE(sf, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(info.channels, static_cast<int>(c.channels));
    EXPECT_EQ(info.frames, 100);
    std::vector<int> samples(100 * c.channels);
    EXPECT_EQ(sf_readf_int(sf, samples.data(), 100), 100);
    sf_close(sf);
    // sf_readf_int puts each sample in the top bits of an int. Shifting right by 8 for three-byte
    // samples, or by 16 for two-byte ones, brings it back to the wave's own scale with its sign.
    const int shift = 32 - 8 * static_cast<int>(wave.GetSampleSize());
    for (int f = 0; f < 100; ++f)
      for (uint32_t ch = 0; ch < c.channels; ++ch)
        ASSERT_EQ(samples[f * c.channels + ch] >> shift, wave.GetSample(ch, f))
            << c.bits << "-bit frame " << f << " channel " << ch;
  }
}

TEST_F(WaveFileTest, FailedSaveKeepsTheOriginal) {
  CWave old(1, 8000, 8);
  old.SetFrameCount(5);
  old.Write(Path("keep.wav"));
  const std::string original = Load(Path("keep.wav"));

  CWave wave(1, 8000, 16);
  wave.SetFrameCount(1000);
  // The wave has 2000 bytes of data, many chunks of 100, so the callback's false from chunk 3 on
  // cancels the save before its end.
  PROGRESS_CB progress;
  progress.chunkSize = 100;
  progress.callback = [](int chunk, int, unsigned, std::unique_ptr<IProgressDialog>&) {
    return chunk < 3;
  };
  // Write lets the cancel out as an exception, while WriteSafe turns it into a false result.
  EXPECT_THROW(wave.Write(Path("keep.wav"), &progress), CUserException);
  EXPECT_FALSE(wave.WriteSafe(Path("keep.wav"), &progress));
  EXPECT_TRUE(host.Messages().empty());  // a cancel is not reported
  EXPECT_EQ(Load(Path("keep.wav")), original);

  // A folder that cannot take the file: reported once, and nothing is left behind.
  EXPECT_FALSE(wave.WriteSafe(Path("no/such/folder/x.wav")));
  EXPECT_EQ(host.Messages().size(), 1u);
  size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    (void)entry;
    ++entries;
  }
  // A temporary left by either cancelled save or by the failed one would be counted here as well,
  // since hidden files are listed.
  EXPECT_EQ(entries, 2u);  // keep.wav and the scratch folder

  wave.Write(Path("keep.wav"));
  EXPECT_EQ(Load(Path("keep.wav")).size(), 46u + 2000u);
}

// A save killed part-way leaves its hidden temporary; the next save or open in that folder
// removes it, but not a temporary a save in progress holds, nor files of other names.
TEST_F(WaveFileTest, StaleSaveTemporariesGoAtTheNextSaveOrOpenInTheirFolder) {
  CWave wave(1, 8000, 8);
  wave.SetFrameCount(10);
  wave.Write(Path("song.wav"));
  for (const bool bySave : {true, false}) {
    SCOPED_TRACE(bySave ? "save" : "open");
    // Each name misses the pattern of a temporary in one way, such as text after ".tmp", no
    // leading dot, or a "g" among the hex digits. A looser match would delete a user's file.
    const std::vector<std::string> others = {"song.wav", ".song.wav.0a1b2c3d.tmp.keep",
                                             "song.wav.0a1b2c3d.tmp", ".notes.txt",
                                             ".song.wav.0a1b2c3g.tmp"};
    for (const std::string& name : others) std::ofstream(Path(name)) << "x";
    // Puts a real wave back over the "x" just written, as the read below needs one. It must come
    // before the temporaries are made, because this save clears the folder too.
    wave.Write(Path("song.wav"));
    std::ofstream(Path(".song.wav.0a1b2c3d.tmp")) << std::string(4096, 'd');  // killed save
    std::ofstream(Path(".take2.wav.ffffffff.tmp")) << "d";
    // A save in progress (another editor) holds its temporary locked.
    const std::string held = Path(".live.wav.12345678.tmp");
    std::ofstream(held) << "busy";
    const int holder = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    // The lock belongs to this open of the file, so a second open conflicts with it even within
    // one process. That lets the test play the other editor by itself.
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);

    if (bySave) {
      // Saves under a name none of the temporaries carry, which shows that the whole folder is
      // cleared and not just the leftovers of the same file.
      wave.Write(Path("other.wav"));
    } else {
      CWave back;
      back.Read(Path("song.wav"));
    }
    EXPECT_FALSE(std::filesystem::exists(Path(".song.wav.0a1b2c3d.tmp")));
    EXPECT_FALSE(std::filesystem::exists(Path(".take2.wav.ffffffff.tmp")));
    EXPECT_TRUE(std::filesystem::exists(held));
    for (const std::string& name : others) EXPECT_TRUE(std::filesystem::exists(Path(name))) << name;
    ::close(holder);
    std::filesystem::remove(held);
  }
}

// Reading streams the data chunk into the wave's array and writing streams it back from there in
// blocks; a file the editor wrote comes out byte for byte, metadata and pad byte included.
TEST_F(WaveFileTest, ReadThenWriteGivesTheSameBytes) {
  struct Case {
    uint32_t channels, bits, mask;
    int32_t frames;
  };
  const Case cases[] = {
      {1, 8, 0, 1001},      // an odd data size: a pad byte follows
      {2, 16, 0, 5000},     // more than one block of 1000 bytes
      {2, 24, 0, 777},      // three-byte samples
      {6, 32, 0x3F, 3001},  // extensible with speakers
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.channels << " x " << c.bits << " bits");
    CWave wave(c.channels, 44100, c.bits, c.mask);
    wave.SetFrameCount(c.frames);
    uint8_t* data = wave.GetData().GetData();
    // The i / 251 term keeps the pattern from repeating every 256 bytes, so a block that is lost,
    // doubled or out of place changes the result.
    for (int32_t i = 0; i < wave.GetData().GetSize(); ++i)
      data[i] = static_cast<uint8_t>(i * 7 + i / 251);
    const CStringArray metadata = TitleOnly("Round trip");
    wave.Write(Path("first.wav"), nullptr, &metadata);

    PROGRESS_CB progress;
    // 1000 is not a multiple of the 6-byte frames of the 24-bit case or of the 24-byte frames of
    // the six-channel one, so frames do not line up with the block size.
    progress.chunkSize = 1000;
    CWave back;
    CStringArray readMetadata;
    back.Read(Path("first.wav"), &progress, &readMetadata);
    back.Write(Path("second.wav"), &progress, &readMetadata);
    // Compared inside EXPECT_TRUE so that a mismatch does not print both files in full.
    EXPECT_TRUE(Load(Path("second.wav")) == Load(Path("first.wav")));
  }
}

}  // namespace
