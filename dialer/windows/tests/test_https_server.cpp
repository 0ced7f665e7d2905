#include "test_https_server.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/processes.h"

namespace dialer::testing {
namespace {

bool RunAndWait(const std::vector<std::string>& argv) {
  const int pid = platform::SpawnProcess(argv);
  if (pid <= 0) return false;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

LocalWebServer::LocalWebServer(const std::string& root, bool tls) : m_tls(tls) {
  std::filesystem::create_directories(root);
  // The two steps up assume a trailing slash: "/tmp/x/www/" gives "/tmp/x/", but "/tmp/x/www"
  // would give "/tmp/".
  const std::string parent = std::filesystem::path(root).parent_path().parent_path().string() + "/";
  const std::string portFile = parent + (tls ? "https.port" : "http.port");
  std::string script = TARVIX_TEST_DATA_DIR;
  script += "/web_server.py";
  std::vector<std::string> argv;
  argv.push_back("python3");
  argv.push_back(script);
  argv.push_back(root);
  argv.push_back(portFile);
  if (tls) {
    m_certificate = parent + "cert.pem";
    const std::string key = parent + "key.pem";
    // The certificate names the IP address because clients connect by it, and -nodes leaves the
    // key without a passphrase.
    if (!RunAndWait({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                     "ec_paramgen_curve:prime256v1", "-nodes", "-days", "1", "-subj",
                     "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key,
                     "-out", m_certificate}))
      return;
    argv.push_back(m_certificate);
    argv.push_back(key);
  }
  m_pid = platform::SpawnProcess(argv);
  if (m_pid <= 0) return;
  // A loaded machine can take seconds to start the interpreter; wait up to 30 s for the port.
  for (int i = 0; i < 1200 && m_port == 0; ++i) {
    std::ifstream in(portFile);
    if (!(in >> m_port)) {
      m_port = 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
  }
}

LocalWebServer::~LocalWebServer() {
  // A pid of 0 or -1 would make kill signal a whole group of processes.
  if (m_pid > 0) {
    ::kill(m_pid, SIGTERM);
    ::waitpid(m_pid, nullptr, 0);
  }
}

std::string LocalWebServer::BaseAddress() const {
  return std::string(m_tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_port) + "/";
}

}  // namespace dialer::testing
