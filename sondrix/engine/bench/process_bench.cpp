// Processing on a one-hour 44.1 kHz stereo 16-bit wave in memory, each operation timed beside
// sox doing the same on the same data (sox reads the file from the page cache and writes
// nothing: output "-n"). ratio = our time / sox's time.
// Peak memory: each operation also runs once in a fresh process of this program ("--peak <name>
// <file>": read the file, run the operation, exit), whose maximum resident set is reported beside
// sox's for the same work (both measured by "--measure"); peak_to_wave = that peak / the wave's
// size in memory. BM_ReadWrite reads and writes the file (sox copies it). The input goes to
// $SONDRIX_BENCH_DIR (default: the system's temporary folder).
// memcpy_ratio = our time / the time of a plain memcpy of the wave's bytes into memory already
// touched (the best of three), the floor for a single pass over the samples.
#include <benchmark/benchmark.h>
#include <samplerate.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench_folder.h"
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
    const std::string folder = MakeBenchFolder("sondrix-process-bench");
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

// Runs `args` and answers its maximum resident set in bytes, or -1 when it failed. A child's
// recorded maximum starts from its parent's at the moment it was started, so the program is
// started through a small process of this program ("--measure <program> <arguments>"), whose
// own child starts afresh; it prints the maximum on its output.
double RunMeasured(const std::vector<std::string>& args) {
  std::vector<std::string> all = {std::filesystem::read_symlink("/proc/self/exe").string(),
                                  "--measure"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  std::string out;
  char buffer[64];
  for (ssize_t n; spawned == 0 && (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
    out.append(buffer, static_cast<size_t>(n));
  ::close(fds[0]);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || out.empty()) return -1;
  return std::stod(out);
}

// The measuring process: runs `argv` in a child and prints its maximum resident set in bytes.
int MeasureChild(char** argv) {
  const pid_t pid = ::fork();
  if (pid < 0) return 1;
  if (pid == 0) {
    ::execvp(argv[0], argv);
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return 1;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return 1;
  std::printf("%.0f\n", double(usage.ru_maxrss) * 1024);
  return 0;
}

// sox on the input with `effect`; answers its peak memory in bytes, or -1 when it failed.
double RunSox(const std::vector<std::string>& effect) {
  // Output format options ("-b 24") need a real output format, so that sox converts the
  // samples: a WAV file written to /dev/null. Effects run against the null output. An effect
  // that is a file name is the output of a copy.
  std::vector<std::string> args = {"sox", "-q", InputPath()};
  const bool formatOptions = !effect.empty() && effect.front().starts_with("-");
  const bool copy = effect.size() == 1 && effect.front().ends_with(".wav");
  if (!formatOptions && !copy) args.push_back("-n");
  args.insert(args.end(), effect.begin(), effect.end());
  if (formatOptions) args.insert(args.end(), {"-t", "wav", "/dev/null"});
  return RunMeasured(args);
}

using Operation = std::function<bool(CWaveProcess&)>;
const CFrameRange kAll{0, kFrames};

// The operations by name, so that the measuring process runs the same one.
Operation FindOperation(const std::string& name) {
  static const std::map<std::string, Operation> operations = {
      {"amplify", [](CWaveProcess& w) { return w.Amplify(kAll, -6); }},
      {"normalize", [](CWaveProcess& w) { return w.Normalize(kAll, CWaveProcess::NORM_PEAK, 0); }},
      {"fade", [](CWaveProcess& w) { return w.Fade(kAll, -100, 0, false); }},
      {"reverse", [](CWaveProcess& w) { return w.Reverse(kAll); }},
      {"swap", [](CWaveProcess& w) { return w.SwapChannels(kAll, 0, 1); }},
      {"to24", [](CWaveProcess& w) { return w.ChangeFormat(2, kRate, 24); }},
      {"mono", [](CWaveProcess& w) { return w.DeleteChannel(1); }},
  };
  if (name.starts_with("resample")) {
    // "resample<rate>/<converter type>"
    const size_t slash = name.find('/');
    const auto rate = static_cast<uint32_t>(std::stoul(name.substr(8, slash - 8)));
    const int type = std::stoi(name.substr(slash + 1));
    return [=](CWaveProcess& w) { return w.Resample(rate, type); };
  }
  const auto found = operations.find(name);
  return found == operations.end() ? Operation() : found->second;
}

std::string CopyPath() {
  return std::filesystem::path(InputPath()).parent_path().string() + "/copy.wav";
}

// Peak memory of our operation `name` and of sox's `effect`, as counters of `state`.
void MeasurePeaks(benchmark::State& state, const std::string& name,
                  const std::vector<std::string>& effect) {
  const double waveBytes = double(kFrames) * 4;
  const double ours = RunMeasured(
      {std::filesystem::read_symlink("/proc/self/exe").string(), "--peak", name, InputPath()});
  const double sox = RunSox(effect);
  std::filesystem::remove(CopyPath());
  if (ours < 0 || sox < 0) {
    state.SkipWithError("peak measurement failed");
    return;
  }
  state.counters["peak_MB"] = ours / 1e6;
  state.counters["peak_to_wave"] = ours / waveBytes;
  state.counters["sox_peak_MB"] = sox / 1e6;
}

// Times operation `name` on a fresh in-memory copy of the hour (the copy is not timed) and sox's
// `effect`, then measures both peaks.
void Compare(benchmark::State& state, const std::string& name,
             const std::vector<std::string>& effect) {
  SetEngineHost(&g_host);
  const Operation ours = FindOperation(name);
  double oursTotal = 0, soxTotal = 0, copyTime = 0;
  {
    CWaveProcess hour;
    hour.CWave::Read(InputPath());
    {
      const auto bytes = static_cast<size_t>(hour.GetData().GetSize());
      std::vector<uint8_t> copy(bytes, 1);
      // The best of three: a single copy's time moves by half from one run to the next.
      for (int round = 0; round < 3; ++round) {
        const auto start = std::chrono::steady_clock::now();
        std::memcpy(copy.data(), hour.GetData().GetData(), bytes);
        const double took = Seconds(start);
        copyTime = round == 0 ? took : std::min(copyTime, took);
        benchmark::DoNotOptimize(copy.data());
      }
    }
    for (auto _ : state) {
      CWaveProcess wave;
      wave = hour;
      auto start = std::chrono::steady_clock::now();
      if (!ours(wave)) state.SkipWithError("engine operation failed");
      const double oursTime = Seconds(start);
      start = std::chrono::steady_clock::now();
      if (RunSox(effect) < 0) state.SkipWithError("sox failed");
      soxTotal += Seconds(start);
      oursTotal += oursTime;
      state.SetIterationTime(oursTime);
    }
  }
  state.counters["sox_s"] = soxTotal / double(state.iterations());
  state.counters["ratio_ours_to_sox"] = oursTotal / soxTotal;
  state.counters["memcpy_ratio"] = oursTotal / double(state.iterations()) / copyTime;
  MeasurePeaks(state, name, effect);
}

void BM_Amplify(benchmark::State& state) {
  Compare(state, "amplify", {"vol", "-6dB"});
}
void BM_Normalize(benchmark::State& state) {
  Compare(state, "normalize", {"norm"});
}
void BM_Fade(benchmark::State& state) {
  Compare(state, "fade", {"fade", "t", "3600"});
}
void BM_Reverse(benchmark::State& state) {
  Compare(state, "reverse", {"reverse"});
}
void BM_SwapChannels(benchmark::State& state) {
  Compare(state, "swap", {"swap"});
}
void BM_To24Bit(benchmark::State& state) {
  Compare(state, "to24", {"-b", "24"});
}
void BM_ToMono(benchmark::State& state) {
  Compare(state, "mono", {"remix", "1"});
}
// Reading the file and writing it again: only the peak memory, beside sox copying the file
// (the times are sondrix_engine_bench's BM_ReadWriteVsSox).
void BM_ReadWrite(benchmark::State& state) {
  for (auto _ : state) {
  }
  MeasurePeaks(state, "readwrite", {CopyPath()});
}

// Each windowed-sinc quality beside the sox quality it matches: best with "-v" (very high),
// medium with sox's default (high), fastest with "-q" (quick).
void Resample(benchmark::State& state, uint32_t rate, int type) {
  const char* soxQuality = type == SRC_SINC_BEST_QUALITY     ? "-v"
                           : type == SRC_SINC_MEDIUM_QUALITY ? "-h"
                                                             : "-q";
  Compare(state, "resample" + std::to_string(rate) + "/" + std::to_string(type),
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
BENCHMARK(BM_ToMono)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadWrite)->Iterations(1);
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

// The measuring process: reads the file, runs one operation and exits; its parent reads the
// maximum resident set.
int MeasureOne(const std::string& name, const std::string& path) {
  SetEngineHost(&g_host);
  CWaveProcess wave;
  int code = 0;
  bool ok = wave.CWaveEdit::Read(path, code, nullptr);
  if (ok && name == "readwrite") {
    // The editor's own open and save.
    ok = wave.CWaveEdit::Write(std::filesystem::path(path).parent_path().string() + "/copy.wav",
                               code, nullptr);
  } else if (ok) {
    const Operation operation = FindOperation(name);
    ok = operation && operation(wave);
  }
  SetEngineHost(nullptr);
  return ok ? 0 : 1;
}

int main(int argc, char** argv) {
  if (argc > 2 && std::string(argv[1]) == "--measure") return MeasureChild(argv + 2);
  if (argc == 4 && std::string(argv[1]) == "--peak") {
    return MeasureOne(argv[2], argv[3]);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  SetEngineHost(nullptr);
  std::filesystem::remove_all(std::filesystem::path(InputPath()).parent_path());
  return 0;
}
