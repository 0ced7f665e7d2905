// Rulers that zoom the wave view: pressing and dragging along a ruler shows two dotted marker
// lines across the view, and releasing zooms the view to the span between them; a click zooms
// one step in (left button) or out (right button). The time ruler above the view zooms time,
// a channel ruler beside a band zooms that channel's amplitude.
#pragma once

#include "sondrix/RulerCtrl.h"

#include <memory>

namespace sondrix {

class CSondrixView;
class CChannelBar;

// Adds a press-and-drag gesture to the ruler: idle, pressed, dragging.
class CDragRulerCtrl : public CRulerCtrl {
 public:
  enum { DRAG_NONE, DRAG_PRESSED, DRAG_DRAGGING };

  int GetDragState() const { return m_dragState; }
  virtual void EndDrag();
  virtual void OnBeginDrag(UINT flags, CPoint point);
  virtual void OnDrop(UINT flags, CPoint point);

  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnKillFocus(CWnd* newWnd) override;
  // Escape is always taken; it ends a drag in progress.
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnCancelMode() override;

 protected:
  int m_dragState = DRAG_NONE;
  CPoint m_press;
};

class CZoomRulerCtrl : public CDragRulerCtrl {
 public:
  // A dotted line across the target, one pixel thick.
  class CMarker : public CWnd {
   public:
    explicit CMarker(bool horizontal) : m_horizontal(horizontal) {}
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

   private:
    bool m_horizontal;
  };

  void SetTarget(CWnd* target) { m_target = target; }
  CWnd* GetTarget() const { return m_target; }
  // The marker rectangle of a ruler point, in the target's client coordinates.
  CRect MarkerRect(CPoint point);
  bool HasMarkers() const { return m_marker[0] != nullptr; }
  const CMarker* GetMarker(int i) const { return m_marker[i].get(); }

  void EndDrag() override;
  void OnBeginDrag(UINT flags, CPoint point) override;
  virtual void GetTargetRect(CRect* rect);
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;

 protected:
  CSondrixView* View() const;
  void ShowZoomCursor(bool zoomOut);

  CWnd* m_target = nullptr;
  std::unique_ptr<CMarker> m_marker[2];
};

class CTimeRulerCtrl : public CZoomRulerCtrl {
 public:
  void GetTargetRect(CRect* rect) override;
  void OnDrop(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnRButtonUp(UINT flags, CPoint point) override;
  void ZoomClick(CPoint point, bool in);
};

class CChannelRulerCtrl : public CZoomRulerCtrl {
 public:
  // Shows normalised amplitude for a band of this height at the channel's origin and zoom.
  void Update(int height);
  void SetChannelZoom(double origin, double zoom) {
    m_vertOrigin = origin;
    m_vertZoom = zoom;
  }
  double GetVertOrigin() const { return m_vertOrigin; }
  double GetVertZoom() const { return m_vertZoom; }
  void SetChannelBar(CChannelBar* bar) { m_bar = bar; }
  int GetChannelIndex() const;

  void GetTargetRect(CRect* rect) override;
  void OnDrop(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnRButtonUp(UINT flags, CPoint point) override;
  void ZoomClick(CPoint point, bool in);

 private:
  double m_vertOrigin = 0;
  double m_vertZoom = 1;
  CChannelBar* m_bar = nullptr;
};

}  // namespace sondrix
