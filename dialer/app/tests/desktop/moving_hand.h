// A person's hand that keeps the pointer moving while the program is busy, and tells when a
// window came up or moved to under it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "ui_test/screen.h"

namespace dialer::desktop_test {

// Moves the pointer over an area of the screen to and fro, row by row, in small steps with a
// short stop after each, on a thread of its own and through connections to the X server of its
// own, as a hand goes on whatever the program is busy with. Before and after each stop it asks
// the server which top-level window is under the pointer: when that changed while the pointer
// stood still, a window came up or moved to under it, and the hand stands still there until the
// test has acted (GoOn).
class MovingHand {
 public:
  struct Came {
    int x = 0;
    int y = 0;
    unsigned long frame = 0;  // the window manager's frame now under the pointer
  };

  explicit MovingHand(const ui_test::ScreenRect& area);
  ~MovingHand();
  MovingHand(const MovingHand&) = delete;
  MovingHand& operator=(const MovingHand&) = delete;

  // Whether the hand has started moving (false when it could not reach the X server).
  bool Moving() const { return moving_; }
  // The window that came under the pointer, if one did.
  std::optional<Came> TakeCame();
  void GoOn();

 private:
  void Move();

  const ui_test::ScreenRect area_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stop_ = false;
  std::optional<Came> came_;
  std::atomic<bool> moving_{false};
  std::thread thread_;
};

// The window manager's frame around a top-level X window: its ancestor just below the root; 0
// when there is none.
unsigned long FrameOf(unsigned long xWindow);

}  // namespace dialer::desktop_test
