// Objects a thread can wait for with a time limit, and the in-process event.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace platform {

// Something a thread can wait for with a time limit (an event, a named semaphore...).
class Waitable {
 public:
  virtual ~Waitable() = default;
  // True when signalled within the time; a signal is consumed as the object's kind says.
  virtual bool WaitFor(std::chrono::milliseconds timeout) = 0;
};

// An event between threads of one process. A manual-reset event stays signalled until Reset;
// an auto-reset event lets one waiter through per Set.
class Event : public Waitable {
 public:
  explicit Event(bool manualReset = true, bool initiallySet = false)
      : manualReset_(manualReset), set_(initiallySet) {}
  void Set() {
    {
      std::lock_guard lock(mutex_);
      set_ = true;
    }
    if (manualReset_)
      changed_.notify_all();
    else
      changed_.notify_one();
  }
  void Reset() {
    std::lock_guard lock(mutex_);
    set_ = false;
  }
  bool IsSet() const {
    std::lock_guard lock(mutex_);
    return set_;
  }
  bool WaitFor(std::chrono::milliseconds timeout) override {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, timeout, [this] { return set_; })) return false;
    if (!manualReset_) set_ = false;
    return true;
  }

 private:
  const bool manualReset_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool set_;
};

}  // namespace platform
