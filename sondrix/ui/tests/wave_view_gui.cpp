// The wave view as the user meets it: a stereo WAV opened in the editor, the rulers around the
// view, clicks and drags that move the cursor and select, keys and the wheel that scroll and
// zoom, and the picture it shows.
#include "sondrix/ChildFrame.h"
#include "sondrix/CommandIds.h"
#include "sondrix/MainFrame.h"
#include "sondrix/RulerBars.h"
#include "sondrix/SondrixApp.h"
#include "sondrix/SondrixDoc.h"
#include "sondrix/SondrixView.h"
#include "drawn_outside.h"
#include "running_app_test.h"
#include "ui/app.h"
#include "ui/testing.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <wx/event.h>
#include <wx/window.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace sondrix {

using namespace engine;
namespace {

namespace fs = std::filesystem;

class WaveViewTest : public EditorFolderTest {
 protected:
  WaveViewTest() : EditorFolderTest("sondrix-view") {}
  // Stereo 16-bit 44.1 kHz: a swelling tone on the left, a steady lower one on the right.
  std::string WriteStereo(int frames) {
    CWave wave(2, 44100, 16);
    wave.SetFrameCount(frames);
    for (int f = 0; f < frames; ++f) {
      const double swell = std::sin(3.14159 * f / frames);
      wave.SetSample(0, f, static_cast<int32_t>(26000 * swell * std::sin(f / 25.0)));
      wave.SetSample(1, f, static_cast<int32_t>(9000 * std::sin(f / 61.0)));
    }
    const std::string path = (m_dir / "stereo.wav").string();
    wave.Write(path);
    return path;
  }
};

struct Editor : RunningEditor {
  // Opens the file in a frame of a useful size and waits for the first fit.
  CSondrixView* Open(const std::string& path) {
    Frame().GetWx()->SetSize(900, 560);
    if (!app.GetDocManager()->OpenDocumentFile(path)) return nullptr;
    CSondrixView* view = Frame().GetActiveSondrixView();
    if (!view) return nullptr;
    ui::testing::RunUntil([view] { return !view->IsFitPending(); });
    ui::testing::Spin(300);
    return view;
  }
};

// Sends the view a mouse event as the toolkit would deliver it.
void Mouse(CSondrixView* view, wxEventType type, int x, int y, bool ctrl = false) {
  wxMouseEvent e(type);
  e.SetEventObject(view->GetWx());
  e.m_x = x;
  e.m_y = y;
  e.m_leftDown = type == wxEVT_LEFT_DOWN || type == wxEVT_MOTION;
  e.m_controlDown = ctrl;
  view->GetWx()->GetEventHandler()->ProcessEvent(e);
}

void Key(CSondrixView* view, int code) {
  wxKeyEvent e(wxEVT_KEY_DOWN);
  e.SetEventObject(view->GetWx());
  e.m_keyCode = code;
  view->GetWx()->GetEventHandler()->ProcessEvent(e);
}

TEST_F(WaveViewTest, StereoWaveFitsTheWindowWithRulersBesideItsBands) {
  Editor editor;
  ASSERT_TRUE(editor.started);
  CSondrixView* view = editor.Open(WriteStereo(44100 * 3));
  ASSERT_NE(view, nullptr);
  const CWaveViewModel& m = view->GetModel();
  EXPECT_EQ(m.GetChannelCount(), 2);
  // The whole wave in the window.
  EXPECT_EQ(m.GetOrigin(), 0);
  EXPECT_LE(m.GetTotalWidth(), m.GetClientWidth() + 1);
  EXPECT_GT(m.GetTotalWidth(), m.GetClientWidth() - 2);
  // One ruler per channel, lined up with its band; the channel bar has its width.
  CChannelBar* bar = view->GetChannelBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->GetChannelCount(), 2);
  EXPECT_GT(bar->GetBarWidth(), 0);
  for (int c = 0; c < 2; ++c) {
    CRect ruler;
    bar->GetRuler(c)->GetWindowRect(&ruler);
    view->ScreenToClient(&ruler);
    EXPECT_EQ(ruler.top, m.GetBand(c).y) << c;
    EXPECT_EQ(ruler.Height(), m.GetBand(c).height) << c;
  }
  // The time ruler starts left of the view by the channel bar's width, in seconds per pixel.
  EXPECT_EQ(view->GetRulerOffset(), -bar->GetBarWidth());
  EXPECT_EQ(view->GetTimeRuler()->GetUnit(), CRulerCtrl::UNIT_TIME);
  EXPECT_NEAR(view->GetTimeRuler()->GetZoom(), m.GetZoom() / 44100, 1e-12);
}

