// The kit's view of the platform's window messages: window ids, posting and sending, timers, and
// the numbers of the messages the kit itself generates or handles.
#pragma once

#include "platform/messages.h"
#include "ui/types.h"

#include <functional>

using platform::HWND;
using platform::LPARAM;
using platform::LRESULT;
using platform::WM_APP;
using platform::WM_CLOSE;
using platform::WM_NULL;
using platform::WM_QUIT;
using platform::WM_TIMER;
using platform::WM_USER;
using platform::WPARAM;

// Messages the kit itself sends to its windows.
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
// A dialog asks its focused control which keys it takes before the dialog's own keys (Escape,
// Enter) apply: wParam is the key (the toolkit's key code), the answer the DLGC_ bits below.
constexpr UINT WM_GETDLGCODE = 0x0087;
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
constexpr LRESULT DLGC_HASSETSEL = 0x0008;
constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;
constexpr LRESULT DLGC_STATIC = 0x0100;
constexpr LRESULT DLGC_BUTTON = 0x2000;

namespace ui::port {

using WindowProcedure = std::function<LRESULT(UINT, WPARAM, LPARAM)>;

// Gives a new window id whose messages and timers reach the procedure on the calling thread.
HWND RegisterWindow(WindowProcedure procedure);
// Drops the id: later messages and timers for it are discarded.
void UnregisterWindow(HWND hwnd);
LRESULT Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
bool Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
bool SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs);
bool KillTimer(HWND hwnd, UINT_PTR id);
// Makes the calling (UI) thread's messages and timers run inside wx's event loop; a WM_QUIT ends
// the innermost modal dialog (with IDCANCEL) and then the main loop.
void InstallOnUiThread();
// Removes the hook again (at the end of the program or of a test).
void UninstallFromUiThread();

}  // namespace ui::port
