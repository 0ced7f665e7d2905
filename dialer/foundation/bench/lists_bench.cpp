// Lookups in the shared lists at campaign scale: a Do-Not-Call list of 1 000 000 numbers and a
// contact list of 100 000 contacts.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "foundation/contact_list.h"
#include "foundation/dnc_number_list.h"

using namespace foundation;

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
  std::vector<std::string> queries;  // half listed, half not, in the four writings
  DncFixture() {
    std::mt19937_64 random(1);
    std::vector<std::string> listed;
    for (int i = 0; i < 1000000; ++i) {
      std::string number = TenDigits(random);
      // A tenth of the list carries the country digit, as lists merged from several sources do.
      list.AddNumber(i % 10 == 0 ? "1" + number : number);
      if (i % 1000 == 0) listed.push_back(number);
    }
    for (size_t i = 0; i < 4096; ++i) {
      std::string bare = i % 2 ? listed[i % listed.size()] : TenDigits(random);
      queries.push_back(Written(bare, static_cast<int>(i / 2)));
    }
    list.Matches(queries[0]);  // index built before timing
  }
};

void BM_DncMatches1M(benchmark::State& state) {
  static DncFixture fixture;
  size_t i = 0;
  int hits = 0;
  for (auto _ : state) {
    hits += fixture.list.Matches(fixture.queries[i++ & 4095]) ? 1 : 0;
  }
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DncMatches1M)->Unit(benchmark::kNanosecond);

void BM_DncLoad1M(benchmark::State& state) {
  std::mt19937_64 random(2);
  std::vector<std::string> numbers;
  for (int i = 0; i < 1000000; ++i) numbers.push_back(Written(TenDigits(random), i));
  for (auto _ : state) {
    DncNumberList list;
    for (const auto& n : numbers) list.AddNumber(n);
    benchmark::DoNotOptimize(list.Matches("555-123-4567"));  // includes building the index
  }
  state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_DncLoad1M)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ContactFindByKey(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  ContactList list;
  for (int i = 0; i < count; ++i) {
    ContactRecord r;
    r.phone = std::to_string(i);
    list.Append(r);
    list.SetKeyAt(i, static_cast<CallKey>(0x10000 + i * 8));
  }
  std::mt19937 random(3);
  ContactRecord out;
  for (auto _ : state) {
    CallKey key = static_cast<CallKey>(0x10000 + (random() % count) * 8);
    benchmark::DoNotOptimize(list.FindByKey(key, out));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ContactFindByKey)->Arg(1000)->Arg(100000);

// The same look-ups reading one text in place (what a caller that needs the number does).
void BM_ContactReadByKey(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  ContactList list;
  for (int i = 0; i < count; ++i) {
    ContactRecord r;
    r.phone = std::to_string(i);
    list.Append(r);
    list.SetKeyAt(i, static_cast<CallKey>(0x10000 + i * 8));
  }
  std::mt19937 random(3);
  size_t length = 0;
  for (auto _ : state) {
    CallKey key = static_cast<CallKey>(0x10000 + (random() % count) * 8);
    list.ReadByKey(key, [&](const ContactRecord& r) { length += r.phone.size(); });
  }
  benchmark::DoNotOptimize(length);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ContactReadByKey)->Arg(1000)->Arg(100000);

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