// At fit zoom the wave's end (3 s, a labelled time) falls on the ruler's right edge, and without
// the channel bar its start (0 s) on the left edge: a label there is drawn whole or not at all.
TEST_F(WaveViewTest, TheTimeRulerDrawsNoLabelPastItsEdgesAtFitZoom) {
  Editor editor;
  ASSERT_TRUE(editor.started);
  CSondrixView* view = editor.Open(WriteStereo(44100 * 3));
  ASSERT_NE(view, nullptr);
  CTimeRulerCtrl* ruler = view->GetTimeRuler();
  ASSERT_TRUE(view->GetModel().ShowsWholeWave());
  EXPECT_EQ(DrawnOutside(*ruler), "") << "with the channel bar";
  auto* frame = dynamic_cast<CChildFrame*>(view->GetParentFrame());
  ASSERT_NE(frame, nullptr);
  frame->ShowChannelBar(false);
  ASSERT_TRUE(ui::testing::RunUntil([view] { return view->GetRulerOffset() == 0; }));
  ui::testing::Spin(200);
  ASSERT_TRUE(view->GetModel().ShowsWholeWave());
  EXPECT_EQ(DrawnOutside(*ruler), "") << "without the channel bar";
}

TEST_F(WaveViewTest, ClickMovesOnlyTheCursorAndDragSelects) {
  Editor editor;
  ASSERT_TRUE(editor.started);
  CSondrixView* view = editor.Open(WriteStereo(44100 * 3));
  ASSERT_NE(view, nullptr);
  const CWaveViewModel& m = view->GetModel();

  // A click without moving: the cursor goes there, no selection.
  Mouse(view, wxEVT_LEFT_DOWN, 200, 40);
  Mouse(view, wxEVT_LEFT_UP, 200, 40);
  EXPECT_NEAR(m.GetCursor(), m.XToFrame(200), 1e-6);
  EXPECT_FALSE(m.HasSelection());
  EXPECT_EQ(view->GetDragMode(), CSondrixView::DRAG_NONE);

  // A drag to the right selects from the press to the pointer.
  Mouse(view, wxEVT_LEFT_DOWN, 150, 40);
  Mouse(view, wxEVT_MOTION, 152, 40);
  EXPECT_FALSE(m.HasSelection());  // within the drag distance
  Mouse(view, wxEVT_MOTION, 420, 40);
  EXPECT_EQ(view->GetDragMode(), CSondrixView::DRAG_SELECTION);
  Mouse(view, wxEVT_LEFT_UP, 420, 40);
  EXPECT_NEAR(m.GetSelStart(), m.XToFrame(150), 1e-6);
  EXPECT_NEAR(m.GetSelEnd(), m.XToFrame(420), 1e-6);

  // Grabbing the end edge and dragging it past the start keeps the start as the anchor.
  Mouse(view, wxEVT_LEFT_DOWN, 421, 40);
  EXPECT_EQ(view->GetDragMode(), CSondrixView::DRAG_SELECTION);
  Mouse(view, wxEVT_MOTION, 100, 40);
  Mouse(view, wxEVT_LEFT_UP, 100, 40);
  EXPECT_NEAR(m.GetSelStart(), m.XToFrame(100), 1e-6);
  EXPECT_NEAR(m.GetSelEnd(), m.XToFrame(150), 1e-6);

  // Ctrl-click on a band of a stereo wave toggles its channel and starts no drag.
  Mouse(view, wxEVT_LEFT_DOWN, 300, m.GetBand(1).y + 5, true);
  EXPECT_FALSE(m.GetBand(1).selected);
  EXPECT_EQ(view->GetDragMode(), CSondrixView::DRAG_NONE);
  Mouse(view, wxEVT_LEFT_UP, 300, m.GetBand(1).y + 5, true);
}

