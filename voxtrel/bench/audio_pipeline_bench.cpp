// How fast one core takes a call's audio through the per-call path that runs before any
// transcription: beep detection, voice-activity detection with segmentation, and the
// conversion of each segment to 16 kHz floats. "x_realtime" is seconds of audio handled per
// second of CPU: the number of calls one core could analyse at once, before recognition.
#include <benchmark/benchmark.h>

#include "audio_convert.h"
#include "segmenter.h"
#include "tests/audio_fixtures.h"
#include "tone_detector.h"

namespace voxtrel {
namespace {

using testing::Append;
using testing::Silence;
using testing::Sine;

// espeak-ng speech, a pause, an answering-machine beep and silence after it.
std::vector<int16_t> CallAudio(int rate) {
  std::vector<int16_t> audio = Silence(500, rate);
  Append(audio, testing::Speech(rate));
  Append(audio, Silence(1000, rate));
  Append(audio, Sine(1000, 500, rate));
  Append(audio, Silence(2000, rate));
  return audio;
}

void SetRealtime(benchmark::State& state, size_t samples, int rate) {
  const double seconds = static_cast<double>(samples) / rate;
  state.counters["x_realtime"] = benchmark::Counter(
      seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_WholePath(benchmark::State& state) {
  const int rate = static_cast<int>(state.range(0));
  const auto audio = CallAudio(rate);
  const size_t chunk = static_cast<size_t>(rate) / 50;  // 20 ms, as the media clock delivers
  size_t segments = 0;
  int beeps = 0;
  for (auto _ : state) {
    ToneDetector tones;
    Segmenter segmenter(rate, EngineConfig{}, nullptr, [&](Segment s) {
      auto converted = ConvertTo16kFloat(s.samples.data(), s.samples.size(), s.rate);
      benchmark::DoNotOptimize(converted.data());
      ++segments;
    });
    for (size_t pos = 0; pos < audio.size(); pos += chunk) {
      const size_t n = std::min(chunk, audio.size() - pos);
      beeps += tones.Feed(audio.data() + pos, n, rate);
      segmenter.Feed(audio.data() + pos, n);
    }
  }
  if (beeps == 0 || segments == 0) state.SkipWithError("the fixture gave no beep or no segment");
  SetRealtime(state, audio.size(), rate);
}
BENCHMARK(BM_WholePath)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond);

void BM_Convert(benchmark::State& state) {
  const int rate = static_cast<int>(state.range(0));
  const auto audio = testing::Speech(rate);
  for (auto _ : state) {
    auto out = ConvertTo16kFloat(audio.data(), audio.size(), rate);
    benchmark::DoNotOptimize(out.data());
  }
  SetRealtime(state, audio.size(), rate);
}
BENCHMARK(BM_Convert)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond);

void BM_Segmenter(benchmark::State& state) {
  const int rate = static_cast<int>(state.range(0));
  const auto audio = CallAudio(rate);
  for (auto _ : state) {
    Segmenter segmenter(rate, EngineConfig{}, nullptr,
                        [](Segment s) { benchmark::DoNotOptimize(s.samples.data()); });
    segmenter.Feed(audio.data(), audio.size());
  }
  SetRealtime(state, audio.size(), rate);
}
BENCHMARK(BM_Segmenter)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond);

void BM_ToneDetector(benchmark::State& state) {
  const int rate = static_cast<int>(state.range(0));
  const auto audio = CallAudio(rate);
  for (auto _ : state) {
    ToneDetector tones;
    benchmark::DoNotOptimize(tones.Feed(audio.data(), audio.size(), rate));
  }
  SetRealtime(state, audio.size(), rate);
}
BENCHMARK(BM_ToneDetector)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace voxtrel

BENCHMARK_MAIN();
