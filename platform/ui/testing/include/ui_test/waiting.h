// Waiting for input to take effect. The windows of this program react only while its event loop
// runs, so both calls run it (nested inside whatever loop is running, a modal one included).
#pragma once

#include <functional>
#include <memory>

class wxTimer;

namespace ui_test {

class RealInput;

// How long a test waits for a program it started to show its first window. A safety net only:
// a ThreadSanitizer build on a loaded machine has taken over 30 s.
inline constexpr int kProgramStartMs = 120000;

// Lets this program handle the input sent so far: waits until the X server has taken it, then
// runs the event loop until the toolkit has read every event the server has for it and the loop
// has been idle for a moment.
void Settle(RealInput& input);
// Runs the event loop (or, without one, sleeps) until done() answers true; false after maxMs.
// The bound is a safety net that turns a hang into a failure, not the thing a test measures.
bool WaitFor(const std::function<bool()>& done, int maxMs = 10000);

// Runs `act` from the event loop once `ready()` answers true (checked every 50 ms). A modal
// dialog or a popup menu that a click or a key opens runs a loop of its own, and the test's code
// waits below that loop until it ends: steps meant for the dialog or the menu are given here and
// run inside its loop. The watch ends when the object goes.
class WhenReady {
 public:
  WhenReady(std::function<bool()> ready, std::function<void()> act);
  ~WhenReady();
  WhenReady(const WhenReady&) = delete;
  WhenReady& operator=(const WhenReady&) = delete;
  // Whether `act` has run (it runs once).
  bool Done() const { return m_done; }

 private:
  std::function<bool()> m_ready;
  std::function<void()> m_act;
  std::unique_ptr<wxTimer> m_timer;
  bool m_done = false;
};

}  // namespace ui_test
