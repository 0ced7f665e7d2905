// The engine's codecs beside the command-line tools, on the same file in the same run: MP3 and
// AAC decoding (ffmpeg), MP3 encoding (lame), and reading and writing the sound-file library's
// formats (sox). Every benchmark runs ours and the tool alternately and reports both times, wall
// and processor (the tool's from its own process), and the ratio ours / tool's.
//
// Ours goes through CWaveEdit::Read and CWaveEdit::Write with the default options, as the editor
// opens and saves a file; a read keeps the whole wave in memory, the tool decodes to nothing. A
// write is "convert a WAVE file": ours reads the WAVE file and writes the other format, as the
// tool does. The source is five minutes of 44.1 kHz stereo 16-bit audio (tones that move, over a
// little noise, so the lossy encoders have work like music's). The files go to
// $SONDRIX_BENCH_DIR (default: the system's temporary folder) and are removed at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sndfile.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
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
constexpr int32_t kFrames = kRate * 300;

CHeadlessHost g_host("");

const std::string& Folder() {
  static const std::string folder = MakeBenchFolder("sondrix-codec-bench");
  return folder;
}

std::string PathOf(const std::string& name) {
  return Folder() + "/" + name;
}

struct Times {
  double wall = 0;
  double cpu = 0;
};

double CpuOf(const rusage& usage) {
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double OwnCpu() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return CpuOf(usage);
}

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs a tool by its argument list, its output to /dev/null; the processor time is the child's.
bool RunTool(const std::vector<std::string>& args, Times& times) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  times.wall = Since(start);
  times.cpu = CpuOf(usage);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

template <class Work>
bool RunOurs(Work&& work, Times& times) {
  const double cpu = OwnCpu();
  const auto start = std::chrono::steady_clock::now();
  const bool ok = work();
  times.wall = Since(start);
  times.cpu = OwnCpu() - cpu;
  return ok;
}

// The source WAVE file, written once by the engine's own writer.
const std::string& SourceWave() {
  static const std::string path = [] {
    SetEngineHost(&g_host);
    CWave wave(2, kRate, 16);
    wave.SetFrameCount(kFrames);
    auto* samples = reinterpret_cast<int16_t*>(wave.GetData().GetData());
    uint32_t noise = 12345;
    for (int64_t i = 0; i < kFrames; ++i) {
      const double t = double(i) / kRate;
      for (int c = 0; c < 2; ++c) {
        noise = noise * 1664525u + 1013904223u;
        const double tone = 0.3 * std::sin(2 * M_PI * (220 + 110 * c + 40 * std::sin(t)) * t) +
                            0.2 * std::sin(2 * M_PI * 1320 * t) * std::sin(M_PI * t / 4) +
                            0.02 * (double(noise >> 16) / 32768.0 - 1.0);
        samples[i * 2 + c] = static_cast<int16_t>(std::lrint(tone * 32767));
      }
    }
    const std::string out = PathOf("source.wav");
    wave.Write(out);
    return out;
  }();
  return path;
}

// A file made once from the source by a tool (the same file for both sides of a benchmark).
std::string Made(const std::string& name, const std::vector<std::string>& args) {
  const std::string path = PathOf(name);
  if (!std::filesystem::exists(path)) {
    Times ignored;
    if (!RunTool(args, ignored)) std::filesystem::remove(path);
  }
  return path;
}

// Runs both sides alternately (which goes first changes every iteration) and reports the times.
template <class Ours>
void Compare(benchmark::State& state, Ours&& ours, const std::vector<std::string>& tool,
             const std::string& toolOutput = {}) {
  Times oursSum, toolSum;
  std::vector<double> ratios;
  for (auto _ : state) {
    Times o, t;
    auto runTool = [&] {
      if (!toolOutput.empty()) std::filesystem::remove(toolOutput);
      if (!RunTool(tool, t)) state.SkipWithError(("failed: " + tool[0]).c_str());
    };
    auto runOurs = [&] {
      if (!RunOurs(ours, o)) state.SkipWithError("the engine failed");
    };
    if (ratios.size() % 2 == 0) {
      runOurs();
      runTool();
    } else {
      runTool();
      runOurs();
    }
    oursSum.wall += o.wall;
    oursSum.cpu += o.cpu;
    toolSum.wall += t.wall;
    toolSum.cpu += t.cpu;
    ratios.push_back(o.wall / t.wall);
    state.SetIterationTime(o.wall);
  }
  if (ratios.empty() || toolSum.wall <= 0) return;
  std::sort(ratios.begin(), ratios.end());
  const double n = double(state.iterations());
  state.counters["ours_s"] = oursSum.wall / n;
  state.counters["tool_s"] = toolSum.wall / n;
  state.counters["ratio"] = oursSum.wall / toolSum.wall;
  state.counters["ratio_median"] = ratios[ratios.size() / 2];
  state.counters["ours_cpu_s"] = oursSum.cpu / n;
  state.counters["tool_cpu_s"] = toolSum.cpu / n;
  state.counters["ratio_cpu"] = toolSum.cpu > 0 ? oursSum.cpu / toolSum.cpu : 0;
  if (!toolOutput.empty()) std::filesystem::remove(toolOutput);
}

