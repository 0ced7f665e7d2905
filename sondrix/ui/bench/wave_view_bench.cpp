// The wave view's drawing on an hour of 44.1 kHz stereo 16-bit audio at 1920 x 1080: building the
// display cache when the document opens (fitted to the window), and repainting while scrolling,
// zooming and after an edit of a few samples. Each repaint benchmark also reports the
// 99th-percentile time of one repaint ("p99_ms") over its iterations.
#include "sondrix/WaveDisplayCache.h"
#include "sondrix/WavePainter.h"
#include "sondrix/WaveViewModel.h"
#include "sondrix/engine/Wave.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

using namespace sondrix;
using namespace sondrix::engine;
using sondrix::engine::CWave;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kDensity = 300;  // the editor's default samples per column

const CWave& HourWave() {
  static const CWave wave = [] {
    CWave w(2, 44100, 16);
    w.SetFrameCount(44100 * 3600);
    // One second of a two-tone pattern, copied over the hour.
    std::vector<int16_t> second(44100 * 2);
    for (int f = 0; f < 44100; ++f) {
      second[2 * f] = static_cast<int16_t>(20000 * std::sin(f / 17.0) * std::sin(f / 5000.0));
      second[2 * f + 1] = static_cast<int16_t>(-9000 * std::sin(f / 43.0));
    }
    uint8_t* data = w.GetData().GetData();
    const size_t bytes = second.size() * sizeof(int16_t);
    for (int s = 0; s < 3600; ++s) std::memcpy(data + s * bytes, second.data(), bytes);
    return w;
  }();
  return wave;
}

CWaveViewModel FittedModel() {
  CWaveViewModel m;
  m.SetClientSize(kWidth, kHeight);
  m.SetWave(HourWave().GetFrameCount(), 2);
  m.SetZoomOnly(m.FitZoom());
  return m;
}

CWaveColours Colours() {
  CWaveColours c;
  const COLORREF palette[7] = {RGB(255, 255, 255), RGB(0, 128, 0), RGB(0, 0, 128),
                               RGB(255, 255, 0),   RGB(0, 0, 255), RGB(192, 192, 192),
                               RGB(128, 128, 128)};
  std::copy(std::begin(palette), std::end(palette), c.palette);
  c.shadow = RGB(128, 128, 128);
  c.face = RGB(240, 240, 240);
  return c;
}

void ReportPercentile(benchmark::State& state, std::vector<double>& ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  state.counters["max_ms"] = ms.back();
}

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// Opening: the whole cache of the fitted view, then the first paint.
void BM_FirstPaintOfAnHour(benchmark::State& state) {
  const CWave& wave = HourWave();
  CWaveViewModel m = FittedModel();
  CPixelImage image;
  image.Resize(kWidth, kHeight);
  for (auto _ : state) {
    CWaveDisplayCache cache;
    cache.Resize(m.GetColumns(), m.GetCacheMargin(), 2);
    cache.Fill(wave, m, 0, m.GetColumns(), kDensity);
    PaintWave(image, CRect(0, 0, kWidth, kHeight), m, cache, Colours(), 32767);
    benchmark::DoNotOptimize(image.Data());
  }
}
BENCHMARK(BM_FirstPaintOfAnHour)->Unit(benchmark::kMillisecond);

