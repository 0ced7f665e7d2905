// A box that takes a key combination typed into it as a hot key (modifier byte above the key,
// as NormalizeHotKey keeps it); Backspace clears it.
#pragma once

#include "ui/controls.h"

#include <cstdint>

namespace sondrix {

class CHotKeyCtrl : public CWnd {
 public:
  uint16_t GetHotKey() const { return m_key; }
  void SetHotKey(uint16_t key);

  // The virtual key of a window-system key code (letters, digits, Space, F1 to F24), or 0 for a
  // key that cannot be part of a hot key.
  static uint8_t VirtualKeyOf(int keyCode);

  wxWindow* CreateReplacement(wxWindow* parent, int id, const std::string& text,
                              CRect rect) override;
  void PreSubclassWindow() override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnSetFocus(CWnd* pOldWnd) override;
  void OnKillFocus(CWnd* pNewWnd) override;

 private:
  uint16_t m_key = 0;
  bool m_focused = false;
};

}  // namespace sondrix
