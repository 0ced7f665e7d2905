// Window messages between processes of one user.
//
// Each process that accepts messages from others listens on "<runtime folder>/<pid>.sock" (a
// Unix stream socket, mode 0600, in the user's private runtime folder). A sender connects, writes
// one fixed-size record (window, message, wParam, lParam) and reads one byte back: 1 when the
// message was queued. The listener checks the peer's uid (SO_PEERCRED) before reading anything
// and closes connections of other users unanswered; it queues only message numbers the process
// allowed with AllowMessageFromOtherProcesses, and only for its own windows.
//
// Each connection is served on its own short-lived thread and must deliver its whole record
// within two seconds, so a client that trickles bytes (or never sends) cannot hold up the posts of
// others. The answer is sent with MSG_NOSIGNAL: a sender that already closed its end must not end
// the receiving process with SIGPIPE.
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <dirent.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <thread>

#include "cross_process.h"
#include "runtime_folder.h"
#include "thread_queue.h"

namespace platform {
namespace detail {
namespace {

constexpr auto kIoTimeout = std::chrono::milliseconds(2000);
// Connections served at once; more are closed unanswered until one ends.
constexpr int kMaxConnections = 64;

class MessageListener {
 public:
  static MessageListener& Instance() {
    static MessageListener* listener = new MessageListener;  // lives until the process ends
    return *listener;
  }

  void Allow(UINT message) {
    std::lock_guard lock(mutex_);
    allowed_.insert(message);
    if (!started_) started_ = Start();
  }

 private:
  bool IsAllowed(UINT message) {
    std::lock_guard lock(mutex_);
    return allowed_.count(message) > 0;
  }

  bool Start() {
    std::string folder = RuntimeFolder();
    if (folder.empty()) return false;
    RemoveStaleSockets(folder);
    path_ = SocketPathOf(getpid());
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path_.size() >= sizeof address.sun_path) {
      close(fd);
      return false;
    }
    std::strcpy(address.sun_path, path_.c_str());
    unlink(path_.c_str());
    mode_t old = umask(0177);
    int bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    umask(old);
    if (bound != 0 || chmod(path_.c_str(), 0600) != 0 || listen(fd, 16) != 0) {
      close(fd);
      return false;
    }
    std::atexit([] { unlink(Instance().path_.c_str()); });
    std::thread([this, fd] { Serve(fd); }).detach();  // thread "process messages"
    return true;
  }

  // Sockets left behind by processes that ended without removing theirs.
  static void RemoveStaleSockets(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
      char* end = nullptr;
      long pid = std::strtol(entry->d_name, &end, 10);
      if (pid <= 0 || !end || std::strcmp(end, ".sock") != 0) continue;
      if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        unlink((folder + entry->d_name).c_str());
    }
    closedir(dir);
  }

  void Serve(int listenFd) {
    for (;;) {
      int client = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        continue;
      }
      if (connections_.fetch_add(1) >= kMaxConnections) {
        connections_.fetch_sub(1);
        close(client);
        continue;
      }
      try {
        std::thread([this, client] {  // thread "process message"
          HandleClient(client);
          close(client);
          connections_.fetch_sub(1);
        })
            .detach();
      } catch (const std::system_error&) {  // no thread to be had now
        close(client);
        connections_.fetch_sub(1);
      }
    }
  }

  void HandleClient(int client) {
    ucred peer{};
    socklen_t length = sizeof peer;
    if (getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != geteuid())
      return;
    WireMessage wire{};
    if (!ReadFully(client, &wire, sizeof wire) || wire.magic != kWireMagic) return;
    const bool taken = IsAllowed(wire.message) && ProcessOfWindow(wire.window) == getpid() &&
                       IsWindow(wire.window);
    // Answer before queueing: the message may make this process end at once, and the sender
    // must still learn that it was taken.
    const unsigned char answer = taken ? 1 : 0;
    (void)!send(client, &answer, 1, MSG_NOSIGNAL);
    if (taken) PostLocalMessage(wire.window, wire.message, wire.wParam, wire.lParam);
  }

  std::mutex mutex_;
  std::set<UINT> allowed_;
  bool started_ = false;
  std::string path_;
  std::atomic<int> connections_{0};
};

}  // namespace

std::string SocketPathOf(int pid) {
  std::string folder = RuntimeFolder();
  return folder.empty() ? std::string() : folder + std::to_string(pid) + ".sock";
}

bool ReadFully(int fd, void* buffer, size_t size) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + kIoTimeout;
  auto* bytes = static_cast<unsigned char*>(buffer);
  size_t done = 0;
  while (done < size) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd waitFor{fd, POLLIN, 0};
    const int ready = poll(&waitFor, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    ssize_t n = read(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool PostToOtherProcess(int pid, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  std::string path = SocketPathOf(pid);
  sockaddr_un address{};
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool queued = false;
  ucred peer{};
  socklen_t length = sizeof peer;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == geteuid()) {
    WireMessage wire{kWireMagic, window, message, 0, wParam, lParam};
    unsigned char answer = 0;
    queued = send(fd, &wire, sizeof wire, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof wire) &&
             ReadFully(fd, &answer, 1) && answer == 1;
  }
  close(fd);
  return queued;
}

}  // namespace detail

void AllowMessageFromOtherProcesses(UINT message) {
  detail::MessageListener::Instance().Allow(message);
}

}  // namespace platform
