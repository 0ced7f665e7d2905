// The per-thread message queue behind messages.h, shared with the other parts of the layer that
// need to run something on a given thread (the message-box service) or deliver messages that
// came from other processes.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/messages.h"

namespace platform::detail {

using Clock = std::chrono::steady_clock;

struct ThreadQueue;

// A message sent to another thread, or a call to run there; the sender waits until `done`.
struct SendRequest {
  HWND window = 0;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  std::function<void()> call;           // when set, run this instead of a window's handler
  std::shared_ptr<ThreadQueue> waiter;  // null: nobody waits (a posted call)
  bool done = false;                    // guarded by waiter->mutex
  LRESULT result = 0;
};

// A posted message, or (with `call` set) work posted for the window's thread with
// PostToWindowThread: it runs there only while the window lives.
struct PostedMessage {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  std::function<void()> call;
};

struct Timer {
  std::chrono::milliseconds period;
  Clock::time_point due;
};

struct ThreadQueue {
  std::mutex mutex;
  std::condition_variable changed;
  std::thread::id owner;
  bool alive = true;
  std::deque<PostedMessage> posted;
  std::deque<std::shared_ptr<SendRequest>> sends;
  std::map<std::pair<HWND, UINT_PTR>, Timer> timers;
  bool quit = false;
  int quitCode = 0;
  std::shared_ptr<std::function<void()>> wakeHook;
  Clock::time_point hookWokenForDue{};  // the timer due time the hook was last called for
};

// The calling thread's queue, created on first use.
std::shared_ptr<ThreadQueue> CurrentThreadQueue();

// Runs `call` on the thread of `queue` and waits for it, handling messages sent to the calling
// thread meanwhile. Runs it directly when that is the calling thread. False when that thread
// ended before running it.
bool CallOnThread(const std::shared_ptr<ThreadQueue>& queue, std::function<void()> call);

// Queues `call` to run on the thread of `queue` with its sent messages, and returns at once. False
// when that thread has ended.
bool PostCallToThread(const std::shared_ptr<ThreadQueue>& queue, std::function<void()> call);

// Posts to a window of this process only.
bool PostLocalMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The process a window id belongs to.
int ProcessOfWindow(HWND window);

// Hands a message for a window of another process to that process's socket (cross_process.cpp).
bool PostToOtherProcess(int pid, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace platform::detail
