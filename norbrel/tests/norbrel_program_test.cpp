// The reminder program as a user runs it: a private set of folders, a stand-in dialer in the
// program folder that notes each start, and the real Norbrel binary.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "dialer/foundation/window_messages.h"
#include "platform/messages.h"
#include "platform/named_objects.h"
#include "platform/window_handle_exchange.h"
#include "test_support/program_output.h"
#include "test_support/temp_folder.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr const char* kCreateCallbacks =
    "create table callbacks(uid INTEGER PRIMARY KEY AUTOINCREMENT, setTime varchar(128), cbTime "
    "varchar(128), "
    "fname varchar(512), lname varchar(512), phone varchar(128), mobilephone varchar(128), "
    "otherphone varchar(128), "
    "email varchar(512), website varchar(512), fax varchar(128), company varchar(1024), jobtitle "
    "varchar(512), "
    "street varchar(2048), city varchar(512), state varchar(512), country varchar(1024), zip "
    "varchar(128), note "
    "varchar(3096), callresult varchar(2048), callstart varchar(512), callduration varchar(128), "
    "others "
    "varchar(2048), recfilepath varchar(1024));";

// One private world per test process: the platform keeps its runtime folder for the process.
class World : public ::testing::Environment {
 public:
  static fs::path root;
  void SetUp() override {
    folder.emplace("norbrel-world");
    root = folder->Path();
    for (const char* sub : {"home", "data", "config", "run", "bin"})
      fs::create_directories(root / sub);
    chmod((root / "run").c_str(), 0700);
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
    setenv("TZ", "UTC", 1);
    test_support::PlaceProgram(TARVIX_BIN_DIR "/Norbrel", (root / "bin" / "Norbrel").string());
    std::ofstream dialer(root / "bin" / "TarvixDialer");
    dialer << "#!/bin/sh\necho started >> \"" << (root / "dialer-starts").string() << "\"\n";
    dialer.close();
    chmod((root / "bin" / "TarvixDialer").c_str(), 0755);
    fs::create_directories(root / "data" / "Tarvix");
  }
  void TearDown() override { folder.reset(); }

 private:
  std::optional<test_support::TempFolder> folder;
};
fs::path World::root;
const auto* const kWorld = ::testing::AddGlobalTestEnvironment(new World);

std::string Local(std::time_t t) {
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &tm);
  return buffer;
}

class NorbrelProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove(World::root / "dialer-starts");
    fs::remove(Db());
    fs::remove(RangeFile());
    Exec(kCreateCallbacks);
    output_.emplace((World::root / "norbrel-output.txt").string(), "Norbrel");
  }
  void TearDown() override {
    for (int pid : pids_) Stop(pid);
    output_.reset();  // fails the test with each toolkit complaint the programs wrote
  }
  static fs::path Db() { return World::root / "data" / "Tarvix" / "callbacks.db"; }
  static fs::path RangeFile() { return World::root / "data" / "Tarvix" / "cbtrange.xml"; }
  static void Exec(const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Db().c_str(), &db), SQLITE_OK);
    // The running program may be reading the file at this moment: wait for it like it waits.
    sqlite3_busy_timeout(db, 5000);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
  static void AddCallbackDueIn(int seconds) {
    Exec(
        "insert into callbacks (setTime, cbTime, fname, callstart) values ('2026-01-01 00:00:00', "
        "'" +
        Local(std::time(nullptr) + seconds) + "', 'Ann', '')");
  }
  int Start() {
    const int pid =
        test_support::StartProgram({(World::root / "bin" / "Norbrel").string()}, *output_);
    EXPECT_GT(pid, 0);
    pids_.push_back(pid);
    return pid;
  }
  // Waits for the process to end; its exit status, or -1 when it still runs after `limit`.
  static int WaitExit(int pid, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid)
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
      std::this_thread::sleep_for(10ms);
    }
    return -1;
  }
  void Stop(int pid) {
    if (kill(pid, SIGTERM) == 0 && WaitExit(pid, 5000ms) < 0) {
      kill(pid, SIGKILL);
      WaitExit(pid, 5000ms);
    }
  }
  static int DialerStarts() {
    std::ifstream in(World::root / "dialer-starts");
    int lines = 0;
    std::string line;
    while (std::getline(in, line)) ++lines;
    return lines;
  }
  static bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      if (condition()) return true;
      std::this_thread::sleep_for(20ms);
    }
    return condition();
  }
  // The window the running reminder published. Read afresh each time (the dialer's exchange keeps
  // the first window it found, which would be an earlier test's when the tests share a process).
  static platform::HWND ReminderWindow() {
    platform::HWND window = 0;
    WaitFor(
        [&] {
          auto mapping = platform::FileMapping::Open(platform::kReminderWindowMappingName);
          if (mapping && mapping->Size() >= sizeof window)
            std::memcpy(&window, mapping->Data(), sizeof window);
          return window != 0;
        },
        5000ms);
    return window;
  }
  std::vector<int> pids_;
  std::optional<test_support::ProgramOutput> output_;  // where the started programs write
};

