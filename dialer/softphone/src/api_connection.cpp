#include "api_connection.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "dialer/foundation/window_messages.h"
#include "dialer/softphone/command_queue.h"

namespace dialer::softphone {

namespace softphone_wire {

namespace {
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool ReadAll(int fd, char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::recv(fd, data, size, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}
}  // namespace

bool WriteFrame(int fd, char type, const std::string& payload) {
  if (payload.size() > kMaxPayload) return false;
  char header[5];
  header[0] = type;
  uint32_t length = static_cast<uint32_t>(payload.size());
  for (int i = 0; i < 4; ++i) header[1 + i] = static_cast<char>((length >> (8 * i)) & 0xFF);
  std::string frame(header, 5);
  frame += payload;
  return WriteAll(fd, frame.data(), frame.size());
}

bool ReadFrame(int fd, char& type, std::string& payload) {
  unsigned char header[5];
  if (!ReadAll(fd, reinterpret_cast<char*>(header), 5)) return false;
  uint32_t length = 0;
  for (int i = 0; i < 4; ++i) length |= static_cast<uint32_t>(header[1 + i]) << (8 * i);
  if (length > kMaxPayload) return false;
  type = static_cast<char>(header[0]);
  payload.assign(length, '\0');
  return length == 0 || ReadAll(fd, payload.data(), length);
}

}  // namespace softphone_wire

SkypeApiConnection::SkypeApiConnection(std::string socketPath, platform::HWND window,
                                       platform::UINT attachMessage, SkypeCommandQueue* queue)
    : socketPath_(std::move(socketPath)),
      window_(window),
      attachMessage_(attachMessage),
      queue_(queue) {}

SkypeApiConnection::~SkypeApiConnection() {
  Stop();
}

void SkypeApiConnection::Start() {
  if (reader_.joinable()) return;
  stop_ = false;
  reader_ = std::thread([this] { ReadLoop(); });
  writer_ = std::thread([this] { WriteLoop(); });
}

void SkypeApiConnection::Stop() {
  stop_ = true;
  {
    std::lock_guard hold(fdLock_);
    if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
  }
  if (reader_.joinable()) reader_.join();
  if (writer_.joinable()) writer_.join();
  std::lock_guard hold(fdLock_);
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool SkypeApiConnection::TakeText(std::string& text, platform::HWND& apiWindow) {
  std::lock_guard hold(inboxLock_);
  if (inbox_.empty()) return false;
  text = std::move(inbox_.front().first);
  apiWindow = inbox_.front().second;
  inbox_.pop_front();
  return true;
}

// Connects to the softphone's socket; -1 when nothing listens or the listener is another user's.
int SkypeApiConnection::Connect() {
  sockaddr_un address{};
  if (socketPath_.empty() || socketPath_.size() >= sizeof(address.sun_path)) return -1;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, socketPath_.c_str(), socketPath_.size() + 1);
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    ::close(fd);
    return -1;
  }
  ucred peer{};
  socklen_t length = sizeof(peer);
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != ::getuid() ||
      peer.pid <= 0) {
    ::close(fd);
    return -1;
  }
  apiWindow_ = static_cast<platform::HWND>(peer.pid);
  return fd;
}

void SkypeApiConnection::ReadLoop() {
  while (!stop_) {
    int fd = Connect();
    if (fd < 0) {
      // Nothing listens yet: look again shortly, the way a discover is repeated until answered.
      for (int i = 0; i < 20 && !stop_; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
      continue;
    }
    {
      std::lock_guard hold(fdLock_);
      if (stop_) {
        ::close(fd);
        return;
      }
      fd_ = fd;
      if (!softphone_wire::WriteFrame(fd_, softphone_wire::kDiscover, {})) {
        ::close(fd_);
        fd_ = -1;
        continue;
      }
    }
    const platform::HWND api = apiWindow_;
    char type = 0;
    std::string payload;
    while (!stop_ && softphone_wire::ReadFrame(fd, type, payload)) {
      if (type == softphone_wire::kAttach) {
        platform::PostMessage(window_, attachMessage_, api, std::atoi(payload.c_str()));
      } else if (type == softphone_wire::kText) {
        {
          std::lock_guard hold(inboxLock_);
          inbox_.emplace_back(std::move(payload), api);
        }
        platform::PostMessage(window_, foundation::WM_SOFTPHONE_INBOX, api, 0);
      }
    }
    std::lock_guard hold(fdLock_);
    ::close(fd_);
    fd_ = -1;
  }
}

void SkypeApiConnection::WriteLoop() {
  std::string command;
  while (!stop_) {
    if (!queue_->WaitPop(command, std::chrono::milliseconds(50))) continue;
    std::lock_guard hold(fdLock_);
    // A command queued while no softphone is connected is stale by the time one connects.
    if (fd_ >= 0) softphone_wire::WriteFrame(fd_, softphone_wire::kText, command);
  }
}

}  // namespace dialer::softphone
