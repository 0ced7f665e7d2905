/*
 * Supplies what the SIP tests need from the system: scratch folders, loopback ports, polling,
 * small file access and child processes. A port request draws at random from the allowed spans,
 * tries the port by binding it, and then reserves it through stamp files guarded by a lock file. A
 * child process runs in its own process group, and pid_ stays positive only until the child has
 * been reaped. Waiting and stopping both poll the same check, which also reaps the child, so an
 * exit status is collected once and kept for later.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "siptest/peers.h"

extern char** environ;

namespace siptest {

TempDir::TempDir(const std::string& prefix) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "-XXXXXX";
  // mkdtemp overwrites the six X characters in place, so it needs a writable, null-terminated
  // buffer instead of the string's c_str().
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("cannot create a temporary folder");
  path_ = buf.data();
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

namespace {
// Tries a port by binding a loopback socket and closing it again at once, so the answer holds only
// for that moment. Port 0 lets the kernel choose, and chosen, if given, receives the number.
bool BindOk(int type, std::uint16_t port, std::uint16_t* chosen) {
  int fd = socket(AF_INET, type, 0);
  if (fd < 0) return false;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  if (ok && chosen) {
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    *chosen = ntohs(a.sin_port);
  }
  close(fd);
  return ok;
}
}  // namespace

namespace {
// Test programs run side by side and each picks ports that its peers bind seconds later. Picks
// are therefore (1) made outside the kernel's ephemeral range and the SIP layer's RTP range, so
// sockets bound to port 0 never land on them, and (2) reserved for a minute in a folder all test
// programs of this user share, so no two programs are handed the same port meanwhile.
constexpr int kReservationSeconds = 60;
constexpr int kRtpRangeLow = 16384, kRtpRangeHigh = 32767;

struct Span {
  int low, high;  // inclusive
};

// Builds the port spans that PickPorts draws from. With the default ephemeral range 32768-60999,
// the first add keeps 10000-16383 whole and the second keeps only 61000-65535.
std::vector<Span> CandidateSpans() {
  int ephemeralLow = 32768, ephemeralHigh = 60999;
  // If the file cannot be opened, the extraction stores nothing and the defaults above remain.
  std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> ephemeralLow >> ephemeralHigh;
  std::vector<Span> spans;
  auto add = [&](int low, int high) {
    // Cut out the ephemeral and RTP ranges.
    for (Span cut : {Span{ephemeralLow, ephemeralHigh}, Span{kRtpRangeLow, kRtpRangeHigh}}) {
      if (cut.high < low || cut.low > high) continue;
      // Keep the part below the cut, then go on with what lies above it; a cut that starts at low
      // leaves nothing below.
      if (cut.low > low) spans.push_back({low, cut.low - 1});
      low = cut.high + 1;
      if (low > high) return;
    }
    spans.push_back({low, high});
  };
  add(10000, 16383);
  add(32768, 65535);
  return spans;
}

std::string ReservationFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string dir =
      std::string(base && *base ? base : "/tmp") + "/tarvix-test-ports-" + std::to_string(getuid());
  // The result is ignored because the folder usually exists already. If it cannot be made, opening
  // the lock file in Reserve fails and is handled there.
  mkdir(dir.c_str(), 0700);
  return dir;
}

// Reserves ports [first, first + count) unless a reservation younger than a minute holds one.
bool Reserve(std::uint16_t first, unsigned count) {
  static const std::string dir = ReservationFolder();
  const int lock = open((dir + "/lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock < 0) return true;  // without the folder, the bind checks alone decide
  // The exclusive lock makes checking and stamping one step, so two programs cannot both find the
  // same port unreserved.
  flock(lock, LOCK_EX);
  // Taken from the file clock, so that it can be compared with the write times of the stamp files.
  const auto now = std::filesystem::file_time_type::clock::now();
  bool free = true;
  for (unsigned i = 0; i < count && free; ++i) {
    std::error_code ec;
    const auto stamp = std::filesystem::last_write_time(dir + "/" + std::to_string(first + i), ec);
    // No readable stamp means that nobody has reserved this port.
    if (ec) continue;
    free = now - stamp > std::chrono::seconds(kReservationSeconds);
  }
  // Stamps are written only after the whole block has passed, so a refused block leaves no partial
  // reservation. The files stay empty; only their write time counts.
  if (free)
    for (unsigned i = 0; i < count; ++i) {
      const std::string path = dir + "/" + std::to_string(first + i);
      std::ofstream(path, std::ios::trunc).close();
      std::error_code ec;
      std::filesystem::last_write_time(path, now, ec);
    }
  flock(lock, LOCK_UN);
  close(lock);
  return free;
}

// `count` consecutive ports, free for UDP (and TCP where asked) right now, and reserved.
std::uint16_t PickPorts(unsigned count, bool tcpToo) {
  static const std::vector<Span> spans = CandidateSpans();
  // One generator per thread, as std::mt19937 must not be shared between threads without locking.
  static thread_local std::mt19937 gen{std::random_device{}()};
  int total = 0;
  for (const Span& span : spans) total += span.high - span.low + 1;
  std::uniform_int_distribution<int> pick(0, total - 1);
  for (int attempt = 0; attempt < 500; ++attempt) {
    // The offset counts through all spans as if they were joined. With spans 10000-16383 (6384
    // ports) and 61000-65535, offset 6400 passes the first span, leaves 16 and gives port 61016.
    int offset = pick(gen);
    int base = 0;
    for (const Span& span : spans) {
      const int size = span.high - span.low + 1;
      if (offset < size) {
        base = span.low + offset;
        // A block must not run past its span: 10 ports from 16380 would end at 16389, beyond
        // 16383, so 0 marks the draw as void and a new one is made.
        if (base + static_cast<int>(count) - 1 > span.high) base = 0;
        break;
      }
      offset -= size;
    }
    if (base == 0) continue;
    // Clearing the lowest bit turns 61017 into 61016. Rounding down cannot push the end of the
    // block past the span.
    if (count > 1) base &= ~1;  // RTP ranges start even
    bool ok = true;
    for (unsigned i = 0; i < count && ok; ++i) {
      const auto port = static_cast<std::uint16_t>(base + i);
      ok = BindOk(SOCK_DGRAM, port, nullptr) && (!tcpToo || BindOk(SOCK_STREAM, port, nullptr));
    }
    // Reserving comes last, so ports that failed the bind check are not blocked for other
    // programs. A refusal simply leads to the next draw.
    if (ok && Reserve(static_cast<std::uint16_t>(base), count))
      return static_cast<std::uint16_t>(base);
  }
  throw std::runtime_error("no free ports");
}
}  // namespace

// Returns a socket that is still bound, so nobody can take its port between choosing and using it.
// The caller must close it. On failure the result is -1 and port is left unchanged.
int BoundLoopbackUdpSocket(std::uint16_t& port) {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    if (fd >= 0) close(fd);
    return -1;
  }
  port = ntohs(addr.sin_port);
  return fd;
}

std::uint16_t FreePort() {
  return PickPorts(1, true);
}

// The whole block is checked for both UDP and TCP, and starts at an even port when count is above
// 1.
std::uint16_t FreePortBlock(unsigned count) {
  return PickPorts(count, true);
}

// Port 0 is refused first, since binding it would succeed on some other port. Reservations are not
// consulted.
bool PortIsFree(std::uint16_t port) {
  return port != 0 && BindOk(SOCK_DGRAM, port, nullptr) && BindOk(SOCK_STREAM, port, nullptr);
}

// Checks UDP only, unlike FreePortBlock, so a port in use by a TCP listener can still be part of
// the range.
std::uint16_t FreePortRange(unsigned count) {
  return PickPorts(count, false);
}

// Polls every 50 ms on the caller's thread. The condition runs at least once, even with a timeout
// of 0, and once more after the deadline in case it came true in between.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (true) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= end) return condition();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// A file that cannot be opened reads as an empty string, so callers that care must check the
// content.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path);
}

Process::Process(const std::vector<std::string>& argv, const std::string& logPath,
                 const std::map<std::string, std::string>& extraEnv) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string kv = *e;
    // Inherited variables that extraEnv overrides are dropped, so that the child does not see the
    // same name twice.
    if (!extraEnv.count(kv.substr(0, kv.find('=')))) env.push_back(kv);
  }
  for (const auto& [k, v] : extraEnv) env.push_back(k + "=" + v);
  // These pointers refer into env and argvCopy, which must stay alive and unchanged until the
  // spawn call has returned.
  std::vector<char*> envp, args;
  for (auto& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> argvCopy = argv;
  for (auto& s : argvCopy) args.push_back(s.data());
  args.push_back(nullptr);

  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  std::string out = logPath.empty() ? "/dev/null" : logPath;
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  // File actions run in the order they were added, so stderr joins the log only because descriptor
  // 1 has been opened by then.
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);  // its own group, so Stop() reaches its children too
  // Looks the program up in PATH when its name has no slash. The error number is the return value,
  // not errno.
  int err = posix_spawnp(&pid_, args[0], &fa, &attr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  posix_spawnattr_destroy(&attr);
  if (err) {
    pid_ = -1;
    throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(err));
  }
}

Process::~Process() {
  Stop();
}

// Also reaps the child: the first call after its end stores the status and clears pid_.
bool Process::Running() {
  if (pid_ <= 0) return false;
  int status = 0;
  pid_t r = waitpid(pid_, &status, WNOHANG);
  if (r == pid_) {
    // Follows the shell's convention: exit code 3 stays 3, while death by SIGKILL (9) becomes 137.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    kill(-pid_, SIGKILL);  // leftovers of the group
    pid_ = -1;
    return false;
  }
  return true;
}

// Returns -1 when the time runs out and leaves the child running; otherwise returns the stored
// status.
int Process::Wait(int timeoutMs) {
  if (!WaitFor([this] { return !Running(); }, timeoutMs)) return -1;
  return status_;
}

// Asks the group to end with SIGTERM and allows two seconds before SIGKILL. Does nothing once the
// child has been reaped, so the destructor may call it after Wait or Kill.
void Process::Stop() {
  if (pid_ <= 0) return;
  kill(-pid_, SIGTERM);
  if (!WaitFor([this] { return !Running(); }, 2000)) {
    kill(-pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }
}

void Process::Signal(int sig) {
  if (pid_ > 0) kill(-pid_, sig);
}

// Ends the group with no chance to clean up. The blocking waitpid returns soon, as SIGKILL cannot
// be caught, and it leaves no zombie behind.
void Process::Kill() {
  if (pid_ <= 0) return;
  kill(-pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

// After a timeout the result is -1, and the destructor of p stops the program before Run returns.
int Run(const std::vector<std::string>& argv, int timeoutMs) {
  Process p(argv);
  return p.Wait(timeoutMs);
}

}  // namespace siptest
