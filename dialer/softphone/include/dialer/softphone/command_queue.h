// The queue of API command lines that every part of the softphone channel pushes onto, in order;
// the API connection takes them from the front and hands them to the softphone.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace dialer::softphone {

class SkypeCommandQueue {
 public:
  // Appends a non-empty text while the queue accepts; true when appended.
  bool Push(const std::string& text);
  void SetAccepting(bool accepting);
  bool IsAccepting() const;
  void Clear();
  // Takes the first command, waiting at most `timeout` for one; false when none came.
  bool WaitPop(std::string& text, std::chrono::milliseconds timeout);
  // The queued commands, first first (the queue keeps them).
  std::vector<std::string> Snapshot() const;
  // Removes and returns every queued command.
  std::vector<std::string> TakeAll();

 private:
  mutable std::mutex mutex_;
  std::condition_variable pushed_;
  std::deque<std::string> texts_;
  bool accepting_ = false;
};

// The one queue shared by the client, the call table and the call-info list.
SkypeCommandQueue* GetSkypeCommandQueue();
void DestroySkypeCommandQueue();

}  // namespace dialer::softphone
