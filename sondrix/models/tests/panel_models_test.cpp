// The docked panels' models and the plot's arithmetic without a display: where points land in
// the plot, which point the data tip names, the meters' levels, fall and clip mark, the history
// rows over a real undo manager, the results' stable sort, and the legend of the spectrum
// dialog's plot.
#include "sondrix/ClipResultsTable.h"
#include "sondrix/CommandIds.h"
#include "sondrix/FrequencyDlgTable.h"
#include "sondrix/FrequencyViewList.h"
#include "sondrix/HistoryList.h"
#include "sondrix/MeterModel.h"
#include "sondrix/PlotGeometry.h"
#include "sondrix/engine/FrequencyAnalysis.h"
#include "sondrix/engine/UndoManager.h"
#include "sondrix/engine/Wave.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace sondrix {

using namespace engine;
namespace {

// --- plot ---------------------------------------------------------------------------------------

TEST(PlotGeometry, AutomaticColoursDifferForPenAndFill) {
  PlotSeries series;
  EXPECT_EQ(SeriesPenColor(series, 0), 0x800000u);                    // dark blue
  EXPECT_EQ(SeriesFillColor(series, 0), 0xFF9999u);                   // light blue
  EXPECT_EQ(SeriesPenColor(series, 24), SeriesFillColor(series, 0));  // the palette wraps
  series.penColor = 0x123456;
  EXPECT_EQ(SeriesPenColor(series, 0), 0x123456u);
}

TEST(PlotGeometry, RangeLimitsFillThePlotFromFirstToLastRowAndColumn) {
  PlotMapping m;
  m.plot = CRect(10, 20, 110, 70);  // 100 x 50
  m.xMin = 0;
  m.xMax = 10;
  m.yMin = -100;
  m.yMax = 0;
  const struct {
    double x, y;
    int px, py;
  } cases[] = {
      {0, -100, 10, 69},  // the minimum on the last row, the first column
      {10, 0, 109, 20},   // the maximum on the first row, the last column
      {5, -50, 60, 44},   // 49.5 and 24.5 round half away from zero
  };
  for (const auto& c : cases) {
    EXPECT_EQ(m.X(c.x), c.px) << c.x;
    EXPECT_EQ(m.Y(c.y), c.py) << c.y;
  }
}

TEST(PlotGeometry, LogarithmicAxisDrawsZeroAndBelowAtOne) {
  PlotMapping m;
  m.plot = CRect(0, 0, 101, 11);
  m.xLog = true;
  m.xMin = 0;  // log10 of 1
  m.xMax = 2;  // log10 of 100
  m.yMax = 1;
  EXPECT_EQ(m.X(10), 50);
  EXPECT_EQ(m.X(0), m.X(1));
  EXPECT_EQ(m.X(-5), 0);
  m.xMax = 0;  // an empty span draws nothing
  EXPECT_FALSE(m.IsDrawable());
}

TEST(PlotGeometry, ExtentCoversEverySeriesOnItsAxisScale) {
  std::vector<PlotSeries> series(2);
  series[0].points = {{1, 5}, {100, -3}};
  series[1].points = {{10, 7}};
  PlotExtent e;
  ASSERT_TRUE(FindPlotExtent(series, true, false, e));
  EXPECT_DOUBLE_EQ(e.xMin, 0);
  EXPECT_DOUBLE_EQ(e.xMax, 2);
  EXPECT_DOUBLE_EQ(e.yMin, -3);
  EXPECT_DOUBLE_EQ(e.yMax, 7);
  EXPECT_FALSE(FindPlotExtent({PlotSeries()}, false, false, e));
}

TEST(PlotGeometry, RulerPlacementPutsTheLimitsOnTheEdgeRowsAndColumns) {
  // Vertical: the ruler shows value (pixel + origin) * zoom.
  const RulerPlacement v = VerticalRulerPlacement(-100, 0, 8, 109);  // rows 8 .. 108
  EXPECT_NEAR((8 + v.origin) * v.zoom, 0, 1e-9);
  EXPECT_NEAR((108 + v.origin) * v.zoom, -100, 1e-9);
  const RulerPlacement h = HorizontalRulerPlacement(20, 220, 30, 231);  // columns 30 .. 230
  EXPECT_NEAR((30 + h.origin) * h.zoom, 20, 1e-9);
  EXPECT_NEAR((230 + h.origin) * h.zoom, 220, 1e-9);
  EXPECT_EQ(VerticalRulerPlacement(5, 5, 0, 100).zoom, 0);  // empty span: ruler unchanged
}

TEST(PlotGeometry, MarkerOutlines) {
  EXPECT_EQ(MarkerOutline(PlotSeries::MARKER_SQUARE, 8, 50, 50),
            (std::vector<CPoint>{{46, 46}, {54, 54}}));
  EXPECT_EQ(MarkerOutline(PlotSeries::MARKER_DIAMOND, 8, 50, 50),
            (std::vector<CPoint>{{50, 46}, {54, 50}, {50, 54}, {46, 50}}));
  EXPECT_EQ(MarkerOutline(PlotSeries::MARKER_TRIANGLE, 5, 10, 10),
            (std::vector<CPoint>{{10, 8}, {13, 13}, {8, 13}}));
}

TEST(PlotGeometry, DistanceToTheExtendedLine) {
  EXPECT_NEAR(DistanceToLine(5, 3, 0, 0, 10, 0), 3, 1e-12);
  EXPECT_NEAR(DistanceToLine(20, -4, 0, 0, 10, 0), 4, 1e-12);  // beyond the end
  EXPECT_NEAR(DistanceToLine(0, 2, 0, 0, 2, 2), std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(DistanceToLine(3, 4, 0, 0, 0, 0), 5, 1e-12);  // a = b: to the point
}

class PlotHitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m.plot = CRect(0, 0, 101, 101);
    m.xMax = 100;
    m.yMax = 100;
    series.resize(2);
    series[0].name = "Left";
    series[0].points = {{0, 0}, {100, 100}};
    series[1].points = {{50, 90}};
  }
  PlotMapping m;
  std::vector<PlotSeries> series;
  int s = -1, p = -1;
};

