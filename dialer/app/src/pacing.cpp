/*
 * Lets pacing threads wait for a signal, sleep and be stopped. The semaphore stores at most one
 * release, and a stop request cuts its waits short; the thread set owns the threads, clears
 * finished ones at each Start and joins the rest in StopAll.
 */
#include "dialer/app/pacing.h"

namespace dialer {

bool PacingSemaphore::Release() {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    // Two releases before a wait let one waiter through; the second returns false.
    if (count_ >= 1) return false;
    count_ = 1;
  }
  signal_.notify_one();
  return true;
}

bool PacingSemaphore::WaitFor(std::stop_token stop, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> hold(mutex_);
  // The result is the predicate's, so a release already stored is taken even after a stop request.
  if (!signal_.wait_for(hold, stop, timeout, [&] { return count_ > 0; })) return false;
  --count_;
  return true;
}

bool PacingSemaphore::SleepFor(std::stop_token stop, std::chrono::milliseconds time) {
  std::unique_lock<std::mutex> hold(mutex_);
  // The predicate is only the stop request: waking for a release does not end the sleep.
  signal_.wait_for(hold, stop, time, [] { return false; });
  return !stop.stop_requested();
}

void PacingThreadSet::Start(Body body) {
  Reap();
  auto entry = std::make_unique<Entry>();
  // The entry lives on the heap, so this pointer holds when the vector grows.
  Entry* raw = entry.get();
  {
    std::lock_guard<std::mutex> hold(mutex_);
    threads_.push_back(std::move(entry));
  }
  raw->thread = std::jthread([raw, body = std::move(body)](std::stop_token stop) {
    body(stop);
    raw->done = true;
  });
}

bool PacingThreadSet::IsRunning() const {
  std::lock_guard<std::mutex> hold(mutex_);
  for (const auto& entry : threads_) {
    if (!entry->done) return true;
  }
  return false;
}

void PacingThreadSet::StopAll() {
  std::vector<std::unique_ptr<Entry>> threads;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    threads.swap(threads_);
  }
  // All are asked to stop before the first join, so they wind down side by side.
  for (auto& entry : threads) entry->thread.request_stop();
  threads.clear();  // joins
}

void PacingThreadSet::Reap() {
  // Declared outside the lock's scope, so its threads are joined with the mutex free.
  std::vector<std::unique_ptr<Entry>> finished;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    for (auto it = threads_.begin(); it != threads_.end();) {
      if ((*it)->done) {
        finished.push_back(std::move(*it));
        it = threads_.erase(it);
      } else {
        ++it;
      }
    }
  }
}

}  // namespace dialer
