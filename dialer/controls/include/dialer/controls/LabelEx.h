// CLabelEx: the owner-painted static text of the dialer's windows (status lines, legends,
// link-like labels, labels with a small picture). Its state and choices live in LabelExModel.
#pragma once

#include "dialer/controls/label_ex_model.h"
#include "ui/gdi.h"
#include "ui/wnd.h"

#include <string>

namespace dialer::controls {

class CLabelEx : public CWnd {
 public:
  CLabelEx();
  ~CLabelEx() override;

  void SetTextColor(COLORREF colour);
  void SetBorder(BOOL on, COLORREF colour);
  void SetFillColor(COLORREF colour);
  void SetUnderlineOnHover(BOOL on);
  void SetHighlightOnHover(BOOL on);
  // A 16 x 16 picture from the bitmap resource, its mask colour shown through, left of the text.
  void SetIconBitmap(UINT bitmapId, COLORREF mask);
  // The normal left picture (and the copy drawn through a mask when the transparent flag is set).
  void SetLeftBitmap(UINT bitmapId);
  // The hovered and pressed left pictures (0: none).
  void SetLeftBitmaps(UINT normalId, UINT hoveredId, UINT pressedId);
  // The normal, hovered and pressed background pictures (0: none).
  void SetBackgroundBitmaps(UINT normalId, UINT hoveredId, UINT pressedId);
  void SetTransparent(BOOL redraw);
  // Repaints at once and invalidates the label's rectangle in the parent, so that the parent's
  // background shows under a transparent label.
  void Redraw();

  const dialer::controls::LabelExModel& Model() const { return m_model; }
  // Paints the label as it looks now into any drawing context (its paint handler uses it).
  void DrawTo(CDC& dc);

  // Set by the owner before the label is first drawn.
  int m_nTextHeight = 15;  // 15: the dialog's own font; any other height: Arial of that height
  BOOL m_bBold = FALSE;
  BOOL m_bCenter = FALSE;
  BOOL m_bWordWrap = FALSE;
  // Hover effects (colour change, hand cursor, tracking) only while set.
  BOOL m_bTracking = TRUE;

  wxWindow* CreateReplacement(wxWindow* parent, int id, const std::string& text,
                              CRect rect) override;
  void PreSubclassWindow() override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnMouseLeave() override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;

 private:
  void Draw(CDC& dc, const CRect& client);
  dialer::controls::LabelExModel m_model;
  bool m_transparent = false;
  CBitmap m_background[3];  // normal, hovered, pressed
  CBitmap m_left[3];
  CBitmap m_leftMask;
  CBitmap m_leftCutOut;
  CBitmap m_icon;
  COLORREF m_iconMaskColour = 0;
  CFont m_font;
};

}  // namespace dialer::controls
