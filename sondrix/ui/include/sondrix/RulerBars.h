// The bars around a wave view in its document window: the ruler bar along the top holding the
// time ruler, and the channel bar on the left holding one amplitude ruler per channel, each
// lined up with its channel's band. Both size themselves to their rulers and hand the keyboard
// focus back to the view when clicked.
#pragma once

#include "sondrix/ZoomRulers.h"

#include <memory>
#include <vector>

class wxWindow;

namespace sondrix {

class CSondrixView;

// Where a window's client area starts in the client area of a window that holds it, from the
// places the toolkit keeps for each window. The screen's idea of a window's place lags behind while
// it comes onto the screen, so a layout never reads it back from there.
CPoint OriginIn(const wxWindow* window, const wxWindow* holder);

class CRulerBar : public CWnd {
 public:
  CRulerBar() = default;
  ~CRulerBar() override;

  BOOL Create(CWnd* parent, DWORD style, UINT id);
  virtual BOOL CreateRuler();
  CRulerCtrl* GetRuler() const { return m_ruler.get(); }
  // (32767, thickness) when horizontal, else (thickness, 32767).
  CSize CalcFixedLayout(bool horizontal) const;
  void OnSize(UINT type, int cx, int cy) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnLButtonDown(UINT flags, CPoint point) override;

 protected:
  DWORD m_barStyle = 0;
  std::unique_ptr<CRulerCtrl> m_ruler;
  int m_thickness = 16;
};

class CTimeRulerBar : public CRulerBar {
 public:
  BOOL CreateRuler() override;
  CTimeRulerCtrl* GetTimeRuler() const { return static_cast<CTimeRulerCtrl*>(m_ruler.get()); }
};

class CChannelBar : public CWnd {
 public:
  CChannelBar();
  ~CChannelBar() override;

  BOOL Create(CWnd* parent, DWORD style, UINT id);
  void SetView(CSondrixView* view) { m_view = view; }
  CSondrixView* GetView() const { return m_view; }
  int GetBarWidth() const { return m_width; }

  void SetChannelCount(int count);
  int GetChannelCount() const { return static_cast<int>(m_rulers.size()); }
  CChannelRulerCtrl* GetRuler(int channel) const {
    return m_rulers[static_cast<size_t>(channel)].get();
  }
  // Places the channel's ruler beside its band: `y` and `height` in the view's client area.
  void SetRulerPosition(int channel, int y, int height);
  void SetRulerZoom(int channel, double origin, double zoom);
  int FindRuler(const CChannelRulerCtrl* ruler) const;
  // The band a ruler stands beside, as the view last gave it.
  struct RulerPlace {
    int y = 0;
    int height = 0;
  };
  RulerPlace GetRulerPlace(int channel) const { return m_places[static_cast<size_t>(channel)]; }
  // Asks for one width computation, however many changes come before it runs.
  void RequestLayoutUpdate();
  bool IsUpdatePending() const { return m_updatePending; }
  // Takes the width the rulers need at once: a new document window gets it before its first
  // picture.
  void UpdateLayoutNow();

  void OnSize(UINT type, int cx, int cy) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnDestroy() override;
  void OnLButtonDown(UINT flags, CPoint point) override;

 private:
  LRESULT OnChannelBarUpdate(WPARAM, LPARAM);
  void UpdateViewOffset();
  void PlaceRuler(int channel);

  std::vector<std::unique_ptr<CChannelRulerCtrl>> m_rulers;
  std::vector<RulerPlace> m_places;
  CSondrixView* m_view = nullptr;
  int m_width = 0;
  int m_viewOffset = 0;
  int m_rulerLabelSpacing = 20;
  int m_rulerTickSpacing = 10;
  bool m_updatePending = false;
};

}  // namespace sondrix
