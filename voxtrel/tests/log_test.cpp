/*
 * Points the log writer at a fresh temporary folder, writes through the public calls and reads the
 * resulting file back from disk. The fixture redirects the log folder before each of its tests and
 * afterwards restores both the folder and the on/off switch, because these are process-wide and
 * later tests would inherit them. The last test does without the fixture and so sees the default
 * folder.
 */
#include "log.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "global_state.h"
#include "tests/temp_folder.h"

namespace voxtrel {
namespace {

using testing::TempFolder;

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class LogFile : public ::testing::Test {
 protected:
  void SetUp() override { SetLogFolderOverride(dir_.Path()); }
  void TearDown() override {
    SetLogFolderOverride("");
    SetLogEnabled(true);
  }
  std::string Path() const { return dir_.File("Voxtrel.log"); }
  TempFolder dir_;
};

TEST_F(LogFile, VoxtrelLogOffWritesNoFile) {
  setenv("VOXTREL_LOG", "OFF", 1);
  LoadProcessSettingsFromEnvironment();
  EXPECT_FALSE(LogEnabled());
  WriteLogLine("transcript %s", "callee's words");
  EXPECT_NE(access(Path().c_str(), F_OK), 0);

  SetLogEnabled(true);
  WriteLogLine("now on");
  // A count of one shows that the line written while logging was off was dropped, not kept back
  // and written later.
  EXPECT_EQ(Lines(Path()).size(), 1u);
}

TEST_F(LogFile, LinesCarryTheTimeAndAreAppendedToAnOwnerOnlyFile) {
  SetLogEnabled(true);
  EXPECT_EQ(LogFilePath(), Path());
  WriteLogLine("global_init OK workers=%d threads_per_worker=%d cores=%u", 3, 2, 8u);
  WriteLogLine("%s", "second");
  const auto lines = Lines(Path());
  ASSERT_EQ(lines.size(), 2u);
  // regex_match has to cover the whole line, so nothing may stand before the time or after the
  // text.
  EXPECT_TRUE(std::regex_match(
      lines[0],
      std::regex(
          R"(\d\d:\d\d:\d\d\.\d\d\d global_init OK workers=3 threads_per_worker=2 cores=8)")))
      << lines[0];
  EXPECT_TRUE(std::regex_match(lines[1], std::regex(R"(\d\d:\d\d:\d\d\.\d\d\d second)")))
      << lines[1];
  struct stat st {};
  ASSERT_EQ(stat(Path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(LogFile, ALinkPlantedAtTheLogNameIsNotFollowed) {
  SetLogEnabled(true);
  TempFolder elsewhere;
  const std::string target = elsewhere.Write("victim", "keep\n");
  // The link is in place before the first write, so opening the log is what meets it.
  ASSERT_EQ(symlink(target.c_str(), Path().c_str()), 0);
  WriteLogLine("must not land in the target");
  std::ifstream in(target);
  std::stringstream content;
  content << in.rdbuf();
  EXPECT_EQ(content.str(), "keep\n");
}

TEST_F(LogFile, LinesFromManyThreadsStayWhole) {
  SetLogEnabled(true);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 50; ++i) WriteLogLine("thread %d line %d of the session log", t, i);
    });
  for (auto& t : threads) t.join();
  const auto lines = Lines(Path());
  // Four threads write 50 lines each, giving 200; a torn or merged line would change the count or
  // fail the pattern below.
  ASSERT_EQ(lines.size(), 200u);
  for (const auto& line : lines)
    EXPECT_TRUE(std::regex_match(
        line, std::regex(R"(\d\d:\d\d:\d\d\.\d\d\d thread \d line \d+ of the session log)")))
        << line;
}

TEST(LogSwitch, ProgramFolderIsTheDefaultPlace) {
  // bin/ is writable in a build, so the log sits next to the programs.
  EXPECT_EQ(LogFilePath(), std::string(TARVIX_BIN_DIR) + "/Voxtrel.log");
  // Case is ignored, but the whole word has to match: "offline" begins with "off" and still leaves
  // logging on.
  EXPECT_FALSE(LogSwitchFromText("oFf"));
  EXPECT_TRUE(LogSwitchFromText("offline"));
}

}  // namespace
}  // namespace voxtrel
