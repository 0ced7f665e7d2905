// The MySQL import at campaign scale, run by hand:
//
//   build/bin/lumtrex_import_bench [rows to time (100000)] [rows to measure memory at ...]
//
// Starts a private MariaDB server, generates a table of realistic contacts (21 columns, about
// 560 bytes a row) and then, side by side in one run, five rounds each:
//  - the import as "Connect Now" runs it (ImportRun with the 16 contact fields mapped), and
//  - `mariadb --batch --raw | sqlite3 .import` of the same rows into a UTF-16 database with the
//    same table, followed by the same index,
// printing the median times and their ratio. Then the peak memory (maximum resident set) of
// one import in a process of its own, at each table size (default 10000, 100000 and 300000).
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dialer/foundation/contact_table.h"
#include "dialer/foundation/cppsqlite3.h"
#include "dialer/foundation/import_settings.h"
#include "lumtrex/contact_store.h"
#include "lumtrex/import_run.h"
#include "lumtrex/mysql_session.h"
#include "mariadb_server.h"

using namespace foundation;

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kGeneratedRows = 300000;
constexpr int kRounds = 5;

// The source table: 21 columns, of which the 16 contact fields are mapped.
const char* kGenerate = R"SQL(CREATE DATABASE bench;
GRANT ALL ON bench.* TO 'importer'@'127.0.0.1';
CREATE TABLE bench.people (id INT PRIMARY KEY, first_name VARCHAR(64), last_name VARCHAR(64), phone VARCHAR(32), mobile VARCHAR(32), email VARCHAR(128), website VARCHAR(128), fax VARCHAR(32), company VARCHAR(128), job_title VARCHAR(64), street VARCHAR(128), city VARCHAR(64), state VARCHAR(64), country VARCHAR(64), zip VARCHAR(16), note TEXT, call_status VARCHAR(64), other VARCHAR(255), created_at DATETIME, source VARCHAR(32), owner VARCHAR(32)) CHARACTER SET utf8mb4;
INSERT INTO bench.people SELECT seq, ELT(1 + seq % 12, 'James', 'Maria', 'Robert', 'Linda', 'Michael', 'Barbara', 'William', 'Elizabeth', 'David', 'Jennifer', 'Jürgen', 'Zoë'), ELT(1 + seq % 10, 'Smith', 'Johnson', 'Williams', 'Brown', 'Jones', 'Garcia', 'Miller', 'Davis', 'Müller', 'Rodriguez'), CONCAT('+1 212 555 ', LPAD(seq % 10000, 4, '0')), CONCAT('+1 917 555 ', LPAD((seq * 7) % 10000, 4, '0')), CONCAT('contact', seq, '@', ELT(1 + seq % 4, 'example.com', 'mail.example.org', 'corp.example.net', 'example.co.uk')), CONCAT('https://www.company', seq % 5000, '.example.com/'), CONCAT('+1 212 555 ', LPAD((seq * 3) % 10000, 4, '0')), CONCAT(ELT(1 + seq % 6, 'Acme', 'Globex', 'Initech', 'Umbrella', 'Stark', 'Wayne'), ' ', ELT(1 + seq % 3, 'Holdings Inc.', 'Logistics LLC', 'Consulting Group')), ELT(1 + seq % 5, 'Sales Manager', 'Purchasing Director', 'Chief Executive Officer', 'Office Administrator', 'IT Consultant'), CONCAT(1 + seq % 9999, ' ', ELT(1 + seq % 5, 'Main Street', 'Oak Avenue', 'Maple Drive', 'Sunset Boulevard', 'Hauptstraße'), ', Suite ', seq % 400), ELT(1 + seq % 6, 'New York', 'Los Angeles', 'Chicago', 'Houston', 'Phoenix', 'Philadelphia'), ELT(1 + seq % 5, 'New York', 'California', 'Illinois', 'Texas', 'Arizona'), 'United States', LPAD(seq % 99999, 5, '0'), CONCAT('Met at the trade fair in ', 2015 + seq % 10, '; interested in the premium plan, asked for a call back after the quarterly review. Prefers mornings, speaks English and Spanish. Last order: office chairs and standing desks for a new branch. Reference ', seq, '.'), ELT(1 + seq % 4, '', 'Call Succeeded', 'Line is Busy', 'No Answer'), CONCAT('Account ', seq * 13, ', segment ', ELT(1 + seq % 3, 'A', 'B', 'C'), ', region ', ELT(1 + seq % 4, 'North-East', 'South', 'Midwest', 'West Coast'), ', priority ', seq % 5), TIMESTAMP('2024-01-01') + INTERVAL seq MINUTE, 'crm-export', ELT(1 + seq % 3, 'alice', 'bob', 'carol') FROM bench.seq_1_to_300000;
)SQL";

