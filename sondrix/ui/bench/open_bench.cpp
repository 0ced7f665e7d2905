// Opening an hour of 44.1 kHz stereo 16-bit audio as a document: the time until the document is
// loaded and the memory it takes beside the file's size. Google Benchmark reports the time; the
// counters "rss_per_file_byte" and "file_MiB" give the memory figure.
#include "sondrix/SondrixDoc.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace sondrix::engine;

namespace {

long ResidentBytes() {
  std::ifstream status("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  status >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

const std::string& HourFile() {
  static const std::string path = [] {
    const std::string p = (std::filesystem::temp_directory_path() /
                           ("sondrix_hour_" + std::to_string(getpid()) + ".wav"))
                              .string();
    CWave wave;
    wave.SetFormat(2, 44100, 16);
    wave.SetFrameCount(44100 * 3600);
    for (int32_t f = 0; f < wave.GetFrameCount(); f += 7) {
      wave.SetSample(0, f, static_cast<int32_t>(10000 * std::sin(f / 40.0)));
      wave.SetSample(1, f, static_cast<int32_t>(-8000 * std::sin(f / 70.0)));
    }
    wave.Write(p);
    return p;
  }();
  return path;
}

void BM_OpenHourDocument(benchmark::State& state) {
  const std::string& path = HourFile();
  const double fileBytes = static_cast<double>(std::filesystem::file_size(path));
  double ratio = 0;
  for (auto _ : state) {
    const long before = ResidentBytes();
    auto doc = std::make_unique<sondrix::CSondrixDoc>();
    if (!doc->OnOpenDocument(path)) state.SkipWithError("open failed");
    const long after = ResidentBytes();
    ratio = static_cast<double>(after - before) / fileBytes;
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  state.counters["file_MiB"] = fileBytes / (1 << 20);
  state.counters["rss_per_file_byte"] = ratio;
}
BENCHMARK(BM_OpenHourDocument)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::remove(HourFile().c_str());
  return 0;
}
