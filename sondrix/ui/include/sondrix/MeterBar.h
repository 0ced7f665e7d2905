// The peak meters: CMeterView draws one vertical bar per channel over 48 dB in green, yellow and
// red zones with a peak-hold line, a dB scale, the channel's initials above the bar and a red
// clip mark once the channel stayed at full scale too long (a click on the initials clears it,
// Alt+click clears all). CMeterBar is the frame's panel holding one, fed from the play position
// by the frame's playback timer. The levels and their fall live in CMeterModel.
#pragma once

#include "sondrix/DoubleBufDC.h"
#include "sondrix/MeterModel.h"
#include "sondrix/SizingControlBar.h"
#include "ui/wnd.h"

namespace sondrix {

class CMeterView : public CWnd {
 public:
  CMeterView();

  BOOL Create(CWnd* parent, const CRect& rect, UINT id);

  // The wave measured; the meters are sized for it by ResetMeters.
  void SetWave(const engine::CWave* wave) { m_pWave = wave; }
  const engine::CWave* GetWave() const { return m_pWave; }
  void SetUpdatesPerSecond(int updates) { m_model.SetUpdatesPerSecond(updates); }
  void SetClipThreshold(int samples) { m_model.SetClipThreshold(samples); }

  // The frames before the play position in [rangeStart, rangeEnd) (the whole wave, or the loop
  // selection); a position past the wave's end lets the meters fall.
  void UpdateFromPlayPosition(int64_t position, int64_t rangeStart, int64_t rangeEnd, bool loop,
                              double pitchOctaves);
  // The whole wave (recording).
  void UpdateFromWave();
  void ResetMeters();
  double GetMaxLevel() const { return m_model.GetMaxLevel(); }
  void ResetClip(int channel);
  void ResetAllClips();
  const CMeterModel& GetModel() const { return m_model; }

  // Draws the meters into `dc` over a client area of `size`.
  void Draw(CDC& dc, CSize size);

  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnSize(UINT type, int cx, int cy) override;
  void OnLButtonDown(UINT flags, CPoint point) override;

  // Sideways scrolling when the bars are wider than the window (a scroll-bar action).
  void ScrollTo(MeterGeometry::ScrollAction action, int thumb = 0);
  int GetScrollX() const { return m_scrollX; }

 private:
  int CaptionHeight();
  int ChannelCount() const;
  void UpdateScrollBar();

  CMeterModel m_model;
  const engine::CWave* m_pWave = nullptr;
  CDoubleBufDC m_buffer;
  wxFont m_scaleFont;
  int m_captionHeight = 0;
  int m_scrollX = 0;  // pixels of the drawing left of the window
};

class CMeterBar : public CMySizingControlBar {
 public:
  static constexpr int kVertWidth = 75;

  BOOL Create(CFrameWnd* frame, UINT barId);
  CMeterView& GetView() { return m_view; }
  void OnSize(UINT type, int cx, int cy) override;

 protected:
  int OnCreate() override;

 private:
  CMeterView m_view;
};

}  // namespace sondrix