// Zoomed in step by step (Ctrl++) down to the deepest zoom, deep into a 44.1 kHz file: the time
// ruler's labels, as long as "0:00:02.94776" there, stand apart in the ruler's own font.
TEST_F(WaveViewTest, TheTimeRulersLabelsStandApartAtEveryZoomStep) {
  Editor editor;
  ASSERT_TRUE(editor.started);
  CSondrixView* view = editor.Open(WriteStereo(static_cast<int>(44100 * 3.5)));
  ASSERT_NE(view, nullptr);
  const CWaveViewModel& m = view->GetModel();
  CTimeRulerCtrl* ruler = view->GetTimeRuler();
  const auto showTheSecondThird = [&] {
    view->ScrollToPosition(std::llround(2.94776 * 44100 / m.GetZoom()) - m.GetClientWidth() / 2);
  };
  size_t longest = 0;
  for (int step = 0;; ++step) {
    ASSERT_LT(step, 40) << "the zoom never reached its limit";
    const double zoom = m.GetZoom();
    showTheSecondThird();
    SCOPED_TRACE(std::to_string(zoom) + " frames per pixel");
    const std::vector<CRulerCtrl::ShownLabel> labels = ruler->GetShownLabels();
    ASSERT_GE(labels.size(), 2u);
    for (size_t i = 1; i < labels.size(); ++i)
      EXPECT_GE(labels[i].start - labels[i - 1].end, 3)
          << labels[i - 1].text << " runs into " << labels[i].text;
    for (const auto& label : labels) longest = std::max(longest, label.text.size());
    view->OnCmdMsg(ID_VIEW_ZOOM_IN);
    if (m.GetZoom() == zoom) break;
  }
  EXPECT_EQ(longest, std::string("0:00:02.94776").size());
  showTheSecondThird();
  ui::testing::Spin(300);
  ui::testing::ScreenshotOfWindows({&editor.Frame()}, "sondrix_time_ruler_deepest_zoom");
}

TEST_F(WaveViewTest, KeysScrollAndRulersZoom) {
  Editor editor;
  ASSERT_TRUE(editor.started);
  CSondrixView* view = editor.Open(WriteStereo(44100 * 3));
  ASSERT_NE(view, nullptr);
  const CWaveViewModel& m = view->GetModel();
  view->SetZoom(0, m.GetZoom() / 8);
  ui::testing::Spin(100);
  EXPECT_EQ(m.GetTotalWidth(), std::llround(44100.0 * 3 / m.GetZoom()));
  Key(view, WXK_END);
  EXPECT_EQ(m.GetOrigin(), m.GetLargestOrigin());
  Key(view, WXK_LEFT);
  EXPECT_EQ(m.GetOrigin(), m.GetLargestOrigin() - m.GetLineSize());
  Key(view, WXK_HOME);
  EXPECT_EQ(m.GetOrigin(), 0);
  Key(view, WXK_PAGEDOWN);
  EXPECT_EQ(m.GetOrigin(), m.GetPageSize());

  // The wheel with Ctrl zooms in about the pointer, keeping its frame in place.
  const double under = m.XToFrame(300);
  view->OnMouseWheel(true, false, 120, 3, CPoint(300, 40));
  EXPECT_NEAR(m.XToFrame(300), under, m.GetZoom() + 1e-9);

  // A click on the time ruler zooms one step in; the right button one step out.
  CTimeRulerCtrl* ruler = view->GetTimeRuler();
  const double zoom = m.GetZoom();
  ruler->OnLButtonDown(0, CPoint(400, 5));
  ruler->OnLButtonUp(0, CPoint(400, 5));
  EXPECT_DOUBLE_EQ(m.GetZoom(), zoom / 2);
  ruler->OnRButtonUp(0, CPoint(400, 5));
  EXPECT_DOUBLE_EQ(m.GetZoom(), zoom);
  // Dragging along the ruler zooms to the span; Escape during a drag leaves the zoom alone.
  ruler->OnLButtonDown(0, CPoint(200, 5));
  ruler->OnMouseMove(MK_LBUTTON, CPoint(250, 5));
  EXPECT_TRUE(ruler->HasMarkers());
  ruler->OnKeyDown(WXK_ESCAPE, 1, 0);
  EXPECT_FALSE(ruler->HasMarkers());
  EXPECT_DOUBLE_EQ(m.GetZoom(), zoom);
  ruler->OnLButtonDown(0, CPoint(200, 5));
  ruler->OnMouseMove(MK_LBUTTON, CPoint(400, 5));
  ruler->OnLButtonUp(0, CPoint(400, 5));
  EXPECT_NEAR(m.GetZoom(), zoom * 200 / m.GetClientWidth(), 1e-9);
  EXPECT_FALSE(ruler->HasMarkers());
}

