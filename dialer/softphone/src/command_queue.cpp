/*
 * Passes command texts from the threads that push them to the one that waits for them, in
 * first-in, first-out order under one mutex. Push refuses texts until SetAccepting(true) has been
 * called.
 */
#include "dialer/softphone/command_queue.h"

namespace dialer::softphone {

bool SkypeCommandQueue::Push(const std::string& text) {
  {
    std::lock_guard hold(mutex_);
    if (!accepting_ || text.empty()) return false;
    texts_.push_back(text);
  }
  // Notifying after the lock is released lets the woken thread take the mutex at once.
  pushed_.notify_one();
  return true;
}

// Closing the queue leaves texts already in it; WaitPop still delivers them.
void SkypeCommandQueue::SetAccepting(bool accepting) {
  std::lock_guard hold(mutex_);
  accepting_ = accepting;
}

bool SkypeCommandQueue::IsAccepting() const {
  std::lock_guard hold(mutex_);
  return accepting_;
}

void SkypeCommandQueue::Clear() {
  std::lock_guard hold(mutex_);
  texts_.clear();
}

bool SkypeCommandQueue::WaitPop(std::string& text, std::chrono::milliseconds timeout) {
  std::unique_lock hold(mutex_);
  // The predicate handles spurious wake-ups and returns at once if a text is already waiting.
  if (!pushed_.wait_for(hold, timeout, [this] { return !texts_.empty(); })) return false;
  text = std::move(texts_.front());
  texts_.pop_front();
  return true;
}

std::vector<std::string> SkypeCommandQueue::Snapshot() const {
  std::lock_guard hold(mutex_);
  return {texts_.begin(), texts_.end()};
}

std::vector<std::string> SkypeCommandQueue::TakeAll() {
  std::lock_guard hold(mutex_);
  std::vector<std::string> all(texts_.begin(), texts_.end());
  texts_.clear();
  return all;
}

namespace {
std::mutex g_queueLock;
SkypeCommandQueue* g_queue = nullptr;
}  // namespace

SkypeCommandQueue* GetSkypeCommandQueue() {
  std::lock_guard hold(g_queueLock);
  if (!g_queue) g_queue = new SkypeCommandQueue();
  return g_queue;
}

void DestroySkypeCommandQueue() {
  std::lock_guard hold(g_queueLock);
  delete g_queue;
  g_queue = nullptr;
}

}  // namespace dialer::softphone
