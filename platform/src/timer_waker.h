// Calls the wake-up hook of a thread whose queue runs inside another event loop when one of its
// timers falls due (a thread with a plain loop waits for its timers itself).
#pragma once

#include <memory>

namespace platform::detail {

struct ThreadQueue;

class TimerWaker {
 public:
  // The process's one waker; its thread starts with the first watched queue.
  static TimerWaker& Instance();
  // Starts watching a queue that has a wake-up hook.
  void Watch(const std::shared_ptr<ThreadQueue>& queue);
  // Some timer or hook changed: look again.
  void Changed();

 private:
  struct State;
  TimerWaker();
  void Run();
  State* state_;
};

}  // namespace platform::detail
