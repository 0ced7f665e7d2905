// Opening a campaign of 10 000, 100 000 and 1 000 000 contacts as a new run of the dialer does
// (each load in a child process of its own), beside the sqlite3 tool printing every row of the
// same database ("select *" to /dev/null, a whole process), alternately in one run: the time
// until the first rows reach the grid (the window is usable from then on), until the last row is
// in the grid, and until the load is done (renamed keys stored too). A campaign saved in an
// earlier run keeps its keys and writes nothing; one whose every key is taken has every row
// renamed. The parts a load once ran before its first rows are timed on their own.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dialer/app/call_key_allocator.h"
#include "dialer/app/campaign_files.h"
#include "dialer/app/contact_grid_model.h"
#include "dialer/foundation/contact_list.h"
#include "dialer/foundation/contact_store.h"

using namespace foundation;
using namespace dialer;

extern char** environ;

namespace {

constexpr int kContacts = 100000;

std::string MakeCampaign(CallKey firstKey = 0x10000, int rows = kContacts) {
  std::string pattern = (std::filesystem::temp_directory_path() / "tarvix-load-XXXXXX").string();
  std::string folder = mkdtemp(pattern.data()) ? pattern + "/" : std::string("/tmp/");
  // Every benchmark makes its own campaign; all of their folders go at exit.
  static std::vector<std::string> made;
  if (folder != "/tmp/") {
    if (made.empty()) {
      std::atexit([] {
        std::error_code ignored;
        for (const std::string& f : made) std::filesystem::remove_all(f, ignored);
      });
    }
    made.push_back(folder);
  }
  std::string path = folder + "bench.xml";
  ContactStore store;
  store.Open(path);
  store.BeginTransaction();
  for (int i = 0; i < rows; ++i) {
    ContactRecord r;
    r.key = static_cast<CallKey>(firstKey + i);
    r.fname = "First" + std::to_string(i);
    r.lname = "Lastname" + std::to_string(i % 977);
    r.phone = std::to_string(2125550000LL + i);
    r.email = "person" + std::to_string(i) + "@example.com";
    r.company = "Company " + std::to_string(i % 311) + " Ltd";
    r.street = std::to_string(i % 999) + " Main Street";
    r.city = "Springfield";
    r.note = i % 3 ? "" : "call after lunch";
    r.callresult = i % 5 ? "" : "Busy";
    store.Insert(r);
  }
  store.CommitTransaction();
  return path;
}

// A fresh campaign of each size, made once and shared by the benchmarks below (a load in a child
// process leaves it as it was: the child's key allocator is its own).
const std::string& CampaignOf(int rows) {
  static std::map<int, std::string> made;
  auto it = made.find(rows);
  if (it == made.end()) it = made.emplace(rows, MakeCampaign(0x10000, rows)).first;
  return it->second;
}

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// What one load measured.
struct LoadTimes {
  double firstRowsMs = 0, lastRowsMs = 0, doneMs = 0, cpuMs = 0;
};

// Loads the campaign in a child process, as a new run of the dialer would (its CallKeys start
// from nothing; `keysTaken` takes every stored key first, so every row is renamed), into the grid
// model and the contact list the way the window's handler does. The times are the child's.
LoadTimes LoadInChild(const std::string& campaign, int rows, bool keysTaken) {
  int ends[2];
  if (pipe(ends) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    if (keysTaken) GetCallKeyAllocator().StartAbove(static_cast<CallKey>(0x10000 + rows));
    LoadTimes times;
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    const auto start = std::chrono::steady_clock::now();
    ContactStore store;
    store.Open(campaign);
    dialer::ContactGridModel grid;
    ContactList contacts;
    grid.SetupColumns(false, "");
    std::atomic<bool> cancel{false};
    dialer::LoadCampaignRows(
        store, contacts,
        [&](dialer::ContactBatch&& batch) {
          contacts.ReadRows(batch.first, batch.keys,
                            [&](const ContactRecord& record) { grid.AppendLoadedRow(record); });
          times.lastRowsMs = MsSince(start);
          if (times.firstRowsMs == 0) times.firstRowsMs = times.lastRowsMs;
        },
        cancel);
    times.doneMs = MsSince(start);
    getrusage(RUSAGE_SELF, &after);
    times.cpuMs = (after.ru_utime.tv_sec - before.ru_utime.tv_sec + after.ru_stime.tv_sec -
                   before.ru_stime.tv_sec) *
                      1e3 +
                  (after.ru_utime.tv_usec - before.ru_utime.tv_usec + after.ru_stime.tv_usec -
                   before.ru_stime.tv_usec) /
                      1e3;
    if (grid.GetRowCount() != rows + 1) times.doneMs = -1;
    (void)!write(ends[1], &times, sizeof times);
    _exit(0);
  }
  close(ends[1]);
  LoadTimes times;
  if (read(ends[0], &times, sizeof times) != sizeof times) times.doneMs = -1;
  close(ends[0]);
  waitpid(child, nullptr, 0);
  return times;
}

// The anchor: the sqlite3 tool printing every row of the same table, as a whole process, output
// to /dev/null. Answers its wall time; `cpuMs` gets its processor time.
double SqliteSelectAllMs(const std::string& database, double& cpuMs) {
  std::string program = "sqlite3", sql = "select *, rowid from contacts;";
  std::string db = database;
  char* argv[] = {program.data(), db.data(), sql.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, "sqlite3", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return -1;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const double ms = MsSince(start);
  cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
          (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// The load beside the sqlite3 tool's "select *" of the same database, alternately, one round per
// iteration; the counters are medians over the rounds (and the smallest ratio).
void BM_LoadBesideSqliteSelect(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const bool keysTaken = state.range(1) != 0;
  const std::string& campaign = CampaignOf(rows);
  const std::string database = ContactStore::DatabasePathFor(campaign);
  std::vector<double> first, last, done, cpu, tool, toolCpu, ratio;
  for (auto _ : state) {
    double toolCpuMs = 0;
    const double toolMs = SqliteSelectAllMs(database, toolCpuMs);
    const LoadTimes times = LoadInChild(campaign, rows, keysTaken);
    if (toolMs < 0 || times.doneMs < 0) {
      state.SkipWithError("the tool or the load failed");
      break;
    }
    state.SetIterationTime(times.doneMs / 1e3);
    first.push_back(times.firstRowsMs);
    last.push_back(times.lastRowsMs);
    done.push_back(times.doneMs);
    cpu.push_back(times.cpuMs);
    tool.push_back(toolMs);
    toolCpu.push_back(toolCpuMs);
    ratio.push_back(times.doneMs / toolMs);
  }
  state.counters["first_rows_ms"] = Median(first);
  state.counters["last_rows_ms"] = Median(last);
  state.counters["load_ms"] = Median(done);
  state.counters["load_cpu_ms"] = Median(cpu);
  state.counters["sqlite_ms"] = Median(tool);
  state.counters["sqlite_cpu_ms"] = Median(toolCpu);
  state.counters["ratio"] = Median(ratio);
  state.counters["ratio_min"] = ratio.empty() ? 0 : *std::min_element(ratio.begin(), ratio.end());
}
BENCHMARK(BM_LoadBesideSqliteSelect)
    ->ArgNames({"rows", "keys_taken"})
    ->ArgsProduct({{10000, 100000, 1000000}, {0}})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseManualTime();

// The parts a load used to run before its first rows, each on its own over a campaign of a
// million rows: the scan for the largest stored key and the row count; beside them the largest
// row id, which now sizes the list, and reading every row.
void BM_LoadParts(benchmark::State& state) {
  const std::string& campaign = CampaignOf(1000000);
  ContactStore store;
  store.Open(campaign);
  const int part = static_cast<int>(state.range(0));
  for (auto _ : state) {
    switch (part) {
      case 0: benchmark::DoNotOptimize(dialer::LargestKeyInStore(store)); break;
      case 1: benchmark::DoNotOptimize(store.Count()); break;
      case 2: benchmark::DoNotOptimize(store.LargestRowId()); break;
      default: {
        CppSQLite3Query query;
        store.SelectAll(query);
        ContactRecord record;
        for (; !query.eof(); query.nextRow()) ContactStore::ReadRow(query, record);
      }
    }
  }
}
BENCHMARK(BM_LoadParts)
    ->ArgName("largestkey_count_rowid_rows")
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

void BM_AppendToContactList(benchmark::State& state) {
  for (auto _ : state) {
    ContactList contacts;
    for (int i = 0; i < kContacts; ++i) {
      ContactRecord r;
      r.key = static_cast<CallKey>(i + 1);
      r.phone = std::to_string(2125550000LL + i);
      contacts.Append(r);
    }
  }
}
BENCHMARK(BM_AppendToContactList)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
