// CMyButtonST: the flat, owner-drawn picture button of the dialer's windows (toolbar buttons,
// dial-pad keys). Up to three pictures by state (In: mouse over, Out: mouse away, Pressed),
// an optional caption, a tooltip, and a greyed picture when disabled. Its choices live in
// ButtonSTModel.
#pragma once

#include "dialer/controls/button_st_model.h"
#include "ui/gdi.h"
#include "ui/menu.h"
#include "ui/wnd.h"

#include <string>

namespace dialer::controls {

// Button messages the control answers itself (with the kit's WM_GETDLGCODE).
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETSTYLE = 0x00F4;

class CMyButtonST : public CWnd {
 public:
  CMyButtonST();
  ~CMyButtonST() override;

  // Loads up to three bitmap resources (In, Out, Pressed) with their transparent colours; an
  // id of 0 ends the list. Answers 0 when done, 1 when a size could not be read, 2 when a mask
  // could not be built (all pictures released then).
  DWORD SetBitmaps(UINT nBitmapIn, COLORREF crTransColorIn, UINT nBitmapOut = 0,
                   COLORREF crTransColorOut = 0, UINT nBitmapPressed = 0,
                   COLORREF crTransColorPressed = 0);
  void SetTooltipText(const std::string& text, BOOL bActivate = TRUE);
  // Presses the button as a click does: the parent gets BN_CLICKED.
  void Click();

  bool IsHovered() const { return m_hovered; }
  bool IsDefault() const { return m_isDefault; }
  // Paints the button as it looks now into any drawing context (its paint handler uses it).
  void DrawTo(CDC& dc);
  // The slot the button would draw now (In when nothing else fits).
  dialer::controls::ButtonSlot CurrentSlot() const;

  wxWindow* CreateReplacement(wxWindow* parent, int id, const std::string& text,
                              CRect rect) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDIS);
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnMouseLeave() override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnLButtonDblClk(UINT nFlags, CPoint point) override;
  void OnLButtonUp(UINT nFlags, CPoint point) override;
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  void OnEnable(BOOL bEnable) override;
  void OnKillFocus(CWnd* pNewWnd) override;
  void OnCancelMode() override;
  void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) override;

  // Flags as the control keeps them.
  BOOL m_bShowDisabledBitmap = TRUE;
  BOOL m_bAlwaysTrack = TRUE;
  BOOL m_bIsFlat = TRUE;
  COLORREF m_crInFore;
  COLORREF m_crOutFore;
  COLORREF m_crInBack;
  COLORREF m_crOutBack;

 private:
  struct Slot {
    CBitmap picture;
    CBitmap mask;
    CBitmap cutOut;
    CSize size;
    COLORREF transparent = 0;
    bool Filled() const { return !picture.IsNull(); }
  };
  void FreeBitmaps();
  void ClearHover();
  bool PointerOverMe(CPoint point) const;

  Slot m_slots[3];
  bool m_hovered = false;
  bool m_isDefault = false;
  bool m_mouseDown = false;
  bool m_pressedUnderMouse = false;
};

}  // namespace dialer::controls
