/*
 * Exercises copying, splicing, zero-crossing search, format checks, reading and writing of waves,
 * with a scripted engine host in place of the user and the settings. Several tests build their
 * input with Ramp, whose sample values tell which frame they came from, so a misplaced frame shows
 * up as a wrong number. Options set on the host just before a call decide whether a copy lives in
 * memory or in a temporary file. Refused edits surface as exceptions with a string id, while
 * failed reads answer false and leave their text in the host's message list.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "riff_builder.h"
#include "sondrix/engine/Exceptions.h"
#include "sondrix/engine/WaveEdit.h"
#include "test_host.h"
#include "test_support/file_permissions.h"

using namespace sondrix::engine;

namespace {

using WaveEditTest = EngineTest;

// A wave whose every sample is distinct: channel c of frame f holds f * 4 + c (wrapping).
CWaveEdit Ramp(uint32_t channels, uint32_t bits, int32_t frames) {
  CWaveEdit wave(channels, 44100, bits);
  wave.SetFrameCount(frames);
  // Frame 100 of channel 1 holds 401. The 16-bit values repeat every 16384 frames, so a shift by
  // exactly that many would go unseen.
  for (int32_t f = 0; f < frames; ++f)
    for (uint32_t c = 0; c < channels; ++c)
      wave.SetSample(c, f, static_cast<int16_t>(f * 4 + static_cast<int32_t>(c)));
  return wave;
}

size_t Entries(const std::string& dir) {
  size_t n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    (void)entry;
    ++n;
  }
  return n;
}

// Linux lists open descriptors as links under /proc/self/fd and ends the link text of a nameless
// file in "(deleted)". readlink adds no terminator, so its result sets the string's length; on
// failure the string is empty.
std::string FdTarget(int fd) {
  char link[256] = {};
  const ssize_t n =
      readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link - 1);
  return n > 0 ? std::string(link, static_cast<size_t>(n)) : std::string();
}

TEST_F(WaveEditTest, CopyAboveTheThresholdLivesInAnUnnamedTempFile) {
  const CWaveEdit source = Ramp(2, 16, 262144 + 100);  // 1 MiB and a bit
  // The end is exclusive: 262144 frames of 4 bytes make exactly 1 MiB, and clip frame n is source
  // frame n + 100.
  const CFrameRange range{100, 100 + 262144};
  // Declared outside the block so that the descriptor can be probed after the clip is destroyed.
  int fd = -1;
  {
    CWaveEdit clip;
    ASSERT_TRUE(source.Copy(clip, range));
    ASSERT_TRUE(clip.IsDiskBacked());
    EXPECT_EQ(clip.GetFrameCount(), 262144);
    EXPECT_EQ(clip.GetData().GetSize(), 0);
    EXPECT_EQ(clip.GetTempFile()->GetLength(), 1u << 20);
    fd = clip.GetTempFile()->GetHandle();
    EXPECT_NE(FdTarget(fd).find(host.options.CustomTempFolder), std::string::npos);
    EXPECT_NE(FdTarget(fd).find("(deleted)"), std::string::npos);
    EXPECT_EQ(Entries(host.options.CustomTempFolder), 0u);  // no name in the folder at any time

    // Read back through insert and overwrite (all channels, then one).
    CWaveEdit target = Ramp(2, 16, 10);
    // The clip fills frames 5 to 262148, so its last frame is source frame 262243, and the
    // target's old frame 5 moves to 262149.
    ASSERT_TRUE(target.Insert(clip, 5));
    EXPECT_EQ(target.GetFrameCount(), 262154);
    EXPECT_EQ(target.GetSample(1, 5), source.GetSample(1, 100));
    EXPECT_EQ(target.GetSample(0, 262148), source.GetSample(0, 262243));
    EXPECT_EQ(target.GetSample(0, 262149), Ramp(2, 16, 10).GetSample(0, 5));

    CWaveEdit silent(2, 44100, 16);
    silent.SetFrameCount(262144);
    // One flag per channel: channel 0 is skipped and channel 1 written. The source holds 18256 in
    // channel 0 at frame 70100, so reading 0 back shows that the skipped channel was left alone.
    const uint8_t right[] = {0, 1};
    ASSERT_TRUE(silent.Overwrite(clip, 0, right));
    EXPECT_EQ(silent.GetSample(0, 70000), 0);
    EXPECT_EQ(silent.GetSample(1, 70000), source.GetSample(1, 70100));
    ASSERT_TRUE(silent.Overwrite(clip, 0));
    EXPECT_EQ(silent.GetSample(0, 262143), source.GetSample(0, 262243));

    // Editing a disk-backed wave is refused.
    EXPECT_THROW(clip.DeleteFrames({0, 1}), CWaveFileException);
    try {
      clip.InsertSilence(0, 1);
    } catch (const CWaveFileException& e) {
      EXPECT_EQ(e.GetStringId(), 402u);
    }
    // Close-on-exec keeps a program started meanwhile from inheriting the file and holding its
    // disk space.
    EXPECT_EQ(fcntl(fd, F_GETFD), 0 | FD_CLOEXEC);
  }
  // Descriptor numbers are reused, so this must come before anything else is opened.
  EXPECT_EQ(fcntl(fd, F_GETFD), -1);  // released with the wave: the file is gone
  EXPECT_EQ(errno, EBADF);

  // Below the threshold the copy stays in memory, and a disk-backed destination drops its file.
  host.options.DiskThreshold = 2;
  CWaveEdit clip;
  // With 0 even these 40 bytes go to a file, which gives the next copy a disk-backed destination
  // to replace. Under a threshold of 2 that 1 MiB copy stays in memory.
  host.options.DiskThreshold = 0;
  source.Copy(clip, {0, 10});
  ASSERT_TRUE(clip.IsDiskBacked());
  host.options.DiskThreshold = 2;
  source.Copy(clip, range);
  EXPECT_FALSE(clip.IsDiskBacked());
  EXPECT_EQ(clip.GetData().GetSize(), 1 << 20);
  EXPECT_EQ(clip.GetSample(1, 0), source.GetSample(1, 100));
}

TEST_F(WaveEditTest, MissingCustomTempFolderFallsBackWithAMessage) {
  host.options.CustomTempFolder = Path("gone");
  const CWaveEdit source = Ramp(1, 16, 10);
  CWaveEdit clip;
  // Under the host's default options even these 20 bytes go to disk, so the missing folder
  // matters; the copy must still succeed and the user be told once.
  ASSERT_TRUE(source.Copy(clip, {0, 10}));
  EXPECT_TRUE(clip.IsDiskBacked());
  EXPECT_EQ(host.Messages(),
            std::vector<std::string>{"Temporary folder '" + Path("gone") + "' not found."});
}

TEST_F(WaveEditTest, InsertAdoptsTheFormatOfTheFirstAudioAndRefusesOthers) {
  CWaveEdit empty;
  const CWaveEdit mono = Ramp(1, 16, 4);
  ASSERT_TRUE(empty.Insert(mono, 0));
  EXPECT_EQ(empty.GetChannels(), 1u);
  EXPECT_EQ(empty.GetSampleRate(), 44100u);
  EXPECT_EQ(empty.GetFrameCount(), 4);
  EXPECT_EQ(empty.GetSample(0, 3), 12);

  struct Case {
    const char* name;
    std::function<void()> op;
    unsigned id;
  };
  // Shared by the cases through reference captures, so a case that altered it before throwing is
  // caught by the checks after the loop.
  CWaveEdit stereo = Ramp(2, 16, 4);
  const CWaveEdit noFormat;
  const Case cases[] = {
      {"mono into stereo", [&] { stereo.Insert(mono, 0); }, 400},
      {"8-bit over 16-bit", [&] { stereo.Overwrite(Ramp(2, 8, 1), 0); }, 400},
      {"insert past the end", [&] { stereo.Insert(Ramp(2, 16, 1), 5); }, 404},
      {"source without format", [&] { stereo.Insert(noFormat, 0); }, 401},
      {"overwrite past the end", [&] { stereo.Overwrite(Ramp(2, 16, 2), 3); }, 404},
      {"delete beyond",
       [&] {
         // The end is exclusive and may be at most the frame count, 4, so 5 is refused although
         // the start is inside.
         stereo.DeleteFrames({2, 5});
       },
       404},
      {"delete reversed",
       [&] {
         stereo.DeleteFrames({3, 2});
       },
       404},
      {"copy from nothing",
       [&] {
         CWaveEdit d;
         // The range is empty, yet the missing format is still reported.
         noFormat.Copy(d, {0, 0});
       },
       401},
      {"silence at -1", [&] { stereo.InsertSilence(-1, 1); }, 404},
  };
  for (const Case& c : cases) {
    try {
      c.op();
      // Reached when nothing was thrown; an exception of another type escapes the handler and
      // fails the test by itself.
      ADD_FAILURE() << c.name;
    } catch (const CWaveFileException& e) {
      EXPECT_EQ(e.GetStringId(), c.id) << c.name;
    }
  }
  EXPECT_EQ(stereo.GetFrameCount(), 4);  // failures left the wave as it was
  EXPECT_EQ(stereo.GetSample(1, 3), 13);
}

TEST_F(WaveEditTest, SilenceCutAndDelete) {
  CWaveEdit byteWave(1, 8000, 8);
  byteWave.SetFrameCount(2);
  ASSERT_TRUE(byteWave.InsertSilence(1, 3));
  EXPECT_EQ(byteWave.GetFrameCount(), 5);
  // 8-bit WAVE samples are unsigned around 0x80, so silence is not zero as it is at 16 bits.
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(byteWave.GetData()[i], 0x80);

  CWaveEdit wave = Ramp(2, 16, 10);
  // A position equal to the frame count appends. The zero-length insert below succeeds and adds
  // nothing, leaving 12 frames for the cut.
  ASSERT_TRUE(wave.InsertSilence(10, 2));
  EXPECT_EQ(wave.GetSample(1, 11), 0);
  ASSERT_TRUE(wave.InsertSilence(0, 0));

  host.options.DiskThreshold = 1;
  CWaveEdit clip;
  // Takes out frames 2 to 4. Old frame 5 closes up to position 2 (5 * 4 = 20), and the clip begins
  // with old frame 2 (2 * 4 + 1 = 9).
  ASSERT_TRUE(wave.Cut(clip, {2, 5}));
  EXPECT_EQ(wave.GetFrameCount(), 9);
  EXPECT_EQ(wave.GetSample(0, 2), 20);
  EXPECT_EQ(clip.GetFrameCount(), 3);
  EXPECT_EQ(clip.GetSample(1, 0), 9);
  ASSERT_TRUE(wave.DeleteFrames({0, 9}));
  EXPECT_EQ(wave.GetFrameCount(), 0);
}

TEST_F(WaveEditTest, ZeroCrossings) {
  CWaveEdit wave(2, 8000, 16);
  wave.SetFrameCount(30);
  // A steady 5 gives the first channel no crossing, so the answer must come from the second.
  for (int f = 0; f < 30; ++f) wave.SetSample(0, f, 5);
  wave.SetSample(1, 10, -1);  // second channel: crossing at 10
  wave.SetSample(1, 11, 1);
  int32_t frame = 12;
  // The crossing is placed on the negative sample: 10 is the answer, although 11 has also changed
  // sign and lies nearer to 12.
  ASSERT_TRUE(wave.FindNearestZeroCrossing(frame));
  EXPECT_EQ(frame, 10);

  CWaveEdit two(1, 8000, 16);
  two.SetFrameCount(30);
  two.SetSample(0, 8, -3);  // crossings at 8 and 16, both 4 frames from 12: the earlier wins
  two.SetSample(0, 16, -3);
  frame = 12;
  ASSERT_TRUE(two.FindNearestZeroCrossing(frame));
  EXPECT_EQ(frame, 8);
  frame = 13;
  ASSERT_TRUE(two.FindNearestZeroCrossing(frame));
  EXPECT_EQ(frame, 16);
  frame = 100;  // bounded to the last frame, searched backward
  ASSERT_TRUE(two.FindZeroCrossing(frame, true));
  EXPECT_EQ(frame, 16);
  // Only zeros follow frame 17, and a failed search must leave the caller's frame as it was.
  frame = 17;
  EXPECT_FALSE(two.FindZeroCrossing(frame, false));
  EXPECT_EQ(frame, 17);

  CWaveEdit none(1, 8000, 16);
  frame = 0;
  EXPECT_FALSE(none.FindNearestZeroCrossing(frame));
}

TEST_F(WaveEditTest, CheckFormatMessagesAndAnswers) {
  const CWaveEdit target = Ramp(2, 16, 1);
  CWaveEdit otherRate(2, 22050, 16);
  // A differing rate is a question to the user: the first call gets OK and returns, the second
  // gets Cancel and throws.
  host.answers = {IEngineHost::IDOK, IEngineHost::IDCANCEL};
  EXPECT_NO_THROW(target.CheckFormat(otherRate, 1 | 2 | 4));
  EXPECT_THROW(target.CheckFormat(otherRate, 1 | 2 | 4), CUserException);
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(host.messages[0], "Sample rates don't match.\n\nSource:\t22050 Hz\nTarget:\t44100 Hz");
  EXPECT_EQ(host.buttonKinds[0], IEngineHost::MB_OKCANCEL);

  // The script is used up, so the host now answers OK, yet these mismatches throw all the same.
  // Mask 1 compares the channels here, and mask 2 below the sample sizes.
  EXPECT_THROW(target.CheckFormat(CWaveEdit(1, 44100, 16), 1), CUserException);
  EXPECT_EQ(host.messages[2],
            "Formats don't match.\n\nSource:\t16-bit Mono\nTarget:\t16-bit Stereo");
  EXPECT_THROW(target.CheckFormat(CWaveEdit(2, 44100, 24), 2), CUserException);
  EXPECT_EQ(host.messages[3], "Sample sizes don't match.\n\nSource:\t24-bit\nTarget:\t16-bit");
  EXPECT_EQ(host.buttonKinds[3], IEngineHost::MB_OK);

  EXPECT_NO_THROW(CWaveEdit().CheckFormat(CWaveEdit(1, 8000, 8), 7));  // no format: no checks
  EXPECT_EQ(host.messages.size(), 4u);
}

TEST_F(WaveEditTest, ReadAndWriteDispatch) {
  CWaveEdit wave = Ramp(2, 16, 100);
  CStringArray metadata(METADATA_STRINGS);
  metadata[METADATA_ARTIST] = "Someone";
  ASSERT_TRUE(wave.Write(Path("a.wav"), 0, &metadata));

  CWaveEdit back;
  int code = -1;
  CStringArray readMeta;
  ASSERT_TRUE(back.Read(Path("a.wav"), code, &readMeta));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(back.GetFrameCount(), 100);
  EXPECT_EQ(readMeta[METADATA_ARTIST], "Someone");

  // An extension in capitals still selects the MPEG path, not the WAVE reader: the decoder
  // finds no MPEG frame in the WAVE data and answers an empty wave.
  std::filesystem::copy_file(Path("a.wav"), Path("a.MP3"));
  // The wave still holds 100 frames from the earlier read, so the zeros below show that an empty
  // result replaces old content.
  EXPECT_TRUE(back.Read(Path("a.MP3"), code, nullptr));
  EXPECT_EQ(code, CWaveEdit::MP3_FORMAT_CODE);
  EXPECT_EQ(back.GetFrameCount(), 0);
  EXPECT_EQ(back.GetChannels(), 0u);
  EXPECT_TRUE(host.Messages().empty());

  // A file the own reader refuses goes to the sound-file library, whose error is shown under a
  // line that names the file.
  riff::Save(Path("bad.wav"), "RIFF");
  // The file is four bytes long and ends before the RIFF size field.
  EXPECT_FALSE(back.Read(Path("bad.wav"), code, nullptr));
  EXPECT_EQ(host.Messages(), std::vector<std::string>{"bad.wav is not a sound file this editor "
                                                      "can read.\n\nFormat not recognised."});
}

// A file that cannot be opened is named with the reason, whichever reader its extension picks,
// where the readers would call it no sound file or give the library's words alone.
TEST_F(WaveEditTest, AFileThatCannotBeOpenedIsNamedWithTheReason) {
  for (const char* name : {"locked.wav", "locked.flac", "locked.mp3"}) {
    ASSERT_TRUE(Ramp(1, 16, 10).Write(Path(name), 0, nullptr));
    ASSERT_EQ(::chmod(Path(name).c_str(), 0), 0);
  }
  // Linux lets a folder be opened for reading, so an open error alone would not reveal these two.
  std::filesystem::create_directory(Path("takes.wav"));
  std::filesystem::create_directory(Path("takes.m4a"));
  const test_support::FilePermissionsInForce permissions;
  // A privileged process can open a file of mode 0, so the test tries it instead of assuming a
  // refusal.
  const bool lockedIsUnreadable = ::open(Path("locked.wav").c_str(), O_RDONLY) < 0;
  struct Case {
    const char* name;
    std::string says;
  };
  const std::string notFound = "No such file or directory";
  const Case cases[] = {
      {"missing.wav", "missing.wav could not be opened.\n\n" + notFound},
      {"missing.mp3", "missing.mp3 could not be opened.\n\n" + notFound},
      {"missing.aac", "missing.aac could not be opened.\n\n" + notFound},
      {"locked.wav", "locked.wav could not be opened.\n\nPermission denied"},
      {"locked.flac", "locked.flac could not be opened.\n\nPermission denied"},
      {"locked.mp3", "locked.mp3 could not be opened.\n\nPermission denied"},
      {"takes.wav", "takes.wav is a folder, not a sound file."},
      {"takes.m4a", "takes.m4a is a folder, not a sound file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Skipped below.
    if (!lockedIsUnreadable && std::string(c.name).rfind("locked", 0) == 0) continue;
    host.messages.clear();
    CWaveEdit wave;
    int code = -1;
    EXPECT_FALSE(wave.Read(Path(c.name), code, nullptr));
    ASSERT_EQ(host.Messages().size(), 1u);
    // Searching back from position 0 is a starts-with test, so text after the expected words is
    // left open.
    EXPECT_EQ(host.Messages()[0].rfind(c.says, 0), 0u) << host.Messages()[0];
    EXPECT_FALSE(wave.HasFormat());
  }
  // Placed last so that the missing files and the folders are checked before the test is reported
  // as skipped.
  if (!lockedIsUnreadable)
    GTEST_SKIP() << "the locked files left out: a file without permissions stays readable here";
}

TEST_F(WaveEditTest, CancelledLongReadAnswersFalseWithoutAMessage) {
  CWaveEdit big(2, 44100, 16);
  big.SetFrameCount((33 << 20) / 4);  // more than one 32 MiB chunk
  ASSERT_TRUE(big.Write(Path("big.wav"), 0, nullptr));
  EXPECT_EQ(host.dialogs.created.load(), 1);  // writing showed progress

  // Set after the write so that the write can finish. The new dialog's first move or pump raises
  // its tick count to 1, which exceeds 0 and marks it cancelled.
  host.dialogs.cancelAfter = 0;  // Cancel as soon as the bar first moves
  CWaveEdit back;
  int code = 0;
  EXPECT_FALSE(back.Read(Path("big.wav"), code, nullptr));
  EXPECT_TRUE(host.Messages().empty());
  EXPECT_EQ(host.dialogs.created.load(), 2);
  // Matching counts show that the dialog is released on the cancelled path too.
  EXPECT_EQ(host.dialogs.destroyed.load(), 2);
}

}  // namespace
