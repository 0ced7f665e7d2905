/*
 * Moves and maximizes X windows by real mouse input on their title bars. Each gesture is retried a
 * few times, its place read from the screen again for each try, and succeeds only once the awaited
 * state is seen.
 */
#include "ui_test/window_handling.h"

#include "ui_test/real_input.h"
#include "ui_test/screen.h"
#include "ui_test/waiting.h"

namespace ui_test {

namespace {

constexpr int kTries = 3;
constexpr int kTryMs = 4000;

}  // namespace

// Fails, leaving x and y untouched, when no strip of frame shows above the contents. Frame top 100
// and contents top 124 give y 112.
bool TitleBarPoint(unsigned long xWindow, int& x, int& y) {
  const ScreenRect frame = FrameRectOf(xWindow);
  const ScreenRect inside = ScreenRectOf(xWindow);
  if (frame.Empty() || inside.Empty() || inside.y <= frame.y) return false;
  x = frame.x + frame.width / 3;
  y = frame.y + (inside.y - frame.y) / 2;
  return true;
}

bool TitleBarPoint(wxWindow* window, int& x, int& y) {
  return TitleBarPoint(XWindowOf(window), x, y);
}

// Double-clicks before looking at the state, so the window should not yet be in the wanted one.
bool MaximizeByTitleBar(RealInput& input, unsigned long xWindow, bool maximized) {
  for (int attempt = 0; attempt < kTries; ++attempt) {
    int x = 0, y = 0;
    if (!TitleBarPoint(xWindow, x, y)) return false;
    input.DoubleClick(x, y);
    Settle(input);
    if (WaitFor([&] { return IsMaximized(xWindow) == maximized; }, kTryMs)) return true;
  }
  return false;
}

bool DragUntil(RealInput& input, const std::function<bool(DragMove& move)>& grab,
               const std::function<bool()>& done) {
  for (int attempt = 0; attempt < kTries; ++attempt) {
    DragMove move;
    if (!grab(move)) return false;
    input.Drag(move.x, move.y, move.x + move.dx, move.y + move.dy);
    Settle(input);
    if (WaitFor(done, kTryMs)) return true;
  }
  return false;
}

bool DragFrameTo(RealInput& input, unsigned long xWindow, int x, int y) {
  return DragUntil(
      input,
      [&](DragMove& move) {
        // Measured anew, so a retry drags only what is left: wanted 200, landed at 190, dx is 10.
        const ScreenRect now = FrameRectOf(xWindow);
        move.dx = x - now.x;
        move.dy = y - now.y;
        return TitleBarPoint(xWindow, move.x, move.y);
      },
      [&] {
        const ScreenRect now = FrameRectOf(xWindow);
        return now.x == x && now.y == y;
      });
}

void PressAndMoveInSteps(RealInput& input, int x, int y, int toX, int toY) {
  input.MoveTo(x, y);
  Settle(input);
  // Never released here: the caller ends the drag.
  input.Button(1, true);
  Settle(input);
  constexpr int kSteps = 10;
  for (int step = 1; step <= kSteps; ++step) {
    // Multiplying before dividing makes the last step land exactly on the target.
    input.MoveTo(x + (toX - x) * step / kSteps, y + (toY - y) * step / kSteps);
    Settle(input);
  }
}

}  // namespace ui_test
