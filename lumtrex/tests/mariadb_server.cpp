/*
 * Builds a ready-filled database folder once, then gives each caller a server running on a private
 * copy of it. Start calls EnsureTemplate, which installs a data folder, runs the fixtures against
 * a temporary server and moves the result into place under a file lock. Start then copies that
 * template and launches the server on a free loopback port, polling until a root connection
 * succeeds. Execute and QueryText need a started server, since each opens a new root connection to
 * port_. Failures come back as false or an empty result, with the reason kept in error_.
 */
#include "mariadb_server.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cppconn/connection.h>
#include <cppconn/driver.h>
#include <cppconn/exception.h>
#include <cppconn/resultset.h>
#include <cppconn/statement.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

namespace lumtrex_test {

namespace {

namespace fs = std::filesystem;

// Fixture statements, run once when the data folder template is made.
const char* kFixtures = R"SQL(
CREATE USER 'importer'@'127.0.0.1' IDENTIFIED BY 'imp0rt ''pw''';
CREATE DATABASE crm;
CREATE DATABASE `sales db`;
GRANT ALL ON crm.* TO 'importer'@'127.0.0.1';
GRANT ALL ON `sales db`.* TO 'importer'@'127.0.0.1';
CREATE TABLE crm.contacts_src (id INT PRIMARY KEY, first_name VARCHAR(64), last_name VARCHAR(64), phone VARCHAR(32), email VARCHAR(128), city VARCHAR(64)) CHARACTER SET utf8mb4;
USE crm;
INSERT INTO crm.contacts_src SELECT seq, CONCAT('First', seq), CONCAT('Last', seq), CONCAT('555', LPAD(seq, 6, '0')), CONCAT('p', seq, '@example.org'), IF(seq % 2 = 0, 'Zürich', 'Köln') FROM seq_1_to_10000;
CREATE TABLE crm.`odd ``name`` t` (`first name` VARCHAR(64), `last``name` VARCHAR(64), `phone no` VARCHAR(32), `note;--` TEXT) CHARACTER SET utf8mb4;
INSERT INTO crm.`odd ``name`` t` VALUES ('O''Brien', 'D"Arcy', '+1 555 0101', 'said ''hi''; -- then left'), (NULL, 'Nobody', '0', NULL), ('Zoë', '李', '', 'x');
CREATE TABLE crm.empty_t (name VARCHAR(10), phone VARCHAR(10));
CREATE TABLE `sales db`.leads (who VARCHAR(20), tel VARCHAR(20));
INSERT INTO `sales db`.leads VALUES ('Ann', '111'), ('Bob', '222');
)SQL";

// Binding to port 0 makes the kernel pick an unused loopback port, and getsockname reads back
// which one. The socket is closed before returning, so the port is free only at that moment and
// nothing reserves it. Returns 0 when the bind fails.
int FreePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
  }
  close(fd);
  return port;
}

