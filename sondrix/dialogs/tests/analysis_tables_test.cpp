// The figures of the peak statistics dialog computed on a real wave, and the metadata dialog's
// stored column widths.
#include "sondrix/MetadataDlg.h"
#include "sondrix/PeakStatsTable.h"

#include <gtest/gtest.h>

namespace sondrix {

using namespace engine;
namespace {

using engine::CWaveProcess;

// 16-bit stereo: the left channel small and off centre, the right one at both full-scale limits.
class PeakStatsOnAWave : public ::testing::Test {
 protected:
  void SetUp() override {
    wave.SetFormat(2, 44100, 16);
    wave.SetFrameCount(5);
    const int32_t left[] = {100, -200, 300, -50, 300};
    const int32_t right[] = {0, 32767, -32768, 1, 0};
    for (int f = 0; f < 5; ++f) {
      wave.SetSample(0, f, left[f]);
      wave.SetSample(1, f, right[f]);
    }
    ASSERT_TRUE(wave.GetPeakStats({0, 4}, stats));  // the last frame lies outside the selection
    rows = MakePeakStatsRows(stats, CNumberFormat("C"));
    ASSERT_EQ(rows.size(), 2u);
  }
  CWaveProcess wave;
  CWaveProcess::CPeakStats stats;
  std::vector<PeakStatsRow> rows;
};

TEST_F(PeakStatsOnAWave, EachChannelsRowHoldsItsFigures) {
  // Left: min -200 = -200/32768, max 300 = 300/32767, bias (100-200+300-50)/4 = 37.5 samples,
  // peak 20 log10(300/32767) = -40.77 dB.
  const std::array<std::string, 8> left = {"Left", "-200",   "-0.61", "300",
                                           "0.92", "-40.77", "37.50", "0.11"};
  const std::array<std::string, 8> right = {"Right",  "-32768", "-100.00", "32767",
                                            "100.00", "0.00",   "0.00",    "0.00"};
  EXPECT_EQ(rows[0].cells, left);
  EXPECT_EQ(rows[1].cells, right);
}

// A peak a hair below full scale is -0.0003 dB and a bias of a quarter sample -0.0008 %: both
// read as zero, without the sign of the value they were rounded from.
TEST(PeakStatsTable, FiguresThatRoundToZeroHaveNoSign) {
  CWaveProcess wave;
  wave.SetFormat(1, 44100, 16);
  wave.SetFrameCount(4);
  const int32_t samples[] = {32767, -32767, 0, -1};
  for (int f = 0; f < 4; ++f) wave.SetSample(0, f, samples[f]);
  CWaveProcess::CPeakStats stats;
  ASSERT_TRUE(wave.GetPeakStats({0, 4}, stats));
  const std::vector<PeakStatsRow> rows = MakePeakStatsRows(stats, CNumberFormat("C"));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].cells[5], "0.00");   // peak level, dB
  EXPECT_EQ(rows[0].cells[6], "-0.25");  // bias in samples keeps its sign
  EXPECT_EQ(rows[0].cells[7], "0.00");   // bias, % of full scale
  EXPECT_EQ(FormatFixed(-0.004, 2), "0.00");
  EXPECT_EQ(FormatFixed(-0.005001, 2), "-0.01");
}

TEST_F(PeakStatsOnAWave, ColumnsSortByTheirFiguresNotTheirTexts) {
  // By peak level: left (-40.77 dB) before right (0 dB); reversed with the direction -1.
  EXPECT_EQ(ComparePeakStatsRows(rows[0], rows[1], 5, 1), -1);
  EXPECT_EQ(ComparePeakStatsRows(rows[0], rows[1], 5, -1), 1);
  // "-200" against "-32768" as text would order the other way round.
  EXPECT_EQ(ComparePeakStatsRows(rows[0], rows[1], 1, 1), 1);
  EXPECT_EQ(ComparePeakStatsRows(rows[0], rows[0], 7, 1), 0);
  EXPECT_EQ(ComparePeakStatsRows(rows[1], rows[0], 0, 1), 1) << "the channel column by index";
}

TEST_F(PeakStatsOnAWave, GoToFindsTheFirstFrameOfTheMinimumOrMaximumFromTheStart) {
  struct Case {
    int row, column;
    bool enabled;
    int32_t startFrame;
    int32_t frame;  // -1: none found
  };
  const Case cases[] = {
      {0, 0, false, 0, -1},  // the channel's name
      {0, 5, false, 0, -1},  // peak dB names no sample
      {0, 3, true, 0, 2},    // left maximum 300, first at frame 2
      {0, 4, true, 3, 4},    // from frame 3 the next 300 is at frame 4
      {0, 1, true, 0, 1},    // left minimum -200
      {1, 2, true, 0, 2},    // right minimum -32768
      {1, 1, true, 3, -1},   // not after frame 3
  };
  for (const Case& c : cases) {
    const PeakGoTo target = PeakStatsGoTo(stats, c.row, c.column);
    EXPECT_EQ(target.enabled, c.enabled) << c.row << "," << c.column;
    if (!target.enabled) continue;
    CWaveProcess::FIND_SAMPLE find = MakePeakFind(target, c.startFrame);
    const bool found = wave.FindSample(find);
    EXPECT_EQ(found && find.MatchFrame >= 0 ? find.MatchFrame : -1, c.frame)
        << c.row << "," << c.column;
  }
}

TEST(MetadataColumnWidths, OneWidthPerColumnOrNothing) {
  const std::vector<int> widths = {80, 311};
  const std::vector<BYTE> data = CMetadataDlg::ColumnWidthsToBinary(widths);
  EXPECT_EQ(data.size(), 8u);
  EXPECT_EQ(CMetadataDlg::ColumnWidthsFromBinary(data, 2), widths);
  EXPECT_EQ(CMetadataDlg::ColumnWidthsFromBinary(data, 3), widths) << "fewer widths are used";
  EXPECT_TRUE(CMetadataDlg::ColumnWidthsFromBinary(data, 1).empty()) << "more widths than columns";
  EXPECT_TRUE(CMetadataDlg::ColumnWidthsFromBinary({1, 2, 3}, 2).empty()) << "a broken value";
}

}  // namespace
}  // namespace sondrix
