// Small controls of the editor's windows: a link that opens a web address, and a flat button
// that shows an icon (two icons as a toggle).
#pragma once

#include "ui/controls.h"

#include <string>

namespace sondrix {

class CHyperlink : public CStatic {
 public:
  CHyperlink();

  // Opens a web address (http or https only) with the desktop's browser; false when the address
  // is refused or the browser cannot be started.
  static bool GotoUrl(const std::string& url);
  static bool IsWebAddress(const std::string& url);

  // The colour the text is drawn in for the current state.
  COLORREF TextColor() const;

  wxWindow* CreateReplacement(wxWindow* parent, int id, const std::string& text,
                              CRect rect) override;
  void PreSubclassWindow() override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnMouseLeave() override;
  void DrawTo(CDC& dc, CSize client) const;

  std::string m_link;  // the link target
  bool m_visited = false;
  bool m_hover = false;
  COLORREF m_linkColor = 0xFF0000;     // blue
  COLORREF m_visitedColor = 0x800080;  // purple
  COLORREF m_hoverColor = 0x0000FF;    // red
};

class CFlatIconButton : public CButton {
 public:
  // Item states of DrawItem.
  enum { ODS_SELECTED = 0x0001, ODS_DISABLED = 0x0004 };

  // Loads both icons from the resources.
  void SetIcons(UINT iconId, UINT checkedIconId);
  void SetToggle(bool toggle) { m_toggle = toggle; }
  bool IsToggle() const { return m_toggle; }
  int GetCheck() const { return m_checked ? BST_CHECKED : BST_UNCHECKED; }
  // Stores bit 0 of the value and repaints when it changed.
  void SetCheck(int check);
  bool IsHot() const { return m_hot; }

  // Where an icon of the given size is drawn in the button's rectangle.
  static CPoint IconOrigin(const CRect& rect, CSize icon, bool pushed);

  wxWindow* CreateReplacement(wxWindow* parent, int id, const std::string& text,
                              CRect rect) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnMouseLeave() override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnLButtonUp(UINT nFlags, CPoint point) override;
  void OnLButtonDblClk(UINT nFlags, CPoint point) override;
  void OnCancelMode() override;
  // Draws the button in the given state (ODS_ bits) into a context.
  void DrawItem(CDC& dc, const CRect& rect, UINT state) const;

 private:
  bool m_hot = false;
  bool m_checked = false;
  bool m_toggle = false;
  bool m_pushed = false;
  UINT m_icon = 0;
  UINT m_checkedIcon = 0;
};

}  // namespace sondrix
