// The campaign store at campaign scale: 100 000 contacts inserted through ContactStore in one
// transaction, compared in the same run with the sqlite3 command-line tool's ".import" of the same
// rows as CSV into an identical table; and the 100 000 rows read back as the campaign loader does.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialer/foundation/contact_store.h"

using namespace foundation;

// Two benchmarks share one generator of made-up contacts and a temporary directory that goes away
// with its owner. The first writes the rows to a CSV once, then in each round times the store's
// insert and a spawned sqlite3 process over the same rows, each into a database of that round, and
// reports mean seconds and their ratio. The second fills a campaign outside the timed loop,
// reopens it and times full reads, counting rows to prove each read complete.
extern char** environ;

namespace {

constexpr int kContacts = 100000;

// Builds a contact from its number alone, so every call with the same number gives the same row.
// Keys run on from 0x10000 and stay distinct, while last names, companies and streets repeat:
// contacts 0 and 977 both get "Lastname0".
ContactRecord MakeContact(int i) {
  ContactRecord r;
  r.key = static_cast<CallKey>(0x10000 + i);
  r.fname = "First" + std::to_string(i);
  r.lname = "Lastname" + std::to_string(i % 977);
  r.phone = std::to_string(2125550000LL + i);
  r.email = "person" + std::to_string(i) + "@example.com";
  r.company = "Company " + std::to_string(i % 311) + " Ltd";
  r.jobtitle = "Manager";
  r.street = std::to_string(i % 900 + 1) + " Main Street";
  r.city = "Springfield";
  r.state = "IL";
  r.country = "United States";
  r.zip = std::to_string(60000 + i % 999);
  r.note = "Imported contact number " + std::to_string(i);
  return r;
}

// Wraps a text as one CSV field, doubling inner quotes: a"b becomes "a""b", and an empty text
// becomes a pair of quotes.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

class Scratch {
 public:
  Scratch() {
    // A writable array, because mkdtemp replaces the X's in place.
    char pattern[] = "/tmp/tarvix-bench-XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~Scratch() { std::filesystem::remove_all(path_); }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double TimeOurInsert(const Scratch& scratch, const std::vector<ContactRecord>& contacts,
                     int round) {
  std::string campaign = scratch.File("ours" + std::to_string(round) + ".xml");
  auto start = std::chrono::steady_clock::now();
  {
    // The inner block destroys the store before the clock is read, so its closing is timed too.
    ContactStore store;
    store.Open(campaign);
    store.BeginTransaction();
    for (const auto& c : contacts) store.Insert(c);
    store.CommitTransaction();
  }
  return Seconds(start);
}

// Returns the seconds taken, or -1 when sqlite3 cannot be started or does not exit with status 0.
double TimeCliImport(const Scratch& scratch, const std::string& csv, int round) {
  std::string db = scratch.File("cli" + std::to_string(round) + ".db");
  {
    CppSQLite3DB setup;  // the identical table, made as the store makes it
    setup.open(db);
    // The table must exist before the import; otherwise sqlite3 would take the first CSV row as
    // column names.
    setup.execDML(ContactStore::kCreateTableSql);
    setup.execDML(ContactStore::kCreateIndexSql);
  }
  std::string command = ".import " + csv + " contacts";
  // The whole dot-command is a single argument, and the list must end with a null pointer.
  std::vector<char*> argv = {const_cast<char*>("sqlite3"), const_cast<char*>("-csv"), db.data(),
                             command.data(), nullptr};
  // Table creation is left out of this time, but starting the process is included.
  auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, "sqlite3", nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  double seconds = Seconds(start);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

void BM_InsertVersusSqlite3Import(benchmark::State& state) {
  Scratch scratch;
  std::vector<ContactRecord> contacts;
  for (int i = 0; i < kContacts; ++i) contacts.push_back(MakeContact(i));
  std::string csv = scratch.File("contacts.csv");
  {
    std::ofstream out(csv);
    for (const auto& c : contacts) {
      out << Quoted(ContactRowKey(c.key));
      // The import matches fields to columns by position, so this order must stay the table's own,
      // with others before recfilepath.
      for (auto member :
           {&ContactRecord::fname,        &ContactRecord::lname,      &ContactRecord::phone,
            &ContactRecord::mobilephone,  &ContactRecord::otherphone, &ContactRecord::email,
            &ContactRecord::website,      &ContactRecord::fax,        &ContactRecord::company,
            &ContactRecord::jobtitle,     &ContactRecord::street,     &ContactRecord::city,
            &ContactRecord::state,        &ContactRecord::country,    &ContactRecord::zip,
            &ContactRecord::note,         &ContactRecord::callresult, &ContactRecord::callstart,
            &ContactRecord::callduration, &ContactRecord::others,     &ContactRecord::recfilepath})
        out << ',' << Quoted(c.*member);
      out << '\n';
    }
  }
  double ours = 0, cli = 0;
  int round = 0;
  for (auto _ : state) {
    ours += TimeOurInsert(scratch, contacts, round);
    double t = TimeCliImport(scratch, csv, round);
    if (t < 0) {
      state.SkipWithError("sqlite3 .import failed");
      return;
    }
    cli += t;
    ++round;
  }
  state.counters["ours_s"] = ours / round;
  state.counters["sqlite3_s"] = cli / round;
  // Below 1 means the store was faster: totals of 1.5 s against 3.0 s give 0.5.
  state.counters["ratio"] = ours / cli;
}
BENCHMARK(BM_InsertVersusSqlite3Import)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadAll100k(benchmark::State& state) {
  Scratch scratch;
  std::string campaign = scratch.File("read.xml");
  {
    ContactStore store;
    store.Open(campaign);
    store.BeginTransaction();
    for (int i = 0; i < kContacts; ++i) store.Insert(MakeContact(i));
    store.CommitTransaction();
  }
  ContactStore store;
  store.Open(campaign);
  for (auto _ : state) {
    CppSQLite3Query query;
    store.SelectAll(query);
    int rows = 0;
    for (; !query.eof(); query.nextRow()) {
      ContactRecord r;
      ContactStore::ReadRow(query, r);
      // Keeps the compiler from dropping the row id, which nothing else uses.
      benchmark::DoNotOptimize(ContactStore::RowIdOf(query));
      ++rows;
    }
    if (rows != kContacts) state.SkipWithError("wrong row count");
  }
  state.SetItemsProcessed(state.iterations() * kContacts);
}
BENCHMARK(BM_ReadAll100k)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