TEST_F(PlotHitTest, PointsAndSegmentsWithinTheTolerance) {
  ASSERT_TRUE(FindPlotItem(series, m, 2, 98, 4, s, p));  // on the first point
  EXPECT_EQ(s, 0);
  EXPECT_EQ(p, 0);
  ASSERT_TRUE(FindPlotItem(series, m, 50, 52, 4, s, p));  // on the segment: its second point
  EXPECT_EQ(p, 1);
  ASSERT_TRUE(FindPlotItem(series, m, 50, 10, 4, s, p));
  EXPECT_EQ(s, 1);
  EXPECT_FALSE(FindPlotItem(series, m, 90, 50, 4, s, p));
  series[1].style = 0;  // hidden series are not hit
  EXPECT_FALSE(FindPlotItem(series, m, 50, 10, 4, s, p));
}

TEST_F(PlotHitTest, DataTipNamesTheSeriesAboveTheValues) {
  EXPECT_EQ(PlotDataTipText(series, 0, 1, 2), "Left\n100.00, 100.00");
  EXPECT_EQ(PlotDataTipText(series, 1, 0, -1), "50, 90");
  EXPECT_EQ(PlotDataTipText(series, 1, 1, 2), "");
  EXPECT_EQ(PlotDataTipText(series, 2, 0, 2), "");
}

// --- meters -------------------------------------------------------------------------------------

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

TEST(MeterModel, FollowsASineAndItsPeakHoldFallsAfterHalfASecond) {
  const CWave wave = Sine(2, 0.5, 1000, 44100);
  CMeterModel meters;
  meters.Reset(2, -32768, 32767);
  meters.SetUpdatesPerSecond(20);
  for (int i = 0; i < 4; ++i) meters.UpdateFromPlayPosition(wave, 22050, 0, 44100, false, 0);
  // -6.02 dB of 48: 1 - 6.02 / 48.
  const double expected = 1 - 20 * std::log10(16384.0 / 32768) / -48;
  EXPECT_NEAR(meters.GetMaxLevel(), expected, 0.002);
  EXPECT_NEAR(meters.GetMeters()[1].peakHold, expected, 0.002);
  // Stopped: the bars fall at once, the peak line holds for 10 updates, then drops.
  for (int i = 0; i < 2; ++i) meters.UpdateFromPlayPosition(wave, 0x7FFFFFFF, 0, 44100, false, 0);
  EXPECT_EQ(meters.GetMaxLevel(), 0);
  EXPECT_NEAR(meters.GetMeters()[0].peakHold, expected, 0.002);
  for (int i = 0; i < 14; ++i) meters.UpdateFromPlayPosition(wave, 0x7FFFFFFF, 0, 44100, false, 0);
  EXPECT_EQ(meters.GetMeters()[0].peakHold, 0);
}