const lumtrex::ColumnMap kMapping = {
    {"first_name", "First Name"},   {"last_name", "Last Name"},
    {"phone", "Phone Number"},      {"email", "Email"},
    {"website", "Website"},         {"fax", "Fax"},
    {"company", "Company"},         {"job_title", "Job Title"},
    {"street", "Street Address"},   {"city", "City"},
    {"state", "State/Province"},    {"country", "Country/Region"},
    {"zip", "ZIP/Postal Code"},     {"note", "Note"},
    {"call_status", "Call Status"}, {"other", "Other"},
};

// The same 16 texts in the campaign table's 23 columns, for the tool pipeline.
const char* kToolSelect =
    "SELECT 'c0', first_name, last_name, phone, '', '', email, website, fax, company, job_title, "
    "street, city, state, country, zip, note, call_status, '', '', other, '', '' FROM ";

std::string TableFor(int rows) {
  return rows == kGeneratedRows ? "people" : "people_" + std::to_string(rows);
}

struct ScriptedChoices : lumtrex::ImportChoices {
  std::string table;
  bool ChooseDatabase(const std::vector<std::string>&, std::string&) override { return false; }
  bool ChooseTable(const std::vector<std::string>&, std::string& choice) override {
    choice = table;
    return true;
  }
  bool ChooseColumns(const std::vector<std::string>&, lumtrex::ColumnMap& map,
                     std::string& extra) override {
    map = kMapping;
    extra.clear();
    return true;
  }
};

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One import as "Connect Now" runs it, into a campaign under `folder`; the rows written, or -1.
int ImportOnce(int port, const std::string& table, const std::string& folder, std::time_t when) {
  ImportSettings settings;
  settings.SetPath(folder + "/morvane.xml");
  lumtrex::ContactStore store;
  store.SetErrorReporter(
      [](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); });
  lumtrex::MySqlSession session;
  ScriptedChoices choices;
  choices.table = table;
  lumtrex::ImportRun run(settings, store, session, choices);
  run.SetDocumentsFolder(folder);
  run.SetClock([when] { return when; });
  // As in the program, whose status line shows the rows done (the run then counts the rows).
  long long lastProgress = 0;
  run.SetProgress([&lastProgress](long long done, long long) { lastProgress = done; });
  lumtrex::ConnectionFields fields{"127.0.0.1:" + std::to_string(port), "bench",
                                   lumtrex_test::kUser, lumtrex_test::kPassword};
  const lumtrex::ImportResult result = run.Run(fields);
  store.Close();
  if (result.outcome == lumtrex::ImportOutcome::Stopped) {
    std::fprintf(stderr, "import failed: %s\n", result.status.c_str());
    return -1;
  }
  return result.rowsWritten;
}

pid_t Spawn(const std::vector<std::string>& argv, int in, int out, int closeInChild) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (in >= 0) posix_spawn_file_actions_adddup2(&actions, in, 0);
  if (out >= 0) posix_spawn_file_actions_adddup2(&actions, out, 1);
  if (closeInChild >= 0) posix_spawn_file_actions_addclose(&actions, closeInChild);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? pid : -1;
}

