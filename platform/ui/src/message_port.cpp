// Connects the platform's per-thread message queue to wx's event loop on the UI thread.
#include "ui/message_port.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/toplevel.h>

namespace ui::port {

HWND RegisterWindow(WindowProcedure procedure) {
  // The handle argument is dropped, so a procedure that needs its window must keep the one
  // returned here.
  return platform::CreateMessageWindow(
      [procedure = std::move(procedure)](HWND, UINT message, WPARAM wParam, LPARAM lParam) {
        return procedure(message, wParam, lParam);
      });
}

void UnregisterWindow(HWND hwnd) {
  platform::DestroyMessageWindow(hwnd);
}

LRESULT Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return platform::SendMessage(hwnd, message, wParam, lParam);
}

bool Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return platform::PostMessage(hwnd, message, wParam, lParam);
}

bool SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs) {
  return platform::SetTimer(hwnd, id, elapseMs) != 0;
}

bool KillTimer(HWND hwnd, UINT_PTR id) {
  return platform::KillTimer(hwnd, id);
}

namespace {

// The last modal dialog in wx's list wins; null when none is modal.
wxDialog* InnermostModalDialog() {
  wxDialog* found = nullptr;
  for (wxWindow* w : wxTopLevelWindows) {
    if (auto* dialog = dynamic_cast<wxDialog*>(w); dialog && dialog->IsModal()) found = dialog;
  }
  return found;
}

void Pump();

void SchedulePump() {
  // Only queues the pump, so messages are handled from the event loop and not inside the wake
  // hook. Without an app the request is dropped.
  if (wxTheApp) wxTheApp->CallAfter([] { Pump(); });
}

void Pump() {
  if (!platform::PumpPendingMessages()) return;
  // WM_QUIT: unwind the modal loops first, then end the main loop.
  if (wxDialog* modal = InnermostModalDialog()) {
    modal->EndModal(IDCANCEL);
    // One call ends one dialog, and the quit message stays untaken meanwhile: with two nested
    // dialogs, two pumps close them and a third takes the exit code.
    SchedulePump();
    return;
  }
  int exitCode = 0;
  if (platform::TakeQuitMessage(exitCode) && wxTheApp) {
    // Only ScheduleExit carries the exit code.
    if (wxEventLoopBase* main = wxTheApp->GetMainLoop())
      main->ScheduleExit(exitCode);
    else
      wxTheApp->ExitMainLoop();
  }
}

}  // namespace

void InstallOnUiThread() {
  platform::SetWakeHook([] { SchedulePump(); });
  // Messages posted before the hook was set woke nothing, so one pump is queued for them.
  SchedulePump();
}

void UninstallFromUiThread() {
  platform::SetWakeHook({});
}

}  // namespace ui::port
