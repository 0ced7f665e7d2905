/*
 * Paints a push button that shows a colour and lets another be picked. Mouse and keyboard input
 * just send BN_CLICKED to the parent; the chooser opens through EditColor, which stores an
 * accepted colour with SetColor. The input handlers update the pushed and focus flags and
 * invalidate, and OnPaint draws from those flags.
 */
#include "sondrix/SwatchButton.h"

#include "ui/common_dialogs.h"
#include "ui/gdi.h"

#include <algorithm>
#include <array>

namespace sondrix {

namespace {

CSwatchButton::ColorChooser& Chooser() {
  // One chooser shared by all swatch buttons, created on first use; while it is empty, EditColor
  // uses the system dialog.
  static CSwatchButton::ColorChooser chooser;
  return chooser;
}

bool SystemChooser(CWnd* owner, COLORREF& colour, COLORREF* custom) {
  CColorDialog dialog(colour, CC_RGBINIT, owner);
  // The dialog edits this local array, so a non-null custom must point to sixteen entries.
  std::array<COLORREF, 16> customs{};
  if (custom) std::copy(custom, custom + 16, customs.begin());
  dialog.m_customColours = &customs;
  const bool chosen = dialog.DoModal() == IDOK;
  // The chooser's custom colours are kept even when the user cancels.
  if (custom) std::copy(customs.begin(), customs.end(), custom);
  if (chosen) colour = dialog.GetColor();
  return chosen;
}

constexpr UINT kSpace = ' ';
constexpr UINT kReturn = 13;

}  // namespace

void CSwatchButton::SetColorChooser(ColorChooser chooser) {
  Chooser() = std::move(chooser);
}

CRect CSwatchButton::SwatchRect(const CRect& client, bool pushed) {
  CRect swatch = client;
  swatch.DeflateRect(kMargin, kMargin);
  if (pushed) swatch.OffsetRect(1, 1);
  return swatch;
}

void CSwatchButton::SetColor(COLORREF color) {
  m_color = color;
  if (GetWx()) Invalidate();
}

bool CSwatchButton::EditColor(COLORREF* customColors) {
  // Choosers work on a copy, so cancelling leaves m_color as it was.
  COLORREF colour = m_color;
  const bool chosen =
      Chooser() ? Chooser()(this, colour, customColors) : SystemChooser(this, colour, customColors);
  if (chosen) SetColor(colour);
  return chosen;
}

wxWindow* CSwatchButton::CreateReplacement(wxWindow* parent, int id, const std::string& text,
                                           CRect rect) {
  return CreateCanvasWindow(parent, id, text, rect, true);
}

BOOL CSwatchButton::OnEraseBkgnd(CDC*) {
  // OnPaint fills the whole client area, so a separate erase would just add flicker.
  return TRUE;
}

void CSwatchButton::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(client, GetSysColor(COLOR_BTNFACE));
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
  const COLORREF dark = GetSysColor(COLOR_BTNSHADOW);
  if (m_pushed)
    dc.Draw3dRect(client, dark, light);
  else
    dc.Draw3dRect(client, light, dark);
  CRect swatch = SwatchRect(client, m_pushed);
  // A dark outline keeps a swatch of the face's own colour visible.
  dc.FillSolidRect(swatch, m_focused ? GetSysColor(COLOR_HIGHLIGHT) : dark);
  swatch.DeflateRect(1, 1);
  dc.FillSolidRect(swatch, IsWindowEnabled() ? m_color : GetSysColor(COLOR_BTNFACE));
}

void CSwatchButton::OnLButtonDown(UINT, CPoint) {
  m_pushed = true;
  // Capture brings the release here even when the pointer has left the button.
  SetCapture();
  Invalidate();
}

void CSwatchButton::OnLButtonUp(UINT, CPoint point) {
  if (!m_pushed) return;
  m_pushed = false;
  ReleaseCapture();
  Invalidate();
  CRect client;
  GetClientRect(&client);
  // Only a release over the button counts as a click.
  if (client.PtInRect(point)) NotifyParentCommand(BN_CLICKED);
}

void CSwatchButton::OnKeyDown(UINT nChar, UINT, UINT) {
  if (nChar == kSpace || nChar == kReturn) NotifyParentCommand(BN_CLICKED);
}

void CSwatchButton::OnSetFocus(CWnd*) {
  m_focused = true;
  Invalidate();
}

void CSwatchButton::OnKillFocus(CWnd*) {
  m_focused = false;
  Invalidate();
}

void CSwatchButton::OnCancelMode() {
  // With the flag cleared, a later release returns early from OnLButtonUp and sends no click.
  m_pushed = false;
  Invalidate();
}

}  // namespace sondrix
