// What a person is doing with the mouse and the keyboard, as far as the windows that come up and
// move by themselves must respect it: no window may come up or move under a person's pointer.
//
// Two rules, on a steady clock:
// - The hands are at work while a key, a button or a pointer movement in the program's windows
//   came within the last kRestPause. Windows already on the screen then stay where they are;
//   their new places wait until the person's hands have rested that long, so no window moves
//   under a click. Input in other programs' windows does not count here: a person working
//   elsewhere is not typing here.
// - The pointer is in use while it moved or a button was pressed within the last kPointerRest,
//   wherever on the screen, and while a button is held down (a drag, a press held). A window
//   then neither comes up nor moves to a place that holds the pointer (with a margin for the
//   window's frame): the person aims at what is there, and the click and the keys that follow
//   would go into the window that came. It does once the pointer has rested or left that place.
//   While a button is held down no window comes up or moves at all: a drag or a held press
//   ends where the person meant it to, and the windows are laid out again once it is released.
#pragma once

#include <chrono>
#include <optional>

namespace dialer {

class InputActivity {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kRestPause = std::chrono::milliseconds(1500);
  static constexpr Clock::duration kPointerRest = std::chrono::milliseconds(1000);
  // How near a window's place the pointer counts as under it: a frame the window manager adds
  // around the window, and the slack of a hand that is about to click.
  static constexpr int kPointerMargin = 16;

  // A window's place on the screen, its frame included.
  struct Place {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
  };

  // The person's input in the program's windows.
  void KeyPressed(Clock::time_point at) { lastKey_ = at; }
  void ButtonPressed(Clock::time_point at) { lastButton_ = at; }
  void PointerMoved(Clock::time_point at) { lastMove_ = at; }
  // The pointer as the screen has it, looked at now and then whatever window it is over: where it
  // is, and whether a button is held down.
  void PointerSeen(Clock::time_point at, int x, int y, bool buttonHeld);

  // Windows on the screen may move (the hands rest).
  bool MayMoveWindows(Clock::time_point now) const;
  // A window may come up at `place` (`onScreen` false) or move there from where it is on the
  // screen (`onScreen` true).
  bool MayPlace(const Place& place, bool onScreen, Clock::time_point now) const;
  bool ButtonHeld() const { return buttonHeld_; }

 private:
  static bool Within(const std::optional<Clock::time_point>& at, Clock::time_point now,
                     Clock::duration pause);
  bool PointerInUse(Clock::time_point now) const;
  bool UnderPointer(const Place& place) const;

  std::optional<Clock::time_point> lastKey_;
  std::optional<Clock::time_point> lastButton_;
  std::optional<Clock::time_point> lastMove_;
  // The pointer: where it was last seen, when it was last seen to move or to be pressed.
  struct Point {
    int x = 0;
    int y = 0;
  };
  std::optional<Point> pointer_;
  std::optional<Clock::time_point> pointerUsed_;
  bool buttonHeld_ = false;
};

}  // namespace dialer
