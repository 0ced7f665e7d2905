/*
 * Implements two owner-drawn controls: a text link that opens a web address and a flat button that
 * shows an icon. Both follow the same pattern: mouse handlers change a few state flags and call
 * Invalidate, and the paint code picks colours, edges and icons from those flags. The link reports
 * a failed launch itself, while the button leaves the action to its parent by sending it click
 * notifications.
 */
#include "sondrix/Hyperlink.h"

#include "sondrix/Resources.h"

#include "platform/dialogs.h"
#include "platform/processes.h"
#include "platform/text.h"
#include "ui/app.h"
#include "ui/gdi.h"
#include "ui/resources.h"

#include <wx/cursor.h>
#include <wx/dc.h>
#include <wx/window.h>

namespace sondrix {

// --- CHyperlink

CHyperlink::CHyperlink() = default;

bool CHyperlink::IsWebAddress(const std::string& url) {
  const std::string lower = platform::ToLowerUtf8(url);
  const bool scheme = lower.starts_with("http://") || lower.starts_with("https://");
  // Something must follow the scheme, and no control character may hide inside.
  const size_t rest = lower.find("//") + 2;
  if (!scheme || rest >= lower.size()) return false;
  // The bytes are read as unsigned, so UTF-8 bytes above 0x7F pass; as signed chars they would be
  // negative and be taken for control characters.
  for (unsigned char c : url)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

bool CHyperlink::GotoUrl(const std::string& url) {
  // Only web addresses: a link must never run a program or open a local file.
  return IsWebAddress(url) && platform::ShellOpen(url);
}

COLORREF CHyperlink::TextColor() const {
  // Hovering wins over the visited state, so a visited link still reacts to the pointer.
  return m_hover ? m_hoverColor : m_visited ? m_visitedColor : m_linkColor;
}

wxWindow* CHyperlink::CreateReplacement(wxWindow* parent, int id, const std::string& text,
                                        CRect rect) {
  return CreateCanvasWindow(parent, id, text, rect, false);
}

void CHyperlink::PreSubclassWindow() {
  if (!m_wx) return;
  // The control takes the size of its text, at the same place.
  CScreenDC dc;
  dc.SelectFont(GetFont());
  const CSize extent = dc.GetTextExtent(GetWindowText());
  m_wx->SetSize(extent.cx, extent.cy);
  m_wx->SetCursor(wxCursor(wxCURSOR_HAND));
}

BOOL CHyperlink::OnEraseBkgnd(CDC*) {
  return TRUE;
}

void CHyperlink::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  DrawTo(dc, client.Size());
}

void CHyperlink::DrawTo(CDC& dc, CSize client) const {
  // The parent's background shows through the text.
  COLORREF background = GetSysColor(COLOR_BTNFACE);
  // The button face colour stays in use when there is no parent or the parent has no window yet.
  if (CWnd* parent = GetParent(); parent && parent->GetWx())
    background = FromWxColour(parent->GetWx()->GetBackgroundColour());
  dc.FillSolidRect(CRect(0, 0, client.cx, client.cy), background);
  dc.SelectFont(GetFont());
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(TextColor());
  dc.TextOut(0, 0, GetWindowText());
}

void CHyperlink::OnLButtonDown(UINT, CPoint) {
  if (GotoUrl(m_link)) {
    // The link counts as visited only after the address was accepted and opened; a failure leaves
    // its colour alone.
    m_visited = true;
    Invalidate();
  } else {
    platform::ShowMessageBox(ui::BoxCaption(), LoadString(IDS_CANT_LAUNCH),
                             platform::MB_OK | platform::MB_ICONEXCLAMATION, GetSafeHwnd());
  }
}

void CHyperlink::OnMouseMove(UINT, CPoint) {
  // Moves come in a stream while the pointer is over the link, so just the first one repaints.
  if (m_hover) return;
  m_hover = true;
  Invalidate();
}

void CHyperlink::OnMouseLeave() {
  if (!m_hover) return;
  m_hover = false;
  Invalidate();
}

// --- CFlatIconButton

void CFlatIconButton::SetIcons(UINT iconId, UINT checkedIconId) {
  m_icon = iconId;
  m_checkedIcon = checkedIconId;
  Invalidate();
}

void CFlatIconButton::SetCheck(int check) {
  // Only the lowest bit counts: 1 and 3 check the button, 0 and 2 uncheck it.
  const bool checked = (check & 1) != 0;
  if (checked == m_checked) return;
  m_checked = checked;
  Invalidate();
}

// Centres the icon and shifts it one pixel right and down when pushed. A 16 pixel icon in a 24
// pixel wide button at left 0 starts at x = 4, or at 5 when pushed.
CPoint CFlatIconButton::IconOrigin(const CRect& rect, CSize icon, bool pushed) {
  CPoint origin(rect.left + (rect.Width() - icon.cx) / 2, rect.top + (rect.Height() - icon.cy) / 2);
  if (pushed) {
    ++origin.x;
    ++origin.y;
  }
  return origin;
}

wxWindow* CFlatIconButton::CreateReplacement(wxWindow* parent, int id, const std::string& text,
                                             CRect rect) {
  return CreateCanvasWindow(parent, id, text, rect, true);
}

BOOL CFlatIconButton::OnEraseBkgnd(CDC*) {
  return TRUE;
}

void CFlatIconButton::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  UINT state = 0;
  // The button looks pressed only while the pointer is over it, so dragging off shows that a
  // release there will not click.
  if (m_pushed && m_hot) state |= ODS_SELECTED;
  if (!IsWindowEnabled()) state |= ODS_DISABLED;
  DrawItem(dc, client, state);
}

