// A local web server for tests: Python's http.server on 127.0.0.1 at a free port, over TLS with
// a certificate made for 127.0.0.1 by openssl, or plain HTTP. Started by the test, stopped when
// the object goes.
#pragma once

#include <string>

#include "test_support/temp_folder.h"

namespace dialer::testing {

class LocalWebServer {
 public:
  // Serves the files of `root`; `tls` picks HTTPS (with a certificate made in `root`'s parent).
  LocalWebServer(const std::string& root, bool tls);
  ~LocalWebServer();
  LocalWebServer(const LocalWebServer&) = delete;
  LocalWebServer& operator=(const LocalWebServer&) = delete;

  bool Running() const { return m_port != 0; }
  int Port() const { return m_port; }
  // "https://127.0.0.1:<port>/" (or http).
  std::string BaseAddress() const;
  // The certificate clients must trust (HTTPS only).
  const std::string& CertificateFile() const { return m_certificate; }

 private:
  bool m_tls;
  int m_pid = 0;
  int m_port = 0;
  std::string m_certificate;
};

// The shared test helpers: a fresh temporary folder (Dir() ends with '/'), whole-file reads and
// writes.
using test_support::ReadFile;
using test_support::TempFolder;
using test_support::WriteFile;

}  // namespace dialer::testing
