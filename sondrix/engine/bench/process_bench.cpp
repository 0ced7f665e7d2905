// Processing on a one-hour 44.1 kHz stereo 16-bit wave in memory, each operation timed beside
// sox doing the same on the same data (sox reads the file from the page cache and writes
// nothing: output "-n"). ratio = our time / sox's time.
// Peak memory: each operation also runs once in a fresh process of this program ("--peak <name>
// <file>": read the file, run the operation, exit), whose maximum resident set is reported beside
// sox's for the same work (both measured by "--measure"); peak_to_wave = that peak / the wave's
// size in memory. BM_ReadWrite reads and writes the file (sox copies it). BM_*WholeProcess time
// both sides as whole processes, the way a user runs them. The input goes to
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
#include <thread>
#include <vector>

#include "bench_folder.h"
#include "sondrix/engine/HeadlessHost.h"
#include "sondrix/engine/WaveProcess.h"

using namespace sondrix::engine;

extern char** environ;

namespace {

constexpr int32_t kRate = 44100;
constexpr int32_t kFrames = kRate * 3600;

// Messages go to stderr; the benchmarks set the options they measure.
CHeadlessHost g_host("");

// `minutes` of a 440 Hz tone at half scale with a little noise (music-like levels, no clipping),
// written once per length.
const std::string& InputPath(int minutes = 60) {
  static std::map<int, std::string> paths;
  std::string& path = paths[minutes];
  if (path.empty()) {
    static const std::string folder = MakeBenchFolder("sondrix-process-bench");
    const int32_t frames = kRate * 60 * minutes;
    CWave wave(2, kRate, 16);
    wave.SetFrameCount(frames);
    auto* samples = reinterpret_cast<int16_t*>(wave.GetData().GetData());
    uint32_t state = 1;
    for (int64_t f = 0; f < frames; ++f) {
      state = state * 1664525u + 1013904223u;
      const double tone = 16000 * std::sin(2 * 3.141592653589793 * 440 * double(f) / kRate);
      samples[2 * f] = static_cast<int16_t>(tone + int(state >> 22) - 512);
      samples[2 * f + 1] = static_cast<int16_t>(-tone);
    }
    path = folder + "/" + (minutes == 60 ? std::string("hour") : std::to_string(minutes) + "min") +
           ".wav";
    wave.Write(path);
  }
  return path;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// What a finished process used: its maximum resident set in bytes (-1 when it failed), its user
// and system processor seconds.
struct ProcessUse {
  double peak = -1;
  double user = 0;
  double system = 0;
};

// Runs `args` and answers what it used. A child's recorded maximum starts from its parent's at
// the moment it was started, so the program is started through a small process of this program
// ("--measure <program> <arguments>"), whose own child starts afresh; it prints the figures on
// its output.
ProcessUse RunMeasuredUse(const std::vector<std::string>& args) {
  std::vector<std::string> all = {std::filesystem::read_symlink("/proc/self/exe").string(),
                                  "--measure"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  int fds[2];
  if (::pipe(fds) != 0) return {};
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
  if (spawned != 0) return {};
  int status = 0;
  waitpid(pid, &status, 0);
  ProcessUse use;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
      std::sscanf(out.c_str(), "%lf %lf %lf", &use.peak, &use.user, &use.system) != 3)
    return {};
  return use;
}

// The maximum resident set in bytes of `args` run to its end, or -1 when it failed.
double RunMeasured(const std::vector<std::string>& args) {
  return RunMeasuredUse(args).peak;
}

// The measuring process: runs `argv` in a child and prints its maximum resident set in bytes and
// its user and system processor seconds.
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
  const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  std::printf("%.0f %.6f %.6f\n", double(usage.ru_maxrss) * 1024, seconds(usage.ru_utime),
              seconds(usage.ru_stime));
  return 0;
}

// The sox command that does `effect` to `input`.
std::vector<std::string> SoxCommand(const std::string& input,
                                    const std::vector<std::string>& effect) {
  // Output format options ("-b 24") need a real output format, so that sox converts the
  // samples: a WAV file written to /dev/null. Effects run against the null output. An effect
  // that is a file name is the output of a copy.
  std::vector<std::string> args = {"sox", "-q", input};
  const bool formatOptions = !effect.empty() && effect.front().starts_with("-");
  const bool copy = effect.size() == 1 && effect.front().ends_with(".wav");
  if (!formatOptions && !copy) args.push_back("-n");
  args.insert(args.end(), effect.begin(), effect.end());
  if (formatOptions) args.insert(args.end(), {"-t", "wav", "/dev/null"});
  return args;
}

// sox on the hour with `effect`; answers its peak memory in bytes, or -1 when it failed.
double RunSox(const std::vector<std::string>& effect) {
  return RunMeasured(SoxCommand(InputPath(), effect));
}

using Operation = std::function<bool(CWaveProcess&)>;

// The whole of the wave.
CFrameRange All(const CWaveProcess& w) {
  return {0, w.GetFrameCount()};
}

// The operations by name, so that the measuring process runs the same one.
Operation FindOperation(const std::string& name) {
  static const std::map<std::string, Operation> operations = {
      {"amplify", [](CWaveProcess& w) { return w.Amplify(All(w), -6); }},
      {"normalize",
       [](CWaveProcess& w) { return w.Normalize(All(w), CWaveProcess::NORM_PEAK, 0); }},
      {"fade", [](CWaveProcess& w) { return w.Fade(All(w), -100, 0, false); }},
      {"reverse", [](CWaveProcess& w) { return w.Reverse(All(w)); }},
      {"swap", [](CWaveProcess& w) { return w.SwapChannels(All(w), 0, 1); }},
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

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Whole processes as a user runs them, beside sox in the same run: a fresh process of this
// program opens `range(0)` minutes of the audio and runs operation `name` (the editor's open, then
// the command; "--peak"), then sox does `effect` to the same file, alternately, one pair a round.
// Wall times of both sides, minimum and median; ratio = our median / sox's median, ratio_min =
// our minimum / sox's minimum; the medians of user and system processor time; the peaks.
// Each process starts after a pause of kSettle: memory a process frees goes back to the host of
// a virtual machine after about two seconds, and a command a user starts meets such memory, not
// the memory the previous round has just left.
constexpr auto kSettle = std::chrono::seconds(3);

void CompareWholeProcess(benchmark::State& state, const std::string& name,
                         const std::vector<std::string>& effect) {
  const auto minutes = static_cast<int>(state.range(0));
  const std::string& input = InputPath(minutes);
  const std::vector<std::string> ours = {std::filesystem::read_symlink("/proc/self/exe").string(),
                                         "--peak", name, input};
  const std::vector<std::string> sox = SoxCommand(input, effect);
  std::vector<double> oursWall, soxWall, oursUser, oursSystem, soxUser, soxSystem;
  double oursPeak = 0, soxPeak = 0;
  for (auto _ : state) {
    std::this_thread::sleep_for(kSettle);
    auto start = std::chrono::steady_clock::now();
    const ProcessUse o = RunMeasuredUse(ours);
    const double oursTime = Seconds(start);
    std::this_thread::sleep_for(kSettle);
    start = std::chrono::steady_clock::now();
    const ProcessUse x = RunMeasuredUse(sox);
    const double soxTime = Seconds(start);
    if (o.peak < 0 || x.peak < 0) {
      state.SkipWithError("a process failed");
      return;
    }
    oursWall.push_back(oursTime);
    soxWall.push_back(soxTime);
    oursUser.push_back(o.user);
    oursSystem.push_back(o.system);
    soxUser.push_back(x.user);
    soxSystem.push_back(x.system);
    oursPeak = std::max(oursPeak, o.peak);
    soxPeak = std::max(soxPeak, x.peak);
    state.SetIterationTime(oursTime);
  }
  const double waveBytes = double(kRate) * 60 * minutes * 4;
  state.counters["ours_s_min"] = *std::min_element(oursWall.begin(), oursWall.end());
  state.counters["ours_s_median"] = Median(oursWall);
  state.counters["sox_s_min"] = *std::min_element(soxWall.begin(), soxWall.end());
  state.counters["sox_s_median"] = Median(soxWall);
  state.counters["ratio_min"] = state.counters["ours_s_min"] / state.counters["sox_s_min"];
  state.counters["ratio_median"] = Median(oursWall) / Median(soxWall);
  state.counters["ours_user_s"] = Median(oursUser);
  state.counters["ours_sys_s"] = Median(oursSystem);
  state.counters["sox_user_s"] = Median(soxUser);
  state.counters["sox_sys_s"] = Median(soxSystem);
  state.counters["peak_MB"] = oursPeak / 1e6;
  state.counters["peak_to_wave"] = oursPeak / waveBytes;
  state.counters["sox_peak_MB"] = soxPeak / 1e6;
}

// Argument: minutes of audio.
void BM_To24BitWholeProcess(benchmark::State& state) {
  CompareWholeProcess(state, "to24", {"-b", "24"});
}
BENCHMARK(BM_To24BitWholeProcess)
    ->Arg(10)
    ->Arg(60)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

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
