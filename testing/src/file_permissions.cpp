#include "test_support/file_permissions.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

namespace {

// A thread's capabilities (tid 0: the calling thread, not the whole process).
struct Capabilities {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2] = {};

  bool Get() { return syscall(SYS_capget, &header, data) == 0; }
  bool Set() { return syscall(SYS_capset, &header, data) == 0; }
};

constexpr unsigned kPassOverPermissions = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

pid_t ThisThread() {
  return static_cast<pid_t>(syscall(SYS_gettid));
}

std::set<pid_t> ThreadsOfTheProcess() {
  std::set<pid_t> threads;
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (const dirent* entry = readdir(tasks)) {
      if (const long tid = std::strtol(entry->d_name, nullptr, 10); tid > 0)
        threads.insert(static_cast<pid_t>(tid));
    }
    closedir(tasks);
  }
  return threads;
}

// The line "Name:..." of a thread's status file; empty once the thread has ended.
std::string StatusLine(pid_t thread, const std::string& name) {
  std::ifstream status("/proc/self/task/" + std::to_string(thread) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(name + ":", 0) == 0) return line.substr(name.size() + 1);
  return {};
}

bool Ended(pid_t thread) {
  return StatusLine(thread, "Pid").empty();
}

// Only a thread can change its own capabilities: the threads started while a helper lived are
// asked with a signal, whose handler takes the capabilities back on the thread it interrupts.
int TakeBackSignal() {
  return SIGRTMAX - 1;
}

// A mask of the status file ("SigBlk", "CapEff"), 0 once the thread has ended.
unsigned long long StatusMask(pid_t thread, const std::string& name) {
  const std::string mask = StatusLine(thread, name);
  return mask.empty() ? 0 : std::strtoull(mask.c_str(), nullptr, 16);
}

bool Blocks(pid_t thread, int signal) {
  return (StatusMask(thread, "SigBlk") >> (signal - 1) & 1) != 0;
}

// What the handler reads and answers: the capabilities to take back, and each asked thread's
// answer (0: none yet, 1: taken back, -1: refused).
struct Asked {
  std::atomic<pid_t> thread{0};
  std::atomic<int> answer{0};
};
constexpr size_t kMaxAsked = FilePermissionsInForce::kMostThreadsAsked;
std::atomic<unsigned> g_takeBack{0};
Asked g_asked[kMaxAsked];
std::atomic<size_t> g_askedCount{0};

void TakeBack(int) {
  const int savedErrno = errno;
  Capabilities caps;
  bool done = caps.Get();
  if (done) {
    caps.data[0].effective |= g_takeBack.load();
    done = caps.Set();
  }
  const pid_t self = ThisThread();
  const size_t count = g_askedCount.load();
  for (size_t i = 0; i < count; ++i) {
    if (g_asked[i].thread.load() == self) g_asked[i].answer.store(done ? 1 : -1);
  }
  errno = savedErrno;
}

// Installed once and kept: a signal that arrives late must never meet the default action, which
// ends the process.
void InstallTakeBack() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction action {};
    action.sa_handler = TakeBack;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(TakeBackSignal(), &action, nullptr);
  });
}

// Asks each of the threads to take back `capabilities` and waits for the answers; a thread that
// ends meanwhile needs none. Reports each thread that did not take them back, and in one failure
// the threads beyond the most it can ask.
void TakeBackOn(const std::vector<pid_t>& threads, unsigned capabilities) {
  static std::mutex asking;  // one helper asks at a time
  const std::lock_guard lock(asking);
  InstallTakeBack();
  g_takeBack = capabilities;
  g_askedCount = 0;
  std::vector<pid_t> blocking, left;
  for (pid_t thread : threads) {
    // A thread that another thread started has nothing to take back.
    if ((StatusMask(thread, "CapEff") & capabilities) == capabilities) continue;
    if (Blocks(thread, TakeBackSignal())) {
      blocking.push_back(thread);
      continue;
    }
    if (g_askedCount == kMaxAsked) {
      left.push_back(thread);
      continue;
    }
    Asked& asked = g_asked[g_askedCount];
    asked.thread = thread;
    asked.answer = 0;
    ++g_askedCount;
    syscall(SYS_tgkill, getpid(), thread, TakeBackSignal());
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (size_t i = 0; i < g_askedCount; ++i) {
    Asked& asked = g_asked[i];
    while (asked.answer == 0 && !Ended(asked.thread) && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (asked.answer == 1 || Ended(asked.thread)) continue;
    ADD_FAILURE() << "thread " << asked.thread << " (" << StatusLine(asked.thread, "Name")
                  << "), started while file permissions were in force, keeps file permissions in "
                     "force: "
                  << (asked.answer == 0 ? "it did not answer"
                                        : "it could not take back its "
                                          "capabilities");
  }
  for (pid_t thread : blocking) {
    ADD_FAILURE() << "thread " << thread << " (" << StatusLine(thread, "Name")
                  << "), started while file permissions were in force, keeps file permissions in "
                     "force: it blocks the signal that asks it to take back its capabilities";
  }
  if (!left.empty()) {
    std::string named;
    for (pid_t thread : left) {
      if (Ended(thread)) continue;
      named += (named.empty() ? "" : ", ") + std::string("thread ") + std::to_string(thread) +
               " (" + StatusLine(thread, "Name") + ")";
    }
    if (!named.empty())
      ADD_FAILURE() << "more than " << kMaxAsked
                    << " threads were started while file permissions were in force; these were "
                       "not asked to take back their capabilities and keep file permissions in "
                       "force: "
                    << named;
  }
  g_askedCount = 0;
}

}  // namespace

FilePermissionsInForce::FilePermissionsInForce() {
  Capabilities caps;
  if (!caps.Get() || !(caps.data[0].effective & kPassOverPermissions)) return;
  m_effective = caps.data[0].effective;
  m_threadsBefore = ThreadsOfTheProcess();
  caps.data[0].effective &= ~kPassOverPermissions;
  m_restore = caps.Set();
}

FilePermissionsInForce::~FilePermissionsInForce() {
  if (!m_restore) return;
  Capabilities caps;
  if (!caps.Get() || (caps.data[0].effective = m_effective, !caps.Set()))
    ADD_FAILURE() << "the thread that set file permissions in force could not take back its "
                     "capabilities: "
                  << std::strerror(errno);
  const pid_t self = ThisThread();
  std::vector<pid_t> started;
  for (pid_t thread : ThreadsOfTheProcess()) {
    if (thread != self && !m_threadsBefore.count(thread)) started.push_back(thread);
  }
  TakeBackOn(started, m_effective & kPassOverPermissions);
}

}  // namespace test_support
