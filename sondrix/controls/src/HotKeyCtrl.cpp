/*
 * Shows a box that records a key combination instead of text. A key press is turned into a virtual
 * key code, joined with its modifier flags, normalized and kept in m_key, and the box is then
 * repainted. Painting reads m_key and m_focused, so a change to either is followed by Invalidate.
 */
#include "sondrix/HotKeyCtrl.h"

#include "sondrix/OptionsSheetModel.h"

#include "ui/gdi.h"

#include <wx/event.h>
#include <wx/window.h>

namespace sondrix {

// Letters and digits keep their ASCII code, with lower case raised to upper. Function keys count
// up from 0x70, so F5 gives 0x70 + 4 = 0x74. The result 0 means the key cannot be used.
uint8_t CHotKeyCtrl::VirtualKeyOf(int keyCode) {
  if ((keyCode >= 'A' && keyCode <= 'Z') || (keyCode >= '0' && keyCode <= '9'))
    return static_cast<uint8_t>(keyCode);
  if (keyCode >= 'a' && keyCode <= 'z') return static_cast<uint8_t>(keyCode - 'a' + 'A');
  if (keyCode == WXK_SPACE) return 0x20;
  if (keyCode >= WXK_F1 && keyCode <= WXK_F24) return static_cast<uint8_t>(0x70 + keyCode - WXK_F1);
  return 0;
}

void CHotKeyCtrl::SetHotKey(uint16_t key) {
  m_key = key;
  // Before the window exists the value is just stored, and the first paint shows it.
  if (GetWx()) Invalidate();
}

wxWindow* CHotKeyCtrl::CreateReplacement(wxWindow* parent, int id, const std::string& text,
                                         CRect rect) {
  return CreateCanvasWindow(parent, id, text, rect, true);
}

void CHotKeyCtrl::PreSubclassWindow() {
  GetWx()->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
    const int code = e.GetKeyCode();
    if (code == WXK_TAB || code == WXK_ESCAPE || code == WXK_RETURN) {
      e.Skip();  // dialog navigation
      return;
    }
    if (code == WXK_BACK || code == WXK_DELETE) {
      SetHotKey(0);
      return;
    }
    const uint8_t key = VirtualKeyOf(code);
    if (key == 0) return;  // a modifier on its own, or a key no hot key uses
    unsigned mods = 0;
    if (e.ShiftDown()) mods |= HOTKEYF_SHIFT;
    if (e.ControlDown()) mods |= HOTKEYF_CONTROL;
    if (e.AltDown()) mods |= HOTKEYF_ALT;
    // The modifier flags go in the high byte and the key code in the low byte, before
    // NormalizeHotKey settles the final value.
    SetHotKey(NormalizeHotKey(static_cast<uint16_t>(mods << 8 | key)));
  });
}

BOOL CHotKeyCtrl::OnEraseBkgnd(CDC*) {
  // OnPaint fills the whole client area, so a separate erase would only add flicker.
  return TRUE;
}

void CHotKeyCtrl::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(client, GetSysColor(COLOR_WINDOW));
  dc.Draw3dRect(client, GetSysColor(m_focused ? COLOR_HIGHLIGHT : COLOR_BTNSHADOW),
                GetSysColor(m_focused ? COLOR_HIGHLIGHT : COLOR_BTNSHADOW));
  CRect text = client;
  text.DeflateRect(4, 0);
  dc.SelectFont(GetFont());
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(GetSysColor(IsWindowEnabled() ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  dc.DrawText(HotKeyText(m_key), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

void CHotKeyCtrl::OnLButtonDown(UINT, CPoint) {
  SetFocus();
}

void CHotKeyCtrl::OnSetFocus(CWnd*) {
  m_focused = true;
  Invalidate();
}

void CHotKeyCtrl::OnKillFocus(CWnd*) {
  m_focused = false;
  Invalidate();
}

}  // namespace sondrix
