// Importing a CSV file of 100 000 contacts as the main window does (read the file, map the
// columns from the header, check every phone against the list and the rows before it, give each
// row its grid row and key, insert into the campaign database in one transaction), beside the
// sqlite3 tool's ".import" of the same file into the same table. Both run in one program so the
// ratio compares like with like; the import should stay within 1.5 times the tool. Also the peak
// memory of the import dialog's preview and import.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "dialer/app/contact_grid_model.h"
#include "dialer/app/imported_contacts.h"
#include "dialer/foundation/contact_list.h"
#include "dialer/foundation/contact_store.h"
#include "dialer/windows/contact_import.h"
#include "dialer/windows/preview_grid_model.h"

extern char** environ;

using namespace foundation;
using namespace dialer;

namespace {

// 100 000 rows; IMPORT_BENCH_ROWS sets another number (a smaller file for a run under a profiler).
const int kContacts = [] {
  const char* rows = std::getenv("IMPORT_BENCH_ROWS");
  return rows && std::atoi(rows) > 0 ? std::atoi(rows) : 100000;
}();
namespace fs = std::filesystem;

const std::string& Folder() {
  static const std::string folder = [] {
    std::string pattern = (fs::temp_directory_path() / "tarvix-import-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return std::string("/tmp/");
    return pattern + "/";
  }();
  static const bool removedAtExit = [] {
    if (folder != "/tmp/")
      std::atexit([] {
        std::error_code ignored;
        fs::remove_all(Folder(), ignored);
      });
    return true;
  }();
  (void)removedAtExit;
  return folder;
}

// 21 columns in the table's text order after the key, so ".import" fills the same columns.
const std::string& CsvFile() {
  static const std::string path = [] {
    const std::string file = Folder() + "contacts.csv";
    std::ofstream out(file, std::ios::binary);
    out << "unID,First name,Last name,Phone,Mobile,Other phone,Email,Website,Fax,Company,"
           "Job title,Street address,City,State,Country,Zip,Notes,Call status,Call time,"
           "Call duration,Others,Audio file\r\n";
    for (int i = 0; i < kContacts; ++i) {
      // Every hundredth row repeats an earlier number: the duplicate check has work to do.
      const long long phone = 2125550000LL + (i % 100 == 99 ? i - 50 : i);
      out << "c" << i << ",First" << i << ",Lastname" << i % 977 << "," << phone << ",,,person" << i
          << "@example.com,,,Company " << i % 311 << " Ltd,," << i % 999
          << " Main Street,Springfield,,,," << (i % 3 ? "" : "call after lunch") << ",,,,,\r\n";
    }
    return file;
  }();
  return path;
}

void BM_ImportCsvIntoCampaign(benchmark::State& state) {
  const std::string csv = CsvFile();
  int run = 0, imported = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string campaign = Folder() + "import" + std::to_string(run++) + ".xml";
    auto store = std::make_unique<ContactStore>();
    store->Open(campaign);
    auto contacts = std::make_unique<ContactList>();
    auto grid = std::make_unique<ContactGridModel>();
    grid->SetupColumns(false, "");
    state.ResumeTiming();

    // As the import dialog does it: the preview's rows, then the rest read from the file.
    const CsvPreview preview = ReadCsvPreview(csv);
    const ImportMapping mapping = GuessMapping(preview.header);
    imported = AppendImportedRows(preview.rows, mapping, true, *contacts);
    if (preview.moreInFile)
      imported += AppendImportedFileRows(csv, preview.rows.size(), mapping, true, *contacts);
    PlaceImportedContacts(*contacts, *grid, store.get(), 0);

    state.PauseTiming();
    store.reset();
    contacts.reset();
    grid.reset();
    state.ResumeTiming();
  }
  state.counters["contacts"] = imported;
}
BENCHMARK(BM_ImportCsvIntoCampaign)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SqliteToolImport(benchmark::State& state) {
  const std::string csv = CsvFile();
  int run = 0, runs = 0;
  double toolCpuMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string campaign = Folder() + "tool" + std::to_string(run++) + ".xml";
    std::string database;
    {
      ContactStore store;
      store.Open(campaign);  // the same table and index as the import writes into
      database = store.GetDatabasePath();
    }
    std::vector<std::string> args = {"sqlite3", database, ".mode csv",
                                     ".import --skip 1 " + csv + " contacts"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    state.ResumeTiming();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "sqlite3", nullptr, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("sqlite3 is not installed");
      break;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("sqlite3 failed");
    toolCpuMs += (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                 (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    ++runs;
  }
  // The tool's own processor time (the benchmark's CPU column counts only this process): on a
  // loaded machine the figure to compare with the import's CPU column.
  if (runs > 0) state.counters["tool_cpu_ms"] = toolCpuMs / runs;
}
BENCHMARK(BM_SqliteToolImport)->Unit(benchmark::kMillisecond)->Iterations(3);

// The import dialog's memory: its preview model and the contact list it fills, for a file of
// 100 000 rows, each way in a process of its own so the peak (maximum resident set) is the
// dialog's alone. "whole file" keeps every row of the file in the preview model as the dialog
// once did; "first rows" keeps the rows the preview shows and reads the rest at the import.
int RunImportForPeakMemory(const std::string& mode, const std::string& csv) {
  PreviewGridModel model;
  ContactList contacts;
  if (mode == "whole") {
    std::vector<std::vector<std::string>> rows = ReadCsvRows(csv);
    if (rows.empty()) return 1;
    model.InitializeGrid(rows.front());
    for (size_t i = 1; i < rows.size(); ++i) model.AddRow(rows[i]);
    AppendImportedRows(model.DataRows(), GuessMapping(model.Header()), true, contacts);
  } else {
    const CsvPreview preview = ReadCsvPreview(csv);
    if (preview.header.empty()) return 1;
    model.InitializeGrid(preview.header);
    for (const std::vector<std::string>& row : preview.rows) model.AddRow(row);
    const ImportMapping mapping = GuessMapping(model.Header());
    AppendImportedRows(model.DataRows(), mapping, true, contacts);
    if (preview.moreInFile)
      AppendImportedFileRows(csv, preview.rows.size(), mapping, true, contacts);
  }
  return contacts.GetCount() > 0 ? 0 : 1;
}

void BM_ImportDialogPeakMemory(benchmark::State& state) {
  const std::string csv = CsvFile();
  std::vector<std::string> args = {"/proc/self/exe", "--import-peak-memory",
                                   state.range(0) ? "whole" : "first", csv};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  double peakMb = 0;
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("could not start the measuring process");
      break;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("import failed");
    peakMb = usage.ru_maxrss / 1024.0;
  }
  state.counters["peak_rss_mb"] = peakMb;
}
BENCHMARK(BM_ImportDialogPeakMemory)
    ->ArgName("whole_file")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--import-peak-memory")
    return RunImportForPeakMemory(argv[2], argv[3]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
