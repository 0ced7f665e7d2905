// Window messages: numbered messages addressed to windows, posted or sent, with timers and a
// message loop per thread.
//
// The model
// - A window is a handler registered with CreateMessageWindow. It gets a non-zero 32-bit id
//   (HWND) and belongs to the thread that created it: every message and timer of the window is
//   dispatched on that thread, never on another.
// - Every thread that owns windows has one queue: posted messages (first in, first out), sent
//   messages waiting for their answer, and its windows' timers.
// - PostMessage queues and returns at once. SendMessage calls the handler directly on the owning
//   thread; from another thread it queues the message and blocks until the owner has handled it,
//   returning the handler's result. While it waits it handles the messages other threads send to
//   the waiting thread, so two threads that send to each other do not deadlock.
// - A timer is keyed by (window, id): SetTimer with a key that exists replaces that timer (its
//   period starts again); it fires WM_TIMER with the id in wParam, at most once per period, after
//   the posted messages.
// - A thread runs its queue in one of two ways:
//     * headless: RunMessageLoop (until PostQuitMessage), or PumpPendingMessages now and then;
//     * inside another event loop (the wxWidgets window kit on the UI thread): the kit installs
//       a wake-up hook for that thread with SetWakeHook. The hook is called, from any thread,
//       whenever something is queued for the thread or one of its timers falls due; it must only
//       schedule a call of PumpPendingMessages on the owning thread (e.g. wxTheApp->CallAfter)
//       and return.
// - A window id carries its process: the high bits are the process id, so a message posted to a
//   window of another process travels over that process's socket (see
//   AllowMessageFromOtherProcesses); only the numbers cross.
//
// All functions may be called from any thread unless their comment says otherwise.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/waitable.h"

namespace platform {

using HWND = uint32_t;
using UINT = uint32_t;
using UINT_PTR = uint64_t;
using WPARAM = uint64_t;
using LPARAM = int64_t;
using LRESULT = int64_t;

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

// A window's handler: (window, message, wParam, lParam) -> result.
using MessageHandler = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

// Registers a window owned by the calling thread. Returns its id, or 0 when the process has no
// free id (at most 1023 windows live at once per process).
HWND CreateMessageWindow(MessageHandler handler);
// Removes the window with its queued messages and timers; messages that arrive later are
// dropped. A handler running at this moment finishes. False when the id names no window.
bool DestroyMessageWindow(HWND window);
// True when the id names a live window of this process.
bool IsWindow(HWND window);

// Queues a message for the window. For a window of another process the message goes over that
// process's socket. False when the window (or its process) cannot be reached.
bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Calls the window's handler and returns its result (0 when the window does not exist, or its
// thread ended before handling the message). Windows of this process only.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Starts or replaces the timer (window, id) with the given period in milliseconds (at least
// 10 ms). Returns the id, or 0 when the window does not exist.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT periodMs);
// Stops the timer; false when there was none. A WM_TIMER of it not yet dispatched is not sent.
bool KillTimer(HWND window, UINT_PTR id);

// Asks the calling thread's message loop to end with this exit code.
void PostQuitMessage(int exitCode);
// Dispatches the calling thread's messages until WM_QUIT; returns its exit code.
int RunMessageLoop();
// Dispatches what is pending for the calling thread now: sent messages, the posted messages
// queued before the call, and the timers that are due. Returns true when a WM_QUIT is pending;
// the quit stays pending so that the thread's outer loop ends too.
bool PumpPendingMessages();
// Handles only the messages other threads sent to the calling thread and wait for (not the
// posted ones, not the timers). For a thread that waits on another in a way of its own: calling
// it in the wait keeps a thread that sends to this one meanwhile from waiting forever.
void HandleSentMessages();
// Takes a pending WM_QUIT of the calling thread; for an event loop that is not RunMessageLoop.
bool TakeQuitMessage(int& exitCode);

// Installs (or, with an empty function, removes) the calling thread's wake-up hook; see above.
// A call of the old hook already under way on another thread may still finish after removal.
void SetWakeHook(std::function<void()> hook);

// Waits at least `ms` milliseconds of wall time (a steady clock) while the calling thread's
// windows stay responsive: dispatches pending messages, sleeps 5 ms, and again. 0 returns at once
// without dispatching.
void PumpMessagesFor(unsigned ms);

// Up to `passes` passes: waits at most 3 ms for the object; when it is not signalled, dispatches
// the calling thread's pending messages, noting a WM_QUIT. Ends early when signalled or when a
// WM_QUIT was seen. True when it ended by signal or WM_QUIT; false after `passes` passes
// without either.
bool WaitPumpingMessages(Waitable& object, int passes);

// Lets other processes of the same user post this message number to this process's windows.
// The first call starts listening on the process's socket. Messages from other users are
// always dropped.
void AllowMessageFromOtherProcesses(UINT message);

}  // namespace platform
