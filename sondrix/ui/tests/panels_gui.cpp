// The main frame's docked panels under the X display: opened from the View menu's commands they
// show the active document, the meters and the spectrum follow a known tone from the play
// position, the history lists the undo steps, the results sort; a screenshot of the frame with
// all four panels open is kept.
#include "sondrix/CommandIds.h"
#include "sondrix/MainFrame.h"
#include "sondrix/NumEdit.h"
#include "sondrix/SondrixApp.h"
#include "sondrix/SondrixDoc.h"
#include "sondrix/SondrixView.h"
#include "ui/app.h"
#include "ui/testing.h"
#include "drawn_outside.h"
#include "running_app_test.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <wx/listctrl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>

namespace sondrix {

using namespace engine;
namespace {

namespace fs = std::filesystem;

// A document whose situation is one number, for a real undo manager.
class Counter : public CUndoable {
 public:
  void SaveUndoState(CUndoState& state) override { state.m_val[0] = value; }
  void RestoreUndoState(const CUndoState& state) override { value = state.m_val[0]; }
  std::string GetUndoTitle(const CUndoState& state) override {
    return GetUndoCodeTitle(state.m_code);
  }
  int value = 0;
};

class PanelsTest : public RunningAppTest {
 protected:
  PanelsTest() : RunningAppTest("sondrix_panels") {}

