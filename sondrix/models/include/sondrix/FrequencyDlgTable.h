// What the spectrum dialog plots, without a display: from the averaged levels the engine
// computed, one line per channel (or one for the channels mixed) of level in dB against
// frequency, the DC bin left out; with separate channels a chosen channel alone may be shown.
// Also the table its text export writes.
#pragma once

#include "sondrix/FrequencyTableExport.h"
#include "sondrix/PlotGeometry.h"
#include "sondrix/engine/WaveProcess.h"

#include <string>
#include <vector>

namespace sondrix {

struct FrequencyPlotRequest {
  const engine::CWaveProcess::CSpectrum* spectrum = nullptr;
  double sampleRate = 0;
  std::vector<std::string> channelNames;
  // 0 all lines, v > 0 only channel v - 1's (separate channels only).
  int viewSelection = 0;
};

// The window sizes the dialog offers, smallest first.
const std::vector<int>& FrequencyWindowSizes();
// Series count: the channels when they are separate, else 1.
int FrequencySeriesCount(const FrequencyPlotRequest& request);
std::vector<PlotSeries> MakeFrequencySeries(const FrequencyPlotRequest& request);
// The export's table of the same levels.
SpectrumTable MakeFrequencyTable(const FrequencyPlotRequest& request);

}  // namespace sondrix