TEST(MeterModel, FullScaleSquareLatchesTheClipMarkUntilReset) {
  CWave wave(2, 8000, 16);
  wave.SetFrameCount(400);
  for (int32_t f = 0; f < 400; ++f) {
    wave.SetSample(0, f, (f / 50) % 2 ? -32768 : 32767);  // full-scale square
    wave.SetSample(1, f, (f % 2) ? 32767 : 0);            // never two in a row
  }
  CMeterModel meters;
  meters.Reset(2, -32768, 32767);
  meters.SetClipThreshold(3);
  meters.UpdateFromWave(wave);
  EXPECT_TRUE(meters.IsClipLatched(0));
  EXPECT_FALSE(meters.IsClipLatched(1));
  EXPECT_DOUBLE_EQ(meters.GetMeters()[0].level, 1);
  // The mark stays when the audio goes quiet, until it is clicked away.
  CWave quiet(2, 8000, 16);
  quiet.SetFrameCount(100);
  meters.UpdateFromWave(quiet);
  EXPECT_TRUE(meters.IsClipLatched(0));
  EXPECT_FALSE(meters.ResetClip(1));
  EXPECT_TRUE(meters.ResetAllClips());
  EXPECT_FALSE(meters.IsClipLatched(0));
}

TEST(MeterModel, PlayWindowBeforeThePosition) {
  const struct {
    int64_t position, rangeStart, rangeEnd;
    bool loop;
    int64_t start, count;
  } cases[] = {
      {5000, 0, 10000, false, 2795, 2205},  // the frames just played
      {1000, 0, 10000, false, 0, 1000},     // near the start: only what was played
      {1000, 500, 4000, true, 2295, 2205},  // looping: wraps back from the range end
      {1000, 500, 1500, true, 500, 2205},   // a range shorter than n: from its start
      {10001, 0, 10000, false, 0, 0},       // past the end (stopped): nothing
  };
  for (const auto& c : cases) {
    const CMeterModel::ScanSpan span =
        CMeterModel::PlayWindow(c.position, 2205, 10000, c.rangeStart, c.rangeEnd, c.loop);
    EXPECT_EQ(span.start, c.start) << c.position << " " << c.rangeStart;
    EXPECT_EQ(span.count, c.count) << c.position << " " << c.rangeStart;
  }
  EXPECT_EQ(CMeterModel::FramesPerUpdate(44100, 20, 0), 2205);
  EXPECT_EQ(CMeterModel::FramesPerUpdate(44100, 20, 1), 4410);
}

TEST(MeterModel, GeometryOfBarsAndScale) {
  EXPECT_EQ(MeterGeometry::BufferWidth(8), 199);
  const struct {
    int height, divisions;
  } scales[] = {{0, 1}, {14, 1}, {15, 1}, {30, 2}, {100, 4}, {719, 16}, {720, 48}};
  for (const auto& s : scales)
    EXPECT_EQ(MeterGeometry::ScaleDivisions(s.height), s.divisions) << s.height;
  // 96 pixels: zones of 72, 18 and 6; a level of 0.8 lights 77 pixels.
  const std::vector<MeterGeometry::Run> runs = MeterGeometry::BarRuns(96, 0.8);
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0].to, 72);
  EXPECT_EQ(runs[0].colour, MeterGeometry::kLit[0]);
  EXPECT_EQ(runs[1].from, 72);
  EXPECT_EQ(runs[1].to, 77);
  EXPECT_EQ(runs[2].colour, MeterGeometry::kUnlit[1]);
  EXPECT_EQ(runs[3].from, 90);
  EXPECT_EQ(runs[3].colour, MeterGeometry::kUnlit[2]);
  EXPECT_EQ(MeterGeometry::PeakLine(96, 0.95).colour, MeterGeometry::kLit[2]);
  EXPECT_EQ(MeterGeometry::PeakLine(96, 0).from, -1);
  EXPECT_TRUE(MeterGeometry::BarRuns(0, 1).empty());
}

