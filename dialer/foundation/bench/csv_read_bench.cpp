// Reading a spreadsheet's CSV file of 200 000 contacts row by row, the same rows once ended by
// line feeds and once by bare carriage returns (the classic Mac line end, which spreadsheets still
// offer), both without a byte-order mark. Every line-end style should read in time linear in the
// file: the carriage-return file within twice the line-feed file's time. Run both in one program,
// alternately: --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialer/foundation/csv_file.h"

using namespace foundation;

namespace {

constexpr int kRows = 200000;
namespace fs = std::filesystem;

const std::string& Folder() {
  static const std::string folder = [] {
    std::string pattern = (fs::temp_directory_path() / "tarvix-csv-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(Folder(), ignored);
    });
    return pattern + "/";
  }();
  return folder;
}

// The contacts as a spreadsheet writes them: a header, a quoted cell with a comma in every row,
// and in every tenth an address over two lines (its break the file's own line end).
std::string WriteContacts(const std::string& lineEnd) {
  const std::string path = Folder() + (lineEnd == "\r" ? "cr.csv" : "lf.csv");
  std::ofstream out(path, std::ios::binary);
  out << "First name,Last name,Phone,Company,Street address,City,Notes" << lineEnd;
  for (int i = 0; i < kRows; ++i) {
    out << "Anna" << i << ",Berg" << i % 977 << ",555" << 1000000 + i << ",\"Berg & Sons, Ltd\","
        << (i % 10 ? std::to_string(i % 999) + " Main St"
                   : "\"" + std::to_string(i % 999) + " Main St" + lineEnd + "Apt 4\"")
        << ",Springfield," << (i % 3 ? "" : "call after lunch") << lineEnd;
  }
  return path;
}

// Arg 0: line feeds; 1: bare carriage returns.
void BM_ReadCsvRows(benchmark::State& state) {
  static const std::string paths[] = {WriteContacts("\n"), WriteContacts("\r")};
  const std::string& path = paths[state.range(0)];
  size_t rows = 0;
  for (auto _ : state) {
    CCSVFile file(path, false);
    std::vector<std::string> fields;
    rows = 0;
    while (file.ReadRow(fields)) ++rows;
    benchmark::DoNotOptimize(fields.data());
  }
  if (rows != kRows + 1) state.SkipWithError("the file did not read as its rows");
  state.SetLabel(state.range(0) ? "bare CR" : "LF");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRows);
}
BENCHMARK(BM_ReadCsvRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
