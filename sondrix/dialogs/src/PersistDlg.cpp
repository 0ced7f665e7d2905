/*
 * Gives dialogs a remembered position and accelerator keys. The first show restores the stored
 * placement, and each show of a window that is not maximized then moves it back if its corner lies
 * outside the usable screen area; destruction saves the placement. Keys go either to the dialog's
 * own accelerator table or, for IDR_MAINFRAME, to the frame window.
 */
#include "sondrix/PersistDlg.h"

#include "sondrix/Persist.h"
#include "sondrix/Resources.h"
#include "sondrix/WindowMessages.h"

#include <wx/display.h>
#include <wx/settings.h>

#include <algorithm>

namespace sondrix {

// Tests the top left corner alone, so a window may hang over the right or bottom edge while a grip
// of the caption stays reachable. With a work area from 0 to 1000 and an icon width of 16, a 300
// wide window at 980 stays, since 980 is below 984; at 990 it moves to 700.
CRect KeepInsideWorkArea(const CRect& window, const CRect& work, int smallIconWidth,
                         int captionHeight) {
  const CRect test(work.left, work.top, work.right - smallIconWidth, work.bottom - captionHeight);
  if (window.left >= test.left && window.left < test.right && window.top >= test.top &&
      window.top < test.bottom)
    return window;
  const int w = window.Width();
  const int h = window.Height();
  int left = window.left;
  int top = window.top;
  if (std::max(left, work.left) >= work.right - w)
    left = work.right - w;
  else if (left <= work.left)
    left = work.left;
  if (std::max(top, work.top) >= work.bottom - h)
    top = work.bottom - h;
  else if (top <= work.top)
    top = work.top;
  return CRect(left, top, left + w, top + h);
}

CPersistDlg::CPersistDlg(UINT templateId, UINT accelId, const std::string& key, CWnd* parent)
    : CDialog(templateId, parent),
      m_key(key),
      m_accelId(accelId),
      m_accel(accelId == 0 || accelId == IDR_MAINFRAME ? nullptr : LoadAccelerators(accelId)) {}

bool CPersistDlg::PreTranslateKey(wxKeyEvent& event) {
  const DlgKey key = DlgKeyFromEvent(event);
  // With its own table the dialog keeps to it: an unmatched key is not offered to the frame.
  if (m_accel) {
    const WORD cmd = FindAccelerator(*m_accel, key.vk, key.modifiers);
    if (!cmd) return false;
    SendMessage(WM_COMMAND, MAKEWPARAM(cmd, 0));
    return true;
  }
  // Alt keys too: Alt and a letter opens the main frame's menu of that letter.
  if (m_accelId != IDR_MAINFRAME || (key.message != WM_KEYDOWN && key.message != WM_SYSKEYDOWN))
    return false;
  CWnd* frame = GetKeyFrame();
  return frame && frame->GetWx() &&
         frame->SendMessage(UWM_HANDLE_DLG_KEY, reinterpret_cast<WPARAM>(&key)) != 0;
}

void CPersistDlg::OnShowWindow(BOOL bShow, UINT nStatus) {
  CDialog::OnShowWindow(bShow, nStatus);
  if (!bShow || !m_wx) return;
  // Restores once, so later shows keep where the user put the window. The flag also stops
  // OnDestroy from saving a placement that was never shown.
  if (!m_bShown) {
    m_bShown = true;
    const bool sizable = (m_wx->GetWindowStyle() & wxRESIZE_BORDER) != 0;
    CPersist::LoadWnd("Settings", this, m_key, sizable ? 0 : CPersist::LW_KEEP_SIZE);
  }
  auto* top = dynamic_cast<wxTopLevelWindow*>(m_wx);
  if (top && top->IsMaximized()) return;
  const int display = wxDisplay::GetFromWindow(m_wx);
  const wxRect area =
      wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
  CRect window;
  GetWindowRect(&window);
  const CRect moved =
      KeepInsideWorkArea(window, CRect(area.x, area.y, area.x + area.width, area.y + area.height),
                         wxSystemSettings::GetMetric(wxSYS_SMALLICON_X, m_wx),
                         std::max(0, wxSystemSettings::GetMetric(wxSYS_CAPTION_Y, m_wx)));
  if (moved != window) MoveWindow(moved);
}

void CPersistDlg::OnDestroy() {
  if (m_bShown) CPersist::SaveWnd("Settings", this, m_key);
  CDialog::OnDestroy();
}

}  // namespace sondrix
