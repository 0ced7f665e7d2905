// The window automation against a stand-in softphone window under X (xvfb-run in CI).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "dialer/softphone/softphone_client.h"
#include "dialer/softphone/window_automation.h"
#include "platform/processes.h"
#include "test_support.h"

using namespace dialer::softphone;

namespace {

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool WaitForLine(const std::string& path, const std::string& prefix, size_t count = 1) {
  for (int i = 0; i < 1000; ++i) {
    size_t n = 0;
    for (const std::string& line : ReadLines(path)) n += line.rfind(prefix, 0) == 0;
    if (n >= count) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

struct Softphone {
  int pid = 0;
  std::string log;
  ~Softphone() {
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
  }
};

// One test: every stand-in softphone runs under the name "Skype.exe", so the cases run in order.
TEST(WindowAutomation, FindsTheMainSoftphoneResizesItsWindowAndClicksIt) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (xvfb-run)";
  TempFolder folder;
  const std::string exe = folder.File("Skype.exe");
  std::filesystem::copy_file(std::string(TARVIX_BIN_DIR) + "/fake_softphone_window", exe);
  CSkypeClient* client = GetSkypeClientInstance();

  // 800 x 600, which started a second softphone process of its own.
  {
    Softphone main;
    main.log = folder.File("main.log");
    main.pid = platform::SpawnProcess({exe, "800", "600", main.log, "--child"});
    ASSERT_GT(main.pid, 0);
    ASSERT_TRUE(WaitForLine(main.log, "ready"));
    // The helper process it started is a softphone process too, but not the main one.
    int child = 0;
    for (int i = 0; i < 1000 && child == 0; ++i) {
      std::ifstream children("/proc/" + std::to_string(main.pid) + "/task/" +
                             std::to_string(main.pid) + "/children");
      if (!(children >> child) || !IsSkypeExecutable(child)) child = 0;
      if (child == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_NE(child, 0);
    EXPECT_EQ(GetParentProcessId(child), main.pid);
    int found = 0;
    ASSERT_TRUE(FindMainSkypeProcess(found));
    EXPECT_EQ(found, main.pid);
    EXPECT_EQ(GetParentProcessId(main.pid), ::getpid());
    EXPECT_TRUE(IsSkypeExecutable(main.pid));
    EXPECT_FALSE(IsSkypeExecutable(::getpid()));

    client->StartWindowAutomation();
    ASSERT_TRUE(client->SoftphoneWindowFound());
    ASSERT_TRUE(WaitForLine(main.log, "release", 12));
    std::vector<std::string> sizes, clicks;
    for (const std::string& line : ReadLines(main.log)) {
      // The X server may report the same size more than once; only changes count.
      if (line.rfind("size", 0) == 0 && (sizes.empty() || sizes.back() != line))
        sizes.push_back(line);
      if (line.rfind("press", 0) == 0) clicks.push_back(line);
    }
    ASSERT_GE(sizes.size(), 2u);
    EXPECT_EQ(sizes[sizes.size() - 2], "size 300 600");
    EXPECT_EQ(sizes.back(), "size 300 900");
    ASSERT_EQ(clicks.size(), 12u);
    const char* expected[6] = {"press 150 840", "press 150 820", "press 150 830",
                               "press 150 870", "press 150 860", "press 150 850"};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(clicks[i], expected[i % 6]) << i;

    // The hang-up keystroke goes to the softphone's window.
    client->SendHangUpKeys();
    ASSERT_TRUE(WaitForLine(main.log, "key", 3));
  }
  DestroySkypeClient();

  // 300 x 700 is left as it is.
  {
    Softphone narrow;
    narrow.log = folder.File("narrow.log");
    narrow.pid = platform::SpawnProcess({exe, "300", "700", narrow.log});
    ASSERT_TRUE(WaitForLine(narrow.log, "ready"));
    CSkypeClient* second = GetSkypeClientInstance();
    second->StartWindowAutomation();
    ASSERT_TRUE(second->SoftphoneWindowFound());
    ASSERT_TRUE(WaitForLine(narrow.log, "release", 12));
    for (const std::string& line : ReadLines(narrow.log))
      EXPECT_NE(line.rfind("size", 0) == 0 && line != "size 300 700", true) << line;
    DestroySkypeClient();
  }
}

}  // namespace