void CFlatIconButton::DrawItem(CDC& dc, const CRect& rect, UINT state) const {
  const bool selected = (state & ODS_SELECTED) != 0;
  if (m_checked) {
    // A dithered background of window and face colours marks the checked state.
    const COLORREF light = GetSysColor(COLOR_WINDOW);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    for (int y = rect.top; y < rect.bottom; ++y)
      for (int x = rect.left; x < rect.right; ++x)
        dc.FillSolidRect(CRect(x, y, x + 1, y + 1), ((x + y) & 1) ? face : light);
  } else {
    dc.FillSolidRect(rect, GetSysColor(COLOR_BTNFACE));
  }
  // Shadow on the top left edge makes the button look sunken, and highlight there makes it look
  // raised. A button that is neither pressed, checked nor hot gets no edge.
  if (selected || m_checked)
    dc.Draw3dRect(rect, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
  else if (m_hot)
    dc.Draw3dRect(rect, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));

  const wxIcon icon = ui::GetResources().Icon(m_checked ? m_checkedIcon : m_icon);
  if (!icon.IsOk()) return;
  wxBitmap bitmap(icon);
  if (state & ODS_DISABLED) bitmap = bitmap.ConvertToDisabled();
  const CPoint at =
      IconOrigin(rect, CSize(bitmap.GetWidth(), bitmap.GetHeight()), selected || m_checked);
  dc.DrawBitmap(CBitmap(bitmap), at.x, at.y, true);
}

void CFlatIconButton::OnMouseMove(UINT, CPoint point) {
  CRect client;
  GetClientRect(&client);
  const bool inside = client.PtInRect(point);
  if (inside != m_hot) {
    m_hot = inside;
    Invalidate();
  }
}

void CFlatIconButton::OnMouseLeave() {
  if (!m_hot) return;
  m_hot = false;
  Invalidate();
}

void CFlatIconButton::OnLButtonDown(UINT, CPoint) {
  m_pushed = true;
  m_hot = true;
  // Capture keeps the mouse events coming when the pointer leaves the button, so OnLButtonUp sees
  // the release wherever it happens.
  SetCapture();
  Invalidate();
}

void CFlatIconButton::OnLButtonUp(UINT, CPoint point) {
  // A release without a press that began here is ignored, as after OnCancelMode or a double click.
  if (!m_pushed) return;
  m_pushed = false;
  ReleaseCapture();
  CRect client;
  GetClientRect(&client);
  const bool inside = client.PtInRect(point);
  // The check state changes before the parent is notified, so its click handler reads the new
  // state.
  if (inside && m_toggle) SetCheck(!m_checked);
  Invalidate();
  // The click: only a release inside the button counts.
  if (inside) NotifyParentCommand(BN_CLICKED);
}

// The second press of a double click arrives here instead of in OnLButtonDown, so the toggle is
// done here too. m_pushed stays false, and the release that follows does nothing.
void CFlatIconButton::OnLButtonDblClk(UINT, CPoint point) {
  CRect client;
  GetClientRect(&client);
  if (m_toggle && client.PtInRect(point)) SetCheck(!m_checked);
  if (client.PtInRect(point)) NotifyParentCommand(BN_DOUBLECLICKED);
}

void CFlatIconButton::OnCancelMode() {
  // Dropping the press means that a later release does not count as a click.
  m_pushed = false;
  Invalidate();
}

}  // namespace sondrix
