/*
 * Turns a computed spectrum into plot series and into a plain table for export. Both read Levels
 * as one block per series, laid end to end, and both take the number of blocks from
 * FrequencySeriesCount, so a change of that layout must reach them together.
 */
#include "sondrix/FrequencyDlgTable.h"

namespace sondrix {

using namespace engine;

const std::vector<int>& FrequencyWindowSizes() {
  static const std::vector<int> sizes = {128, 256, 512, 1024, 2048, 4096, 8192, 16384};
  return sizes;
}

// One series per channel name when the channels were analysed apart, otherwise a single one; 0
// without a spectrum.
int FrequencySeriesCount(const FrequencyPlotRequest& request) {
  if (!request.spectrum) return 0;
  return request.spectrum->SeparateChannels ? static_cast<int>(request.channelNames.size()) : 1;
}

std::vector<PlotSeries> MakeFrequencySeries(const FrequencyPlotRequest& request) {
  std::vector<PlotSeries> series;
  const int count = FrequencySeriesCount(request);
  if (count <= 0) return series;
  const CWaveProcess::CSpectrum& spectrum = *request.spectrum;
  const int bins = spectrum.Levels.GetSize() / count;
  if (bins == 0 || spectrum.WindowSize <= 0) return series;
  // At 48000 Hz and a window of 128 the bins lie 375 Hz apart.
  const double binWidth = request.sampleRate / spectrum.WindowSize;
  for (int k = 0; k < count; ++k) {
    PlotSeries s;
    s.style = PlotSeries::PS_LINE | PlotSeries::PS_TO_BASE;
    if (count > 1 && static_cast<size_t>(k) < request.channelNames.size())
      s.name = request.channelNames[static_cast<size_t>(k)];
    // viewSelection 0 shows all channels and n shows channel n - 1. The others lose their line
    // style but stay in the list, so the series keep their index, on which the automatic pen
    // colour depends.
    if (spectrum.SeparateChannels && request.viewSelection > 0 && k != request.viewSelection - 1)
      s.style = 0;
    // Bin 0 is the constant part at 0 Hz and is left out. The level of bin b in series k sits at k
    // * bins + b: with 64 bins, bin 3 of the second series is Levels[67].
    for (int b = 1; b < bins; ++b)
      s.points.push_back({b * binWidth, spectrum.Levels[k * bins + b]});
    series.push_back(std::move(s));
  }
  return series;
}

SpectrumTable MakeFrequencyTable(const FrequencyPlotRequest& request) {
  SpectrumTable table;
  if (!request.spectrum) return table;
  table.SampleRate = request.sampleRate;
  table.WindowSize = request.spectrum->WindowSize;
  for (int i = 0; i < request.spectrum->Levels.GetSize(); ++i)
    table.Levels.push_back(request.spectrum->Levels[i]);
  const int count = FrequencySeriesCount(request);
  // A single series gets one empty name, so the table still counts one series.
  if (count > 1)
    table.SeriesNames = request.channelNames;
  else
    table.SeriesNames = {std::string()};
  return table;
}

}  // namespace sondrix
