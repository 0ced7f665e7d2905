// A private MariaDB server for the tests: its own data folder in a temporary folder, listening on
// 127.0.0.1 at a free port, with the user "importer" (password "imp0rt 'pw'") and the fixture
// databases. The data folder is made once per build (mariadb-install-db and the fixtures) and
// copied for each test program, so a test program only pays for the server's start. The
// benchmarks start one the same way.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "test_support/temp_folder.h"

namespace lumtrex_test {

constexpr const char* kUser = "importer";
constexpr const char* kPassword = "imp0rt 'pw'";
// Fixtures: database "crm" with `contacts_src` (10 000 rows), "odd `name` t" (names with spaces
// and backticks, quotes in values, NULLs) and `empty_t`; database "sales db" with `leads`.
constexpr int kBigRows = 10000;

class MariaDbServer {
 public:
  // Starts the server; false (with the reason in Error()) when it cannot.
  bool Start();
  void Stop();
  ~MariaDbServer() { Stop(); }

  int Port() const { return port_; }
  // "127.0.0.1:<port>", as a user types it into the Server field.
  std::string Server() const;
  const std::string& Error() const { return error_; }
  // Runs statements as the server's root user (for a test's own changes).
  bool Execute(const std::string& statements);
  // The first column of the first row of a query run as the root user; empty when there is none.
  std::string QueryText(const std::string& query);

 private:
  std::optional<test_support::TempFolder> folder_;
  std::string root_;
  pid_t pid_ = 0;
  int port_ = 0;
  std::string error_;
};

// The server of the running test program (started by the test environment,
// mariadb_environment.cpp).
MariaDbServer& Server();

}  // namespace lumtrex_test