// Eight channels (199 pixels) in a 75-pixel bar scroll over 124 pixels; a wide bar does not
// scroll at all.
TEST(MeterModel, ManyChannelsScrollSideways) {
  using A = MeterGeometry::ScrollAction;
  const struct {
    int offset;
    A action;
    int thumb, channels, width, expected;
  } cases[] = {
      {0, A::LINE_RIGHT, 0, 8, 75, 24},     // one bar on
      {24, A::LINE_LEFT, 0, 8, 75, 0},      // and back
      {0, A::LINE_LEFT, 0, 8, 75, 0},       // not before the first bar
      {0, A::PAGE_RIGHT, 0, 8, 75, 75},     // a client's width
      {100, A::PAGE_RIGHT, 0, 8, 75, 124},  // not past the last bar
      {0, A::LAST, 0, 8, 75, 124},          // the last bar at the right edge
      {124, A::FIRST, 0, 8, 75, 0},
      {0, A::THUMB, 60, 8, 75, 60},  // the thumb dragged
      {0, A::THUMB, 500, 8, 75, 124},
      {0, A::LAST, 0, 2, 75, 0},         // two bars fit: nothing scrolls
      {0, A::PAGE_RIGHT, 0, 8, 250, 0},  // the bar made wide enough
  };
  for (const auto& c : cases)
    EXPECT_EQ(MeterGeometry::Scrolled(c.offset, c.action, c.thumb, c.channels, c.width), c.expected)
        << c.offset << " " << static_cast<int>(c.action) << " " << c.width;
  // Widening the bar pulls a scrolled drawing back so that no empty space shows on the right.
  EXPECT_EQ(MeterGeometry::ClampScroll(124, 8, 150), 49);
}

// --- history ------------------------------------------------------------------------------------

// A document whose situation is one number; each edit adds to it.
class Counter : public CUndoable {
 public:
  void SaveUndoState(CUndoState& state) override { state.m_val[0] = value; }
  void RestoreUndoState(const CUndoState& state) override { value = state.m_val[0]; }
  std::string GetUndoTitle(const CUndoState& state) override {
    return GetUndoCodeTitle(state.m_code);
  }
  int value = 0;
};

class HistoryOfEdits : public ::testing::Test {
 protected:
  void Edit(UNDO_CODE code, int add) {
    undo.NotifyEdit(0, code);
    doc.value += add;
  }
  Counter doc;
  CUndoManager undo{&doc};
  CUndoHistorySource source{undo};
  CHistoryListModel list;
};

TEST_F(HistoryOfEdits, WithoutEditsOneStartRowIsCurrent) {
  EXPECT_EQ(list.GetRowCount(), 0);  // no document
  list.SetSource(&source);
  EXPECT_EQ(list.GetRowCount(), 1);
  EXPECT_EQ(list.GetRowText(0), "Start");
  EXPECT_EQ(list.GetCurrentRow(), 0);
}

TEST_F(HistoryOfEdits, ThreeEditsAndTwoUndosShowFourRowsWithTheSecondMarked) {
  list.SetSource(&source);
  Edit(UCODE_AMPLIFY, 1);
  Edit(UCODE_FADE, 10);
  Edit(UCODE_REVERSE, 100);
  undo.Undo();
  undo.Undo();
  ASSERT_EQ(list.GetRowCount(), 4);
  EXPECT_EQ(list.GetRowText(1), GetUndoCodeTitle(UCODE_AMPLIFY));
  EXPECT_EQ(list.GetRowText(3), GetUndoCodeTitle(UCODE_REVERSE));
  EXPECT_EQ(list.GetCurrentRow(), 1);
  EXPECT_EQ(doc.value, 1);
  // The last row redoes two steps.
  const CHistoryListModel::JumpPlan plan = list.PlanJump(3);
  EXPECT_EQ(plan.steps, 2);
  EXPECT_EQ(plan.caption, "Redoing...");
  std::vector<int> progress;
  EXPECT_EQ(list.Jump(3,
                      [&](int done) {
                        progress.push_back(done);
                        return true;
                      }),
            2);
  EXPECT_EQ(doc.value, 111);
  EXPECT_EQ(list.GetCurrentRow(), 3);
  EXPECT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), 2);
  EXPECT_EQ(list.PlanJump(3).steps, 0);  // the present row: nothing happens
  EXPECT_EQ(list.PlanJump(0).caption, "Undoing...");
}

TEST_F(HistoryOfEdits, CancelLeavesTheStateReachedSoFar) {
  list.SetSource(&source);
  for (int i = 0; i < 5; ++i) Edit(UCODE_INVERT, 1);
  EXPECT_EQ(list.Jump(0, [](int done) { return done < 2; }), 2);
  EXPECT_EQ(doc.value, 3);
  EXPECT_EQ(list.GetCurrentRow(), 3);
  // The manager still takes edits afterwards (no undo left half-way).
  Edit(UCODE_CUT, 1);
  EXPECT_EQ(list.GetRowCount(), 5);
}

