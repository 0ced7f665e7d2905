/*
 * Sweeps the pointer over an area on a worker thread and reports a window that appears beneath it.
 * The worker parks once it has a report in came_ and resumes when GoOn clears it; mutex_ guards
 * both that report and the stop flag. FrameOf gives a window's root-level ancestor, comparable
 * with the reported frame.
 */
#include "moving_hand.h"

#include <X11/Xlib.h>

#include <chrono>
#include <memory>

#include "ui_test/real_input.h"

namespace dialer::desktop_test {

namespace {

struct DisplayCloser {
  void operator()(Display* x) const { XCloseDisplay(x); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

Window TopLevelUnderPointer(Display* x) {
  Window root = 0, child = 0;
  int rootX = 0, rootY = 0, winX = 0, winY = 0;
  unsigned mask = 0;
  XQueryPointer(x, DefaultRootWindow(x), &root, &child, &rootX, &rootY, &winX, &winY, &mask);
  return child;
}

// Steps of a hand on its way over a grid, and the stop after each: the pointer is in use all
// along (it moved a moment ago).
constexpr int kStepX = 16;
constexpr int kStepY = 40;
constexpr auto kStop = std::chrono::milliseconds(25);

}  // namespace

// The thread starts here, which works because thread_ is declared last: the mutex, condition and
// flags Move uses already exist.
MovingHand::MovingHand(const ui_test::ScreenRect& area)
    : area_(area), thread_([this] { Move(); }) {}

MovingHand::~MovingHand() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

// Returns a copy and leaves came_ set, so the hand stays parked until GoOn.
std::optional<MovingHand::Came> MovingHand::TakeCame() {
  std::lock_guard lock(mutex_);
  return came_;
}

void MovingHand::GoOn() {
  {
    std::lock_guard lock(mutex_);
    came_.reset();
  }
  changed_.notify_all();
}

void MovingHand::Move() {
  ui_test::RealInput hand;
  DisplayPtr x(XOpenDisplay(nullptr));
  if (!hand.Ready() || !x) return;
  moving_ = true;
  const int left = area_.x + 10, right = area_.Right() - 10;
  const int top = area_.y + 10, bottom = area_.Bottom() - 10;
  int px = left, py = top, dx = kStepX, dy = kStepY;
  std::unique_lock lock(mutex_);
  while (!stop_) {
    changed_.wait(lock, [&] { return stop_ || !came_; });
    if (stop_) break;
    lock.unlock();
    // At an edge the hand turns back and changes row: with right at 100, a step from 90 to 106
    // becomes 74.
    px += dx;
    if (px < left || px > right) {
      dx = -dx;
      px += 2 * dx;
      py += dy;
      if (py < top || py > bottom) {
        dy = -dy;
        py += 2 * dy;
      }
    }
    hand.MoveTo(px, py);
    // Read after the move, so the hand's own step onto another window does not count.
    const Window before = TopLevelUnderPointer(x.get());
    std::this_thread::sleep_for(kStop);
    const Window after = TopLevelUnderPointer(x.get());
    lock.lock();
    if (after != before && after != 0) came_ = Came{px, py, after};
  }
}

// The root itself has parent 0, which ends the walk with 0.
unsigned long FrameOf(unsigned long xWindow) {
  DisplayPtr x(XOpenDisplay(nullptr));
  Window current = xWindow;
  for (int depth = 0; x && current && depth < 32; ++depth) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(x.get(), current, &root, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    if (parent == root) return current;
    current = parent;
  }
  return 0;
}

}  // namespace dialer::desktop_test
