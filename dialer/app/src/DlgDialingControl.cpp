/*
 * Runs a small topmost bar with a pause/resume button and a stop button. It does no dialing
 * itself: a click posts a message to requestWindow_, and paused_ decides whether the first button
 * asks for a pause or a resume. Stopping or closing hides the window without destroying it, so its
 * state lives on.
 */
#include "dialer/app/DlgDialingControl.h"

#include <wx/window.h>

#include "dialer/foundation/window_messages.h"
#include "ui/resources.h"
#include "ui/shell.h"

namespace dialer {

void RegisterDialingControlTemplate() {
  ui::GetResources().AddDialog(
      IDD_DIALING_CONTROL,
      DialogTemplate{
          "Dialing Control",
          186,
          33,
          WS_POPUP | WS_CAPTION | WS_SYSMENU,
          WS_EX_TOPMOST,
          {
              {DlgItemKind::Button, IDC_BAR_PAUSE, "Pause Dialing", 5, 6, 84, 21, WS_TABSTOP},
              {DlgItemKind::Button, IDC_BAR_STOP, "Stop Dialing", 96, 6, 84, 21, WS_TABSTOP},
          }});
}

CDlgDialingControl::CDlgDialingControl() : CDialog(IDD_DIALING_CONTROL, nullptr) {
  MapCommand(IDC_BAR_PAUSE, &CDlgDialingControl::OnPauseButton);
  MapCommand(IDC_BAR_STOP, &CDlgDialingControl::OnStopButton);
}

BOOL CDlgDialingControl::OnInitDialog() {
  CDialog::OnInitDialog();
  if (GetWx()) GetWx()->SetBackgroundColour(wxColour(153, 217, 235));
  CRect area = GetDesktopWorkArea(nullptr);
  CRect rect;
  GetWindowRect(&rect);
  // Puts the bar 20 pixels in from the right and top edges of the work area: with a right edge at
  // 1920 and a bar 300 wide, left becomes 1600. The zero sizes are ignored because of SWP_NOSIZE.
  SetWindowPos(nullptr, area.right - 20 - rect.Width(), area.top + 20, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetTopMost(this, true);
  return TRUE;
}

// Posts nothing, so closing the bar leaves dialing and paused_ as they were.
void CDlgDialingControl::OnClose() {
  ShowWindow(SW_HIDE);
}

void CDlgDialingControl::SetPaused(int paused) {
  paused_ = paused;
  // The flag is kept even without a window; the caption can change only on a live one.
  if (IsWindow()) SetDlgItemText(IDC_BAR_PAUSE, paused ? "Resume Dialing" : "Pause Dialing");
}

void CDlgDialingControl::OnPauseButton() {
  // The state and caption flip before the request is posted, so the button answers at once without
  // waiting for the receiver.
  if (paused_) {
    SetPaused(0);
    platform::PostMessage(requestWindow_, foundation::WM_BAR_RESUME_DIALING, 0, 0);
  } else {
    SetPaused(1);
    platform::PostMessage(requestWindow_, foundation::WM_BAR_PAUSE_DIALING, 0, 0);
  }
}

void CDlgDialingControl::OnStopButton() {
  platform::PostMessage(requestWindow_, foundation::WM_BAR_STOP_DIALING, 0, 0);
  ShowWindow(SW_HIDE);
}

}  // namespace dialer
