// The crash reporter in a child process that dies: the report is written owner-only into an
// owner-only folder, and the program still ends by the signal that killed it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dialer/app/crash_reporter.h"
#include "test_support/temp_folder.h"

namespace dialer {
namespace {

namespace fs = std::filesystem;

// Keeps only the nine permission bits, so a regular file's 0100600 becomes 0600. A failed stat
// gives 0, which matches neither mode the test expects.
unsigned ModeOf(const fs::path& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

class CrashReporterTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(folder_.Path().empty()); }
  // Must stay declared before root_, whose initializer reads its path; members are built in
  // declaration order.
  test_support::TempFolder folder_{"tarvix-crash"};
  fs::path root_ = folder_.Path();
};

TEST_F(CrashReporterTest, AFatalSignalLeavesAnOwnerOnlyReportAndStillEndsTheProgram) {
  struct Case {
    int signal;
    const char* name;
  };
  for (const Case& c : {Case{SIGSEGV, "SEGV"}, Case{SIGABRT, "ABRT"}, Case{SIGFPE, "FPE"}}) {
    // A folder per signal keeps the count at exactly one report per case.
    const fs::path folder = root_ / c.name / "crashes";
    // The statement runs in a child process, so the parent's handlers stay untouched. Exit code 3
    // means Install failed and 4 that raise returned; either fails the check, which accepts only
    // death by the raised signal.
    EXPECT_EXIT(
        {
          CrashReporter reporter;
          if (!reporter.Install(folder.string(), "Tarvix Auto Dialer", "1.6.11.2")) _exit(3);
          raise(c.signal);
          _exit(4);
        },
        ::testing::KilledBySignal(c.signal), "");
    ASSERT_TRUE(fs::is_directory(folder)) << c.name;
    EXPECT_EQ(ModeOf(folder), 0700u);
    std::vector<fs::path> reports;
    for (const auto& entry : fs::directory_iterator(folder)) reports.push_back(entry.path());
    ASSERT_EQ(reports.size(), 1u) << c.name;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(reports[0].filename().string().rfind("crash-", 0), 0u);
    EXPECT_EQ(ModeOf(reports[0]), 0600u);
    std::ifstream in(reports[0]);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("Tarvix Auto Dialer 1.6.11.2\nsignal " + std::to_string(c.signal) +
                              " (" + c.name + ")"),
              std::string::npos)
        << text.str();
    EXPECT_NE(text.str().find("stack:\n"), std::string::npos);
  }
}

TEST_F(CrashReporterTest, OnlyOneIsInstalledAndUninstallRestoresTheHandlers) {
  struct sigaction before {};
  sigaction(SIGSEGV, nullptr, &before);
  CrashReporter first, second;
  ASSERT_TRUE(first.Install((root_ / "a").string(), "Tarvix Auto Dialer", "1"));
  EXPECT_FALSE(second.Install((root_ / "b").string(), "Tarvix Auto Dialer", "1"));
  first.Uninstall();
  struct sigaction after {};
  // A null new action only reads the current handler.
  sigaction(SIGSEGV, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
  // The same call was refused while first was installed; succeeding now shows that Uninstall gave
  // up the single place.
  EXPECT_TRUE(second.Install((root_ / "b").string(), "Tarvix Auto Dialer", "1"));
}

}  // namespace
}  // namespace dialer