TEST_F(WaveViewTest, ChannelBarFollowsChannelsAndKeepsTheTimeSpanWhenItWidens) {
  Editor editor;
  ASSERT_TRUE(editor.started);
  CSondrixView* view = editor.Open(WriteStereo(44100 * 3));
  ASSERT_NE(view, nullptr);
  const CWaveViewModel& m = view->GetModel();
  CChannelBar* bar = view->GetChannelBar();
  ASSERT_NE(bar, nullptr);

  // Labels that need more room (-0.015 at forty times the amplitude) widen the bar once; the
  // view, narrower now, still shows the same stretch of time.
  const int width = bar->GetBarWidth();
  const double span = m.GetZoom() * m.GetClientWidth();
  view->SetChannelZoom(0, 40);
  view->SetChannelZoom(1, 40);
  ASSERT_TRUE(ui::testing::RunUntil([bar] { return !bar->IsUpdatePending(); }));
  ui::testing::Spin(200);
  EXPECT_GT(bar->GetBarWidth(), width);
  EXPECT_NEAR(m.GetZoom() * m.GetClientWidth(), span, m.GetZoom());
  EXPECT_EQ(view->GetRulerOffset(), -bar->GetBarWidth());

  // Two channels to one destroys the second ruler; back to two makes a fresh one.
  CChannelRulerCtrl* first = bar->GetRuler(0);
  bar->SetChannelCount(1);
  EXPECT_EQ(bar->GetChannelCount(), 1);
  EXPECT_EQ(bar->GetRuler(0), first);
  bar->SetChannelCount(2);
  ASSERT_EQ(bar->GetChannelCount(), 2);
  EXPECT_EQ(bar->GetRuler(1)->GetScale().minLabelSpacing, 20);
  EXPECT_EQ(bar->GetRuler(1)->GetScale().minTickSpacing, 10);
  EXPECT_EQ(bar->FindRuler(bar->GetRuler(1)), 1);
}

// Empty when the window shows its view laid out: the channel bar at its width with each ruler
// beside its band, the view right of it, the time ruler counting from the view's left edge at
// the view's scale; else what is amiss. Reads only the places the windows keep.
std::string LayoutFaults(CSondrixView* view, int barWidth) {
  std::string faults;
  const auto fault = [&faults](const std::string& text) { faults += text + "; "; };
  CChannelBar* bar = view->GetChannelBar();
  const CWaveViewModel& m = view->GetModel();
  if (bar->GetBarWidth() != barWidth)
    fault("bar width " + std::to_string(bar->GetBarWidth()) + " not " + std::to_string(barWidth));
  if (bar->GetWx()->GetSize().x != barWidth)
    fault("bar window " + std::to_string(bar->GetWx()->GetSize().x) + " wide");
  const wxRect viewRect = view->GetWx()->GetRect();
  const wxRect barRect = bar->GetWx()->GetRect();
  if (viewRect.x != barRect.GetRight() + 1)
    fault("view at x " + std::to_string(viewRect.x) + ", bar ends at " +
          std::to_string(barRect.GetRight() + 1));
  if (view->GetRulerOffset() != -viewRect.x)
    fault("time ruler offset " + std::to_string(view->GetRulerOffset()));
  if (std::abs(view->GetTimeRuler()->GetZoom() * 44100 - m.GetZoom()) > 1e-9 * m.GetZoom())
    fault("time ruler at another scale");
  if (m.GetClientWidth() != view->GetWx()->GetClientSize().x)
    fault("view model " + std::to_string(m.GetClientWidth()) + " wide");
  if (bar->GetChannelCount() != m.GetChannelCount()) fault("ruler count");
  for (int c = 0; c < std::min(bar->GetChannelCount(), m.GetChannelCount()); ++c) {
    const CChannelBar::RulerPlace kept = bar->GetRulerPlace(c);
    if (kept.y != m.GetBand(c).y || kept.height != m.GetBand(c).height)
      fault("ruler " + std::to_string(c) + " kept at y " + std::to_string(kept.y) + " h " +
            std::to_string(kept.height));
    const wxRect ruler = bar->GetRuler(c)->GetWx()->GetRect();
    const int top = viewRect.y - barRect.y + m.GetBand(c).y;
    if (ruler.y != top || ruler.height != m.GetBand(c).height || ruler.width != barWidth)
      fault("ruler " + std::to_string(c) + " at y " + std::to_string(ruler.y) + " h " +
            std::to_string(ruler.height) + " w " + std::to_string(ruler.width) + ", band at " +
            std::to_string(top) + " h " + std::to_string(m.GetBand(c).height));
  }
  return faults;
}