// Scrolling at a closer zoom (100 frames per pixel): shift, scan the uncovered strip, repaint.
void BM_ScrollRepaint(benchmark::State& state) {
  const CWave& wave = HourWave();
  CWaveViewModel m = FittedModel();
  m.SetZoomOnly(100);
  m.SetOrigin(m.GetTotalWidth() / 3);
  CWaveDisplayCache cache;
  cache.Resize(m.GetColumns(), m.GetCacheMargin(), 2);
  cache.Fill(wave, m, 0, m.GetColumns(), kDensity);
  CPixelImage image;
  image.Resize(kWidth, kHeight);
  std::vector<double> ms;
  int64_t step = 96;  // a wheel notch: 5 % of the width
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const int64_t d = m.SetOrigin(m.GetOrigin() + step);
    if (d == 0) step = -step;
    cache.Shift(d);
    const int w = m.GetColumns();
    if (d > 0) cache.Fill(wave, m, w - static_cast<int>(d), w, kDensity);
    if (d < 0) cache.Fill(wave, m, 0, static_cast<int>(-d), kDensity);
    PaintWave(image, CRect(0, 0, kWidth, kHeight), m, cache, Colours(), 32767);
    benchmark::DoNotOptimize(image.Data());
    ms.push_back(Since(start));
  }
  ReportPercentile(state, ms);
}
BENCHMARK(BM_ScrollRepaint)->Unit(benchmark::kMillisecond);

// Zooming in and out by the default step about the middle: every column is scanned again.
void BM_ZoomRepaint(benchmark::State& state) {
  const CWave& wave = HourWave();
  CWaveViewModel m = FittedModel();
  m.SetZoomOnly(400);
  m.SetOrigin(m.GetTotalWidth() / 2);
  CPixelImage image;
  image.Resize(kWidth, kHeight);
  CWaveDisplayCache cache;
  std::vector<double> ms;
  bool in = true;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    m.SetZoom(kWidth / 2, in ? m.GetZoom() / 2 : m.GetZoom() * 2);
    in = !in;
    cache.Resize(m.GetColumns(), m.GetCacheMargin(), 2);
    cache.Fill(wave, m, 0, m.GetColumns(), kDensity);
    PaintWave(image, CRect(0, 0, kWidth, kHeight), m, cache, Colours(), 32767);
    benchmark::DoNotOptimize(image.Data());
    ms.push_back(Since(start));
  }
  ReportPercentile(state, ms);
}
BENCHMARK(BM_ZoomRepaint)->Unit(benchmark::kMillisecond);

// The whole hour in view: a full zoom-out repaint from the cache, and the same after an edit
// of ten samples (rescanning and repainting only their columns).
void BM_RepaintFullZoomOut(benchmark::State& state) {
  const CWave& wave = HourWave();
  CWaveViewModel m = FittedModel();
  CWaveDisplayCache cache;
  cache.Resize(m.GetColumns(), m.GetCacheMargin(), 2);
  cache.Fill(wave, m, 0, m.GetColumns(), kDensity);
  CPixelImage image;
  image.Resize(kWidth, kHeight);
  std::vector<double> ms;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    PaintWave(image, CRect(0, 0, kWidth, kHeight), m, cache, Colours(), 32767);
    benchmark::DoNotOptimize(image.Data());
    ms.push_back(Since(start));
  }
  ReportPercentile(state, ms);
}
BENCHMARK(BM_RepaintFullZoomOut)->Unit(benchmark::kMillisecond);

void BM_RepaintAfterAnEdit(benchmark::State& state) {
  const CWave& wave = HourWave();
  CWaveViewModel m = FittedModel();
  CWaveDisplayCache cache;
  cache.Resize(m.GetColumns(), m.GetCacheMargin(), 2);
  cache.Fill(wave, m, 0, m.GetColumns(), kDensity);
  CPixelImage image;
  image.Resize(kWidth, kHeight);
  std::vector<double> ms;
  int64_t read = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const int64_t first = 44100LL * 1800;
    read = cache.FillFrames(wave, m, first, first + 10, kDensity);
    const int x = static_cast<int>(m.FrameToX(static_cast<double>(first)));
    PaintWave(image, CRect(x - 3, 0, x + 4, kHeight), m, cache, Colours(), 32767);
    benchmark::DoNotOptimize(image.Data());
    ms.push_back(Since(start));
  }
  state.counters["samples_read"] = static_cast<double>(read);
  ReportPercentile(state, ms);
}
BENCHMARK(BM_RepaintAfterAnEdit)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
