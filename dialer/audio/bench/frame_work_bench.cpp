// Per-frame cost of a call's capture analysis: one 800-byte frame is 50 ms of narrowband or
// 25 ms of wideband audio, so a frame's work must stay far below that on the media thread.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "dialer/audio/beep_detector.h"
#include "dialer/audio/legacy_answer_detector.h"
#include "dialer/audio/tone_decoder.h"
#include "dialer/foundation/dialer_settings.h"

using namespace foundation;

using namespace dialer::audio;

namespace {

// Five seconds of a noisy, pitched signal cut into frames (speech-like load for the detectors).
std::vector<uint8_t> Frames(int rate) {
  std::mt19937 random(1);
  std::normal_distribution<double> noise(0.0, 0.05);
  std::vector<int16_t> samples(static_cast<size_t>(rate) * 5);
  for (size_t i = 0; i < samples.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double envelope = std::fmod(t, 1.0) < 0.6 ? 0.4 : 0.02;
    samples[i] = static_cast<int16_t>(
        32767.0 * (envelope * std::sin(2 * M_PI * 180 * t) + noise(random)) * 0.5);
  }
  std::vector<uint8_t> bytes(samples.size() * 2);
  std::memcpy(bytes.data(), samples.data(), bytes.size());
  return bytes;
}

void BM_LegacyDetectionFrame(benchmark::State& state) {
  const int rate = static_cast<int>(state.range(0));
  GetSettings()->detectbeep = state.range(1) != 0;
  const std::vector<uint8_t> frames = Frames(rate);
  const size_t count = frames.size() / 800;
  LegacyAnswerDetector detector([](VadResult) {});
  detector.SetNarrowband(rate == 8000);
  size_t i = 0;
  for (auto _ : state) {
    // Keep the detector in a listening window all along.
    if (detector.Status() == VAD_STOP) detector.StartGreetingEndDetection();
    detector.ProcessFrame(frames.data() + 800 * (i++ % count), 800);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LegacyDetectionFrame)->Args({8000, 0})->Args({8000, 1})->Args({16000, 1});

void BM_BeepDetectorFrame(benchmark::State& state) {
  CBeepDetector beep;
  beep.SetFrequencies({700.0, 800.0, 900.0, 1000.0});
  const std::vector<uint8_t> frames = Frames(8000);
  std::vector<int16_t> frame(400);
  std::memcpy(frame.data(), frames.data(), 800);
  for (auto _ : state) beep.ProcessFrame(frame.data(), 400, 8000);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BeepDetectorFrame);

void BM_ToneDecoderFeed(benchmark::State& state) {
  CToneDecoder decoder(ToneDecoderServices{});
  if (!decoder.Start(nullptr, static_cast<int>(state.range(0)))) {
    state.SkipWithError("libtonedecoder.so not found beside the benchmark");
    return;
  }
  const std::vector<uint8_t> frames = Frames(state.range(0) == 6 ? 8000 : 16000);
  const size_t count = frames.size() / 800;
  size_t i = 0;
  for (auto _ : state) decoder.Feed(frames.data() + 800 * (i++ % count), 800);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ToneDecoderFeed)->Arg(6)->Arg(18);

}  // namespace

BENCHMARK_MAIN();
