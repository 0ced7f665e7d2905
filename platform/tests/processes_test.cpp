#include "platform/processes.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "test_support.h"

namespace {

using namespace platform;
using platform_test::ChildProcess;
using platform_test::HelperPath;
using platform_test::WaitUntil;

std::string ExeOf(int pid) {
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
  return error ? std::string() : path.string();
}

// Whether the child runs `program` with its environment in place: between its exec and the
// kernel's setting of the new environment, /proc shows the new program with an empty one.
bool Started(int pid, const std::string& program) {
  if (ExeOf(pid) != program) return false;
  std::ifstream environment("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
  return environment.peek() != std::ifstream::traits_type::eof();
}

TEST(Processes, FindsARunningProgramByItsFileNameInAnyCase) {
  ChildProcess helper(SpawnProcess({HelperPath(), "sleep"}));
  ASSERT_GT(helper.Pid(), 0);
  ASSERT_TRUE(WaitUntil([&] { return Started(helper.Pid(), HelperPath()); }));

  int pid = 0;
  ASSERT_TRUE(FindProcessByExeName("PLATFORM_TEST_HELPER", pid));
  // Other test programs may run helpers too: any of them is a right answer.
  EXPECT_EQ(std::filesystem::path(ExeOf(pid)).filename(), "platform_test_helper");
  EXPECT_NE(FindProcessId("Platform_Test_Helper"), 0);
  std::string folder;
  ASSERT_TRUE(GetProcessExeFolder("platform_test_helper", folder));
  EXPECT_EQ(folder, std::string(TARVIX_BIN_DIR) + "/");

  EXPECT_FALSE(FindProcessByExeName("no-such-program-here", pid));
  EXPECT_EQ(FindProcessId("no-such-program-here"), 0);
  EXPECT_FALSE(GetProcessExeFolder("no-such-program-here", folder));
  EXPECT_FALSE(FindProcessByExeName("", pid));
}

TEST(Processes, ProcessesOfOtherUsersAreNotSeen) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to start a program as another user";
  platform_test::TempFolder temp;
  std::filesystem::permissions(temp.Dir(), std::filesystem::perms(0755));
  const std::string name = "tarvix-other-user-" + std::to_string(getpid());
  const std::string copy = temp.Dir() + name;
  std::filesystem::copy_file(HelperPath(), copy);
  std::filesystem::permissions(copy, std::filesystem::perms(0755));
  const passwd* nobody = getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  const uid_t uid = nobody->pw_uid;
  const gid_t gid = nobody->pw_gid;

  pid_t child = fork();
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(10);
    execl(copy.c_str(), copy.c_str(), "sleep", static_cast<char*>(nullptr));
    _exit(11);
  }
  ChildProcess other(child);
  ASSERT_TRUE(WaitUntil([&] { return Started(child, copy); }));
  EXPECT_EQ(FindProcessId(name), 0);

  ChildProcess mine(SpawnProcess({copy, "sleep"}));  // the same program as this user is seen
  ASSERT_TRUE(WaitUntil([&] { return Started(mine.Pid(), copy); }));
  EXPECT_EQ(FindProcessId(name), mine.Pid());
}

// A program of the same user started in another desktop session (another runtime folder, so
// other sockets and named objects) cannot be reached through ours: it does not count as running.
TEST(Processes, OnlyProcessesOfOurRuntimeFolderAreSeen) {
  platform_test::TempFolder temp;
  const std::string name = "tarvix-session-" + std::to_string(getpid());
  const std::string copy = temp.Dir() + name;
  std::filesystem::copy_file(HelperPath(), copy);
  std::filesystem::permissions(copy, std::filesystem::perms(0755));
  const char* ours = std::getenv("XDG_RUNTIME_DIR");
  const std::string ourFolder = ours ? ours : "";

  int otherPid = 0;
  {
    platform_test::ScopedEnv env;
    env.Set("XDG_RUNTIME_DIR", temp.Dir() + "other-session");
    otherPid = SpawnProcess({copy, "sleep"});
  }
  ChildProcess other(otherPid);
  ASSERT_TRUE(WaitUntil([&] { return Started(otherPid, copy); }));
  int found = 0;
  EXPECT_FALSE(FindProcessByExeName(name, found)) << "found " << found;
  EXPECT_EQ(FindProcessId(name), 0);
  std::string folder;
  EXPECT_FALSE(GetProcessExeFolder(name, folder));

  // Another spelling of our own folder is still ours; without the variable both sides fall back
  // to the same per-user folder.
  const std::vector<std::optional<std::string>> ourSpellings = {
      ourFolder.empty() ? std::nullopt : std::optional<std::string>(ourFolder + "/"), std::nullopt};
  for (const auto& spelling : ourSpellings) {
    platform_test::ScopedEnv env;
    if (spelling) {
      env.Set("XDG_RUNTIME_DIR", *spelling);
    } else {
      env.Unset("XDG_RUNTIME_DIR");
    }
    ChildProcess mine(SpawnProcess({copy, "sleep"}));
    ASSERT_TRUE(WaitUntil([&] { return Started(mine.Pid(), copy); }));
    EXPECT_EQ(FindProcessId(name), mine.Pid()) << (spelling ? *spelling : "(unset)");
  }
}

// A process whose environment is empty (started without one, or caught in the middle of its exec)
// tells nothing of its session, so it is not taken for ours, not even when we have no runtime
// folder set either.
TEST(Processes, AProcessWithAnEmptyEnvironmentIsNotOurs) {
  platform_test::TempFolder temp;
  const std::string name = "tarvix-no-environment-" + std::to_string(getpid());
  const std::string copy = temp.Dir() + name;
  std::filesystem::copy_file(HelperPath(), copy);
  std::filesystem::permissions(copy, std::filesystem::perms(0755));
  platform_test::ScopedEnv env;
  env.Unset("XDG_RUNTIME_DIR");

  ChildProcess bare(SpawnProcess({"env", "-i", copy, "sleep"}));
  ASSERT_TRUE(WaitUntil([&] { return ExeOf(bare.Pid()) == copy; }));
  EXPECT_EQ(FindProcessId(name), 0);

  ChildProcess mine(SpawnProcess({copy, "sleep"}));  // the same program with our environment
  ASSERT_TRUE(WaitUntil([&] { return Started(mine.Pid(), copy); }));
  EXPECT_EQ(FindProcessId(name), mine.Pid());
}

TEST(Processes, StartsProgramsByArgumentVector) {
  platform_test::TempFolder temp;
  const std::string marker = temp.Dir() + "made by; touch";  // would split in a shell
  ChildProcess touch(SpawnProcess({"touch", marker}));
  ASSERT_GT(touch.Pid(), 0);
  EXPECT_EQ(touch.Wait(), 0);
  EXPECT_TRUE(std::filesystem::exists(marker));
  EXPECT_FALSE(std::filesystem::exists(temp.Dir() + "made by"));

  EXPECT_GT(StartProgram({"/bin/true"}), 0);
  EXPECT_EQ(StartProgram({temp.Dir() + "missing-program"}), 0);
  EXPECT_EQ(StartProgram({}), 0);
}

}  // namespace
