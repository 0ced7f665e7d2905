// The spectrum bar's curves without a window: one curve of levels per channel (or one for the
// channels mixed) with optional peak-hold curves that hold, then fall, which frames before the
// play position the analyser reads, and how its output becomes the curves' points.
#pragma once

#include "sondrix/OptionsInfo.h"
#include "sondrix/PlotGeometry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sondrix {

class CFrequencyPlotModel {
 public:
  // Stores a radio item's value in the options; false for other commands.
  static bool ApplyMenuCommand(RTSA_OPTIONS& options, UINT id);
  // Whether the radio item shows the stored value.
  static bool IsMenuItemChecked(const RTSA_OPTIONS& options, UINT id);

  static constexpr double kFloorDecibels = -100;
  static constexpr int kTickMs = 50;  // the playback timer's period

  // Builds the curves for a wave of `sampleRate` whose channels are named `channelNames`
  // (their count is the channel count); a rate of 0 (no format) builds none.
  void Reset(const RTSA_OPTIONS& options, uint32_t sampleRate,
             const std::vector<std::string>& channelNames);

  int GetCurveCount() const { return m_curves; }
  int GetBins() const { return m_bins; }
  int GetFramesNeeded() const { return m_framesNeeded; }
  // Windows the analyser averages: the averaging depth + 1.
  int GetWindowCount() const { return m_windowCount; }
  const std::vector<PlotSeries>& GetSeries() const { return m_series; }

  // Where the analysis of the frames before `position` starts in [rangeStart, rangeEnd);
  // `clear` when there is nothing to analyse yet (the curves drop to the floor).
  struct Start {
    bool clear = false;
    int64_t frame = 0;
  };
  Start AnalysisStart(int64_t position, int64_t rangeStart, int64_t rangeEnd, bool loop) const;

  // Takes the analyser's output (bins of window size / 2 per curve) as the curves' levels, and
  // updates the peak curves.
  void SetLevels(const double* output, int outputSize);
  // Every point of every curve drops to the floor.
  void Clear();
  // The frequency of the highest point of curve `curve` (for reading a tone back).
  double PeakFrequency(int curve) const;

 private:
  std::vector<PlotSeries> m_series;
  std::vector<uint8_t> m_holdCounters;
  int m_curves = 0;
  int m_bins = 0;
  int m_framesNeeded = 0;
  int m_windowCount = 1;
  bool m_peaks = false;
  int m_holdTicks = 0;
  double m_decayPerTick = 0;
};

}  // namespace sondrix
