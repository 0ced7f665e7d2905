/*
 * Gives threads message queues in the manner of Windows. A window is an id tied to a handler and
 * to the queue of the thread that created it, and its messages run on that thread. Posting stores
 * a message and wakes the thread; sending from another thread stores a request and blocks until it
 * has run, serving incoming sends meanwhile so that two threads can send to each other. Pump runs
 * sends, posted messages and due timers, with no queue lock held during handlers. Queues with a
 * wake hook also rely on TimerWaker to learn of due timers.
 */
#include "platform/messages.h"
#include "platform/window_thread.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "thread_queue.h"
#include "timer_waker.h"

namespace platform {
namespace detail {
namespace {

constexpr unsigned kSlotBits = 10;
// Ten bits give slots 1 to 1023. Process 5000 with slot 3 has the id 5000 * 1024 + 3 = 5120003.
// Linux process ids stay below 2^22, so the id fits in 32 bits.
constexpr uint32_t kSlotCount = 1u << kSlotBits;  // slot 0 is never used
constexpr auto kMinimumPeriod = std::chrono::milliseconds(10);

struct Window {
  std::shared_ptr<ThreadQueue> queue;
  // Shared, so the copy that Find hands out keeps the handler alive while it runs, even if it
  // destroys its own window.
  std::shared_ptr<const MessageHandler> handler;
};

// Every live window of the process. Window ids are (process id << 10) | slot; slots are handed
// out in rotation so that an id is not reused soon after its window is gone.
class WindowRegistry {
 public:
  static WindowRegistry& Instance() {
    static WindowRegistry* registry = new WindowRegistry;  // lives until the process ends
    return *registry;
  }

  HWND Add(Window window) {
    std::lock_guard lock(mutex_);
    const uint32_t pid = static_cast<uint32_t>(getpid());
    for (uint32_t tries = 0; tries < kSlotCount - 1; ++tries) {
      uint32_t slot = nextSlot_;
      nextSlot_ = nextSlot_ + 1 == kSlotCount ? 1 : nextSlot_ + 1;
      HWND id = (pid << kSlotBits) | slot;
      // The window is passed as a copy because a slot still in use makes emplace fail, and the
      // next try needs it again. With all slots taken the result is 0.
      if (windows_.emplace(id, window).second) return id;
    }
    return 0;
  }

  bool Remove(HWND id, std::shared_ptr<ThreadQueue>* queue) {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(id);
    if (it == windows_.end()) return false;
    *queue = it->second.queue;
    windows_.erase(it);
    return true;
  }

  bool Find(HWND id, Window* out) {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(id);
    if (it == windows_.end()) return false;
    *out = it->second;
    return true;
  }

  void RemoveAllOf(const ThreadQueue* queue) {
    std::lock_guard lock(mutex_);
    std::erase_if(windows_,
                  [queue](const auto& entry) { return entry.second.queue.get() == queue; });
  }

