// Processing on a one-hour 44.1 kHz stereo 16-bit wave in memory, each operation timed beside
// sox doing the same on the same data (sox reads the file from the page cache and writes
// nothing: output "-n"). ratio = our time / sox's time.
// The input goes to $SONDRIX_BENCH_DIR (default: the system's temporary folder).
#include <benchmark/benchmark.h>
#include <samplerate.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/HeadlessHost.h"
#include "engine/WaveProcess.h"

using namespace sondrix::engine;

extern char** environ;

namespace {

constexpr int32_t kRate = 44100;
constexpr int32_t kFrames = kRate * 3600;

// Messages go to stderr; the benchmarks set the options they measure.
CHeadlessHost g_host("");

const std::string& InputPath() {
  static const std::string path = [] {
    const char* dir = std::getenv("SONDRIX_BENCH_DIR");
    const std::string folder =
        (dir && *dir ? std::string(dir) : std::filesystem::temp_directory_path().string()) +
        "/sondrix-process-bench-" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    // A 440 Hz tone at half scale with a little noise: music-like levels, no clipping.
    CWave wave(2, kRate, 16);
    wave.SetFrameCount(kFrames);
    auto* samples = reinterpret_cast<int16_t*>(wave.GetData().GetData());
    uint32_t state = 1;
    for (int64_t f = 0; f < kFrames; ++f) {
      state = state * 1664525u + 1013904223u;
      const double tone = 16000 * std::sin(2 * 3.141592653589793 * 440 * double(f) / kRate);
      samples[2 * f] = static_cast<int16_t>(tone + int(state >> 22) - 512);
      samples[2 * f + 1] = static_cast<int16_t>(-tone);
    }
    wave.Write(folder + "/hour.wav");
    return folder + "/hour.wav";
  }();
  return path;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

bool RunSox(const std::vector<std::string>& effect) {
  // Output format options ("-b 24") need a real output format, so that sox converts the
  // samples: a WAV file written to /dev/null. Effects run against the null output.
  std::vector<std::string> args = {"sox", "-q", InputPath()};
  const bool formatOptions = !effect.empty() && effect.front().starts_with("-");
  if (!formatOptions) args.push_back("-n");
  args.insert(args.end(), effect.begin(), effect.end());
  if (formatOptions) args.insert(args.end(), {"-t", "wav", "/dev/null"});
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "sox", nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Times `ours` on a fresh in-memory copy of the hour (the copy is not timed) and sox's `effect`.
void Compare(benchmark::State& state, const std::function<bool(CWaveProcess&)>& ours,
             const std::vector<std::string>& effect) {
  SetEngineHost(&g_host);
  static CWaveProcess hour;
  if (!hour.GetFrameCount()) hour.CWave::Read(InputPath());
  double oursTotal = 0, soxTotal = 0;
  for (auto _ : state) {
    CWaveProcess wave;
    wave = hour;
    auto start = std::chrono::steady_clock::now();
    if (!ours(wave)) state.SkipWithError("engine operation failed");
    const double oursTime = Seconds(start);
    start = std::chrono::steady_clock::now();
    if (!RunSox(effect)) state.SkipWithError("sox failed");
    soxTotal += Seconds(start);
    oursTotal += oursTime;
    state.SetIterationTime(oursTime);
  }
  state.counters["sox_s"] = soxTotal / double(state.iterations());
  state.counters["ratio_ours_to_sox"] = oursTotal / soxTotal;
}

const CFrameRange kAll{0, kFrames};

void BM_Amplify(benchmark::State& state) {
  Compare(state, [](CWaveProcess& w) { return w.Amplify(kAll, -6); }, {"vol", "-6dB"});
}
void BM_Normalize(benchmark::State& state) {
  Compare(state, [](CWaveProcess& w) { return w.Normalize(kAll, CWaveProcess::NORM_PEAK, 0); },
          {"norm"});
}
void BM_Fade(benchmark::State& state) {
  Compare(state, [](CWaveProcess& w) { return w.Fade(kAll, -100, 0, false); },
          {"fade", "t", "3600"});
}
void BM_Reverse(benchmark::State& state) {
  Compare(state, [](CWaveProcess& w) { return w.Reverse(kAll); }, {"reverse"});
}
void BM_SwapChannels(benchmark::State& state) {
  Compare(state, [](CWaveProcess& w) { return w.SwapChannels(kAll, 0, 1); }, {"swap"});
}
void BM_To24Bit(benchmark::State& state) {
  Compare(state, [](CWaveProcess& w) { return w.ChangeFormat(2, kRate, 24); }, {"-b", "24"});
}

// Each windowed-sinc quality beside the sox quality it matches: best with "-v" (very high),
// medium with sox's default (high), fastest with "-q" (quick).
void Resample(benchmark::State& state, uint32_t rate, int type) {
  const char* soxQuality = type == SRC_SINC_BEST_QUALITY     ? "-v"
                           : type == SRC_SINC_MEDIUM_QUALITY ? "-h"
                                                             : "-q";
  Compare(state, [&](CWaveProcess& w) { return w.Resample(rate, type); },
          {"rate", soxQuality, std::to_string(rate)});
}
void BM_Resample48k(benchmark::State& state) {
  Resample(state, 48000, static_cast<int>(state.range(0)));
}
void BM_Resample8k(benchmark::State& state) {
  Resample(state, 8000, static_cast<int>(state.range(0)));
}

BENCHMARK(BM_Amplify)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Normalize)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fade)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reverse)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwapChannels)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_To24Bit)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
// Argument: 0 best, 1 medium, 2 fastest.
BENCHMARK(BM_Resample48k)
    ->DenseRange(0, 2)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Resample8k)
    ->DenseRange(0, 2)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  SetEngineHost(nullptr);
  std::filesystem::remove_all(std::filesystem::path(InputPath()).parent_path());
  return 0;
}
