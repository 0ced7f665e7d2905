// The wave view's geometry: frame/pixel mapping, zoom limits, scrolling over waves wider than a
// scroll bar counts, channel bands and their hit tests, and the selection rules of the mouse.
#include "sondrix/WaveViewModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace sondrix {
namespace {

CWaveViewModel Model(int64_t frames, int channels, int width, int height, double zoom) {
  CWaveViewModel m;
  m.SetClientSize(width, height);
  m.SetWave(frames, channels);
  m.SetZoomOnly(zoom);
  return m;
}

TEST(WaveViewModel, MapsFramesAndPixelsBothWays) {
  CWaveViewModel m = Model(100000, 2, 500, 200, 100.0);  // 1000 pixels wide
  ASSERT_EQ(m.GetTotalWidth(), 1000);
  m.SetOrigin(250);
  EXPECT_DOUBLE_EQ(m.FrameToX(25000), 0);
  EXPECT_DOUBLE_EQ(m.FrameToX(30000), 50);
  EXPECT_DOUBLE_EQ(m.XToFrame(50), 30000);
  EXPECT_DOUBLE_EQ(m.XToFrame(m.FrameToX(12345)), 12345);
}

TEST(WaveViewModel, CursorAndSelectionFramesRoundUpAndClamp) {
  struct Case {
    double cursor;
    int64_t frame;
  } cases[] = {{10.2, 11}, {10.5, 11}, {10.0, 10}, {-0.5, 0}, {-7, 0}, {99.1, 100}, {250, 100}};
  CWaveViewModel m = Model(100, 1, 100, 100, 1.0);
  for (const auto& c : cases) {
    m.SetCursor(c.cursor);
    EXPECT_EQ(m.GetCursorFrame(), c.frame) << c.cursor;
  }
  m.SetSelection(-3.5, 140.2);
  int64_t a = 0;
  int64_t b = 0;
  m.GetSelectionFrames(a, b);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 100);
  m.SetSelection(3.5, 40.2);
  m.GetSelectionFrames(a, b);
  EXPECT_EQ(a, 4);
  EXPECT_EQ(b, 41);
}

