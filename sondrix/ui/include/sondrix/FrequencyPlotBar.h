// The real-time spectrum panel (CSpectrumBar): on every tick of the frame's playback timer it
// analyses the frames just before the play position and plots their level against frequency,
// one curve for the channels mixed or one per channel, with optional peak-hold curves. Its
// settings are the spectrum part of the options, changed from its context menu or the options
// sheet. The curves live in CFrequencyPlotModel.
#pragma once

#include "sondrix/FrequencyPlotModel.h"
#include "sondrix/PlotCtrl.h"
#include "sondrix/SizingControlBar.h"
#include "sondrix/engine/FrequencyAnalysis.h"

#include <functional>

namespace sondrix {

class CSpectrumBar : public CMySizingControlBar {
 public:
  static constexpr int kHorzHeight = 100;
  // Where the bar keeps its settings (the frame's live options) and how it opens the options
  // sheet on the spectrum page.
  struct Host {
    std::function<RTSA_OPTIONS&()> options;
    std::function<void()> openOptions;
  };

  CSpectrumBar();
  ~CSpectrumBar() override;

  BOOL Create(CFrameWnd* frame, UINT barId, Host host);
  // Copies the settings in and applies them.
  void SetOptions(const RTSA_OPTIONS& options);
  const RTSA_OPTIONS& GetOptions() const { return m_options; }
  // Rebuilds the curves for the wave (none: the plot is hidden).
  void Reset(const engine::CWave* wave);
  // Analyses the frames before `position` in [rangeStart, rangeEnd) (the whole wave, or the
  // loop selection).
  void Update(int64_t position, int64_t rangeStart, int64_t rangeEnd, bool loop);
  // Drops every curve to the floor.
  void Clear();
  // Runs a context-menu command.
  void OnMenuCommand(UINT id);

  CPlotCtrl& GetPlot() { return m_plot; }
  const CFrequencyPlotModel& GetModel() const { return m_model; }

  void OnSize(UINT type, int cx, int cy) override;

 protected:
  int OnCreate() override;

 private:
  void Apply();
  void ShowContextMenu(CPoint screen);
  void PushSeries();

  Host m_host;
  RTSA_OPTIONS m_options{};
  engine::CSpectrumAnal m_analyser;
  CPlotCtrl m_plot;
  CFrequencyPlotModel m_model;
  const engine::CWave* m_pWave = nullptr;
};

}  // namespace sondrix
