// The spectrum bar's model without a display: its curves and peak curves, the context menu's
// values and the analysis of a tone played through it.
#include "sondrix/CommandIds.h"
#include "sondrix/FrequencyPlotModel.h"
#include "sondrix/PlotGeometry.h"
#include "sondrix/engine/FrequencyAnalysis.h"
#include "sondrix/engine/Wave.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace sondrix {

using namespace engine;
namespace {

// Follows the path from audio to curves: Reset sets up the curves for a sample rate and channel
// names, AnalysisStart picks the frame to analyse from, the analyser computes levels there, and
// SetLevels feeds them to the curves and their peaks. Reset comes first in each test that uses a
// model, since the window count and the frames needed follow from its options. Sine supplies the
// tone, the same in each channel, with an amplitude of 1 meaning the 16-bit peak of 32767.
CWave Sine(uint32_t channels, double amplitude, double hz, int32_t frames, uint32_t rate = 44100) {
  CWave wave(channels, rate, 16);
  wave.SetFrameCount(frames);
  for (int32_t f = 0; f < frames; ++f)
    for (uint32_t c = 0; c < channels; ++c)
      wave.SetSample(c, f,
                     static_cast<int32_t>(std::lround(
                         amplitude * 32767 * std::sin(2 * std::numbers::pi * hz * f / rate))));
  return wave;
}

// --- spectrum bar
// ---------------------------------------------------------------------------------

RTSA_OPTIONS SpectrumOptions() {
  RTSA_OPTIONS o{};
  o.WindowFunction = CSpectrumAnal::WF_HANN;
  o.WindowSize = 1024;
  o.Averaging = 2;
  o.ShowPeaks = 1;
  // The last test counts on this value and the decay below: the peak holds for ten calls of
  // SetLevels and then falls by 1 dB a call.
  o.PeakHoldTime = 500;
  o.PeakDecay = 20;
  return o;
}

TEST(FrequencyPlotModel, CurvesPerChannelWithPeakCurvesInTheNextColours) {
  RTSA_OPTIONS o = SpectrumOptions();
  o.ChannelMode = 1;
  CFrequencyPlotModel model;
  model.Reset(o, 48000, {"Left", "Right"});
  ASSERT_EQ(model.GetCurveCount(), 2);
  const auto& series = model.GetSeries();
  // Two channel curves come first and their two peak curves after them, while GetCurveCount counts
  // the channel curves alone.
  ASSERT_EQ(series.size(), 4u);
  EXPECT_EQ(series[1].name, "Right");
  // A window of 1024 has 512 levels, and the one at 0 Hz gets no point. The first point is
  // therefore bin 1, at 48000 / 1024 = 46.875 Hz.
  EXPECT_EQ(series[0].points.size(), 511u);
  EXPECT_DOUBLE_EQ(series[0].points[0].x, 46.875);
  EXPECT_EQ(series[3].penColor, PlotPaletteColor(9));
  // The windows start at frames 0, 512 and 1024, and the last one ends at 2048.
  EXPECT_EQ(model.GetFramesNeeded(), 4 * 512);  // three windows overlapping by half
  o.ChannelMode = 0;
  model.Reset(o, 48000, {"Left", "Right"});
  EXPECT_EQ(model.GetCurveCount(), 1);
  EXPECT_EQ(model.GetSeries()[0].name, "");
  model.Reset(o, 0, {"Left"});  // no format
  EXPECT_EQ(model.GetCurveCount(), 0);
}

TEST(FrequencyPlotModel, ContextMenuItemsStoreAndCheckTheirValues) {
  // The member pointer lets one loop check commands that write to different option fields.
  const struct {
    UINT id;
    int RTSA_OPTIONS::*field;
    int value;
  } cases[] = {
      {ID_SPECTRUM_AVERAGING_NONE, &RTSA_OPTIONS::Averaging, 0},
      {ID_SPECTRUM_AVERAGING_ULTRALIGHT, &RTSA_OPTIONS::Averaging, 1},
      {ID_SPECTRUM_AVERAGING_SMOOTHEST, &RTSA_OPTIONS::Averaging, 16},
      {ID_SPECTRUM_STYLE_OUTLINED_AREA, &RTSA_OPTIONS::PlotStyle, 2},
      {ID_SPECTRUM_FREQ_LOG, &RTSA_OPTIONS::FreqAxis, 1},
      {ID_SPECTRUM_CHANNELS_SEPARATE, &RTSA_OPTIONS::ChannelMode, 1},
      {ID_SPECTRUM_PEAKS_LINES, &RTSA_OPTIONS::ShowPeaks, 1},
  };
  for (const auto& c : cases) {
    // Fresh options for each command, so a value stored by the one before cannot satisfy the
    // check.
    RTSA_OPTIONS o = SpectrumOptions();
    ASSERT_TRUE(CFrequencyPlotModel::ApplyMenuCommand(o, c.id)) << c.id;
    EXPECT_EQ(o.*c.field, c.value) << c.id;
    EXPECT_TRUE(CFrequencyPlotModel::IsMenuItemChecked(o, c.id)) << c.id;
  }
  RTSA_OPTIONS o = SpectrumOptions();  // averaging 2: Light
  EXPECT_TRUE(CFrequencyPlotModel::IsMenuItemChecked(o, ID_SPECTRUM_AVERAGING_LIGHT));
  EXPECT_FALSE(CFrequencyPlotModel::IsMenuItemChecked(o, ID_SPECTRUM_AVERAGING_ULTRALIGHT));
  EXPECT_FALSE(
      CFrequencyPlotModel::ApplyMenuCommand(o, ID_SPECTRUM_OPTIONS));  // Options... stores nothing
  EXPECT_FALSE(CFrequencyPlotModel::ApplyMenuCommand(o, ID_SPECTRUM_RESET));  // nor Reset
}

TEST(FrequencyPlotModel, AnalysisStartsBeforeThePlayPosition) {
  CFrequencyPlotModel model;
  model.Reset(SpectrumOptions(), 48000, {"Mono"});  // 2048 frames needed
  // The start is the position less 2048: 10000 gives 7952. For 1000 it is -1048, before the range,
  // so looping adds the range's 48000 and gets 46952. The loop from 500 to 1500 is shorter than
  // 2048 frames, so it cannot be wrapped into.
  const struct {
    int64_t position, rangeStart, rangeEnd;
    bool loop, clear;
    int64_t frame;
  } cases[] = {
      {10000, 0, 48000, false, false, 7952},
      {1000, 0, 48000, false, true, 0},      // near the start: the curves drop
      {1000, 0, 48000, true, false, 46952},  // looping wraps back
      {1000, 500, 1500, true, false, 500},   // a short loop: from its start, no wrap
      {0, 0, 0, false, true, 0},             // an empty range clears
  };
  for (const auto& c : cases) {
    const CFrequencyPlotModel::Start s =
        model.AnalysisStart(c.position, c.rangeStart, c.rangeEnd, c.loop);
    EXPECT_EQ(s.clear, c.clear) << c.position << " " << c.rangeEnd;
    if (!s.clear) {
      EXPECT_EQ(s.frame, c.frame) << c.position;
    }
  }
}

TEST(FrequencyPlotModel, FollowsATonePlayedThroughTheAnalyser) {
  const CWave wave = Sine(1, 0.5, 3000, 48000, 48000);
  CFrequencyPlotModel model;
  const RTSA_OPTIONS o = SpectrumOptions();
  model.Reset(o, 48000, {"Mono"});
  CSpectrumAnal analyser;
  analyser.SetParms(model.GetWindowCount(), o.WindowSize, o.WindowFunction, false);
  analyser.Create(wave);
  const CFrequencyPlotModel::Start start = model.AnalysisStart(24000, 0, 48000, false);
  ASSERT_FALSE(start.clear);
  ASSERT_TRUE(analyser.Compute(static_cast<int32_t>(start.frame)));
  model.SetLevels(analyser.GetOutput().GetData(), analyser.GetOutput().GetSize());
  // The tolerance is one bin, 46.875 Hz; 3000 Hz falls exactly on bin 64.
  EXPECT_NEAR(model.PeakFrequency(0), 3000, 48000.0 / 1024);
  const double top =
      std::max_element(model.GetSeries()[0].points.begin(), model.GetSeries()[0].points.end(),
                       [](const DPoint& a, const DPoint& b) { return a.y < b.y; })
          ->y;
  // Half amplitude is 20 * log10(0.5), about -6.02 dB.
  EXPECT_NEAR(top, -6, 2);  // half scale
  // The peak curve holds the tone after the audio stops, then falls by 1 dB a tick.
  EXPECT_NEAR(model.PeakFrequency(1), 3000, 48000.0 / 1024);
  std::vector<double> silence(512, -100);
  // Ten silent calls use up the hold time; the eleventh, below, is the first to lower the peak.
  for (int i = 0; i < 10; ++i) model.SetLevels(silence.data(), 512);
  // Index 63 because the points begin at bin 1, one behind the bin numbers.
  EXPECT_NEAR(model.GetSeries()[1].points[63].y, top, 0.5);  // 3000 Hz is bin 64
  model.SetLevels(silence.data(), 512);
  EXPECT_NEAR(model.GetSeries()[1].points[63].y, top - 1, 0.5);
}

}  // namespace
}  // namespace sondrix