 private:
  std::mutex mutex_;
  std::unordered_map<HWND, Window> windows_;
  uint32_t nextSlot_ = 1;
};

void Complete(const std::shared_ptr<SendRequest>& request, LRESULT result) {
  if (!request->waiter) return;
  // This is the mutex under which SendAndWait tests done before it waits, so the notification
  // cannot fall between the test and the wait. Posted calls have no waiter and need no answer.
  std::lock_guard lock(request->waiter->mutex);
  request->result = result;
  request->done = true;
  request->waiter->changed.notify_all();
}

// Ends a thread's queue when the thread ends: its windows go, and senders waiting for it get 0.
struct QueueOwner {
  std::shared_ptr<ThreadQueue> queue;
  ~QueueOwner() {
    if (!queue) return;
    WindowRegistry::Instance().RemoveAllOf(queue.get());
    std::deque<std::shared_ptr<SendRequest>> abandoned;
    std::deque<PostedMessage> dropped;  // freed outside the lock: a payload may post again
    {
      std::lock_guard lock(queue->mutex);
      // Senders test this flag under the same lock before queueing, so a request is either refused
      // or among those completed below; none is left waiting.
      queue->alive = false;
      abandoned.swap(queue->sends);
      dropped.swap(queue->posted);
      queue->timers.clear();
      queue->wakeHook.reset();
    }
    for (auto& request : abandoned) Complete(request, 0);
  }
};

thread_local QueueOwner currentQueue;

void Wake(const std::shared_ptr<ThreadQueue>& queue) {
  std::shared_ptr<std::function<void()>> hook;
  {
    std::lock_guard lock(queue->mutex);
    // Holding a reference lets the hook run outside the lock, even if SetWakeHook replaces it at
    // the same time.
    hook = queue->wakeHook;
  }
  queue->changed.notify_all();
  if (hook && *hook) (*hook)();
}

LRESULT CallHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window target;
  // The window may have gone since the message was queued; the message is then dropped and a
  // sender gets 0.
  if (!WindowRegistry::Instance().Find(window, &target)) return 0;
  return (*target.handler)(window, message, wParam, lParam);
}

void Execute(const std::shared_ptr<SendRequest>& request) {
  LRESULT result = 0;
  if (request->call)
    request->call();
  else
    result = CallHandler(request->window, request->message, request->wParam, request->lParam);
  Complete(request, result);
}

// Queues a request on another thread and waits for it, handling sends to this thread meanwhile.
LRESULT SendAndWait(const std::shared_ptr<ThreadQueue>& target,
                    std::shared_ptr<SendRequest> request, bool* delivered) {
  auto self = CurrentThreadQueue();
  // Must be set before the request is queued, as the target thread may complete it at once.
  request->waiter = self;
  {
    std::lock_guard lock(target->mutex);
    if (!target->alive) {
      *delivered = false;
      return 0;
    }
    target->sends.push_back(request);
  }
  Wake(target);
  std::unique_lock lock(self->mutex);
  // One condition variable signals both new sends to this thread and the completion of its own
  // request, so each wake-up tests both. If A sends to B while B sends to A, each finds the
  // other's request here and runs it. Posted messages and timers wait for the next pump.
  while (!request->done) {
    if (!self->sends.empty()) {
      auto incoming = self->sends.front();
      self->sends.pop_front();
      // The handler may post, send or set timers on this same queue, so the lock must not be held
      // while it runs.
      lock.unlock();
      Execute(incoming);
      lock.lock();
      continue;
    }
    self->changed.wait(lock);
  }
  *delivered = true;
  return request->result;
}

bool HandleOneSend(const std::shared_ptr<ThreadQueue>& self) {
  std::shared_ptr<SendRequest> request;
  {
    std::lock_guard lock(self->mutex);
    if (self->sends.empty()) return false;
    request = self->sends.front();
    self->sends.pop_front();
  }
  Execute(request);
  return true;
}

void FireDueTimers(const std::shared_ptr<ThreadQueue>& self) {
  // Due keys are collected first because handlers may add or remove timers, which would upset a
  // walk through the map. Each key is looked up again before it fires, so a timer killed by an
  // earlier handler stays silent.
  std::vector<std::pair<HWND, UINT_PTR>> due;
  {
    std::lock_guard lock(self->mutex);
    const auto now = Clock::now();
    for (const auto& [key, timer] : self->timers)
      if (timer.due <= now) due.push_back(key);
  }
  for (const auto& key : due) {
    bool fire = false;
    {
      std::lock_guard lock(self->mutex);
      auto it = self->timers.find(key);
      const auto now = Clock::now();
      if (it != self->timers.end() && it->second.due <= now) {
        // Counts from now, not from the missed time: a 100 ms timer due at 1000 and reached at
        // 1350 fires once and is next due at 1450.
        it->second.due = now + it->second.period;  // no catching up: at most one per period
        fire = true;
      }
    }
    if (fire) {
      TimerWaker::Instance().Changed();
      CallHandler(key.first, WM_TIMER, key.second, 0);
    }
    while (HandleOneSend(self)) {
    }
  }
}

// Dispatches the sends, the posted messages present at the start and the due timers.
bool Pump(const std::shared_ptr<ThreadQueue>& self) {
  size_t postedNow;
  {
    std::lock_guard lock(self->mutex);
    // The count is fixed up front so that a handler that keeps posting to itself cannot hold the
    // pump forever. With three messages waiting, a fourth posted by one of them stays for the next
    // pump, and timers get their turn.
    postedNow = self->posted.size();
  }
  while (HandleOneSend(self)) {
  }
  for (size_t i = 0; i < postedNow; ++i) {
    PostedMessage message;
    {
      std::lock_guard lock(self->mutex);
      // Fewer messages may be left than counted, because a handler can destroy a window or pump
      // messages itself.
      if (self->posted.empty()) break;
      message = std::move(self->posted.front());
      self->posted.pop_front();
    }
    if (!message.call) {
      CallHandler(message.window, message.message, message.wParam, message.lParam);
    } else if (IsWindow(message.window)) {
      message.call();
    }
    while (HandleOneSend(self)) {
    }
  }
  FireDueTimers(self);
  std::lock_guard lock(self->mutex);
  // Only reports the quit; the flag stays set until TakeQuitMessage clears it.
  return self->quit;
}

}  // namespace

// Creates the queue on a thread's first use. It belongs to a thread-local owner, which closes it
// when the thread ends.
std::shared_ptr<ThreadQueue> CurrentThreadQueue() {
  if (!currentQueue.queue) {
    currentQueue.queue = std::make_shared<ThreadQueue>();
    currentQueue.queue->owner = std::this_thread::get_id();
  }
  return currentQueue.queue;
}

bool CallOnThread(const std::shared_ptr<ThreadQueue>& queue, std::function<void()> call) {
  if (queue->owner == std::this_thread::get_id()) {
    call();
    return true;
  }
  // Tells a call that ran from one abandoned because the thread ended: both are marked done, but
  // only the first sets this.
  auto ran = std::make_shared<bool>(false);
  auto request = std::make_shared<SendRequest>();
  request->call = [call = std::move(call), ran] {
    call();
    *ran = true;
  };
  bool delivered = false;
  SendAndWait(queue, request, &delivered);
  return delivered && *ran;  // read after `done`, under the same lock that published it
}

// The call joins the sends, not the posted messages, so it runs ahead of those and also while the
// target thread is blocked in SendAndWait. Without a waiter, nobody learns when it has run.
bool PostCallToThread(const std::shared_ptr<ThreadQueue>& queue, std::function<void()> call) {
  auto request = std::make_shared<SendRequest>();
  request->call = std::move(call);
  {
    std::lock_guard lock(queue->mutex);
    if (!queue->alive) return false;
    queue->sends.push_back(std::move(request));
  }
  Wake(queue);
  return true;
}

namespace {

bool PostToQueueOf(PostedMessage&& message) {
  Window target;
  if (!WindowRegistry::Instance().Find(message.window, &target)) return false;
  {
    std::lock_guard lock(target.queue->mutex);
    // The thread can end between the lookup and this lock.
    if (!target.queue->alive) return false;
    target.queue->posted.push_back(std::move(message));
  }
  Wake(target.queue);
  return true;
}

}  // namespace

bool PostLocalMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return PostToQueueOf({window, message, wParam, lParam, {}});
}

