// Loading the Do-Not-Call file as the dialer does at start and on a reload: a UTF-16LE file of
// 1 000 000 numbers (as the dialer writes it, byte-order mark and "\r\n" lines, in the writings
// lists come in), read line by line into the list, then the first look-up, which the dialing
// pays for the list's index. Built, not run by ctest.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "dialer/app/do_not_call_file.h"
#include "dialer/foundation/dialer_settings.h"
#include "dialer/foundation/dnc_number_list.h"
#include "dialer/foundation/utf16_file.h"

using namespace foundation;

namespace {

constexpr int kNumbers = 1000000;

const std::string& DncFile() {
  static const std::string path = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarvix-dnc-XXXXXX").string();
    const std::string folder = mkdtemp(pattern.data()) ? pattern + "/" : std::string("/tmp/");
    static const std::string made = folder;
    if (folder != "/tmp/")
      std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(made, ignored);
      });
    const std::string file = folder + "DoNotCall.csv";
    CUTF16File out(file, CUTF16File::modeCreate | CUTF16File::modeWrite);
    std::mt19937_64 random(7);
    std::string text;
    for (int i = 0; i < kNumbers; ++i) {
      const std::string d = std::to_string(2000000000ULL + random() % 8000000000ULL);
      switch (i % 4) {
        case 0: text += d; break;
        case 1: text += "(" + d.substr(0, 3) + ") " + d.substr(3, 3) + "-" + d.substr(6); break;
        case 2: text += "+1 " + d.substr(0, 3) + "-" + d.substr(3, 3) + "-" + d.substr(6); break;
        default: text += d.substr(0, 3) + "." + d.substr(3, 3) + "." + d.substr(6); break;
      }
      text += "\r\n";
      if (text.size() > (1 << 20)) {
        out.WriteUnicodeText(text);
        text.clear();
      }
    }
    out.WriteUnicodeText(text);
    return file;
  }();
  return path;
}

void BM_LoadDoNotCallFile(benchmark::State& state) {
  DialerSettings settings;
  settings.donotcall = true;
  settings.donotcallfile = DncFile();
  DncNumberList list;
  for (auto _ : state) {
    dialer::LoadDoNotCallFile(list, settings);
    benchmark::DoNotOptimize(list.Matches("555-123-4567"));  // the first look-up after the load
  }
  if (list.GetCount() != kNumbers) state.SkipWithError("numbers missing");
  state.SetItemsProcessed(state.iterations() * kNumbers);
}
BENCHMARK(BM_LoadDoNotCallFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