bool Succeeded(pid_t pid, rusage* usage = nullptr) {
  int status = 0;
  rusage ignored{};
  if (pid <= 0 || wait4(pid, &status, 0, usage ? usage : &ignored) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The tool pipeline into a new UTF-16 database holding the campaign table; seconds, or -1.
double TimeToolPipeline(int port, const std::string& table, const std::string& database) {
  {
    CppSQLite3DB setup;  // UTF-16, as every campaign database
    setup.open(database);
    setup.execDML(ContactTableSql(ContactTableLayout::WithAgent));
  }
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return -1;
  const auto start = std::chrono::steady_clock::now();
  const pid_t client = Spawn({"mariadb", "--no-defaults", "--batch", "--raw", "--skip-column-names",
                              "--host=127.0.0.1", "--port=" + std::to_string(port), "--user=root",
                              "bench", "--execute=" + std::string(kToolSelect) + table},
                             -1, pipeEnds[1], pipeEnds[0]);
  const pid_t sqlite =
      Spawn({"sqlite3", database, ".mode tabs", ".import /dev/stdin contacts", kContactIndexSql},
            pipeEnds[0], -1, pipeEnds[1]);
  close(pipeEnds[0]);
  close(pipeEnds[1]);
  const bool ok = Succeeded(client) && Succeeded(sqlite);
  const double seconds = SecondsSince(start);
  return ok ? seconds : -1;
}

int CountRows(const std::string& database) {
  CppSQLite3DB db;
  db.open(database);
  return db.execScalar("select count(*) from contacts;");
}

// Processor seconds (user and system) used so far by this process or by its ended children.
double CpuSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  // The child of a memory measurement: one import, nothing else.
  if (argc == 5 && std::strcmp(argv[1], "--import-once") == 0)
    return ImportOnce(std::atoi(argv[2]), argv[3], argv[4], 1700000000) > 0 ? 0 : 1;

  const int timedRows = argc > 1 ? std::atoi(argv[1]) : 100000;
  std::vector<int> memoryRows;
  for (int i = 2; i < argc; ++i) memoryRows.push_back(std::atoi(argv[i]));
  if (memoryRows.empty()) memoryRows = {10000, 100000, kGeneratedRows};

  lumtrex_test::MariaDbServer server;
  if (!server.Start()) {
    std::fprintf(stderr, "the server did not start: %s\n", server.Error().c_str());
    return 1;
  }
  std::string statements = kGenerate;
  std::vector<int> sizes = memoryRows;
  sizes.push_back(timedRows);
  std::sort(sizes.begin(), sizes.end());
  sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
  for (int rows : sizes) {
    if (rows <= 0 || rows > kGeneratedRows) {
      std::fprintf(stderr, "table sizes are 1 to %d rows\n", kGeneratedRows);
      return 1;
    }
    if (rows == kGeneratedRows) continue;
    const std::string table = "bench." + TableFor(rows);
    statements += "CREATE TABLE " + table + " LIKE bench.people;\n";
    statements += "INSERT INTO " + table +
                  " SELECT * FROM bench.people WHERE id <= " + std::to_string(rows) + ";\n";
  }
  std::printf("generating %d contacts...\n", kGeneratedRows);
  std::fflush(stdout);
  if (!server.Execute(statements)) {
    std::fprintf(stderr, "cannot generate the table: %s\n", server.Error().c_str());
    return 1;
  }
  std::printf("average row: %s bytes\n",
              server
                  .QueryText("SELECT ROUND(AVG(LENGTH(first_name) + LENGTH(last_name) + "
                             "LENGTH(phone) + LENGTH(mobile) + LENGTH(email) + LENGTH(website) "
                             "+ LENGTH(fax) + LENGTH(company) + LENGTH(job_title) + "
                             "LENGTH(street) + LENGTH(city) + LENGTH(state) + LENGTH(country) + "
                             "LENGTH(zip) + LENGTH(note) + LENGTH(call_status) + LENGTH(other) "
                             "+ 19 + LENGTH(source) + LENGTH(owner) + 4)) FROM bench.people")
                  .c_str());

  char pattern[] = "/tmp/lumtrex-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const std::string scratch = pattern;

  // Side by side, alternating, so both see the same machine load.
  const std::string table = TableFor(timedRows);
  // Wall time, and the processor time of the client side (the import's process; the two tools'
  // processes), which a busy machine disturbs less. The server's share is the same for both.
  std::vector<double> ours, tool, oursCpu, toolCpu;
  for (int round = 0; round < kRounds; ++round) {
    const std::string folder = scratch + "/round" + std::to_string(round);
    fs::create_directories(folder);
    const double cpuBefore = CpuSeconds(RUSAGE_SELF);
    const auto start = std::chrono::steady_clock::now();
    const int rows = ImportOnce(server.Port(), table, folder, 1700000000 + round);
    ours.push_back(SecondsSince(start));
    oursCpu.push_back(CpuSeconds(RUSAGE_SELF) - cpuBefore);
    const std::string toolDb = folder + "/tool.db";
    const double childrenBefore = CpuSeconds(RUSAGE_CHILDREN);
    const double toolSeconds = TimeToolPipeline(server.Port(), table, toolDb);
    toolCpu.push_back(CpuSeconds(RUSAGE_CHILDREN) - childrenBefore);
    if (rows != timedRows || toolSeconds < 0 || CountRows(toolDb) != timedRows) {
      std::fprintf(stderr, "a run did not copy %d rows (import %d, tool %d)\n", timedRows, rows,
                   toolSeconds < 0 ? -1 : CountRows(toolDb));
      return 1;
    }
    tool.push_back(toolSeconds);
    std::printf("round %d: import %.3f s (%.3f s processor), tool pipeline %.3f s (%.3f s)\n",
                round + 1, ours.back(), oursCpu.back(), toolSeconds, toolCpu.back());
    std::fflush(stdout);
    fs::remove_all(folder);
  }
  std::printf("%d rows: import %.3f s (%.0f rows/s), tool pipeline %.3f s, ratio %.2fx\n",
              timedRows, Median(ours), timedRows / Median(ours), Median(tool),
              Median(ours) / Median(tool));
  std::printf("%d rows: client processor time: import %.3f s, tool pipeline %.3f s, ratio %.2fx\n",
              timedRows, Median(oursCpu), Median(toolCpu), Median(oursCpu) / Median(toolCpu));

  // Peak memory of one import in a process of its own.
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return 1;
  self[length] = '\0';
  for (int rows : memoryRows) {
    const std::string folder = scratch + "/memory" + std::to_string(rows);
    fs::create_directories(folder);
    rusage usage{};
    const pid_t child = Spawn(
        {self, "--import-once", std::to_string(server.Port()), TableFor(rows), folder}, -1, -1, -1);
    if (!Succeeded(child, &usage)) {
      std::fprintf(stderr, "the import of %d rows failed\n", rows);
      return 1;
    }
    std::printf("%d rows: peak memory %.1f MB\n", rows, usage.ru_maxrss / 1024.0);
    fs::remove_all(folder);
  }
  fs::remove_all(scratch);
  return 0;
}
