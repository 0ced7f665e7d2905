// A window's thread: handing typed work to it from any thread, and checking that a function
// promised to it runs there. Built on the message layer of messages.h.
#pragma once

#include <functional>
#include <source_location>

#include "platform/messages.h"

namespace platform {

// Queues `call` to run on the window's thread, in order with the messages posted to the window:
// the typed way for a worker to hand a result to a window (the call owns what it captures). It
// runs only while the window lives: when the window is destroyed first, or its thread ends, the
// call is dropped unrun and what it captured is freed (outside the queue's lock, so a destructor
// may post again). False, the call freed at once, when the window is not a live window of this
// process.
bool PostToWindowThread(HWND window, std::function<void()> call);

// A function promised to its window's thread (the user-interface thread, for the windows the
// dialer's models report to) calls this on entry. With the checks on (ThreadChecksOn) a call
// from another thread writes the caller's place to standard error and aborts; otherwise it
// returns at once. A window that is 0 or gone has no thread to check against.
void AssertWindowThread(HWND window, std::source_location where = std::source_location::current());
// The checks are on in a build without NDEBUG and where TARVIX_CHECK_THREADS is set (the CMake
// option, on by default except in Release and MinSizeRel builds).
bool ThreadChecksOn();

}  // namespace platform
