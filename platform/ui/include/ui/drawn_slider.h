// CDrawnSliderCtrl: a horizontal trackbar that paints itself, so that its channel and thumb
// rectangles are known to the program (the native slider hides them). It has the operations of
// CSliderCtrl and reports to its parent's OnHScroll with the trackbar's scroll codes. Bound to a
// dialog's slider item with DDX_Control, it takes that item's place.
#pragma once

#include "ui/wnd.h"

// Trackbar scroll codes (OnHScroll's nSBCode).
constexpr UINT TB_LINEUP = 0;
constexpr UINT TB_LINEDOWN = 1;
constexpr UINT TB_PAGEUP = 2;
constexpr UINT TB_PAGEDOWN = 3;
constexpr UINT TB_THUMBPOSITION = 4;
constexpr UINT TB_THUMBTRACK = 5;
constexpr UINT TB_TOP = 6;
constexpr UINT TB_BOTTOM = 7;
constexpr UINT TB_ENDTRACK = 8;

class CDrawnSliderCtrl : public CWnd {
 public:
  // Creates the control in code.
  BOOL Create(DWORD style, const CRect& rect, CWnd* parent, UINT id);

  void SetRange(int minVal, int maxVal, BOOL bRedraw = FALSE);
  void GetRange(int& minVal, int& maxVal) const;
  int GetRangeMin() const { return m_min; }
  int GetRangeMax() const { return m_max; }
  // The position is kept inside the range.
  void SetPos(int pos);
  int GetPos() const { return m_pos; }
  // 0: no ticks.
  void SetTicFreq(int freq);
  int GetTicFreq() const { return m_ticFreq; }
  int SetPageSize(int size);
  int GetPageSize() const { return m_pageSize; }
  int SetLineSize(int size);
  int GetLineSize() const { return m_lineSize; }
  // In client coordinates. The thumb travels inside the channel: at the range's minimum its left
  // edge meets the channel's left edge, at the maximum its right edge the channel's right edge.
  void GetChannelRect(CRect* rect) const;
  void GetThumbRect(CRect* rect) const;

  // Pure geometry for a client area of the given size.
  static CRect ChannelRect(CSize client);
  static CRect ThumbRect(CSize client, int pos, int minVal, int maxVal);
  static constexpr int kThumbWidth = 11;

  wxWindow* CreateReplacement(wxWindow* parent, int id, const std::string& text,
                              CRect rect) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnLButtonUp(UINT nFlags, CPoint point) override;
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  void OnCancelMode() override;
  void PreSubclassWindow() override;

  // Draws the control into a context (the paint handler's, or a memory one in tests).
  void DrawTo(CDC& dc, CSize client) const;

 protected:
  // The scroll report: first to the control itself, then to the parent's OnHScroll.
  void NotifyScroll(UINT code);
  // The control's own part of a scroll report (nothing by default).
  virtual void OnReflectedScroll(UINT /*code*/) {}
  // The wheel moved (delta in notches, positive away from the user); the default moves one
  // line per notch like the arrow keys.
  virtual void OnMouseWheel(int delta);
  bool IsDragging() const { return m_dragging; }

 private:
  CSize ClientSize() const;
  int m_min = 0;
  int m_max = 100;
  int m_pos = 0;
  int m_ticFreq = 0;
  int m_pageSize = 20;
  int m_lineSize = 1;
  bool m_dragging = false;
  int m_dragOffset = 0;
};
