// What a person is doing with the program's windows, as far as the windows that move by
// themselves must respect it: windows must not move under a person's pointer.
//
// The rule, on a steady clock: the hands are at work while a key, a button or a pointer movement
// in the program's windows came within the last kRestPause. Windows already on the screen then
// stay where they are; their new places wait until the person's hands have rested that long, so
// no window moves under a click.
//
// Input in other programs' windows does not count: a person working elsewhere is not typing here.
#pragma once

#include <chrono>
#include <optional>

namespace dialer {

class InputActivity {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kRestPause = std::chrono::milliseconds(1500);

  void KeyPressed(Clock::time_point at) { lastKey_ = at; }
  void ButtonPressed(Clock::time_point at) { lastButton_ = at; }
  void PointerMoved(Clock::time_point at) { lastMove_ = at; }

  bool MayMoveWindows(Clock::time_point now) const;

 private:
  static bool Within(const std::optional<Clock::time_point>& at, Clock::time_point now,
                     Clock::duration pause);

  std::optional<Clock::time_point> lastKey_;
  std::optional<Clock::time_point> lastButton_;
  std::optional<Clock::time_point> lastMove_;
};

}  // namespace dialer