// Runs `seen` at each paint event of the window, ahead of its handlers, while it lives.
class PaintWatch : public wxEvtHandler {
 public:
  PaintWatch(wxWindow* window, std::function<void()> seen)
      : m_window(window), m_seen(std::move(seen)) {
    Bind(wxEVT_PAINT, [this](wxPaintEvent& e) {
      m_seen();
      e.Skip();
    });
    m_window->PushEventHandler(this);
  }
  ~PaintWatch() override { m_window->RemoveEventHandler(this); }

 private:
  wxWindow* m_window;
  std::function<void()> m_seen;
};

// Window > New Window, again and again: each new window shows its channel bar and a time ruler
// that counts from the view's edge at the view's scale from its first picture on, and keeps them
// through the size changes while it comes onto the screen.
TEST_F(WaveViewTest, ANewWindowShowsItsRulersInPlaceFromItsFirstPicture) {
  Editor editor;
  ASSERT_TRUE(editor.started);
  CSondrixView* first = editor.Open(WriteStereo(44100 * 3));
  ASSERT_NE(first, nullptr);
  const int barWidth = first->GetChannelBar()->GetBarWidth();
  ASSERT_GT(barWidth, 0);
  ASSERT_EQ(LayoutFaults(first, barWidth), "");
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE("new window " + std::to_string(i + 1));
    editor.Frame().RouteCommand(ID_WINDOW_NEW);
    CSondrixView* view = editor.Frame().GetActiveSondrixView();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view, first);
    EXPECT_EQ(LayoutFaults(view, barWidth), "") << "as it was made";
    // Each picture the view paints, looked at before the view's own handlers see the event.
    int pictures = 0;
    std::string faults;
    PaintWatch watch(view->GetWx(), [&] {
      const std::string now = LayoutFaults(view, barWidth);
      ++pictures;
      if (!now.empty()) faults += "picture " + std::to_string(pictures) + ": " + now + "\n";
    });
    ASSERT_TRUE(ui::testing::RunUntil([view] { return !view->IsFitPending(); }));
    ui::testing::Spin(300);
    EXPECT_GT(pictures, 0);
    EXPECT_EQ(faults, "");
    EXPECT_EQ(LayoutFaults(view, barWidth), "") << "settled";
  }
}

// A view that shows the whole wave shows it again across its new width after the frame grows (a
// maximise); one zoomed into a part keeps its zoom and shows more of the wave.
TEST_F(WaveViewTest, AWiderWindowFitsAWholeWaveAgainButKeepsAZoomIn) {
  Editor editor;
  ASSERT_TRUE(editor.started);
  CSondrixView* view = editor.Open(WriteStereo(44100 * 3));
  ASSERT_NE(view, nullptr);
  const CWaveViewModel& m = view->GetModel();
  const int narrow = m.GetClientWidth();
  ASSERT_EQ(m.GetTotalWidth(), narrow);
  editor.Frame().GetWx()->SetSize(1250, 900);
  ui::testing::RunUntil([&] { return m.GetClientWidth() > narrow; });
  ui::testing::Spin(200);
  EXPECT_GT(m.GetClientWidth(), narrow);
  EXPECT_EQ(m.GetTotalWidth(), m.GetClientWidth()) << "the wave fills the wider view";

  const double zoomedIn = m.GetZoom() / 4;
  ASSERT_TRUE(view->SetZoom(0, zoomedIn));
  const int wide = m.GetClientWidth();
  editor.Frame().GetWx()->SetSize(900, 560);
  ui::testing::RunUntil([&] { return m.GetClientWidth() < wide; });
  ui::testing::Spin(200);
  EXPECT_DOUBLE_EQ(m.GetZoom(), zoomedIn);
}

