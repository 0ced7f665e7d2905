// A child window that plots data series as lines, filled areas or markers inside a plot
// rectangle, with up to four rulers on its edges (left, top, right, bottom), grid lines at the
// rulers' ticks and a data tip with the values of the point under the mouse. Axes are linear or
// logarithmic (the ruler's unit says which) and may follow the data. It draws into an off-screen
// buffer that the paint copies to the screen. The arithmetic lives in PlotGeometry.
#pragma once

#include "sondrix/DataTipCtrl.h"
#include "sondrix/DoubleBufDC.h"
#include "sondrix/PlotGeometry.h"
#include "sondrix/RulerCtrl.h"
#include "ui/wnd.h"

#include <vector>

namespace sondrix {

class CPlotCtrl : public CWnd {
 public:
  using CSeries = PlotSeries;
  enum { AXIS_LEFT, AXIS_TOP, AXIS_RIGHT, AXIS_BOTTOM, AXES };
  // Window style bits.
  enum : DWORD {
    PS_CLIP_LABELS = 0x01,  // axis labels must fit
    PS_FRAME = 0x02,        // a frame around the plot rectangle
    PS_VGRID = 0x04,        // vertical grid lines at the labelled ticks
    PS_VGRID_MINOR = 0x08,  // and at the unlabelled ones
    PS_HGRID = 0x10,        // horizontal grid lines at the labelled ticks
    PS_HGRID_MINOR = 0x20,  // and at the unlabelled ones
    PS_DATA_TIPS = 0x40,
  };
  struct Range {
    double minimum = 0;
    double maximum = 1;
  };

  CPlotCtrl();
  ~CPlotCtrl() override;

  BOOL Create(DWORD style, const CRect& rect, CWnd* parent, UINT id);
  DWORD GetPlotStyle() const { return m_style; }
  void ModifyPlotStyle(DWORD remove, DWORD add) { m_style = (m_style & ~remove) | add; }

  void ShowRuler(int axis, bool show);
  void SetVisibleRulers(int mask);
  bool IsRulerVisible(int axis) const { return (m_visibleRulers & (1 << axis)) != 0; }
  // A logarithmic axis keeps log10 of its limits (0 for limits of 0 or below).
  void SetRange(int axis, double minimum, double maximum);
  const Range& GetRange(int axis) const { return m_range[axis]; }
  void InsertSeries(int index, const CSeries& series);
  void RemoveAllSeries() { m_series.clear(); }
  // Layout, render, repaint.
  void Update();
  // Redraws the buffer only; an owner that changed point values repaints the plot rectangle.
  void Render();
  void InvalidatePlot();
  void SetPlotFont(const wxFont& font, bool redraw = true);

  // What the last layout gave (for tests and owners).
  const CRect& GetPlotRect() const { return m_plotRect; }
  PlotMapping GetMapping() const;
  const std::vector<CRulerScale::TICK>& GetTicks(int direction) const { return m_ticks[direction]; }
  // The data tip's text for the point under a client position (empty when none).
  std::string DataTipTextAt(CPoint point);
  // The buffer's picture (tests look at its pixels).
  CDoubleBufDC& GetBuffer() { return m_buffer; }

  int OnCreate();
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnMouseMove(UINT flags, CPoint point) override;

  // The owners set these directly.
  class CPlotRuler : public CRulerCtrl {
   public:
    void DrawTo(CDC& dc, CSize client) override;
    CPlotCtrl* m_plot = nullptr;
  };
  CPlotRuler m_ruler[AXES];
  int m_autoRange = 15;
  COLORREF m_windowColor;
  COLORREF m_plotBkColor;
  COLORREF m_gridColor = 0xC0C0C0;
  COLORREF m_textColor;
  COLORREF m_frameColor;
  int m_gap[AXES] = {0, 0, 0, 0};
  std::vector<CSeries> m_series;
  int m_dataTipPrecision = 6;

 private:
  class CMyDataTipCtrl : public CDataTipCtrl {
   public:
    explicit CMyDataTipCtrl(CPlotCtrl* plot) : m_plot(plot) {}
    bool FindItem(int x, int y, ITEM& item) override;

   private:
    CPlotCtrl* m_plot;
  };

  void Layout();
  bool IsLog(int axis) const;
  void DrawSeries(CDC& dc, const CSeries& series, int index, const PlotMapping& mapping);

  DWORD m_style = 0;
  bool m_created = false;
  CDoubleBufDC m_buffer;
  int m_visibleRulers = 0;
  wxFont m_font;
  CSize m_client;
  CRect m_plotRect;
  Range m_range[AXES];
  std::vector<CRulerScale::TICK> m_ticks[2];
  CMyDataTipCtrl m_dataTip;
};

}  // namespace sondrix
