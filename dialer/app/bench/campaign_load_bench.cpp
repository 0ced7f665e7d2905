// Opening a campaign of 100 000 contacts: the time until the first rows reach the grid (the window
// is usable from then on, the rest arrives while it runs), until the last row is in the grid, and
// until every changed key is stored in the database too (the benchmark's time), and the heap
// bytes each contact costs. Two campaigns side by side: one saved in an earlier run, whose keys
// are all still free and stay (nothing is written), and one loaded before in this run, whose
// every row gets a new key written into the database.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/call_key_allocator.h"
#include "app/campaign_files.h"
#include "app/contact_grid_model.h"
#include "foundation/contact_list.h"
#include "foundation/contact_store.h"

using namespace foundation;
using namespace dialer;

namespace {

constexpr int kContacts = 100000;

std::string MakeCampaign(CallKey firstKey = 0x10000) {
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
  for (int i = 0; i < kContacts; ++i) {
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

void BM_LoadCampaign(benchmark::State& state) {
  const bool keysTaken = state.range(0) != 0;
  double firstRowsMs = 0, lastRowsMs = 0, bytesPerContact = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A fresh campaign each time: a load keeps the free keys it finds, taking them for this run.
    const CallKey firstKey = GetCallKeyAllocator().StartAbove(0) + 1;
    const std::string path = MakeCampaign(firstKey);
    if (keysTaken) GetCallKeyAllocator().StartAbove(firstKey + kContacts);
    state.ResumeTiming();
    ContactStore store;
    store.Open(path);
    size_t before = mallinfo2().uordblks;
    auto grid = std::make_unique<dialer::ContactGridModel>();
    auto contacts = std::make_unique<ContactList>();
    grid->SetupColumns(false, "");
    std::atomic<bool> cancel{false};
    auto start = std::chrono::steady_clock::now();
    bool first = true;
    // The worker's batches land in the grid as the window's handler puts them there.
    dialer::LoadCampaignRows(
        store, *contacts,
        [&](dialer::ContactBatch&& batch) {
          for (const ContactRecord& record : batch) grid->AppendLoadedRow(record);
          lastRowsMs =
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                  .count();
          if (first) {
            first = false;
            firstRowsMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
          }
        },
        cancel);
    bytesPerContact = double(mallinfo2().uordblks - before) / kContacts;
    if (grid->GetRowCount() != kContacts + 1) state.SkipWithError("rows missing");
    state.PauseTiming();
    grid.reset();
    contacts.reset();
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(path).parent_path(), ignored);
    state.ResumeTiming();
  }
  state.counters["first_rows_ms"] = firstRowsMs;
  // Every row is in the grid here; the rows' new keys are then written into the database.
  state.counters["last_rows_ms"] = lastRowsMs;
  state.counters["heap_bytes_per_contact"] = bytesPerContact;
}
BENCHMARK(BM_LoadCampaign)
    ->ArgName("keys_taken")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// The parts of a load on their own: finding the largest stored key, and renaming every row.
void BM_LargestStoredKey(benchmark::State& state) {
  static const std::string path = MakeCampaign();
  ContactStore store;
  store.Open(path);
  for (auto _ : state) benchmark::DoNotOptimize(dialer::LargestKeyInStore(store));
}
BENCHMARK(BM_LargestStoredKey)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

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
