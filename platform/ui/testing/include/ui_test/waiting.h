// Waiting for input to take effect. The windows of this program react only while its event loop
// runs, so both calls run it (nested inside whatever loop is running, a modal one included).
#pragma once

#include <functional>

namespace ui_test {

class RealInput;

// Lets this program handle the input sent so far: waits until the X server has taken it, then
// runs the event loop until the toolkit has read every event the server has for it and the loop
// has been idle for a moment.
void Settle(RealInput& input);
// Runs the event loop (or, without one, sleeps) until done() answers true; false after maxMs.
// The bound is a safety net that turns a hang into a failure, not the thing a test measures.
bool WaitFor(const std::function<bool()>& done, int maxMs = 10000);

}  // namespace ui_test