int ProcessOfWindow(HWND window) {
  // Undoes the packing in Add: 5120003 >> 10 is 5000. The id need not belong to a live window.
  return static_cast<int>(window >> kSlotBits);
}

// Called by the timer waker: the earliest due time of a hooked queue's timers.
bool EarliestDue(ThreadQueue& queue, Clock::time_point* due) {
  std::lock_guard lock(queue.mutex);
  // Without a hook there is nothing to call; such a thread times its own waits in RunMessageLoop.
  if (queue.timers.empty() || !queue.wakeHook) return false;
  *due =
      std::min_element(queue.timers.begin(), queue.timers.end(), [](const auto& a, const auto& b) {
        return a.second.due < b.second.due;
      })->second.due;
  return true;
}

}  // namespace detail

using namespace detail;

HWND CreateMessageWindow(MessageHandler handler) {
  if (!handler) return 0;
  // The window belongs to the calling thread, which must pump messages for the handler to receive
  // posts, timers and sends from other threads.
  return WindowRegistry::Instance().Add(
      {CurrentThreadQueue(), std::make_shared<const MessageHandler>(std::move(handler))});
}

bool DestroyMessageWindow(HWND window) {
  std::shared_ptr<ThreadQueue> queue;
  if (!WindowRegistry::Instance().Remove(window, &queue)) return false;
  std::vector<PostedMessage> dropped;  // freed outside the lock: a payload may post again
  {
    std::lock_guard lock(queue->mutex);
    // The partition is stable so that messages for the thread's other windows keep their order.
    auto kept =
        std::stable_partition(queue->posted.begin(), queue->posted.end(),
                              [window](const PostedMessage& m) { return m.window != window; });
    std::move(kept, queue->posted.end(), std::back_inserter(dropped));
    queue->posted.erase(kept, queue->posted.end());
    std::erase_if(queue->timers,
                  [window](const auto& entry) { return entry.first.first == window; });
  }
  // Called after the queue's lock is released, since the waker's EarliestDue takes that lock
  // itself.
  TimerWaker::Instance().Changed();
  return true;
}