TEST_F(WaveViewTest, HundredChannelsInAShortWindowPaintWithoutFault) {
  Editor editor;
  ASSERT_TRUE(editor.started);
  CWave wave(100, 8000, 16);
  wave.SetFrameCount(8000);
  for (int f = 0; f < 8000; ++f)
    for (uint32_t c = 0; c < 100; ++c)
      wave.SetSample(c, f, static_cast<int32_t>(20000 * std::sin(f / (5.0 + c))));
  const std::string path = (m_dir / "many.wav").string();
  wave.Write(path);
  editor.Frame().GetWx()->SetSize(700, 420);
  ASSERT_NE(editor.app.GetDocManager()->OpenDocumentFile(path), nullptr);
  CSondrixView* view = editor.Frame().GetActiveSondrixView();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(ui::testing::RunUntil([view] { return !view->IsFitPending(); }));
  ui::testing::Spin(300);
  const CWaveViewModel& m = view->GetModel();
  ASSERT_EQ(m.GetChannelCount(), 100);
  EXPECT_LT(m.GetClientHeight(), 400);
  for (const auto& band : m.GetBands()) EXPECT_GE(band.height, 0);
  EXPECT_EQ(view->GetChannelBar()->GetChannelCount(), 100);
  // Zooming a band of no height and painting all of it again.
  EXPECT_TRUE(view->SetChannelZoomAt(50, m.GetBand(50).y, 1000));
  view->GetWx()->Refresh();
  view->GetWx()->Update();
  CPixelImage image;
  view->Render(image, CRect(0, 0, m.GetClientWidth(), m.GetClientHeight()));
  EXPECT_EQ(image.Width(), m.GetClientWidth());
}

TEST_F(WaveViewTest, ContextMenuFromTheKeyboardActsAtTheCentre) {
  Editor editor;
  ASSERT_TRUE(editor.started);
  CSondrixView* view = editor.Open(WriteStereo(44100 * 3));
  ASSERT_NE(view, nullptr);
  const CWaveViewModel& m = view->GetModel();
  const double centre = m.XToFrame(m.GetClientWidth() / 2);
  // The menu key: the commands act at the centre.
  view->SetContextPoint(CPoint(-1, -1));
  view->RunContextCommand(ID_CONTEXT_START_SELECTION);  // Start Selection
  EXPECT_EQ(view->GetContextPoint(), CPoint(m.GetClientWidth() / 2, m.GetClientHeight() / 2));
  EXPECT_NEAR(m.GetSelStart(), centre, 1e-6);
  EXPECT_EQ(m.GetSelEnd(), m.GetSelStart());
  // Zoom In of the menu keeps the centre's frame in place.
  view->RunContextCommand(ID_CONTEXT_ZOOM_IN);
  EXPECT_NEAR(m.XToFrame(m.GetClientWidth() / 2), centre, m.GetZoom());
}

// One screenshot per test: ctest runs each test in a process of its own, and a later grab of
// the screen in the same process may still show the first one's pixels.
TEST_F(WaveViewTest, ScreenshotOfAStereoWaveWithASelection) {
  Editor editor;
  ASSERT_TRUE(editor.started);
  CSondrixView* view = editor.Open(WriteStereo(44100 * 3));
  ASSERT_NE(view, nullptr);
  const CWaveViewModel& m = view->GetModel();
  view->UserSetSelection(m.XToFrame(220), m.XToFrame(380));
  view->UserSetNow(m.XToFrame(500));
  ui::testing::Spin(300);
  EXPECT_FALSE(ui::testing::Screenshot(&editor.Frame(), "sondrix_view_selection").empty());
}

TEST_F(WaveViewTest, ScreenshotZoomedInToSingleSamples) {
  Editor editor;
  ASSERT_TRUE(editor.started);
  CSondrixView* view = editor.Open(WriteStereo(44100 * 3));
  ASSERT_NE(view, nullptr);
  const CWaveViewModel& m = view->GetModel();
  // Four pixels per frame, the samples joined by lines, the first channel four times larger.
  ASSERT_TRUE(view->SetZoom(300, 0.25));
  ASSERT_TRUE(view->SetChannelZoom(0, 4));
  view->UserSetSelection(m.XToFrame(100), m.XToFrame(160));
  ui::testing::Spin(300);
  EXPECT_EQ(m.GetZoom(), 0.25);
  EXPECT_FALSE(ui::testing::Screenshot(&editor.Frame(), "sondrix_view_zoomed_in").empty());
}

TEST_F(WaveViewTest, ScreenshotZoomedOutBeyondTheWave) {
  Editor editor;
  ASSERT_TRUE(editor.started);
  CSondrixView* view = editor.Open(WriteStereo(44100 * 3));
  ASSERT_NE(view, nullptr);
  const CWaveViewModel& m = view->GetModel();
  // The view ends where the wave does; the rest shows the shadow colour.
  ASSERT_TRUE(view->SetZoom(0, m.GetZoom() * 3));
  ui::testing::Spin(300);
  EXPECT_LT(m.GetTotalWidth(), m.GetClientWidth());
  EXPECT_FALSE(ui::testing::Screenshot(&editor.Frame(), "sondrix_view_zoomed_out").empty());
}

}  // namespace
}  // namespace sondrix
