#include "kit_dialog.h"

#include <wx/evtloop.h>

namespace ui {

KitDialog::KitDialog(wxWindow* parent, const wxString& caption, long style)
    : wxDialog(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, style) {}

int KitDialog::RunAsMainWindow() {
  SetReturnCode(wxID_CANCEL);
  m_runningAsMain = true;
  Show();
  // Showing may already have ended it (a handler of the first paint or activation).
  if (m_runningAsMain) {
    wxGUIEventLoop loop;
    m_mainLoop = &loop;
    loop.Run();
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
  if (m_mainLoop && m_mainLoop->IsRunning()) m_mainLoop->ScheduleExit(code);
  Hide();
}

}  // namespace ui