TEST_F(NorbrelProgram, StartsTheDialerForADueCallbackAndPublishesItsWindow) {
  AddCallbackDueIn(120);
  Start();
  EXPECT_TRUE(WaitFor([] { return DialerStarts() == 1; }, 10000ms));
  EXPECT_NE(ReminderWindow(), 0u);
  std::ifstream entry(World::root / "config" / "autostart" / "Norbrel.desktop");
  std::stringstream text;
  text << entry.rdbuf();
  EXPECT_NE(text.str().find("Exec=\"" + (World::root / "bin" / "Norbrel").string() + "\""),
            std::string::npos)
      << text.str();
}

TEST_F(NorbrelProgram, TimeRangeFileExcludingTodayKeepsTheDialerStopped) {
  const std::time_t now = std::time(nullptr);
  std::tm today{};
  gmtime_r(&now, &today);
  std::string otherDays;
  for (char d = '0'; d <= '6'; ++d)
    if (d - '0' != today.tm_wday) otherDays += d;
  std::ofstream(RangeFile())
      << "<?xml version=\"1.0\"?><dialer><conf><cbentrange>true</cbentrange><cbweeks>" << otherDays
      << "</cbweeks><cbtstart>0:00:00</cbtstart><cbtend>23:59:59</cbtend></conf></dialer>";
  AddCallbackDueIn(120);
  Start();
  ASSERT_NE(ReminderWindow(), 0u);
  std::this_thread::sleep_for(500ms);  // its first pass is over
  EXPECT_EQ(DialerStarts(), 0);
}

TEST_F(NorbrelProgram, ASecondInstanceEndsAtOnce) {
  const int first = Start();
  ASSERT_NE(ReminderWindow(), 0u);
  const int second = Start();
  EXPECT_EQ(WaitExit(second, 5000ms), 0);
  pids_.pop_back();
  EXPECT_EQ(WaitExit(first, 200ms), -1) << "the first one keeps running";
}

TEST_F(NorbrelProgram, ReloadMessageFetchesTheDayAgain) {
  // A call-back missed a little earlier is due once, on the first pass: the dialer's first start
  // shows that the program has read the day, however slowly it started.
  AddCallbackDueIn(-45);
  Start();
  const platform::HWND window = ReminderWindow();
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(WaitFor([] { return DialerStarts() == 1; }, 10000ms));
  AddCallbackDueIn(60);
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(DialerStarts(), 1) << "a call-back added during the day waits for the reload";
  ASSERT_TRUE(platform::PostMessage(window, foundation::WM_RELOAD_CALLBACKS, 0, 0));
  EXPECT_TRUE(WaitFor([] { return DialerStarts() == 2; }, 10000ms));
}

TEST_F(NorbrelProgram, StopsCleanlyOnRequest) {
  const int pid = Start();
  ASSERT_NE(ReminderWindow(), 0u);
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  const int status = WaitExit(pid, 5000ms);
  EXPECT_EQ(status, 0);
  if (status >= 0) pids_.clear();  // otherwise TearDown kills it, so it cannot outlive the test
}

}  // namespace
