// The display cache and the paint from it: a scroll that shifts the cache gives the same buckets
// as a full rescan, an edit rescans only its own columns, and the painted picture matches the
// extremes computed straight from the samples.
#include "sondrix/WaveDisplayCache.h"
#include "sondrix/WavePainter.h"
#include "sondrix/engine/Wave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace sondrix {

using namespace engine;
namespace {

using engine::CWave;

// Amplitudes of 20000 and 9000 stay inside 16 bits and leave headroom, so a later edit to 32000 is
// sure to be its column's maximum. The first channel is a fast tone under a slow envelope and the
// second a slower tone alone, so a bucket taken from the wrong column or channel is likely to
// differ.
CWave StereoTone(int frames) {
  CWave wave(2, 44100, 16);
  wave.SetFrameCount(frames);
  for (int f = 0; f < frames; ++f) {
    wave.SetSample(0, f, static_cast<int32_t>(20000 * std::sin(f / 7.0) * std::sin(f / 900.0)));
    wave.SetSample(1, f, static_cast<int32_t>(-9000 * std::sin(f / 31.0)));
  }
  return wave;
}

// Zoom counts frames per pixel: 1000 frames at 100.0 fill ten columns, while 0.1 spreads each
// frame over ten.
CWaveViewModel ModelFor(const CWave& wave, int width, int height, double zoom) {
  CWaveViewModel m;
  m.SetClientSize(width, height);
  m.SetWave(wave.GetFrameCount(), static_cast<int>(wave.GetChannels()));
  m.SetZoomOnly(zoom);
  return m;
}

// Besides preparing a cache, this gives the reference that the scroll, widening and edit tests
// compare with. Those comparisons need the same density on both sides, since density decides which
// frames are read.
void FillAll(CWaveDisplayCache& cache, const CWave& wave, const CWaveViewModel& m, int density) {
  cache.Resize(m.GetColumns(), m.GetCacheMargin(), m.GetChannelCount());
  cache.Fill(wave, m, 0, m.GetColumns(), density);
}

// Scrolls as the view does: shift the kept buckets, fill the uncovered columns.
void Scroll(CWaveDisplayCache& cache, const CWave& wave, CWaveViewModel& m, int64_t to,
            int density) {
  // The distance comes from what SetOrigin returns, in pixels, and its sign tells which side is
  // uncovered. With 300 columns, going from 100 to 180 gives 80: the buckets shift and columns 220
  // to 299 are filled.
  const int64_t d = m.SetOrigin(to);
  const int w = m.GetColumns();
  if (std::abs(d) < w) {
    cache.Shift(d);
    if (d > 0)
      cache.Fill(wave, m, w - static_cast<int>(d), w, density);
    else
      cache.Fill(wave, m, 0, static_cast<int>(-d), density);
  } else {
    // A jump of a whole width or more leaves no bucket to reuse, as when 900 to 500 moves 400
    // pixels in a 300-column view.
    cache.Fill(wave, m, 0, w, density);
  }
}

// The frame is frames * p / total, rounded with ties to even: 10 * 1 / 4 = 2.5 gives 2 and 10 * 3
// / 4 = 7.5 gives 8. A total of 0 gives frame 0. In the last case the product is about 4.6e20,
// beyond 64 bits, so a plain int64_t multiplication would overflow.
TEST(WaveDisplayCache, FrameOfPixelRoundsHalvesToEvenAndFloorsNegatives) {
  struct Case {
    int64_t frames, p, total, frame;
  } cases[] = {{10, 1, 4, 2},   {10, 3, 4, 8},
               {10, 1, 20, 0},  {10, 3, 20, 2},
               {10, -1, 4, -2}, {10, -1, 20, 0},
               {7, 5, 0, 0},    {2147483647, 214748364699, 214748364700, 2147483647}};
  for (const auto& c : cases)
    EXPECT_EQ(FrameOfPixel(c.frames, c.p, c.total), c.frame) << c.p << "/" << c.total;
}

TEST(WaveDisplayCache, BucketsHoldTheExtremesOfEverySampleSize) {
  for (const uint32_t bits : {8u, 16u, 24u, 32u}) {
    CWave wave(2, 8000, bits);
    wave.SetFrameCount(1000);
    int32_t low = 0;
    int32_t high = 0;
    wave.GetSampleRange(low, high);
    for (int f = 0; f < 1000; ++f) {
      wave.SetSample(0, f, static_cast<int32_t>(high * std::sin(f / 3.0)));
      // One spike at the lowest value in each column of 100 frames, zero elsewhere. A scan that
      // skipped even one frame in a column could miss it, and the expected maximum of 0 shows that
      // the two extremes are kept apart.
      wave.SetSample(1, f, f % 100 == 37 ? low : 0);
    }
    CWaveViewModel m = ModelFor(wave, 10, 50, 100.0);  // ten columns of 100 frames
    CWaveDisplayCache cache;
    // A density of 1000 is above the 100 frames of a column, so no frame is skipped.
    FillAll(cache, wave, m, 1000);
    for (int x = 0; x < 10; ++x) {
      int32_t lo = INT_MAX;
      int32_t hi = INT_MIN;
      for (int f = x * 100; f < x * 100 + 100; ++f) {
        lo = std::min(lo, wave.GetSample(0, f));
        hi = std::max(hi, wave.GetSample(0, f));
      }
      EXPECT_EQ(cache.At(x, 0).min, lo) << bits << " bits, column " << x;
      EXPECT_EQ(cache.At(x, 0).max, hi) << bits << " bits, column " << x;
      EXPECT_EQ(cache.At(x, 1).min, low) << bits << " bits, column " << x;
      EXPECT_EQ(cache.At(x, 1).max, 0) << bits << " bits, column " << x;
    }
  }
}

TEST(WaveDisplayCache, CacheAfterAScrollEqualsAFullRescan) {
  const CWave wave = StereoTone(60000);
  // The cases cover short moves both ways, jumps wider than the view, and zooms below 1, where a
  // frame spans several pixels and some columns hold no sample.
  struct Case {
    double zoom;
    int64_t start, to;
  } cases[] = {{37.3, 100, 180},  {37.3, 900, 500},  {37.3, 0, 1600},
               {0.3, 2000, 2077}, {0.3, 5000, 4950}, {2.5, 3000, 3001}};
  for (const auto& c : cases) {
    CWaveViewModel m = ModelFor(wave, 300, 100, c.zoom);
    m.SetOrigin(c.start);
    CWaveDisplayCache scrolled;
    FillAll(scrolled, wave, m, 50);
    Scroll(scrolled, wave, m, c.to, 50);
    CWaveDisplayCache fresh;
    FillAll(fresh, wave, m, 50);
    EXPECT_TRUE(scrolled.Buckets() == fresh.Buckets()) << c.zoom << " " << c.start << "->" << c.to;
  }
}

TEST(WaveDisplayCache, WideningKeepsTheBucketsAndFillsOnlyTheNewColumns) {
  const CWave wave = StereoTone(60000);
  CWaveViewModel m = ModelFor(wave, 200, 100, 20.0);
  CWaveDisplayCache cache;
  FillAll(cache, wave, m, 1000);
  m.SetClientSize(320, 100);
  cache.ResizeKeep(m.GetColumns(), m.GetCacheMargin(), 2);
  const int64_t read = cache.Fill(wave, m, 200, 320, 1000);
  // The limit is 120 new columns plus both margins and two columns of slack, each of 20 frames in
  // two channels.
  EXPECT_LE(read, (120 + 2 * m.GetCacheMargin() + 2) * 20 * 2);
  CWaveDisplayCache fresh;
  FillAll(fresh, wave, m, 1000);
  EXPECT_TRUE(cache.Buckets() == fresh.Buckets());
}

TEST(WaveDisplayCache, AnEditRescansOnlyItsOwnColumns) {
  CWave wave = StereoTone(441000);
  CWaveViewModel m = ModelFor(wave, 1000, 100, 441.0);
  CWaveDisplayCache cache;
  FillAll(cache, wave, m, 1000);
  // Frames 200000 to 200009 all fall in column 453, as 200000 / 441 is about 453.5. At 441 frames
  // per column the density of 1000 skips none of them.
  for (int f = 200000; f < 200010; ++f) wave.SetSample(0, f, 32000);
  const int64_t read = cache.FillFrames(wave, m, 200000, 200010, 1000);
  // A few columns of 441 frames, not the file's 441000.
  EXPECT_LE(read, 8 * 441 * 2);
  CWaveDisplayCache fresh;
  FillAll(fresh, wave, m, 1000);
  EXPECT_TRUE(cache.Buckets() == fresh.Buckets());
  EXPECT_EQ(cache.At(static_cast<int>(200005 / 441), 0).max, 32000);
}

TEST(WaveDisplayCache, DensityCapsTheSamplesReadPerColumn) {
  const CWave wave = StereoTone(441000);
  CWaveViewModel m = ModelFor(wave, 441, 100, 1000.0);
  CWaveDisplayCache cache;
  cache.Resize(m.GetColumns(), m.GetCacheMargin(), 2);
  const int64_t read = cache.Fill(wave, m, 0, m.GetColumns(), 100);
  // Stride 10: about 100 frames of each column, two channels.
  EXPECT_LE(read, (441 + 2) * 101 * 2);
  // The lower limit keeps the cap from being met by reading too little: with 441 columns the count
  // must lie between 87318 and 89486.
  EXPECT_GE(read, 441 * 99 * 2);
}

// The colours the tests paint with: each one distinct.
CWaveColours TestColours() {
  // PaintWave takes its colours by index: 0 and 1 are background and data, 2 and 3 the same inside
  // the selection, and 4 the interpolation line.
  CWaveColours colours;
  const COLORREF palette[7] = {RGB(255, 255, 255), RGB(0, 128, 0), RGB(0, 0, 128),
                               RGB(255, 255, 0),   RGB(200, 0, 0), RGB(220, 220, 220),
                               RGB(100, 100, 100)};
  std::copy(std::begin(palette), std::end(palette), colours.palette);
  colours.shadow = RGB(128, 128, 128);
  colours.face = RGB(240, 240, 240);
  return colours;
}

TEST(WavePainter, PictureMatchesTheExtremesOfTheSamples) {
  const CWave wave = StereoTone(50000);
  CWaveViewModel m = ModelFor(wave, 400, 204, 50.0);  // bands of 100 at 0 and 104
  // The origin is set before the selection and cursor because XToFrame turns a window column into
  // a frame at the current origin.
  m.SetOrigin(300);
  m.SetSelection(m.XToFrame(100), m.XToFrame(150));
  m.SetCursor(m.XToFrame(320));
  CWaveDisplayCache cache;
  FillAll(cache, wave, m, 100000);  // every frame read
  CPixelImage image;
  image.Resize(400, 204);
  const CWaveColours colours = TestColours();
  PaintWave(image, CRect(0, 0, 400, 204), m, cache, colours, 32767);

  // The reference straight from the samples: column x shows frames of pixel origin + x.
  int mismatches = 0;
  for (int c = 0; c < 2; ++c) {
    const CChannelBand& band = m.GetBand(c);
    // A band of 100 rows has its middle at 49.5, which nearbyint takes to the even row 50 in the
    // default rounding mode. The reference must round as the painter does, or edges would be a row
    // off.
    const double mid = (band.height - 1) * 0.5;
    const double scale = (band.height - 1) * 0.5;
    for (int x = 0; x < 400; ++x) {
      const int64_t p = m.GetOrigin() + x;
      int32_t lo = INT_MAX;
      int32_t hi = INT_MIN;
      // The range is half open, so neighbouring columns share no frame. The total of 1000 is 50000
      // frames at 50 per pixel.
      for (int64_t f = FrameOfPixel(50000, p, 1000); f < FrameOfPixel(50000, p + 1, 1000); ++f) {
        lo = std::min(lo, wave.GetSample(static_cast<uint32_t>(c), f));
        hi = std::max(hi, wave.GetSample(static_cast<uint32_t>(c), f));
      }
      const int top = static_cast<int>(std::nearbyint(mid - hi / 32767.0 * scale));
      const int bottom = static_cast<int>(std::nearbyint(mid - lo / 32767.0 * scale));
      const bool selected = x >= 100 && x < 150;
      COLORREF back = colours.palette[selected ? 2 : 0];
      COLORREF data = colours.palette[selected ? 3 : 1];
      // The cursor column inverts background and data, but the zero line below keeps its plain
      // shadow colour.
      if (x == 320) {
        back ^= 0xFFFFFF;
        data ^= 0xFFFFFF;
      }
      for (int row = 0; row < band.height; ++row) {
        COLORREF expected = row >= top && row <= bottom ? data : back;
        // The zero line shows only where the data leaves its row free.
        if (row == static_cast<int>(std::nearbyint(mid)) && !(row >= top && row <= bottom))
          expected = colours.shadow;
        if (image.GetPixel(x, band.y + row) != expected) ++mismatches;
      }
    }
  }
  // The splitter below the first band.
  EXPECT_EQ(image.GetPixel(200, m.GetBand(0).height + 1), colours.face);
  // One count covers all 80000 compared pixels, so a broken painter gives a single failure instead
  // of thousands.
  EXPECT_EQ(mismatches, 0);
}

TEST(WavePainter, SamplePointsFarApartAreJoinedAndEmptyColumnsShowTheZeroLine) {
  CWave wave(1, 8000, 16);
  wave.SetFrameCount(10);
  for (int f = 0; f < 10; ++f) wave.SetSample(0, f, f % 2 ? 30000 : -30000);
  // Ten pixels per frame, one band of 101 rows, the wave's end at x 100 of 120.
  CWaveViewModel m = ModelFor(wave, 120, 101, 0.1);
  CWaveDisplayCache cache;
  FillAll(cache, wave, m, 300);
  // Frame f lands near column 10 f (where FrameToX puts it); the columns between are empty.
  EXPECT_FALSE(cache.At(20, 0).IsEmpty());
  EXPECT_FALSE(cache.At(29, 0).IsEmpty());
  EXPECT_TRUE(cache.At(24, 0).IsEmpty());
  CPixelImage image;
  image.Resize(120, 101);
  CWaveColours colours = TestColours();
  colours.showInterpolation = true;
  PaintWave(image, CRect(0, 0, 120, 101), m, cache, colours, 32767);
  // Between two points the interpolation line crosses the middle; the zero line shows elsewhere.
  int lineRows = 0;
  // Column 24 lies between frame 2 at -30000 and frame 3 at 30000, so the joining line passes near
  // the middle and leaves the top and bottom rows as background.
  for (int y = 0; y < 101; ++y) lineRows += image.GetPixel(24, y) == colours.palette[4];
  EXPECT_GE(lineRows, 1);
  EXPECT_EQ(image.GetPixel(24, 0), colours.palette[0]);
  EXPECT_EQ(image.GetPixel(24, 100), colours.palette[0]);
  EXPECT_EQ(image.GetPixel(110, 50), colours.shadow);  // right of the wave's end
}

TEST(WavePainter, DegenerateViewsPaintWithoutFault) {
  CPixelImage image;
  const CWaveColours colours = TestColours();
  // An empty document: the button-shadow colour.
  {
    // No wave is set and the cache is never sized, so painting must cope with having no buckets.
    CWaveViewModel m;
    m.SetClientSize(50, 40);
    CWaveDisplayCache cache;
    image.Resize(50, 40);
    PaintWave(image, CRect(0, 0, 50, 40), m, cache, colours, 32767);
    EXPECT_EQ(image.GetPixel(25, 20), colours.shadow);
  }
  // 100 channels in a 300-pixel window, and bands of one pixel with a deep vertical zoom.
  for (const int height : {300, 500}) {
    CWave wave(100, 8000, 16);
    wave.SetFrameCount(3000);
    // Each channel is a ramp from -30000 up to 29999 that starts over, offset by 1000 from the
    // channel before.
    for (int f = 0; f < 3000; ++f)
      for (uint32_t c = 0; c < 100; ++c) wave.SetSample(c, f, (f * 37 + c * 1000) % 60000 - 30000);
    CWaveViewModel m = ModelFor(wave, 300, height, 10.0);
    // At this vertical zoom most extremes land far outside their band and have to be cut to it.
    for (int c = 0; c < 100; ++c) m.SetChannelZoom(c, 1000, false);
    CWaveDisplayCache cache;
    FillAll(cache, wave, m, 300);
    image.Resize(300, height);
    PaintWave(image, CRect(0, 0, 300, height), m, cache, colours, 32767);
    // The 3000 frames at 10 per pixel reach the right edge, so the face colour in this corner does
    // not come from running past the wave's end.
    EXPECT_EQ(image.GetPixel(299, height - 1), colours.face);
  }
}

}  // namespace
}  // namespace sondrix
