// The figures of the RMS statistics and spectrum dialogs computed by the engine on real waves:
// the rows and their order, the histogram's curves, the spectrum's lines and export table.
#include "sondrix/FrequencyDlgTable.h"
#include "sondrix/RmsStatsTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace sondrix {

using namespace engine;
namespace {

// A full-scale sine on the left, a quiet one (-20 dB) on the right.
CWaveProcess StereoSines(uint32_t rate, int32_t frames, double hz) {
  CWaveProcess wave;
  wave.SetFormat(2, rate, 16);
  wave.SetFrameCount(frames);
  for (int32_t f = 0; f < frames; ++f) {
    const double s = std::sin(2 * std::numbers::pi * hz * f / rate);
    wave.SetSample(0, f, static_cast<int32_t>(std::lround(32767 * s)));
    wave.SetSample(1, f, static_cast<int32_t>(std::lround(3277 * s)));
  }
  return wave;
}

TEST(RmsStatsTable, FullScaleSineReadsZeroOrMinusThreeDecibelsByTheReference) {
  CWaveProcess wave = StereoSines(44100, 44100, 441);
  const struct {
    int zeroWave;
    double left;
    const char* right;
  } cases[] = {{0, 0.0, "-20.00 dB"}, {1, -3.01, "-23.01 dB"}};
  for (const auto& c : cases) {
    CWaveProcess::CRMSStats stats;
    ASSERT_TRUE(wave.GetRMSStats({0, 44100}, stats, MakeRmsParms(50, false, c.zeroWave)));
    const std::vector<RmsStatsRow> rows = MakeRmsStatsRows(stats);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].cells[0], "Left");
    for (int col = 1; col <= 4; ++col)
      EXPECT_NEAR(rows[0].keys[static_cast<size_t>(col)], c.left, 0.005) << col;
    EXPECT_EQ(rows[1].cells[4], c.right);
    EXPECT_EQ(rows[1].cells[1], c.right);
    // A full-scale sine a hair under 0 dB reads zero, without a sign.
    if (c.zeroWave == 0) {
      for (int col = 1; col <= 4; ++col)
        EXPECT_EQ(rows[0].cells[static_cast<size_t>(col)], "0.00 dB") << col;
    }
    // Sorting by the total level: the quiet channel first ascending.
    EXPECT_EQ(CompareRmsStatsRows(rows[1], rows[0], 4, 1), -1);
    EXPECT_EQ(CompareRmsStatsRows(rows[1], rows[0], 4, -1), 1);
    EXPECT_EQ(CompareRmsStatsRows(rows[0], rows[0], 2, 1), 0);
  }
}

TEST(RmsStatsTable, SelectionShorterThanTheWindowShowsOnlyTheTotal) {
  CWaveProcess wave = StereoSines(44100, 1000, 441);
  CWaveProcess::CRMSStats stats;
  ASSERT_TRUE(wave.GetRMSStats({0, 1000}, stats, MakeRmsParms(50, false, 0)));
  const std::vector<RmsStatsRow> rows = MakeRmsStatsRows(stats);
  ASSERT_EQ(rows.size(), 2u);
  for (int col = 1; col <= 3; ++col) EXPECT_EQ(rows[0].cells[static_cast<size_t>(col)], "N/A");
  EXPECT_NE(rows[0].cells[4], "N/A");
  EXPECT_EQ(MakeRmsParms(20, true, 1).Flags, 3u);
  EXPECT_DOUBLE_EQ(MakeRmsParms(20, true, 1).WindowSeconds, 0.02);
}

