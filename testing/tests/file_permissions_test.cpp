// File permissions in force while the helper lives, also for root: for the thread that made it
// and for the threads that thread starts meanwhile, and for no other. Once it goes, every one of
// them passes over permissions again as the process normally does; a thread that cannot be given
// its capabilities back, or that the helper could not ask, fails the test.
#include "test_support/file_permissions.h"

#include <fcntl.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "test_support/temp_folder.h"

namespace {

bool Readable(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// Whether this process passes over file permissions at all (root with its capabilities).
bool PassesOverPermissions() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2] = {};
  return syscall(SYS_capget, &header, data) == 0 &&
         (data[0].effective & (1u << CAP_DAC_OVERRIDE)) != 0;
}

// A thread that runs the steps it is handed, one at a time, until it is destroyed.
class Worker {
 public:
  Worker() : thread_([this] { Run(); }) {}
  ~Worker() {
    Do([this] { stop_ = true; });
    thread_.join();
  }
  // Runs `step` on the worker and waits for it.
  void Do(std::function<void()> step) {
    std::unique_lock lock(mutex_);
    step_ = std::move(step);
    changed_.notify_all();
    changed_.wait(lock, [&] { return !step_; });
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
      changed_.wait(lock, [&] { return static_cast<bool>(step_); });
      step_();
      step_ = nullptr;
      changed_.notify_all();
    }
  }
  std::mutex mutex_;
  std::condition_variable changed_;
  std::function<void()> step_;
  bool stop_ = false;
  std::thread thread_;
};

class FilePermissions : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PassesOverPermissions())
      GTEST_SKIP() << "this process does not pass over file permissions: nothing to set aside";
    ASSERT_EQ(::chmod(locked_.c_str(), 0), 0);
  }
  test_support::TempFolder folder_{"file-permissions"};
  const std::string locked_ = folder_.Write("locked.txt");
};

TEST_F(FilePermissions, HoldForTheThreadAndTheThreadsItStartsUntilTheHelperGoes) {
  Worker before;  // running before the helper
  std::optional<Worker> during;
  bool readableBefore = false, readableDuring = false;
  {
    const test_support::FilePermissionsInForce permissions;
    EXPECT_FALSE(Readable(locked_)) << "the thread that made the helper";
    during.emplace();
    during->Do([&] { readableDuring = Readable(locked_); });
    before.Do([&] { readableBefore = Readable(locked_); });
  }
  EXPECT_FALSE(readableDuring) << "a thread started while the helper lives";
  EXPECT_TRUE(readableBefore) << "a thread that was running before";

  EXPECT_TRUE(Readable(locked_)) << "the thread that made the helper, after";
  bool readableAfter = false;
  during->Do([&] { readableAfter = Readable(locked_); });
  EXPECT_TRUE(readableAfter) << "the thread started while the helper lived, after";
  readableAfter = false;
  during->Do([&] { std::thread([&] { readableAfter = Readable(locked_); }).join(); });
  EXPECT_TRUE(readableAfter) << "a thread that thread starts, after";
}

// A thread that keeps every signal from itself cannot be asked to take its capabilities back.
TEST_F(FilePermissions, AThreadThatCannotTakeItsCapabilitiesBackFailsTheTest) {
  std::optional<Worker> deaf;
  const auto helperGoes = [&] {
    const test_support::FilePermissionsInForce permissions;
    deaf.emplace();
    deaf->Do([] {
      sigset_t all;
      sigfillset(&all);
      pthread_sigmask(SIG_BLOCK, &all, nullptr);
    });
  };
  EXPECT_NONFATAL_FAILURE(helperGoes(), "keeps file permissions in force");
}

// More threads started meanwhile than the helper can ask: one failure names those left with file
// permissions in force.
TEST_F(FilePermissions, ThreadsBeyondThoseTheHelperCanAskFailTheTestByTheirNumbers) {
  constexpr size_t kStarted = test_support::FilePermissionsInForce::kMostThreadsAsked + 3;
  std::vector<pid_t> started;
  std::vector<std::unique_ptr<Worker>> workers;
  ::testing::TestPartResultArray failures;
  {
    const ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    const test_support::FilePermissionsInForce permissions;
    for (size_t i = 0; i < kStarted; ++i) {
      workers.push_back(std::make_unique<Worker>());
      workers.back()->Do([&] { started.push_back(static_cast<pid_t>(syscall(SYS_gettid))); });
    }
  }
  // Each worker left without its capabilities still reads nothing locked.
  size_t left = 0;
  for (size_t i = 0; i < kStarted; ++i) {
    bool readable = false;
    workers[i]->Do([&] { readable = Readable(locked_); });
    if (!readable) ++left;
  }
  EXPECT_EQ(left, kStarted - test_support::FilePermissionsInForce::kMostThreadsAsked);
  ASSERT_EQ(failures.size(), 1) << "the threads left were not reported once";
  const std::string message = failures.GetTestPartResult(0).message();
  EXPECT_NE(message.find("file permissions in force"), std::string::npos) << message;
  size_t named = 0;
  for (pid_t thread : started) {
    if (message.find("thread " + std::to_string(thread) + " ") != std::string::npos) ++named;
  }
  EXPECT_EQ(named, left) << message;
}

}  // namespace
