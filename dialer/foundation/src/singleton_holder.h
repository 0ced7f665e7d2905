// The storage behind each of the foundation's getter / destroy function pairs: created on first
// use, deleted by the destroy function, safe to call from any thread.
#pragma once

#include <mutex>

namespace foundation {

template <class T>
class SingletonHolder {
 public:
  T* Get() {
    std::lock_guard lock(mutex_);
    if (!instance_) instance_ = new T();
    return instance_;
  }
  void Destroy() {
    std::lock_guard lock(mutex_);
    delete instance_;
    instance_ = nullptr;
  }

 private:
  std::mutex mutex_;
  T* instance_ = nullptr;
};

}  // namespace foundation
