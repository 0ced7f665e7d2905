/*
 * Runs one detached thread that sleeps until the earliest timer of the watched queues is due and
 * then calls that queue's wake-up hook. Watch registers a queue and starts the thread; Changed
 * sets a flag that makes the thread look at all queues again.
 */
#include "timer_waker.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "thread_queue.h"

namespace platform::detail {

bool EarliestDue(ThreadQueue& queue, Clock::time_point* due);

struct TimerWaker::State {
  std::mutex mutex;
  std::condition_variable changed;
  bool dirty = false;
  bool running = false;
  // Weak, so watching does not keep a queue alive; Run drops the expired ones.
  std::vector<std::weak_ptr<ThreadQueue>> queues;
};

TimerWaker& TimerWaker::Instance() {
  static TimerWaker* waker = new TimerWaker;  // lives (with its thread) until the process ends
  return *waker;
}

TimerWaker::TimerWaker() : state_(new State) {}

// A queue already known is not added twice. Adding one does not wake a sleeping thread; Changed
// does.
void TimerWaker::Watch(const std::shared_ptr<ThreadQueue>& queue) {
  std::lock_guard lock(state_->mutex);
  for (const auto& known : state_->queues)
    if (known.lock() == queue) return;
  state_->queues.push_back(queue);
  if (!state_->running) {
    state_->running = true;
    std::thread([this] { Run(); }).detach();  // thread "timer waker"
  }
}

void TimerWaker::Changed() {
  {
    std::lock_guard lock(state_->mutex);
    if (!state_->running) return;
    state_->dirty = true;
  }
  state_->changed.notify_all();
}

void TimerWaker::Run() {
  std::unique_lock lock(state_->mutex);
  for (;;) {
    // Cleared before looking, so a change made during the pass is seen below and causes another
    // pass.
    state_->dirty = false;
    auto queues = state_->queues;
    // Hooks run with neither this mutex nor a queue's held, so they may call Watch or Changed
    // without deadlock.
    lock.unlock();

    const auto now = Clock::now();
    auto nextWake = Clock::time_point::max();
    std::vector<std::shared_ptr<std::function<void()>>> hooks;
    for (const auto& weak : queues) {
      auto queue = weak.lock();
      Clock::time_point due;
      if (!queue || !EarliestDue(*queue, &due)) continue;
      std::lock_guard queueLock(queue->mutex);
      if (due > now) {
        // Only future timers set a wake time; an overdue one would make the loop spin.
        nextWake = std::min(nextWake, due);
      } else if (queue->hookWokenForDue != due && queue->wakeHook) {
        queue->hookWokenForDue = due;  // once per due time, until the timer fires and re-arms
        hooks.push_back(queue->wakeHook);
      }
    }
    for (const auto& hook : hooks) (*hook)();

    lock.lock();
    std::erase_if(state_->queues, [](const auto& weak) { return weak.expired(); });
    if (state_->dirty) continue;
    if (nextWake == Clock::time_point::max())
      state_->changed.wait(lock, [this] { return state_->dirty; });
    else
      state_->changed.wait_until(lock, nextWake, [this] { return state_->dirty; });
  }
}

}  // namespace platform::detail
