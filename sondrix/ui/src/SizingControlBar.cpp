/*
 * Makes a bar into a dockable wxAUI pane of the frame. Create builds a panel, attaches it, fills
 * it through OnCreate and adds it as a hidden pane. IsVisible finds that pane by its name, so two
 * bars of one frame must not share a name.
 */
#include "sondrix/SizingControlBar.h"

#include <wx/aui/aui.h>
#include <wx/panel.h>

namespace sondrix {

BOOL CMySizingControlBar::Create(CFrameWnd* frame, const std::string& name, UINT barId, Side side,
                                 CSize horzSize, CSize vertSize) {
  // A bar that already has its window refuses a second Create.
  if (!frame || !frame->GetWx() || m_wx) return FALSE;
  m_frame = frame;
  m_name = name;
  m_barId = barId;
  const bool vertical = side == SIDE_LEFT || side == SIDE_RIGHT;
  const CSize docked = vertical ? vertSize : horzSize;
  // A size of zero or less falls back to a default, so (0, 120) becomes 200 by 120.
  const wxSize best(docked.cx > 0 ? docked.cx : 200, docked.cy > 0 ? docked.cy : 150);
  auto* panel = new wxPanel(frame->GetWx(), wxID_ANY, wxDefaultPosition, best,
                            wxTAB_TRAVERSAL | wxCLIP_CHILDREN);
  // If attaching fails, the panel is still this function's to destroy.
  if (!Attach(panel)) {
    panel->Destroy();
    return FALSE;
  }
  if (OnCreate() == -1) {
    DestroyWindow();
    return FALSE;
  }
  const int direction = side == SIDE_TOP      ? wxAUI_DOCK_TOP
                        : side == SIDE_RIGHT  ? wxAUI_DOCK_RIGHT
                        : side == SIDE_BOTTOM ? wxAUI_DOCK_BOTTOM
                                              : wxAUI_DOCK_LEFT;
  wxAuiPaneInfo pane;
  pane.Name(wxString::FromUTF8(name))
      .Caption(wxString::FromUTF8(name))
      .Direction(direction)
      .BestSize(best)
      .MinSize(wxSize(40, 40))
      .FloatingSize(wxSize(best.x + 20, best.y + 40))
      .CloseButton(true)
      .Hide();
  if (!frame->GetAuiManager().AddPane(panel, pane)) return FALSE;
  return TRUE;
}

bool CMySizingControlBar::IsVisible() const {
  return m_frame && m_frame->IsPaneShown(m_name);
}

void CMySizingControlBar::OnSize(UINT, int cx, int cy) {
  // An empty size never counts, and later ones do not reset the flag.
  if (cx > 0 && cy > 0) m_bSized = true;
}

}  // namespace sondrix