bool ReadWith(const std::string& path) {
  CWaveEdit wave;
  int code = 0;
  return wave.Read(path, code, nullptr) && wave.GetFrameCount() > 0;
}

std::vector<std::string> FfmpegDecode(const std::string& path) {
  return {"ffmpeg", "-nostdin", "-v", "error", "-threads", "1",
          "-i",     path,       "-f", "s16le", "-y",       "/dev/null"};
}

void BM_DecodeMp3(benchmark::State& state) {
  const std::string mp3 =
      Made("source.mp3", {"lame", "--quiet", "-V", "2", SourceWave(), PathOf("source.mp3")});
  state.SetLabel("beside ffmpeg");
  Compare(
      state, [&] { return ReadWith(mp3); }, FfmpegDecode(mp3));
}
BENCHMARK(BM_DecodeMp3)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_DecodeAac(benchmark::State& state) {
  const std::string aac =
      Made("source.m4a", {"ffmpeg", "-nostdin", "-v", "error", "-i", SourceWave(), "-c:a", "aac",
                          "-b:a", "192k", "-y", PathOf("source.m4a")});
  state.SetLabel("beside ffmpeg");
  Compare(
      state, [&] { return ReadWith(aac); }, FfmpegDecode(aac));
}
BENCHMARK(BM_DecodeAac)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The editor's default MP3 export (variable bit rate, LAME quality 0, algorithm quality 2).
void BM_EncodeMp3(benchmark::State& state) {
  const std::string ours = PathOf("ours.mp3");
  const std::string theirs = PathOf("lame.mp3");
  state.SetLabel("beside lame -V 0 -q 2");
  Compare(
      state,
      [&] {
        CWaveEdit wave;
        int code = 0;
        std::filesystem::remove(ours);
        return wave.Read(SourceWave(), code, nullptr) &&
               wave.Write(ours, CWaveEdit::MP3_FORMAT_CODE, nullptr);
      },
      {"lame", "--quiet", "-V", "0", "-q", "2", SourceWave(), theirs}, theirs);
  std::filesystem::remove(ours);
}
BENCHMARK(BM_EncodeMp3)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The sound-file library's formats, with the sox options that make the same file: FLAC at
// compression level 5 (both libraries' default), Ogg Vorbis at quality 4 (the editor's default
// VBR quality of 40 %), AIFF and CAF 16-bit.
struct SndFormat {
  const char* ext;
  int code;
  std::vector<std::string> soxOptions;
};
const SndFormat kFormats[] = {
    {"flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, {}},
    {"ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, {"-C", "4"}},
    {"aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, {}},
    {"caf", SF_FORMAT_CAF | SF_FORMAT_PCM_16, {}},
};

std::vector<std::string> SoxConvert(const SndFormat& format, const std::string& out) {
  std::vector<std::string> args = {"sox", "-V1", SourceWave()};
  args.insert(args.end(), format.soxOptions.begin(), format.soxOptions.end());
  args.push_back(out);
  return args;
}

// Reading a file of the format (made by sox) into the editor beside `sox file -n`.
void BM_ReadSndFile(benchmark::State& state) {
  const SndFormat& format = kFormats[state.range(0)];
  const std::string name = std::string("source.") + format.ext;
  const std::string path = Made(name, SoxConvert(format, PathOf(name)));
  state.SetLabel(std::string(format.ext) + " beside sox");
  Compare(state, [&] { return ReadWith(path); }, {"sox", "-V1", path, "-n"});
}
BENCHMARK(BM_ReadSndFile)
    ->DenseRange(0, std::size(kFormats) - 1)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// Converting the WAVE file to the format beside `sox source.wav file`.
void BM_WriteSndFile(benchmark::State& state) {
  const SndFormat& format = kFormats[state.range(0)];
  const std::string ours = PathOf(std::string("ours.") + format.ext);
  const std::string theirs = PathOf(std::string("sox.") + format.ext);
  state.SetLabel(std::string(format.ext) + " beside sox");
  Compare(
      state,
      [&] {
        CWaveEdit wave;
        int code = 0;
        std::filesystem::remove(ours);
        return wave.Read(SourceWave(), code, nullptr) && wave.Write(ours, format.code, nullptr);
      },
      SoxConvert(format, theirs), theirs);
  std::filesystem::remove(ours);
}
BENCHMARK(BM_WriteSndFile)
    ->DenseRange(0, std::size(kFormats) - 1)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  SetEngineHost(&g_host);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  SetEngineHost(nullptr);
  std::filesystem::remove_all(Folder());
  return 0;
}