// Another window of the document shortens the wave under this one's cursor and selection: they
// never point past the new end. A longer wave leaves them where they were.
TEST(WaveViewModel, AWaveChangedElsewhereKeepsCursorAndSelectionInsideIt) {
  const struct Case {
    const char* name;
    int64_t framesAfter;
    int channelsAfter;
    double cursor, selStart, selEnd;  // before: a wave of 5000 frames
    double wantCursor, wantStart, wantEnd;
  } cases[] = {
      {"whole wave selected, the end cut off", 3500, 1, 5000, 0, 5000, 3500, 0, 3500},
      {"selection across the new end", 3500, 1, 1000, 3000, 4500, 1000, 3000, 3500},
      {"selection wholly past the new end", 3500, 1, 4800, 4000, 4800, 3500, 3500, 3500},
      {"selection before the new end stays", 3500, 1, 2000, 1000, 2000, 2000, 1000, 2000},
      {"a longer wave changes nothing", 9000, 1, 5000, 0, 5000, 5000, 0, 5000},
      {"every frame gone", 0, 1, 2500, 1000, 4000, 0, 0, 0},
      {"the last channel gone", 0, 0, 2500, 1000, 4000, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CWaveViewModel m = Model(5000, 1, 500, 100, 10.0);
    m.SetCursor(c.cursor);
    m.SetSelection(c.selStart, c.selEnd);
    m.SetWave(c.framesAfter, c.channelsAfter);
    EXPECT_EQ(m.GetCursor(), c.wantCursor);
    EXPECT_EQ(m.GetSelStart(), c.wantStart);
    EXPECT_EQ(m.GetSelEnd(), c.wantEnd);
  }
}

TEST(WaveViewModel, CursorAtTheEndIsDrawnOnePixelLeft) {
  CWaveViewModel m = Model(1000, 1, 400, 100, 10.0);  // 100 pixels, narrower than the window
  m.SetCursor(1000);
  EXPECT_EQ(m.GetCursorX(), 100);
  EXPECT_EQ(m.GetCursorDrawX(), 99);
  m.SetCursor(500);
  EXPECT_EQ(m.GetCursorDrawX(), 50);
}

TEST(WaveViewModel, ZoomKeepsTheFrameUnderTheAnchorAndRefusesBadZooms) {
  CWaveViewModel m = Model(1000000, 2, 800, 300, 1000.0);
  m.SetOrigin(200);
  const double under = m.XToFrame(300);
  ASSERT_TRUE(m.SetZoom(300, 250.0));
  EXPECT_NEAR(m.XToFrame(300), under, 250.0);  // within one new pixel
  EXPECT_EQ(m.GetTotalWidth(), 4000);

  struct Case {
    double zoom;
    bool accepted;
  } cases[] = {{0.01, true},
               {1e8, true},
               {0.0099, false},
               {1.01e8, false},
               {0, false},
               {-5, false},
               {std::numeric_limits<double>::infinity(), false},
               {std::numeric_limits<double>::quiet_NaN(), false}};
  for (const auto& c : cases) {
    const double before = m.GetZoom();
    EXPECT_EQ(m.SetZoom(10, c.zoom), c.accepted) << c.zoom;
    if (!c.accepted) {
      EXPECT_EQ(m.GetZoom(), before);
    }
  }
}

TEST(WaveViewModel, EmptyDocumentIgnoresZoomAndMapsSafely) {
  CWaveViewModel m;
  m.SetClientSize(300, 200);
  EXPECT_FALSE(m.SetZoom(0, 10));
  EXPECT_EQ(m.FitZoom(), CWaveViewModel::kInitialZoom);
  // A format but no frames: zooms are taken, nothing divides by zero.
  m.SetWave(0, 2);
  EXPECT_TRUE(m.SetZoom(0, 10));
  EXPECT_EQ(m.GetTotalWidth(), 0);
  EXPECT_EQ(m.XToFrame(100), 0);
  EXPECT_EQ(m.GetCursorFrame(), 0);
  EXPECT_EQ(m.GetColumns(), 0);
  EXPECT_EQ(m.ScrollTarget(ScrollCode::Right), 0);
}

// Whether a new width is to fit the wave again: only while the whole wave was in view.
TEST(WaveViewModel, OnlyAViewShowingTheWholeWaveFollowsANewWidth) {
  struct Case {
    const char* name;
    double zoom;
    int64_t origin;
    bool whole;
  } cases[] = {{"fitted", 100.0, 0, true},
               {"zoomed out further", 400.0, 0, true},
               {"zoomed in", 10.0, 0, false},
               {"zoomed in and scrolled", 10.0, 500, false}};
  for (const Case& c : cases) {
    CWaveViewModel m = Model(40000, 2, 400, 100, c.zoom);
    m.SetOrigin(c.origin);
    EXPECT_EQ(m.ShowsWholeWave(), c.whole) << c.name;
  }
  CWaveViewModel empty;
  empty.SetClientSize(400, 100);
  EXPECT_FALSE(empty.ShowsWholeWave());
}

// A view left without width (a pane of many tiled windows, for a moment) has nothing to fit to:
// it keeps its zoom, and one that showed the whole wave still answers so, to fit it once it has a
// width again. A zoom set meanwhile is the view's zoom from then on.
TEST(WaveViewModel, AViewWithoutWidthKeepsItsZoomAndWhetherItFits) {
  struct Case {
    const char* name;
    double zoom;
    bool whole;
  } cases[] = {
      {"fitted", 100.0, true}, {"zoomed out further", 400.0, true}, {"zoomed in", 10.0, false}};
  for (const Case& c : cases) {
    CWaveViewModel m = Model(40000, 2, 400, 100, c.zoom);
    m.SetClientSize(0, 100);
    EXPECT_EQ(m.ShowsWholeWave(), c.whole) << c.name;
    m.SetClientSize(0, 40);
    EXPECT_EQ(m.ShowsWholeWave(), c.whole) << c.name << ", its height changed";
    EXPECT_EQ(m.GetZoom(), c.zoom) << c.name;
    m.SetZoom(0, 20.0);
    EXPECT_FALSE(m.ShowsWholeWave()) << c.name << ", zoomed meanwhile";
  }
  // A fit asked before the view ever had a width waits for one.
  CWaveViewModel waiting = Model(40000, 2, 0, 100, CWaveViewModel::kInitialZoom);
  EXPECT_FALSE(waiting.ShowsWholeWave());
  waiting.WaitForWidthToFit();
  EXPECT_TRUE(waiting.ShowsWholeWave());
}

TEST(WaveViewModel, ScrollRequestsMoveTheOriginAndClamp) {
  CWaveViewModel m = Model(100000, 1, 400, 100, 10.0);  // 10000 pixels
  m.SetOrigin(5000);
  struct Case {
    ScrollCode code;
    int64_t target;
  } cases[] = {{ScrollCode::LineLeft, 4980}, {ScrollCode::LineRight, 5020},
               {ScrollCode::PageLeft, 4600}, {ScrollCode::PageRight, 5400},
               {ScrollCode::Left, 0},        {ScrollCode::Right, 10000}};
  for (const auto& c : cases) EXPECT_EQ(m.ScrollTarget(c.code), c.target);
  EXPECT_EQ(m.ScrollTarget(ScrollCode::Thumb, 1234), 1234);
  m.SetOrigin(m.ScrollTarget(ScrollCode::Right));
  EXPECT_EQ(m.GetOrigin(), 9600);  // the last page, not beyond
  m.SetOrigin(-50);
  EXPECT_EQ(m.GetOrigin(), 0);
}

TEST(WaveViewModel, WaveWiderThanTheScrollBarReachesItsLastPixelThroughTheThumb) {
  // 2^31 frames at 0.01 frames per pixel: about 2.1e11 pixels.
  CWaveViewModel m = Model(2147483647, 1, 1000, 100, 0.01);
  ASSERT_GT(m.GetTotalWidth(), int64_t{1} << 31);
  EXPECT_GT(m.GetScrollScale(), 1.0);
  EXPECT_EQ(m.GetScrollRange(), 2147483647);
  // The bar's far end: its range less the thumb's size.
  const uint32_t last = static_cast<uint32_t>(m.GetScrollRange() - m.GetClientWidth());
  m.SetOrigin(m.ScrollTarget(ScrollCode::Thumb, last));
  EXPECT_EQ(m.GetOrigin() + m.GetClientWidth(), m.GetTotalWidth());
  EXPECT_EQ(m.XToFrame(m.GetClientWidth()), 2147483647.0);
  // The thumb follows the origin in scaled steps, and a thumb in the middle lands in the middle.
  EXPECT_LE(m.GetThumbPosition(), m.GetScrollRange());
  m.SetOrigin(m.ScrollTarget(ScrollCode::Thumb, 1u << 30));
  EXPECT_NEAR(static_cast<double>(m.GetOrigin()) / m.GetTotalWidth(), 0.5, 1e-6);
  EXPECT_EQ(m.GetThumbPosition(), 1 << 30);
}

TEST(WaveViewModel, EnsureVisibleScrollsOnlyWhenTheFrameIsOutOfView) {
  CWaveViewModel m = Model(100000, 1, 400, 100, 10.0);
  m.SetOrigin(1000);
  EXPECT_EQ(m.EnsureVisibleOrigin(12000, true), 1000);   // x 200: in view
  EXPECT_EQ(m.EnsureVisibleOrigin(13900, false), 1000);  // x 390
  EXPECT_EQ(m.EnsureVisibleOrigin(50000, false), 5000);  // x 4000
  EXPECT_EQ(m.EnsureVisibleOrigin(50000, true), 4800);   // centred
}

TEST(WaveViewModel, BandsAreStackedWithSplittersAndStayNonNegative) {
  CWaveViewModel m = Model(1000, 3, 400, 304, 1.0);
  ASSERT_EQ(m.GetBands().size(), 3u);
  // usable 304 - 12 + 4 = 296, a third each (98), a 4-pixel splitter after each.
  EXPECT_EQ(m.GetBand(0).y, 0);
  EXPECT_EQ(m.GetBand(0).height, 98);
  EXPECT_EQ(m.GetBand(1).y, 102);
  EXPECT_EQ(m.GetBand(2).y, 204);

  // 100 channels in 300 pixels: no room for the splitters, every band is 0 pixels high.
  CWaveViewModel crowded = Model(1000, 100, 400, 300, 1.0);
  for (const auto& band : crowded.GetBands()) EXPECT_EQ(band.height, 0);
  EXPECT_EQ(crowded.FindChannel(10), -1);
  EXPECT_EQ(crowded.FindChannelOrSplitter(10), 2);
}

TEST(WaveViewModel, HitTestsFindBandsSplittersAndSelectionEdges) {
  CWaveViewModel m = Model(1000, 2, 1000, 204, 1.0);  // bands 0..99 and 104..203
  struct Case {
    int y;
    int channel, orSplitter, splitter, at;
  } cases[] = {{0, 0, 0, -1, 0},   {99, 0, 0, -1, 0},  {100, -1, 0, 1, 1}, {103, -1, 0, 1, 1},
               {104, 1, 1, -1, 1}, {203, 1, 1, -1, 1}, {-5, -1, 0, -1, 2}, {500, -1, 1, -1, 2}};
  for (const auto& c : cases) {
    EXPECT_EQ(m.FindChannel(c.y), c.channel) << c.y;
    EXPECT_EQ(m.FindChannelOrSplitter(c.y), c.orSplitter) << c.y;
    EXPECT_EQ(m.FindSplitter(c.y), c.splitter) << c.y;
    EXPECT_EQ(m.FindChannelAt(c.y), c.at) << c.y;
  }
  int splitter = 0;
  EXPECT_EQ(m.HitTest(10, 101, 4, &splitter), 3);
  EXPECT_EQ(splitter, 1);
  EXPECT_EQ(m.HitTest(300, 50, 4, nullptr), 0);  // no selection
  m.SetSelection(300, 600);
  EXPECT_EQ(m.HitTest(302, 50, 4, nullptr), 1);
  EXPECT_EQ(m.HitTest(597, 50, 4, nullptr), 2);
  EXPECT_EQ(m.HitTest(450, 50, 4, nullptr), 0);
}

TEST(WaveViewModel, SplittersKeepEightPixelsAndStayFixedForSmallBands) {
  CWaveViewModel m = Model(1000, 2, 400, 204, 1.0);
  ASSERT_TRUE(m.DragSplitter(1, 150));
  EXPECT_EQ(m.GetBand(0).height, 150);
  EXPECT_EQ(m.GetBand(1).y, 154);
  EXPECT_EQ(m.GetBand(1).height, 50);
  EXPECT_NEAR(m.GetBand(0).relHeight + m.GetBand(1).relHeight, 1.0, 1e-12);
  m.DragSplitter(1, 500);
  EXPECT_EQ(m.GetBand(1).height, 8);
  m.DragSplitter(1, -40);
  EXPECT_EQ(m.GetBand(0).height, 8);
  EXPECT_FALSE(m.DragSplitter(1, 8));  // unchanged

  CWaveViewModel tight = Model(1000, 2, 400, 20, 1.0);  // two bands of 8
  EXPECT_FALSE(tight.DragSplitter(1, 5));
  EXPECT_TRUE(m.EqualizeSplitter(1));
  EXPECT_EQ(m.GetBand(0).height, m.GetBand(1).height);
}

TEST(WaveViewModel, MaximizeLeavesTwelvePixelsPerOtherChannel) {
  CWaveViewModel m = Model(1000, 3, 400, 300, 1.0);
  ASSERT_TRUE(m.MaximizeChannel(1));
  // avail = 300 - 36 + 12 = 276; others (1 - 276/300) / 2 of usable 292.
  EXPECT_EQ(m.GetBand(0).height, 11);
  EXPECT_EQ(m.GetBand(2).height, 11);
  EXPECT_EQ(m.GetBand(1).height, 268);

  CWaveViewModel small = Model(1000, 3, 400, 32, 1.0);  // 12 × 2 + 8 = 32: nothing happens
  EXPECT_FALSE(small.MaximizeChannel(0));
  CWaveViewModel mono = Model(1000, 1, 400, 300, 1.0);
  EXPECT_FALSE(mono.MaximizeChannel(0));
}

TEST(WaveViewModel, ChannelZoomClampsSyncsAndKeepsThePointUnderTheMouse) {
  CWaveViewModel m = Model(1000, 2, 400, 204, 1.0);
  EXPECT_TRUE(m.SetChannelZoom(0, 5000, false));
  EXPECT_EQ(m.GetBand(0).zoom, 1000);
  EXPECT_EQ(m.GetBand(1).zoom, 1);
  EXPECT_TRUE(m.SetChannelZoom(0, 0.2, false));
  EXPECT_EQ(m.GetBand(0).zoom, 1);
  m.SetChannelOrigin(0, 0.3, false);
  EXPECT_TRUE(m.SetChannelZoom(0, 4, true));
  EXPECT_EQ(m.GetBand(1).zoom, 4);
  EXPECT_EQ(m.GetBand(1).origin, 0.3);
  EXPECT_TRUE(m.SetChannelZoom(1, 1, false));  // zoom 1 resets the origin
  EXPECT_EQ(m.GetBand(1).origin, 0);

  // Zoom about y: r = 25 / 100 - 0.5 = -0.25; origin = r + (0 - r) / 1 × 2 = 0.25.
  CWaveViewModel z = Model(1000, 2, 400, 204, 1.0);
  EXPECT_TRUE(z.SetChannelZoomAt(0, 25, 2, false));
  EXPECT_DOUBLE_EQ(z.GetBand(0).origin, 0.25);
  EXPECT_FALSE(z.SetChannelZoomAt(0, 25, std::nan(""), false));
  EXPECT_DOUBLE_EQ(z.SteppedChannelZoom(-1, true, 2.0), 4.0);

  CWaveViewModel none;
  EXPECT_FALSE(none.SetChannelZoom(0, 2, false));
}

TEST(WaveViewModel, CtrlClickTogglesChannelsAndKeepsOneSelected) {
  CWaveViewModel m = Model(1000, 3, 400, 308, 1.0);           // bands of 100 at 0, 104, 208
  EXPECT_EQ(m.ToggleChannelSelection(false, false, 50), -1);  // no Ctrl
  EXPECT_EQ(m.ToggleChannelSelection(true, true, 50), -1);    // Ctrl+Shift
  EXPECT_EQ(m.ToggleChannelSelection(true, false, 102), -1);  // a splitter
  EXPECT_EQ(m.ToggleChannelSelection(true, false, 50), 0);
  EXPECT_EQ(m.ToggleChannelSelection(true, false, 150), 1);
  EXPECT_EQ(m.GetChannelSelection(), 1);
  // Channel 2, the only one selected, gives way to its neighbour above (it is the last).
  EXPECT_EQ(m.ToggleChannelSelection(true, false, 250), 1);
  std::vector<uint8_t> flags;
  EXPECT_EQ(m.GetChannelSelection(&flags), 1);
  EXPECT_EQ(flags, (std::vector<uint8_t>{0, 1, 0}));
  // Dragging from channel 1 (selected) down selects through channel 2.
  EXPECT_TRUE(m.DragChannelSelection(1, 290));
  EXPECT_EQ(m.GetChannelSelection(&flags), 2);
  EXPECT_EQ(flags, (std::vector<uint8_t>{0, 1, 1}));

  CWaveViewModel mono = Model(1000, 1, 400, 300, 1.0);
  EXPECT_EQ(mono.ToggleChannelSelection(true, false, 50), -1);
}

}  // namespace
}  // namespace sondrix
