// Reads and writes a one-hour 44.1 kHz stereo 16-bit WAVE file with the engine and, in the same
// run, with sox (ratio = our time / sox's time), then times copy, insert and delete on it.
// The files go to $SONDRIX_BENCH_DIR (default: the system's temporary folder); about 2 GB free
// space is needed.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_folder.h"
#include "sondrix/engine/HeadlessHost.h"
#include "sondrix/engine/WaveEdit.h"

using namespace sondrix::engine;

extern char** environ;

namespace {

constexpr int32_t kRate = 44100;
constexpr int32_t kFrames = kRate * 3600;
constexpr int32_t kTenMinutes = kRate * 600;

// Messages go to stderr; the benchmarks set the options they measure.
CHeadlessHost g_host("");

const std::string& Folder() {
  static const std::string folder = MakeBenchFolder("sondrix-bench");
  return folder;
}

std::string InputPath() {
  return Folder() + "/hour.wav";
}

// The one-hour file, made once: a slow two-channel pattern, so nothing compresses to zeros.
void MakeInput() {
  static bool made = false;
  if (made) return;
  CWave wave(2, kRate, 16);
  wave.SetFrameCount(kFrames);
  auto* samples = reinterpret_cast<int16_t*>(wave.GetData().GetData());
  uint32_t state = 12345;
  for (int64_t i = 0; i < int64_t{kFrames} * 2; ++i) {
    state = state * 1664525u + 1013904223u;
    samples[i] = static_cast<int16_t>(state >> 16);
  }
  wave.Write(InputPath());
  made = true;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

bool RunSox(const std::string& in, const std::string& out) {
  const char* argv[] = {"sox", in.c_str(), out.c_str(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "sox", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
    return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Our read + write and sox's read + write of the same file, in one benchmark so both meet the
// same machine state; the order alternates between iterations. Arg 0 runs them back to back.
// Arg 1 removes the old outputs and syncs (untimed) before each run, so neither pays for the
// other's write-back; it also lets the system take back the memory freed by the previous run,
// so each of our reads starts on cold memory (which sox, streaming through a small buffer, does
// not need). Besides the ratio of the totals, the median of
// the per-iteration ratios is reported, as it is steadier on a shared machine.
void BM_ReadWriteVsSox(benchmark::State& state) {
  SetEngineHost(&g_host);
  MakeInput();
  const std::string ours = Folder() + "/ours.wav";
  const std::string theirs = Folder() + "/sox.wav";
  auto runOurs = [&] {
    const auto start = std::chrono::steady_clock::now();
    CWaveEdit wave;
    int code = 0;
    if (!wave.Read(InputPath(), code, nullptr) || !wave.Write(ours, 0, nullptr))
      state.SkipWithError("engine read/write failed");
    return Seconds(start);
  };
  auto runSox = [&] {
    const auto start = std::chrono::steady_clock::now();
    if (!RunSox(InputPath(), theirs)) state.SkipWithError("sox failed");
    return Seconds(start);
  };
  double oursTotal = 0, soxTotal = 0;
  std::vector<double> ratios;
  for (auto _ : state) {
    auto settle = [&] {
      std::filesystem::remove(ours);
      std::filesystem::remove(theirs);
      if (state.range(0)) ::sync();
    };
    double oursTime, soxTime;
    if (ratios.size() % 2 == 0) {
      settle();
      oursTime = runOurs();
      settle();
      soxTime = runSox();
    } else {
      settle();
      soxTime = runSox();
      settle();
      oursTime = runOurs();
    }
    oursTotal += oursTime;
    soxTotal += soxTime;
    ratios.push_back(oursTime / soxTime);
    state.SetIterationTime(oursTime);
  }
  std::sort(ratios.begin(), ratios.end());
  const double bytes = double(kFrames) * 4;
  state.counters["ours_MBps"] = bytes / (oursTotal / double(state.iterations())) / 1e6;
  state.counters["sox_MBps"] = bytes / (soxTotal / double(state.iterations())) / 1e6;
  state.counters["ratio_ours_to_sox"] = oursTotal / soxTotal;
  state.counters["ratio_median"] = ratios[ratios.size() / 2];
  std::filesystem::remove(ours);
  std::filesystem::remove(theirs);
}
BENCHMARK(BM_ReadWriteVsSox)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

CWaveEdit& HourInMemory() {
  static CWaveEdit wave;
  if (!wave.GetFrameCount()) {
    SetEngineHost(&g_host);
    MakeInput();
    int code = 0;
    wave.Read(InputPath(), code, nullptr);
  }
  return wave;
}

// Copy ten minutes from the middle: arg 0 in memory, arg 1 into a temporary file.
void BM_Copy(benchmark::State& state) {
  CWaveEdit& wave = HourInMemory();
  g_host.options.DiskThreshold = state.range(0) ? 0 : 1 << 20;
  for (auto _ : state) {
    CWaveEdit clip;
    wave.Copy(clip, {kFrames / 2, kFrames / 2 + kTenMinutes});
    benchmark::DoNotOptimize(clip.GetFrameCount());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kTenMinutes * 4);
  g_host.options.DiskThreshold = 0;
}
BENCHMARK(BM_Copy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Insert ten minutes in the middle of the hour (in memory, arg 0, or from a temporary file, arg 1);
// the insert is taken out again untimed.
void BM_Insert(benchmark::State& state) {
  CWaveEdit& wave = HourInMemory();
  g_host.options.DiskThreshold = state.range(0) ? 0 : 1 << 20;
  CWaveEdit clip;
  wave.Copy(clip, {0, kTenMinutes});
  for (auto _ : state) {
    wave.Insert(clip, kFrames / 2);
    state.PauseTiming();
    wave.DeleteFrames({kFrames / 2, kFrames / 2 + kTenMinutes});
    state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kFrames * 4);
  g_host.options.DiskThreshold = 0;
}
BENCHMARK(BM_Insert)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Delete ten minutes from the middle; they are put back untimed.
void BM_Delete(benchmark::State& state) {
  CWaveEdit& wave = HourInMemory();
  g_host.options.DiskThreshold = 1 << 20;
  CWaveEdit clip;
  wave.Copy(clip, {kFrames / 2, kFrames / 2 + kTenMinutes});
  for (auto _ : state) {
    wave.DeleteFrames({kFrames / 2, kFrames / 2 + kTenMinutes});
    state.PauseTiming();
    wave.Insert(clip, kFrames / 2);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kFrames * 4);
  g_host.options.DiskThreshold = 0;
}
BENCHMARK(BM_Delete)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  SetEngineHost(nullptr);
  std::filesystem::remove_all(Folder());
  return 0;
}
