// The application helpers: the command line, paths, sorting, the time text, temporary files and
// error texts.
#include "sondrix/AppHelpers.h"
#include "sondrix/CommandLine.h"
#include "sondrix/PathStr.h"
#include "sondrix/TimeFormat.h"

#include "platform/dialogs.h"
#include "test_support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace sondrix {
namespace {

// The first argument without a dash becomes the file, and a lone r in either case sets record mode
// with or without a dash. So "R" followed by "take.wav" opens R in record mode, not take.wav. A
// slash is an ordinary part of a name, and unknown dashed flags change nothing.
TEST(CommandLineTest, OnlyADashMarksAFlagAndABareRDoesBoth) {
  struct Case {
    std::vector<std::string> args;
    bool recordMode;
    std::string file;
    CMyCommandLineInfo::ShellCommand command;
  };
  const Case cases[] = {
      {{}, false, "", CMyCommandLineInfo::FileNew},
      {{"-r"}, true, "", CMyCommandLineInfo::FileNew},
      {{"-R"}, true, "", CMyCommandLineInfo::FileNew},
      {{"r"}, true, "r", CMyCommandLineInfo::FileOpen},
      {{"R", "take.wav"}, true, "R", CMyCommandLineInfo::FileOpen},
      {{"take.wav", "r"}, true, "take.wav", CMyCommandLineInfo::FileOpen},
      {{"rr"}, false, "rr", CMyCommandLineInfo::FileOpen},
      {{"/r"}, false, "/r", CMyCommandLineInfo::FileOpen},
      {{"take 1.wav"}, false, "take 1.wav", CMyCommandLineInfo::FileOpen},
      {{"-r", "/home/u/greeting.wav"}, true, "/home/u/greeting.wav", CMyCommandLineInfo::FileOpen},
      {{"a.wav", "b.wav"}, false, "a.wav", CMyCommandLineInfo::FileOpen},
      {{"-x", "-record"}, false, "", CMyCommandLineInfo::FileNew},
  };
  for (const Case& c : cases) {
    CMyCommandLineInfo info;
    ParseCommandLine(info, c.args);
    std::string shown;
    // The brackets keep arguments with spaces apart in a failure message, as in [take 1.wav].
    for (const auto& a : c.args) shown += "[" + a + "]";
    EXPECT_EQ(info.m_bRecordMode, c.recordMode) << shown;
    EXPECT_EQ(info.m_strFileName, c.file) << shown;
    EXPECT_EQ(info.m_nShellCommand, c.command) << shown;
  }
}

// Fractions are rounded to six decimals before the split into fields, so 59.9999996 carries over
// to 0:01:00 rather than showing sixty seconds. Trailing zeros are dropped and hours are not
// padded.
TEST(FormatTimeTest, HoursMinutesSecondsAndTheSignificantFraction) {
  const std::pair<double, const char*> cases[] = {
      {0, "0:00:00"},
      {61.5, "0:01:01.5"},
      {-0.25, "-0:00:00.25"},
      {3600, "1:00:00"},
      {59.9999996, "0:01:00"},
      {0.000001, "0:00:00.000001"},
      {36000 + 62.125, "10:01:02.125"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(FormatTime(seconds), text) << seconds;
}

TEST(PathStrTest, InPlaceOperations) {
  // One object passes through all these steps, so each expectation builds on the one before.
  CPathStr path("/music/take/b.wav");
  EXPECT_TRUE(path.RenameExtension(".mp3"));
  EXPECT_EQ(path, "/music/take/b.mp3");
  path.RemoveExtension();
  EXPECT_EQ(path, "/music/take/b");
  EXPECT_TRUE(path.RemoveFileSpec());
  EXPECT_EQ(path, "/music/take");
  EXPECT_TRUE(path.Append("/c.wav"));
  EXPECT_EQ(path, "/music/take/c.wav");

  // Neither the dot in the folder name nor the one that starts the file name marks an extension.
  // Removing therefore changes nothing, and renaming appends.
  CPathStr dotted("/home/u.v/.profile");
  dotted.RemoveExtension();
  EXPECT_EQ(dotted, "/home/u.v/.profile");
  EXPECT_TRUE(dotted.RenameExtension(".bak"));
  EXPECT_EQ(dotted, "/home/u.v/.profile.bak");

  CPathStr root("/a");
  EXPECT_TRUE(root.RemoveFileSpec());
  EXPECT_EQ(root, "/");
  // The root has nothing left to remove, which is reported as false.
  EXPECT_FALSE(root.RemoveFileSpec());
  CPathStr folder("/x/");
  EXPECT_TRUE(folder.Append("y"));
  EXPECT_EQ(folder, "/x/y");
}

TEST(SortStringArrayTest, ByteOrderCapitalsFirstPrefixesFirst) {
  // Text order puts "10" before "9". The accented word starts with byte 0xC3 and must come last,
  // so bytes have to compare as unsigned; a signed 0xC3 would be negative and sort first.
  std::vector<std::string> strings = {"b", "B", "ab", "a", "10", "9", "Zeta", "\xC3\xA9t\xC3\xA9"};
  SortStringArray(strings);
  const std::vector<std::string> expected = {"10", "9",  "B", "Zeta",
                                             "a",  "ab", "b", "\xC3\xA9t\xC3\xA9"};
  EXPECT_EQ(strings, expected);
}

class TempFilesTest : public ::testing::Test {
 protected:
  // Has to stay above m_folder, which is initialised from it in declaration order.
  test_support::TempFolder m_scratch{"sondrix-temp"};
  std::filesystem::path m_folder = m_scratch.Path();
};

TEST_F(TempFilesTest, CustomFolderWhenItExistsElseAMessageAndTheSystemFolder) {
  std::string folder;
  EXPECT_TRUE(CWinAppEx::GetTempPath(m_folder.string(), folder));
  EXPECT_EQ(folder, m_folder.string() + "/");

  platform::ScriptedMessageBoxes boxes;
  const std::string missing = (m_folder / "gone").string();
  // Falling back to the system folder still returns true; the message is the sign that the custom
  // folder was missing.
  EXPECT_TRUE(CWinAppEx::GetTempPath(missing, folder));
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].request.text, "Temporary folder '" + missing + "' not found.");
  EXPECT_TRUE(folder.ends_with("/"));
  EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST_F(TempFilesTest, NewFilesAreUniqueAndOwnerOnly) {
  const char* old = std::getenv("TMPDIR");
  // Copied at once, because setenv may invalidate the text that getenv returned. The pointer
  // itself serves later just to tell whether the variable was set.
  const std::string saved = old ? old : "";
  ::setenv("TMPDIR", m_folder.c_str(), 1);
  std::string first, second;
  ASSERT_TRUE(CWinAppEx::GetTempFileName(first, "wavefile"));
  ASSERT_TRUE(CWinAppEx::GetTempFileName(second, "wavefile"));
  EXPECT_NE(first, second);
  EXPECT_EQ(std::filesystem::path(first).parent_path(), m_folder);
  // The prefix is cut to three characters, so "wavefile" yields a name starting with "wav".
  EXPECT_TRUE(std::filesystem::path(first).filename().string().starts_with("wav"));
  struct stat st {};
  ASSERT_EQ(::stat(first.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  std::string named;
  // A given number goes into the name in hexadecimal, and no file is created for it.
  ASSERT_TRUE(CWinAppEx::GetTempFileName(named, "snd", 0x2A));
  EXPECT_EQ(std::filesystem::path(named).filename(), "snd2A.tmp");
  EXPECT_FALSE(std::filesystem::exists(named));
  if (old)
    ::setenv("TMPDIR", saved.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
}

TEST_F(TempFilesTest, TempStreamLeavesNoFileBehind) {
  const std::string path = (m_folder / "decoded.tmp").string();
  FILE* stream = OpenTempStream(path);
  ASSERT_NE(stream, nullptr);
  // The name is gone while the stream stays usable, as POSIX allows for an open file that has been
  // unlinked.
  EXPECT_FALSE(std::filesystem::exists(path));
  ASSERT_EQ(std::fputs("pcm", stream), 1);
  // C requires a repositioning call between writing and reading on the same stream.
  std::rewind(stream);
  char text[4] = {};
  ASSERT_NE(std::fgets(text, sizeof text, stream), nullptr);
  EXPECT_STREQ(text, "pcm");
  std::fclose(stream);
  // The parent folder doesn't exist, so no stream can be opened.
  EXPECT_EQ(OpenTempStream((m_folder / "no" / "such.tmp").string()), nullptr);
}

TEST(ErrorStringTest, SystemTextOrTheUnknownErrorMessage) {
  EXPECT_EQ(CWinAppEx::GetErrorString(ENOENT), "No such file or directory");
  // The number appears in decimal and in hexadecimal: 98765 is 0x181cd.
  EXPECT_EQ(CWinAppEx::GetErrorString(98765), "Unknown error 98765 (0x181cd).");
}

TEST(AppFolderTest, TheProgramsOwnFile) {
  const std::string path = CWinAppEx::GetAppPath();
  // Tied to the name of the test executable; renaming the build target means changing it here too.
  EXPECT_TRUE(path.ends_with("/sondrix_controls_tests")) << path;
  // Joining the two without a separator shows that the folder ends in a slash.
  EXPECT_EQ(CWinAppEx::GetAppFolder() + "sondrix_controls_tests", path);
}

}  // namespace
}  // namespace sondrix