TEST(RmsStatsTable, HistogramPutsTheChosenChannelOnTopInItsColour) {
  // Left at half scale (-6.02 dB), right at a tenth (-20 dB).
  CWaveProcess wave;
  wave.SetFormat(2, 44100, 16);
  wave.SetFrameCount(44100);
  for (int32_t f = 0; f < 44100; ++f) {
    const double s = std::sin(2 * std::numbers::pi * 441 * f / 44100);
    wave.SetSample(0, f, static_cast<int32_t>(std::lround(16384 * s)));
    wave.SetSample(1, f, static_cast<int32_t>(std::lround(3277 * s)));
  }
  CWaveProcess::CRMSStats stats;
  ASSERT_TRUE(wave.GetRMSStats({0, 44100}, stats, MakeRmsParms(50, false, 0)));
  const std::vector<PlotSeries> series = MakeRmsHistogram(stats, 1, 10);
  ASSERT_EQ(series.size(), 2u);
  EXPECT_EQ(series[0].name, "Right");
  EXPECT_EQ(series[1].name, "Left");
  EXPECT_EQ(series[0].penColor, RmsHistogramColor(1));
  EXPECT_EQ(series[0].fillColor, 0x8055FFu);
  EXPECT_EQ(series[0].style, 0x23);
  const auto peak = [](const PlotSeries& s) {
    DPoint top{0, -1};
    for (const DPoint& p : s.points)
      if (p.y > top.y) top = p;
    return top;
  };
  EXPECT_NEAR(peak(series[1]).x, -6.02, 0.15);
  EXPECT_NEAR(peak(series[0]).x, -20, 0.15);
  // The tallest bin of both channels is 100 %.
  EXPECT_NEAR(std::max(peak(series[0]).y, peak(series[1]).y), 100, 1e-9);
  // The curves start one dB below the first used bin and end at or below 0 dB.
  EXPECT_NEAR(series[0].points.front().x, (stats.m_firstBin - 10 - 1000) / 10.0, 1e-9);
  EXPECT_LE(series[1].points.back().x, 0);
}

TEST(FrequencyDlgTable, StereoLinesAtFortyEightKilohertzAndTheirExport) {
  CWaveProcess wave = StereoSines(48000, 48000, 3000);
  CWaveProcess::CSpectrum spectrum;
  spectrum.WindowFunction = CSpectrumAnal::WF_HANN;
  spectrum.WindowSize = 1024;
  spectrum.SeparateChannels = true;
  ASSERT_TRUE(wave.GetSpectrum({0, 48000}, spectrum));
  FrequencyPlotRequest request{&spectrum, 48000, {"Left", "Right"}, 0};
  std::vector<PlotSeries> series = MakeFrequencySeries(request);
  ASSERT_EQ(series.size(), 2u);
  EXPECT_EQ(series[1].name, "Right");
  ASSERT_EQ(series[0].points.size(), 511u);
  EXPECT_DOUBLE_EQ(series[0].points[0].x, 46.875);
  EXPECT_DOUBLE_EQ(series[0].points[63].x, 3000);  // the tone's bin is the loudest
  for (const DPoint& p : series[0].points) EXPECT_LE(p.y, series[0].points[63].y);
  EXPECT_NEAR(series[0].points[63].y - series[1].points[63].y, 20, 0.5);
  // Choosing the second channel leaves only its line.
  request.viewSelection = 2;
  series = MakeFrequencySeries(request);
  EXPECT_EQ(series[0].style, 0);
  EXPECT_NE(series[1].style, 0);
  // The export: a header with both channels, then 511 lines from 46.875 Hz.
  const std::string text = FormatSpectrumText(MakeFrequencyTable(request));
  EXPECT_EQ(text.substr(0, text.find("\r\n")), "Frequency (Hz)\tLeft\tRight");
  size_t lines = 0;
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
    ++lines;
  EXPECT_EQ(lines, 512u);
  EXPECT_EQ(text.substr(text.find("\r\n") + 2, 9), "46.875000");
}

TEST(FrequencyDlgTable, CombinedChannelsGiveOneUnnamedLine) {
  CWaveProcess wave = StereoSines(48000, 8000, 3000);
  CWaveProcess::CSpectrum spectrum;
  ASSERT_TRUE(wave.GetSpectrum({0, 8000}, spectrum));
  const FrequencyPlotRequest request{&spectrum, 48000, {"Left", "Right"}, 2};
  const std::vector<PlotSeries> series = MakeFrequencySeries(request);
  ASSERT_EQ(series.size(), 1u);
  EXPECT_EQ(series[0].name, "");
  EXPECT_NE(series[0].style, 0);  // the view list does not hide a combined line
  const std::string text = FormatSpectrumText(MakeFrequencyTable(request));
  EXPECT_EQ(text.substr(0, text.find("\r\n")), "Frequency (Hz)\tLevel (dB)");
  EXPECT_TRUE(MakeFrequencySeries({}).empty());
}

}  // namespace
}  // namespace sondrix