// Runs a program by argument vector with its output in the log; its exit code, or -1.
int RunProgram(const std::vector<std::string>& argv, const std::string& log) {
  pid_t pid = fork();
  if (pid == 0) {
    int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (out >= 0) {
      dup2(out, 1);
      dup2(out, 2);
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // execvp returns only on failure, so reaching the next line means the program could not be
    // run. The child then ends with 127, which the parent sees as a nonzero exit code like any
    // other failure. _exit skips the exit handlers the child inherited from the test program.
    execvp(args[0], args.data());
    _exit(127);
  }
  if (pid < 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  // A program ended by a signal has no exit code and counts as -1, so callers need only compare
  // with 0.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Starts mariadbd on the data folder; the server dies with the test program.
// Its temporary tables live in its own folder: servers of tests running side by
// side (or of an earlier run killed with its test) never touch each other's files.
pid_t StartServer(const std::string& data, const std::string& root, int port) {
  std::error_code ec;
  fs::create_directories(root + "/tmp", ec);
  // --no-defaults has to be the first option; it keeps the machine's own server configuration out
  // of the tests. mariadbd refuses to run as root unless --user=root is given.
  const std::vector<std::string> argv = {"mariadbd",
                                         "--no-defaults",
                                         "--datadir=" + data,
                                         "--socket=" + root + "/sock",
                                         "--port=" + std::to_string(port),
                                         "--tmpdir=" + root + "/tmp",
                                         "--bind-address=127.0.0.1",
                                         "--user=root",
                                         "--pid-file=" + root + "/mariadb.pid",
                                         "--log-error=" + root + "/mariadb.err",
                                         "--innodb-log-file-size=4M",
                                         "--innodb-buffer-pool-size=16M",
                                         "--skip-log-bin",
                                         "--skip-name-resolve",
                                         "--max-connections=20",
                                         "--performance-schema=OFF"};
  pid_t pid = fork();
  if (pid == 0) {
    // The setting survives execvp, so it is made here in the child, before the server replaces
    // this process.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp("/usr/sbin/mariadbd", args.data());
    _exit(127);
  }
  return pid;
}

// Connects over TCP and throws sql::SQLException when the server does not answer, so callers must
// catch it. utf8mb4 is needed because the fixtures hold names such as 'Zoë' and '李'.
std::unique_ptr<sql::Connection> ConnectAsRoot(int port) {
  sql::ConnectOptionsMap options;
  options["hostName"] = sql::SQLString("127.0.0.1:" + std::to_string(port));
  options["userName"] = sql::SQLString("root");
  options["password"] = sql::SQLString("");
  options["OPT_CHARSET_NAME"] = sql::SQLString("utf8mb4");
  options["CLIENT_MULTI_STATEMENTS"] = true;
  return std::unique_ptr<sql::Connection>(get_driver_instance()->connect(options));
}

// Waits until the server takes connections (or the server process ended).
std::unique_ptr<sql::Connection> WaitForServer(pid_t pid, int port) {
  // At most 600 tries with 50 ms between them, so about 30 seconds of waiting plus the time the
  // connection attempts take.
  for (int attempt = 0; attempt < 600; ++attempt) {
    try {
      return ConnectAsRoot(port);
    } catch (const sql::SQLException&) {
    }
    int status = 0;
    // With WNOHANG, waitpid gives 0 while the server still runs and its pid once it has ended. A
    // server that dies at startup is thus noticed within one round instead of after the full wait.
    if (waitpid(pid, &status, WNOHANG) == pid) return nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return nullptr;
}

// Runs one statement per line, so a statement must not span lines. All lines share one connection,
// which is why USE in one line holds for those after it. The first failure stops the run and names
// its line in error; the lines before it have already been executed.
bool RunStatements(sql::Connection& connection, const std::string& statements, std::string& error) {
  std::unique_ptr<sql::Statement> statement(connection.createStatement());
  std::istringstream lines(statements);
  std::string line;
  try {
    while (std::getline(lines, line)) {
      // The fixture text starts with a line break, so its first line is empty, and the server
      // would reject an empty statement.
      if (line.empty()) continue;
      statement->execute(line);
    }
  } catch (const sql::SQLException& e) {
    error = std::string(e.what()) + " in: " + line;
    return false;
  }
  return true;
}

// Asks for an orderly shutdown and waits until the process is gone, so the data files are complete
// and closed on return. Setting pid to 0 makes a second call do nothing, as when the destructor
// follows an explicit Stop.
void StopServer(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  pid = 0;
}

// The template data folder of this build and fixture set, made under a lock when missing.
bool EnsureTemplate(std::string& templateFolder, std::string& error) {
  // A new server build or a change of the fixtures makes a new template.
  std::error_code sizeError;
  const auto serverSize = fs::file_size("/usr/sbin/mariadbd", sizeError);
  const auto serverTime =
      fs::last_write_time("/usr/sbin/mariadbd", sizeError).time_since_epoch().count();
  // The hash names the folder, so changing one letter of a fixture leads to another
  // "data-<number>" and a new template is made beside the old one.
  const size_t version = std::hash<std::string>{}(
      std::string(kFixtures) + std::to_string(serverSize) + std::to_string(serverTime));
  const fs::path base = fs::path(TARVIX_BIN_DIR).parent_path() / "lumtrex-test-mariadb";
  std::error_code ec;
  fs::create_directories(base, ec);
  templateFolder = (base / ("data-" + std::to_string(version))).string();
  const std::string lockPath = (base / "lock").string();
  int lock = open(lockPath.c_str(), O_RDWR | O_CREAT, 0600);
  // flock blocks until a test program already making the template has finished. The check for the
  // folder comes after it, so the waiting program finds the finished template and skips the work.
  if (lock < 0 || flock(lock, LOCK_EX) != 0) {
    error = "cannot lock " + lockPath;
    return false;
  }
  bool ok = true;
  if (!fs::exists(templateFolder)) {
    // Everything is made in a side folder first. One left behind by an interrupted run is removed
    // before starting again.
    const std::string work = templateFolder + ".making";
    fs::remove_all(work, ec);
    fs::create_directories(work, ec);
    const std::string data = work + "/data";
    const std::string log = work + "/install.log";
    // The "normal" root authentication lets root log in over TCP, as ConnectAsRoot does, instead
    // of through the socket with the system user's identity.
    if (RunProgram(
            {"mariadb-install-db", "--no-defaults", "--datadir=" + data,
             "--auth-root-authentication-method=normal", "--skip-test-db", "--skip-name-resolve",
             "--user=root", "--innodb-log-file-size=4M", "--innodb-buffer-pool-size=16M"},
            log) != 0) {
      error = "mariadb-install-db failed, see " + log;
      ok = false;
    }
    if (ok) {
      const int port = FreePort();
      pid_t pid = StartServer(data, work, port);
      std::unique_ptr<sql::Connection> root = WaitForServer(pid, port);
      if (!root) {
        error = "the server did not start, see " + work + "/mariadb.err";
        ok = false;
      } else {
        ok = RunStatements(*root, kFixtures, error);
        root.reset();
      }
      // The server must have ended before the folder is moved, or the template could hold
      // half-written files.
      StopServer(pid);
    }
    if (ok) {
      // Both paths lie under the same base folder, so the rename is a single step and the
      // template's name never stands for a partly made folder.
      fs::rename(data, templateFolder, ec);
      ok = !ec;
      if (!ok) error = "cannot move the template into place: " + ec.message();
    }
    fs::remove_all(work, ec);
  }
  flock(lock, LOCK_UN);
  close(lock);
  return ok;
}

}  // namespace

std::string MariaDbServer::Server() const {
  return "127.0.0.1:" + std::to_string(port_);
}

bool MariaDbServer::Start() {
  std::string templateFolder;
  if (!EnsureTemplate(templateFolder, error_)) return false;
  // In /tmp: the server's socket lives in the folder, and a socket's path must stay short.
  folder_.emplace("lumtrex-mariadb", "/tmp");
  root_ = folder_->Path();
  if (root_.empty()) {
    error_ = "no temporary folder";
    return false;
  }
  const std::string data = root_ + "/data";
  // The server writes to its data folder, so it gets a copy and the template stays unchanged for
  // other test programs. The -a option copies the whole tree and keeps modes and owners.
  if (RunProgram({"cp", "-a", templateFolder, data}, root_ + "/copy.log") != 0) {
    error_ = "cannot copy the data folder template";
    return false;
  }
  // A port found free can be taken by a test running beside this one before the server binds
  // it: the server then ends at once, and it is started again on another port.
  for (int attempt = 1; attempt <= 3; ++attempt) {
    // port_ is set anew on each attempt, so Server() and later root connections use the port of
    // the attempt that succeeded.
    port_ = FreePort();
    pid_ = StartServer(data, root_, port_);
    if (WaitForServer(pid_, port_)) return true;
    StopServer(pid_);
  }
  error_ = "the server did not start, see " + root_ + "/mariadb.err";
  return false;
}

// The server ends before its folder is released, because its data, socket and logs live there.
void MariaDbServer::Stop() {
  StopServer(pid_);
  folder_.reset();
  root_.clear();
}

// Each call has its own connection, so a USE or a session variable does not carry over to the next
// call.
bool MariaDbServer::Execute(const std::string& statements) {
  try {
    std::unique_ptr<sql::Connection> root = ConnectAsRoot(port_);
    return RunStatements(*root, statements, error_);
  } catch (const sql::SQLException& e) {
    error_ = e.what();
    return false;
  }
}

std::string MariaDbServer::QueryText(const std::string& query) {
  try {
    std::unique_ptr<sql::Connection> root = ConnectAsRoot(port_);
    std::unique_ptr<sql::Statement> statement(root->createStatement());
    std::unique_ptr<sql::ResultSet> result(statement->executeQuery(query));
    // Result columns count from 1. No row, an empty value and a failed query all give an empty
    // string; only the failure also sets error_, which a later success does not clear.
    return result->next() ? std::string(result->getString(1)) : std::string();
  } catch (const sql::SQLException& e) {
    error_ = e.what();
    return "";
  }
}

}  // namespace lumtrex_test
