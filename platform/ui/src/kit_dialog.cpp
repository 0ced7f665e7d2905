#include "kit_dialog.h"

#include <wx/evtloop.h>

#include "ui/wnd.h"

namespace ui {

KitDialog::KitDialog(wxWindow* parent, const wxString& caption, long style)
    : wxDialog(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, style) {
  m_leaveLater.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { LeaveMainLoop(); });
}

int KitDialog::RunAsMainWindow(bool activate) {
  SetReturnCode(wxID_CANCEL);
  m_runningAsMain = true;
  if (activate) {
    Show();
  } else {
    // The window manager is asked not to focus it as it maps it; the person is asked to look.
    ShowWithoutActivating();
    if (CWnd* wnd = CWnd::FromWx(this)) wnd->AskForAttention();
  }
  // Showing may already have ended it (a handler of the first paint or activation).
  if (m_runningAsMain) {
    wxGUIEventLoop loop;
    m_mainLoop = &loop;
    loop.Run();
    m_leaveLater.Stop();
    m_mainLoop = nullptr;
  }
  m_runningAsMain = false;
  return GetReturnCode();
}

bool KitDialog::IsModal() const {
  return m_runningAsMain || wxDialog::IsModal();
}

void KitDialog::EndModal(int code) {
  if (!m_runningAsMain) {
    wxDialog::EndModal(code);
    return;
  }
  SetReturnCode(code);
  m_runningAsMain = false;
  LeaveMainLoop();
  Hide();
}

// A loop can be left only while it is the innermost one running (wx's IsRunning). Ended while a
// dialog's loop runs above it (a dialog the quit message has just ended, still unwinding, or a
// dialog still open), the main window's loop used to go on with the window hidden, and the
// program never ended: the request now waits until the loops above have ended.
void KitDialog::LeaveMainLoop() {
  if (!m_mainLoop) return;
  if (m_mainLoop->IsRunning()) {
    m_mainLoop->ScheduleExit(GetReturnCode());
    return;
  }
  m_leaveLater.StartOnce(20);
}

}  // namespace ui
