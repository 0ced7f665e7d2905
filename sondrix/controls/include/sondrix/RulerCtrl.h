// A ruler along one edge of another window: labelled ticks with numbers or times and unlabelled
// ticks between them, on a linear or logarithmic scale the owner sets (origin, zoom, unit,
// number format). The arithmetic lives in CRulerScale; this window draws it.
#pragma once

#include "sondrix/BarStyles.h"

#include "sondrix/RulerScale.h"
#include "ui/gdi.h"
#include "ui/wnd.h"

#include <string>
#include <vector>

namespace sondrix {

// Ruler styles: leave out labels that would not fit wholly; keep ticks inside the margins.
constexpr DWORD RS_CLIP_LABELS = 0x0001;
constexpr DWORD RS_MARGINS = 0x0002;

// How far the mouse must move with a button down before a press becomes a drag (pixels).
int GetDragDistance();

class CRulerCtrl : public CWnd {
 public:
  using TICK = CRulerScale::TICK;
  enum { UNIT_DECIMAL, UNIT_BINARY, UNIT_TIME, UNIT_LOG };
  enum { NF_FIXED, NF_EXPONENT, NF_GENERAL };

  CRulerCtrl() = default;

  BOOL Create(DWORD style, const CRect& rect, CWnd* parent, UINT id);
  DWORD GetStyle() const { return m_style; }
  bool IsHorizontal() const { return (m_style & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0; }

  void SetUnit(int unit);
  int GetUnit() const { return m_scale.unit; }
  // A zero zoom (or one that is not finite) is refused: false, the ruler unchanged.
  bool SetZoom(double zoom);
  double GetZoom() const { return m_scale.zoom; }
  void SetScrollPosition(double origin);
  double GetScrollPosition() const { return m_scale.origin; }
  void SetNumericFormat(int format, int precision);
  void SetMinSpacing(int label, int tick);
  void SetMargins(int start, int end);
  void SetRulerFont(const wxFont& font, bool redraw = true);
  const wxFont& GetRulerFont() const { return m_font; }
  // A ruler over nothing (a document without audio) shows neither ticks nor values.
  void ShowValues(bool show);
  const CRulerScale& GetScale() const { return m_scale; }

  // The room the labels need over the client area (or the rectangle); fills ticks when given.
  CSize CalcSize(std::vector<TICK>* ticks = nullptr);
  CSize CalcSize(const CRect& rect, std::vector<TICK>* ticks);
  // Height of "0" in the ruler's font plus the labelled-tick length; 0 without a height.
  int CalcThickness();
  std::string FormatLabel(double value) const { return m_scale.FormatLabel(value); }
  static std::string FormatTime(double seconds) { return CRulerScale::FormatTime(seconds); }

  virtual void OnDraw(CDC* dc);
  // Paints the ruler as it shows at a client size into any context (the paint handler's work;
  // tests look at what lands where).
  virtual void DrawTo(CDC& dc, CSize client);
  // A label the ruler shows: its text and the span [start, end) it takes along the axis.
  struct ShownLabel {
    std::string text;
    int start = 0;
    int end = 0;
  };
  // The labels the ruler shows at its client size, in order along the axis.
  std::vector<ShownLabel> GetShownLabels();
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnSize(UINT type, int cx, int cy) override;

 protected:
  CSize Draw(CDC* dc, const CRect& clip, const CRect& client, bool measureOnly,
             std::vector<TICK>* ticks);
  // The ticks and labels over the clip rectangle of a client rectangle, the labels measured in
  // the context's font (which the ruler's font replaces first).
  std::vector<CRulerScale::LabelledTick> Layout(CDC* dc, const CRect& clip, const CRect& client,
                                                bool withMinor) const;

  DWORD m_style = 0;
  CRulerScale m_scale;
  int m_tickLength[2] = {2, 2};
  int m_margin[2] = {0, 0};
  wxFont m_font;
  bool m_showValues = true;
};

}  // namespace sondrix