bool IsWindow(HWND window) {
  Window found;
  return window != 0 && WindowRegistry::Instance().Find(window, &found);
}

bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window == 0) return false;
  if (PostLocalMessage(window, message, wParam, lParam)) return true;
  const int pid = ProcessOfWindow(window);
  // An id carrying this process's own number that was not found locally is a window that no longer
  // exists.
  if (pid == getpid()) return false;
  return PostToOtherProcess(pid, window, message, wParam, lParam);
}

bool PostToWindowThread(HWND window, std::function<void()> call) {
  if (window == 0 || !call) return false;
  return PostToQueueOf({window, 0, 0, 0, std::move(call)});
}

bool ThreadChecksOn() {
#if !defined(NDEBUG) || defined(TARVIX_CHECK_THREADS)
  return true;
#else
  return false;
#endif
}

// Stops the program when called on the wrong thread. Ids that are 0, gone or from another process
// pass unchecked, as there is no owner to compare with.
void AssertWindowThread(HWND window, std::source_location where) {
  if (!ThreadChecksOn()) return;
  Window target;
  if (window == 0 || !WindowRegistry::Instance().Find(window, &target)) return;
  if (target.queue->owner == std::this_thread::get_id()) return;
  std::fprintf(stderr, "%s:%u: %s runs on a thread other than its window's\n", where.file_name(),
               static_cast<unsigned>(where.line()), where.function_name());
  std::fflush(stderr);
  std::abort();
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window target;
  // Only windows of this process can be sent to; for others the result is 0, which a handler may
  // also return.
  if (!WindowRegistry::Instance().Find(window, &target)) return 0;
  if (target.queue->owner == std::this_thread::get_id())
    return (*target.handler)(window, message, wParam, lParam);
  auto request = std::make_shared<SendRequest>();
  request->window = window;
  request->message = message;
  request->wParam = wParam;
  request->lParam = lParam;
  bool delivered = false;
  return SendAndWait(target.queue, request, &delivered);
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT periodMs) {
  Window target;
  if (!WindowRegistry::Instance().Find(window, &target)) return 0;
  const auto period =
      std::max<std::chrono::milliseconds>(std::chrono::milliseconds(periodMs), kMinimumPeriod);
  {
    std::lock_guard lock(target.queue->mutex);
    if (!target.queue->alive) return 0;
    // Setting an id that the window already uses replaces that timer and restarts its period.
    // Periods under 10 ms are raised to 10.
    target.queue->timers[{window, id}] = Timer{period, Clock::now() + period};
  }
  // A thread asleep in RunMessageLoop chose its wake-up time before this timer existed and must
  // choose again.
  Wake(target.queue);
  TimerWaker::Instance().Changed();
  return id;
}

