// The wire between the client and the softphone's API: a per-user Unix stream socket that the
// softphone listens on. Frames are one type byte, a 32-bit little-endian length and the payload:
//   'D' client -> softphone  discover (empty payload): asks the softphone for its attach reply
//   'A' softphone -> client  attach reply, the decimal status (0 attached, 1 waiting for the
//                            user's authorisation, 2 refused)
//   'T' both ways            one command or notification line, UTF-8
// Only a softphone of the same user is accepted (the peer's credentials are checked). The
// softphone's process id stands for its API window in the messages the client receives.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "platform/messages.h"

namespace dialer::softphone {

class SkypeCommandQueue;

namespace softphone_wire {
constexpr char kDiscover = 'D';
constexpr char kAttach = 'A';
constexpr char kText = 'T';
constexpr uint32_t kMaxPayload = 1u << 20;
// Writes one frame; false when the socket failed.
bool WriteFrame(int fd, char type, const std::string& payload);
// Reads one whole frame; false at the end of the stream, on an error or an oversized frame.
bool ReadFrame(int fd, char& type, std::string& payload);
}  // namespace softphone_wire

class SkypeApiConnection {
 public:
  // Attach replies go to `window` as `attachMessage` (wParam = API window, lParam = status);
  // texts are kept in an inbox and announced with foundation::WM_SOFTPHONE_INBOX.
  SkypeApiConnection(std::string socketPath, platform::HWND window, platform::UINT attachMessage,
                     SkypeCommandQueue* queue);
  ~SkypeApiConnection();
  void Start();
  void Stop();
  // Takes the oldest received text; false when the inbox is empty.
  bool TakeText(std::string& text, platform::HWND& apiWindow);

 private:
  void ReadLoop();
  void WriteLoop();
  int Connect();

  std::string socketPath_;
  platform::HWND window_;
  platform::UINT attachMessage_;
  SkypeCommandQueue* queue_;
  std::atomic<bool> stop_{false};
  std::mutex fdLock_;
  int fd_ = -1;
  platform::HWND apiWindow_ = 0;
  std::mutex inboxLock_;
  std::deque<std::pair<std::string, platform::HWND>> inbox_;
  std::thread reader_;
  std::thread writer_;
};

}  // namespace dialer::softphone