  // Two seconds of a 1 kHz tone at half scale, 44.1 kHz stereo.
  CSondrixView* OpenTone() {
    CWave wave(2, 44100, 16);
    wave.SetFrameCount(88200);
    for (int f = 0; f < 88200; ++f)
      for (uint32_t c = 0; c < 2; ++c)
        wave.SetSample(c, f,
                       static_cast<int32_t>(std::lround(
                           16383 * std::sin(2 * std::numbers::pi * 1000 * f / 44100.0))));
    const std::string path = (m_dir / "tone.wav").string();
    wave.Write(path);
    Frame().GetWx()->SetSize(1000, 640);
    if (!m_app.GetDocManager()->OpenDocumentFile(path)) return nullptr;
    CSondrixView* view = Frame().GetActiveSondrixView();
    if (view) ui::testing::RunUntil([view] { return !view->IsFitPending(); });
    ui::testing::Spin(200);
    return view;
  }
};

TEST_F(PanelsTest, PanelsFollowAToneAndShowTheDocumentsHistoryAndResults) {
  CSondrixView* view = OpenTone();
  ASSERT_NE(view, nullptr);
  for (const UINT command :
       {ID_VIEW_RESULTS_BAR, ID_VIEW_HISTORY_BAR, ID_VIEW_METER_BAR, ID_VIEW_SPECTRUM_BAR})
    Frame().RouteCommand(command);
  ui::testing::Spin(300);
  for (const char* name : {"Results", "History", "Meters", "Spectrum"})
    EXPECT_TRUE(Frame().IsPaneShown(name)) << name;

  // The meters read the tone's level back: -6.02 dB of the 48 dB scale.
  CMeterView& meters = Frame().GetMeterBar().GetView();
  ASSERT_EQ(meters.GetModel().GetMeters().size(), 2u);
  for (int i = 0; i < 2; ++i) meters.UpdateFromPlayPosition(44100, 0, 88200, false, 0);
  EXPECT_NEAR(meters.GetMaxLevel(), 1 - 6.0206 / 48, 0.003);

  // The spectrum's highest point sits on the tone, in both channels' mixed curve.
  CSpectrumBar& spectrum = Frame().GetSpectrumBar();
  ASSERT_GT(spectrum.GetModel().GetCurveCount(), 0);
  spectrum.Update(44100, 0, 88200, false);
  const double binWidth = 44100.0 / spectrum.GetOptions().WindowSize;
  EXPECT_NEAR(spectrum.GetModel().PeakFrequency(0), 1000, binWidth);
  EXPECT_FALSE(spectrum.GetPlot().GetPlotRect().IsRectEmpty());
  EXPECT_FALSE(spectrum.GetPlot().GetTicks(0).empty());

  // History: three edits and two undos show four rows, the second one marked.
  Counter doc;
  CUndoManager undo(&doc);
  CUndoHistorySource source(undo);
  for (const UNDO_CODE code : {UCODE_AMPLIFY, UCODE_FADE, UCODE_NORMALIZE}) {
    undo.NotifyEdit(0, code);
    ++doc.value;
  }
  undo.Undo();
  undo.Undo();
  CHistoryBar& history = Frame().GetHistoryBar();
  history.SetSource(&source);
  ASSERT_EQ(history.GetList()->GetItemCount(), 4);
  EXPECT_EQ(history.GetModel().GetCurrentRow(), 1);
  EXPECT_EQ(history.GetList()->GetItemText(0).utf8_string(), "Start");
  EXPECT_EQ(history.GetList()->GetItemText(3).utf8_string(), GetUndoCodeTitle(UCODE_NORMALIZE));
  // Activating the last row redoes two steps under a progress dialog.
  history.Jump(3);
  EXPECT_EQ(history.GetModel().GetCurrentRow(), 3);
  EXPECT_EQ(doc.value, 3);
  EXPECT_EQ(history.GetList()->GetItemCount(), 4);

  // Results: the spans of the view, sorted by length twice keep the selected span.
  CWaveProcess::CClipSpanArray spans;
  for (const CWaveProcess::CLIP_SPAN& s :
       {CWaveProcess::CLIP_SPAN{44100, 12, 0}, CWaveProcess::CLIP_SPAN{22050, 3, 1},
        CWaveProcess::CLIP_SPAN{66150, 40, 1}})
    spans.Add(s);
  CResultsBar& results = Frame().GetResultsBar();
  ASSERT_TRUE(results.ShowResults(spans, view));
  ui::testing::Spin(100);
  EXPECT_EQ(results.GetSelectedRow(), 0);
  EXPECT_EQ(results.GetList()->GetItemText(0, 0).utf8_string(), "0:00:01");
  // The start reads as the navigation bar shows positions: in frames when so chosen.
  Frame().GetOptions().TimeInFrames = true;
  EXPECT_EQ(results.GetList()->GetItemText(0, 0).utf8_string(), "44100");
  Frame().GetOptions().TimeInFrames = false;
  results.SortByColumn(1);
  EXPECT_EQ(results.GetTable().GetRowSpan(results.GetSelectedRow()).Start, 44100);
  results.SortByColumn(1);
  EXPECT_EQ(results.GetTable().GetRowSpan(0).Length, 40);
  EXPECT_EQ(results.GetTable().GetRowSpan(results.GetSelectedRow()).Start, 44100);
  ui::testing::Spin(300);
  ui::testing::Screenshot(&Frame(), "sondrix_panels");

  // The results and the history go with their document.
  history.SetSource(nullptr);
  m_app.GetDocManager()->CloseAllDocuments(TRUE);
  ui::testing::Spin(100);
  EXPECT_EQ(results.GetList()->GetItemCount(), 0);
  EXPECT_EQ(history.GetList()->GetItemCount(), 0);
}

// The spectrum bar at the height it docks with at first: each of its plot's rulers draws its
// labels whole inside its own window, and no ruler window covers another's labels; the lowest
// level, -100 dB, is among them.
TEST_F(PanelsTest, TheSpectrumBarsLabelsAreWholeAtItsFirstHeight) {
  ASSERT_NE(OpenTone(), nullptr);
  Frame().RouteCommand(ID_VIEW_SPECTRUM_BAR);
  ui::testing::Spin(300);
  CSpectrumBar& spectrum = Frame().GetSpectrumBar();
  ASSERT_EQ(spectrum.GetWx()->GetSize().y, CSpectrumBar::kHorzHeight);
  CPlotCtrl& plot = spectrum.GetPlot();
  std::vector<wxRect> shown;
  for (int axis = 0; axis < CPlotCtrl::AXES; ++axis) {
    if (!plot.IsRulerVisible(axis)) continue;
    SCOPED_TRACE("axis " + std::to_string(axis));
    EXPECT_EQ(DrawnOutside(plot.m_ruler[axis]), "");
    const wxRect rect = plot.m_ruler[axis].GetWx()->GetRect();
    for (const wxRect& other : shown) EXPECT_FALSE(rect.Intersects(other)) << "rulers overlap";
    shown.push_back(rect);
  }
  ASSERT_EQ(shown.size(), 2u);
  std::vector<std::string> levels;
  for (const auto& label : plot.m_ruler[CPlotCtrl::AXIS_LEFT].GetShownLabels())
    levels.push_back(label.text);
  EXPECT_NE(std::find(levels.begin(), levels.end(), "-100"), levels.end())
      << "levels shown: " << ::testing::PrintToString(levels);
  ui::testing::Spin(200);
  ui::testing::Screenshot(&Frame(), "sondrix_spectrum_bar");
}

TEST_F(PanelsTest, FullScaleSquareLatchesTheClipMarkAndAltClickClearsIt) {
  CWave wave(1, 8000, 16);
  wave.SetFrameCount(8000);
  for (int f = 0; f < 8000; ++f) wave.SetSample(0, f, (f / 20) % 2 ? -32768 : 32767);
  const std::string path = (m_dir / "square.wav").string();
  wave.Write(path);
  ASSERT_TRUE(m_app.GetDocManager()->OpenDocumentFile(path));
  ui::testing::Spin(200);
  Frame().RouteCommand(ID_VIEW_METER_BAR);
  ui::testing::Spin(200);
  CMeterView& meters = Frame().GetMeterBar().GetView();
  meters.UpdateFromPlayPosition(4000, 0, 8000, false, 0);
  EXPECT_TRUE(meters.GetModel().IsClipLatched(0));
  ui::testing::Spin(400);
  ui::testing::Screenshot(&Frame(), "sondrix_meter_clip");
  // A click on the initials clears the mark.
  meters.OnLButtonDown(0, CPoint(10, 5));
  EXPECT_FALSE(meters.GetModel().IsClipLatched(0));
}

// Eight channels do not fit the docked meter bar: a scroll bar takes the drawing sideways and
// the last channels' meters come into view.
TEST_F(PanelsTest, MetersOfManyChannelsScrollSideways) {
  CWave wave(8, 8000, 16);
  wave.SetFrameCount(8000);
  for (int f = 0; f < 8000; ++f)
    for (uint32_t c = 0; c < 8; ++c)
      wave.SetSample(c, f,
                     static_cast<int32_t>(std::lround(
                         (3000 + 3500 * c) * std::sin(2 * std::numbers::pi * 500 * f / 8000.0))));
  const std::string path = (m_dir / "eight.wav").string();
  wave.Write(path);
  Frame().GetWx()->SetSize(900, 560);
  ASSERT_TRUE(m_app.GetDocManager()->OpenDocumentFile(path));
  ui::testing::Spin(200);
  Frame().RouteCommand(ID_VIEW_METER_BAR);
  ui::testing::Spin(300);
  CMeterView& meters = Frame().GetMeterBar().GetView();
  ASSERT_EQ(meters.GetModel().GetMeters().size(), 8u);
  for (int i = 0; i < 2; ++i) meters.UpdateFromPlayPosition(4000, 0, 8000, false, 0);
  wxWindow* window = meters.GetWx();
  const int width = window->GetClientSize().x;
  ASSERT_LT(width, MeterGeometry::BufferWidth(8)) << "the bar is docked narrower than 8 meters";
  EXPECT_EQ(window->GetScrollRange(wxHORIZONTAL), MeterGeometry::BufferWidth(8));
  EXPECT_EQ(window->GetScrollThumb(wxHORIZONTAL), width);

  meters.ScrollTo(MeterGeometry::LAST);
  EXPECT_EQ(meters.GetScrollX(), MeterGeometry::BufferWidth(8) - width);
  EXPECT_EQ(window->GetScrollPos(wxHORIZONTAL), meters.GetScrollX());
  ui::testing::Spin(300);
  ui::testing::Screenshot(&Frame(), "sondrix_meters_scrolled");
  meters.ScrollTo(MeterGeometry::FIRST);
  EXPECT_EQ(meters.GetScrollX(), 0);
}

// At a raised pitch one timer tick plays more frames: the meters measure all of them. Here the
// loud frames lie just before the last tick's frames at the wave's own pitch.
TEST_F(PanelsTest, MetersMeasureTheFramesOfATickAtThePlaybackPitch) {
  const int32_t position = 44100;
  const int32_t n = 44100 / 20;
  CWave wave(1, 44100, 16);
  wave.SetFrameCount(88200);
  for (int f = 0; f < 88200; ++f)
    wave.SetSample(0, f, f >= position - 2 * n && f < position - n ? 16000 : 0);
  const std::string path = (m_dir / "burst.wav").string();
  wave.Write(path);
  ASSERT_TRUE(m_app.GetDocManager()->OpenDocumentFile(path));
  ui::testing::Spin(200);
  Frame().RouteCommand(ID_VIEW_METER_BAR);
  ui::testing::Spin(200);
  CMeterView& meters = Frame().GetMeterBar().GetView();
  ASSERT_EQ(Frame().GetPlayerView(), Frame().GetActiveSondrixView());

  for (int i = 0; i < 2; ++i) Frame().FeedPanels(true, position);
  EXPECT_EQ(meters.GetMaxLevel(), 0);

  // One octave up, typed into the pitch bar.
  auto* pitch =
      dynamic_cast<CNumEdit*>(Frame().GetPitchBar().GetDlgItem(CPitchBar::IDC_PITCH_EDIT));
  ASSERT_NE(pitch, nullptr);
  pitch->SetVal(1.0, CNumEdit::NTF_ALL);
  EXPECT_EQ(Frame().GetPitchBar().GetPitch(), 1.0);
  for (int i = 0; i < 2; ++i) Frame().FeedPanels(true, position);
  EXPECT_GT(meters.GetMaxLevel(), 0.8);
}

}  // namespace
}  // namespace sondrix