bool KillTimer(HWND window, UINT_PTR id) {
  Window target;
  if (!WindowRegistry::Instance().Find(window, &target)) return false;
  bool removed;
  {
    std::lock_guard lock(target.queue->mutex);
    removed = target.queue->timers.erase({window, id}) > 0;
  }
  TimerWaker::Instance().Changed();
  return removed;
}

void PostQuitMessage(int exitCode) {
  auto self = CurrentThreadQueue();
  {
    std::lock_guard lock(self->mutex);
    self->quit = true;
    self->quitCode = exitCode;
  }
  Wake(self);
}

bool TakeQuitMessage(int& exitCode) {
  auto self = CurrentThreadQueue();
  std::lock_guard lock(self->mutex);
  if (!self->quit) return false;
  // Clearing the flag makes one quit end one loop; an outer message loop goes on unless it is
  // posted again.
  self->quit = false;
  exitCode = self->quitCode;
  return true;
}

bool PumpPendingMessages() {
  return Pump(CurrentThreadQueue());
}

void HandleSentMessages() {
  auto self = CurrentThreadQueue();
  // Leaves posted messages and timers alone, so a caller can answer other threads without running
  // its own queued work.
  while (HandleOneSend(self)) {
  }
}

int RunMessageLoop() {
  auto self = CurrentThreadQueue();
  for (;;) {
    Pump(self);
    int exitCode = 0;
    if (TakeQuitMessage(exitCode)) return exitCode;
    std::unique_lock lock(self->mutex);
    // Work may have arrived after Pump returned. Testing under the lock that the wait releases
    // means it is either seen here or wakes the wait.
    if (!self->posted.empty() || !self->sends.empty() || self->quit) continue;
    if (self->timers.empty()) {
      self->changed.wait(lock);
    } else {
      auto next =
          std::min_element(self->timers.begin(), self->timers.end(),
                           [](const auto& a, const auto& b) { return a.second.due < b.second.due; })
              ->second.due;
      self->changed.wait_until(lock, next);
    }
  }
}

// For a thread that sleeps somewhere other than in this queue's wait. The hook runs on whichever
// thread calls Wake, so it must be callable from other threads. An empty hook removes the current
// one.
void SetWakeHook(std::function<void()> hook) {
  auto self = CurrentThreadQueue();
  const bool installed = static_cast<bool>(hook);
  {
    std::lock_guard lock(self->mutex);
    if (hook)
      self->wakeHook = std::make_shared<std::function<void()>>(std::move(hook));
    else
      self->wakeHook.reset();
    self->hookWokenForDue = {};
  }
  if (installed) TimerWaker::Instance().Watch(self);
  TimerWaker::Instance().Changed();
}

void PumpMessagesFor(unsigned ms) {
  const auto start = Clock::now();
  const auto length = std::chrono::milliseconds(ms);
  while (Clock::now() - start < length) {
    // The quit result is ignored here, so a quit posted meanwhile stays pending for a later loop.
    PumpPendingMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

bool WaitPumpingMessages(Waitable& object, int passes) {
  for (int pass = 0; pass < passes; ++pass) {
    if (object.WaitFor(std::chrono::milliseconds(3))) return true;
    // True means either that the object was signalled or that a quit is pending, so callers cannot
    // take it as proof of the signal. With 100 passes the waits add up to about 300 ms, plus the
    // time spent in handlers.
    if (PumpPendingMessages()) return true;
  }
  return false;
}

}  // namespace platform
