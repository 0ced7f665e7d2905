// A push button whose face shows a colour swatch; a click lets the user pick another colour in
// the colour chooser, which shares the editor's 16 custom colours.
#pragma once

#include "ui/controls.h"

#include <functional>

namespace sondrix {

class CSwatchButton : public CButton {
 public:
  // The swatch's margin inside the button on every side.
  static constexpr int kMargin = 5;
  // Asks the user for a colour, starting from `colour`; `custom` (16 entries) may be changed in
  // place. True when a colour was chosen.
  using ColorChooser = std::function<bool(CWnd* owner, COLORREF& colour, COLORREF* custom)>;

  COLORREF GetColor() const { return m_color; }
  // Stores the colour and repaints the swatch.
  void SetColor(COLORREF color);
  // Opens the colour chooser on the button's colour; on OK the chosen colour is shown and the
  // answer is true, on Cancel the colour stays. The custom colours keep what the chooser left in
  // them either way.
  bool EditColor(COLORREF* customColors);
  bool IsPushed() const { return m_pushed; }

  // Where the swatch lies in the button's client rectangle: inside the margin, one pixel right
  // and down while the button is held down.
  static CRect SwatchRect(const CRect& client, bool pushed);
  // Replaces the system's colour chooser (tests and automation); an empty one restores it.
  static void SetColorChooser(ColorChooser chooser);

  wxWindow* CreateReplacement(wxWindow* parent, int id, const std::string& text,
                              CRect rect) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnLButtonUp(UINT nFlags, CPoint point) override;
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  void OnSetFocus(CWnd* pOldWnd) override;
  void OnKillFocus(CWnd* pNewWnd) override;
  void OnCancelMode() override;

 private:
  COLORREF m_color = 0;
  bool m_pushed = false;
  bool m_focused = false;
};

}  // namespace sondrix
