// The two stages of dialing pace. A pacing thread waits (the call interval, or until a user
// action releases the pacing semaphore early) and then arms a short window timer; the timer's
// handler, on the user-interface thread, decides whether a line is free and dials.
//
// Pacing threads touch no window and no list: they read the dialing state and arm a timer,
// which fires on the user-interface thread. They are stopped cooperatively: a stop request wakes
// every wait at once and the thread ends without arming anything.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace dialer {

// A counting semaphore with maximum 1: releases while it is already signalled are lost, so each
// release wakes at most one waiting thread.
class PacingSemaphore {
 public:
  // False when the count was already at its maximum.
  bool Release();
  // True when the semaphore was taken; false on time-out or when `stop` was requested.
  bool WaitFor(std::stop_token stop, std::chrono::milliseconds timeout);
  // Sleeps for the time or until `stop` is requested; true when it slept the whole time.
  bool SleepFor(std::stop_token stop, std::chrono::milliseconds time);

 private:
  std::mutex mutex_;
  std::condition_variable_any signal_;
  int count_ = 0;
};

// A set of pacing threads of one kind (automatic or redial). Several may wait at once; each ends
// on its own and counts as no longer running from then on.
class PacingThreadSet {
 public:
  using Body = std::function<void(std::stop_token)>;
  ~PacingThreadSet() { StopAll(); }

  void Start(Body body);
  // True while a thread of the set has not finished its body.
  bool IsRunning() const;
  // Asks every thread to stop and waits for them; they hold nothing and end at once.
  void StopAll();
  // Joins the threads that finished (the user-interface thread calls it now and then).
  void Reap();

 private:
  struct Entry {
    std::atomic<bool> done{false};
    std::jthread thread;
  };
  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<Entry>> threads_;
};

}  // namespace dialer
