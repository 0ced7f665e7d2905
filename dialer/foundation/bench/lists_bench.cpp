// Lookups in the shared lists at campaign scale: a Do-Not-Call list of 1 000 000 numbers (beside
// a plain std::unordered_set of the same numbers in the same run) and a contact list of 100 000
// contacts.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "dialer/foundation/contact_list.h"
#include "dialer/foundation/dnc_number_list.h"

using namespace foundation;

// Counts the program's allocations, so that the look-up benchmarks can show they make none, and
// the bytes they hold, so that the load benchmark can show what a list costs in memory.
std::atomic<uint64_t> g_allocations{0};
std::atomic<int64_t> g_heapBytes{0};

void* operator new(size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) {
    g_heapBytes.fetch_add(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
    return p;
  }
  throw std::bad_alloc();
}
// GCC takes these frees for a mismatch with its own operator new, not seeing the one above.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
  g_heapBytes.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
  std::free(p);
}
void operator delete(void* p, size_t) noexcept {
  g_heapBytes.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
  std::free(p);
}

namespace {

std::string TenDigits(std::mt19937_64& random) {
  return std::to_string(2000000000ULL + random() % 8000000000ULL);
}

// Writes a bare number the way contacts hold them in practice.
std::string Written(const std::string& d, int style) {
  switch (style % 4) {
    case 0: return d;
    case 1: return "(" + d.substr(0, 3) + ") " + d.substr(3, 3) + "-" + d.substr(6);
    case 2: return "+1 " + d.substr(0, 3) + "-" + d.substr(3, 3) + "-" + d.substr(6);
    default: return d.substr(0, 3) + "." + d.substr(3, 3) + "." + d.substr(6);
  }
}

struct DncFixture {
  DncNumberList list;
  std::unordered_set<std::string> plain;  // the same normalised numbers: the anchor
  std::vector<std::string> queries;       // half listed, half not, in the four writings
  std::vector<std::string> bareQueries;   // the same, normalised
  double listBytes = 0;                   // the heap each holds, per number, index built
  double plainBytes = 0;
  DncFixture() {
    std::mt19937_64 random(1);
    std::vector<std::string> listed;
    std::vector<std::string> entries;
    for (int i = 0; i < 1000000; ++i) {
      std::string number = TenDigits(random);
      // A tenth of the list carries the country digit, as lists merged from several sources do.
      entries.push_back(i % 10 == 0 ? "1" + number : number);
      if (i % 1000 == 0) listed.push_back(number);
    }
    int64_t before = g_heapBytes;
    for (const auto& entry : entries) plain.insert(entry);
    plainBytes = double(g_heapBytes - before) / double(entries.size());
    before = g_heapBytes;
    for (const auto& entry : entries) list.AddNumber(entry);
    for (size_t i = 0; i < 4096; ++i) {
      std::string bare = i % 2 ? listed[i % listed.size()] : TenDigits(random);
      queries.push_back(Written(bare, static_cast<int>(i / 2)));
      std::string normalised = queries.back();
      DncNumberList::Normalize(normalised);
      bareQueries.push_back(normalised);
    }
    for (const auto& query : queries) list.Matches(query);  // index built before timing
    listBytes = double(g_heapBytes - before) / double(entries.size());
  }
};

DncFixture& Dnc() {
  static DncFixture fixture;
  return fixture;
}

// The Do-Not-Call test of a number as a contact holds it, against the list of 1 000 000.
void BM_DncMatches1M(benchmark::State& state) {
  DncFixture& fixture = Dnc();
  size_t i = 0;
  int hits = 0;
  for (auto _ : state) {
    hits += fixture.list.Matches(fixture.queries[i++ & 4095]) ? 1 : 0;
  }
  benchmark::DoNotOptimize(hits);
  state.counters["bytes_per_number"] = fixture.listBytes;
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DncMatches1M)->Unit(benchmark::kNanosecond);

// The anchors, in the same run: a std::unordered_set<std::string> of the same normalised numbers
// asked for the normalised number (only the exact number, none of the rule's other forms), and
// the same with the number normalised in the timed loop (its separators dropped).
void BM_DncAnchorPlainSet1M(benchmark::State& state) {
  DncFixture& fixture = Dnc();
  size_t i = 0;
  int hits = 0;
  for (auto _ : state) hits += fixture.plain.count(fixture.bareQueries[i++ & 4095]) ? 1 : 0;
  benchmark::DoNotOptimize(hits);
  state.counters["bytes_per_number"] = fixture.plainBytes;
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DncAnchorPlainSet1M)->Unit(benchmark::kNanosecond);

void BM_DncAnchorPlainSetNormalising1M(benchmark::State& state) {
  DncFixture& fixture = Dnc();
  size_t i = 0;
  int hits = 0;
  std::string number;
  for (auto _ : state) {
    number = fixture.queries[i++ & 4095];
    std::erase_if(number,
                  [](char c) { return c == ' ' || c == '-' || c == '.' || c == '(' || c == ')'; });
    hits += fixture.plain.count(number) ? 1 : 0;
  }
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DncAnchorPlainSetNormalising1M)->Unit(benchmark::kNanosecond);

// Where the test's time goes: normalising the written number alone.
void BM_DncNormalizeOnly(benchmark::State& state) {
  DncFixture& fixture = Dnc();
  size_t i = 0;
  std::string number;
  for (auto _ : state) {
    number = fixture.queries[i++ & 4095];
    DncNumberList::Normalize(number);
    benchmark::DoNotOptimize(number.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DncNormalizeOnly)->Unit(benchmark::kNanosecond);

// bytes_per_number: the heap the list holds after its first test (the index built), per number.
void BM_DncLoad1M(benchmark::State& state) {
  std::mt19937_64 random(2);
  std::vector<std::string> numbers;
  for (int i = 0; i < 1000000; ++i) numbers.push_back(Written(TenDigits(random), i));
  int64_t held = 0;
  for (auto _ : state) {
    const int64_t before = g_heapBytes;
    DncNumberList list;
    for (const auto& n : numbers) list.AddNumber(n);
    benchmark::DoNotOptimize(list.Matches("555-123-4567"));  // includes building the index
    held = g_heapBytes - before;
  }
  state.counters["bytes_per_number"] = double(held) / 1000000.0;
  state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_DncLoad1M)->Unit(benchmark::kMillisecond)->Iterations(3);

// A contact list of `count` records with texts of realistic lengths (several longer than a
// string keeps without an allocation), keyed 0x10000, 0x10008, ...
void FillContacts(ContactList& list, int count) {
  for (int i = 0; i < count; ++i) {
    ContactRecord r;
    r.fname = "Alexandra";
    r.lname = "Richardson-" + std::to_string(i);
    r.phone = std::to_string(2125550000 + i);
    r.email = "alexandra.richardson" + std::to_string(i) + "@example.com";
    r.company = "Northwind Trading Company Ltd";
    r.street = std::to_string(i % 900 + 1) + " Commonwealth Avenue, Suite 1200";
    r.city = "Springfield";
    r.note = "Asked to be called back after the first week of the month";
    r.unID = std::to_string(i);
    list.Append(r);
    list.SetKeyAt(i, static_cast<CallKey>(0x10000 + i * 8));
  }
}

// Key i of the list; `hot` draws from the first 64 records only, which stay in the processor's
// cache whatever the list's size, so that the look-up's own cost shows apart from the memory's.
CallKey RandomKey(std::mt19937& random, int count, bool hot) {
  return static_cast<CallKey>(0x10000 + (random() % (hot ? 64 : count)) * 8);
}

// Look-ups copy into a record the caller reuses, as the dialer's handlers do; allocs_per_lookup
// counts the allocations of the timed loop (the texts' storage is reused).
void BM_ContactFindByKey(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const bool hot = state.range(1) != 0;
  ContactList list;
  FillContacts(list, count);
  std::mt19937 random(3);
  ContactRecord out;
  for (int i = 0; i < 64; ++i) list.FindByKey(RandomKey(random, count, false), out);
  const uint64_t allocations = g_allocations;
  for (auto _ : state) benchmark::DoNotOptimize(list.FindByKey(RandomKey(random, count, hot), out));
  state.counters["allocs_per_lookup"] =
      double(g_allocations - allocations) / double(state.iterations());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ContactFindByKey)->ArgsProduct({{1000, 100000}, {0, 1}})->ArgNames({"n", "hot"});

// The same look-ups reading one text in place (what a caller that needs the number does).
void BM_ContactReadByKey(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const bool hot = state.range(1) != 0;
  ContactList list;
  FillContacts(list, count);
  std::mt19937 random(3);
  size_t length = 0;
  const uint64_t allocations = g_allocations;
  for (auto _ : state)
    list.ReadByKey(RandomKey(random, count, hot),
                   [&](const ContactRecord& r) { length += r.phone.size(); });
  state.counters["allocs_per_lookup"] =
      double(g_allocations - allocations) / double(state.iterations());
  benchmark::DoNotOptimize(length);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ContactReadByKey)->ArgsProduct({{1000, 100000}, {0, 1}})->ArgNames({"n", "hot"});

void BM_ContactSetCallResult(benchmark::State& state) {
  const int count = 100000;
  ContactList list;
  for (int i = 0; i < count; ++i) {
    ContactRecord r;
    r.key = static_cast<CallKey>(i + 1);
    list.Append(r);
  }
  std::mt19937 random(4);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        list.SetCallResult(static_cast<CallKey>(random() % count + 1), "Call Succeeded"));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ContactSetCallResult);

// The CSV import's "don't add a number that exists" test, once per imported row.
void BM_ContactContainsPhone(benchmark::State& state) {
  const int count = 100000;
  ContactList list;
  for (int i = 0; i < count; ++i) {
    ContactRecord r;
    r.key = static_cast<CallKey>(i + 1);
    r.phone = std::to_string(2125550000LL + i);
    list.Append(r);
  }
  std::mt19937 random(5);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        list.ContainsPhone(std::to_string(2125550000LL + random() % (2 * count))));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ContactContainsPhone);

}  // namespace

BENCHMARK_MAIN();