// --- results ------------------------------------------------------------------------------------

TEST(ClipResultsTable, SortsStablyAndKeepsTheSelectedSpan) {
  CWaveProcess::CClipSpanArray spans;
  const CClipResultsTable::CLIP_SPAN found[] = {
      {300, 5, 1}, {100, 5, 0}, {200, 9, 0}, {100, 2, 1}, {400, 5, 0}};
  for (const auto& s : found) spans.Add(s);
  CClipResultsTable table;
  table.SetResults(spans);
  EXPECT_EQ(spans.GetSize(), 0);
  ASSERT_EQ(table.GetRowCount(), 5);
  EXPECT_EQ(table.GetRowSpan(0).Start, 300);  // no column chosen: the order found
  // Length ascending, equal lengths by start; the span on row 0 (300) stays selected.
  int row = table.SortRows(CClipResultsTable::COL_LENGTH, 1, 0);
  const int32_t byLength[] = {100, 100, 300, 400, 200};
  for (int r = 0; r < 5; ++r) EXPECT_EQ(table.GetRowSpan(r).Start, byLength[r]) << r;
  EXPECT_EQ(table.GetRowSpan(row).Start, 300);
  // A second click reverses the order and still keeps it.
  row = table.SortRows(CClipResultsTable::COL_LENGTH, -1, row);
  EXPECT_EQ(table.GetRowSpan(0).Start, 200);
  EXPECT_EQ(table.GetRowSpan(row).Start, 300);
  // Start ties are broken by channel.
  table.SortRows(CClipResultsTable::COL_START, 1, -1);
  EXPECT_EQ(table.GetRowSpan(0).Channel, 0);
  EXPECT_EQ(table.GetRowSpan(1).Channel, 1);
  EXPECT_EQ(table.GetCellText(1, CClipResultsTable::COL_LENGTH, {}), "2");
  EXPECT_EQ(table.GetCellText(0, CClipResultsTable::COL_START,
                              [](int32_t f) { return "@" + std::to_string(f); }),
            "@100");
}

TEST(ClipResultsTable, EqualSpansKeepTheirOrderAndNoSpansGiveNoRows) {
  // Spans equal for the comparison (same start and channel): a stable sort keeps them in the
  // order found, whatever the direction.
  CWaveProcess::CClipSpanArray spans;
  for (int32_t length : {7, 3, 5}) spans.Add({50, length, 0});
  CClipResultsTable table;
  table.SetResults(spans);
  for (int dir : {1, -1}) {
    table.SortRows(CClipResultsTable::COL_START, dir, -1);
    EXPECT_EQ(table.GetRowSpan(0).Length, 7);
    EXPECT_EQ(table.GetRowSpan(2).Length, 5);
  }
  CWaveProcess::CClipSpanArray none;
  table.SetResults(none);
  EXPECT_EQ(table.GetRowCount(), 0);
  EXPECT_EQ(table.SortRows(0, 1, 0), 0);
}

// The spectrum dialog's View list is the legend of its plot: each channel's swatch has the
// colour its line is drawn in.
TEST(FrequencyViewList, ChannelSwatchesMatchTheirLines) {
  const std::vector<std::string> names{"Front Left", "Front Right", "Rear Left"};
  CWaveProcess::CSpectrum spectrum;
  spectrum.SeparateChannels = true;
  spectrum.WindowSize = 8;
  spectrum.Levels.SetSize(static_cast<int>(4 * names.size()));
  for (int i = 0; i < spectrum.Levels.GetSize(); ++i) spectrum.Levels[i] = -50;
  FrequencyPlotRequest request;
  request.spectrum = &spectrum;
  request.sampleRate = 8000;
  request.channelNames = names;
  const std::vector<PlotSeries> lines = MakeFrequencySeries(request);
  ASSERT_EQ(lines.size(), names.size());

  const std::vector<FrequencyViewItem> items = FrequencyViewItems(names);
  ASSERT_EQ(items.size(), names.size() + 1);
  EXPECT_EQ(items[0].text, "ALL");
  EXPECT_FALSE(items[0].hasSwatch);
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(items[i + 1].text, names[i]);
    EXPECT_TRUE(items[i + 1].hasSwatch);
    EXPECT_EQ(items[i + 1].swatch, SeriesPenColor(lines[i], static_cast<int>(i))) << i;
  }
  EXPECT_NE(items[1].swatch, items[2].swatch);
}

}  // namespace
}  // namespace sondrix
