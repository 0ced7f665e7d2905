#include "siptest/name_server.h"

#include <stdexcept>

namespace siptest {

namespace {
// A port found free can be taken by a program of a test running beside this one before dnsmasq
// binds it: a start that failed for that reason is tried again on another port.
constexpr int kStartAttempts = 4;

std::vector<std::string> DnsmasqArguments(std::uint16_t port, const std::string& log,
                                          const std::vector<std::string>& loopbackHosts,
                                          const std::vector<SrvRecord>& srvRecords) {
  std::vector<std::string> argv{"dnsmasq",
                                "--keep-in-foreground",
                                "--conf-file=/dev/null",  // not the machine's configuration
                                "--pid-file=",
                                "--port=" + std::to_string(port),
                                "--listen-address=127.0.0.1",
                                "--bind-interfaces",
                                "--no-resolv",  // no other name server is asked
                                "--no-hosts",   // nor the machine's /etc/hosts
                                "--log-queries",
                                "--log-facility=" + log};
  for (const auto& host : loopbackHosts) {
    argv.push_back("--address=/" + host + "/127.0.0.1");
    // Only what is given here: its other record types are answered as having no data.
    argv.push_back("--local=/" + host + "/");
  }
  for (const auto& srv : srvRecords)
    argv.push_back("--srv-host=" + srv.name + "," + srv.target + "," + std::to_string(srv.port));
  argv.push_back("--address=/#/");  // every other name: no such name
  return argv;
}
}  // namespace

NameServer::NameServer(const std::vector<std::string>& loopbackHosts,
                       const std::vector<SrvRecord>& srvRecords) {
  log_ = dir_.path() + "/dnsmasq.log";
  const std::string output = dir_.path() + "/output.log";
  for (int attempt = 1;; ++attempt) {
    port_ = FreePort();
    process_ =
        std::make_unique<Process>(DnsmasqArguments(port_, log_, loopbackHosts, srvRecords), output);
    if (WaitFor([this] { return !PortIsFree(port_) || !process_->Running(); }, 10000) &&
        process_->Running())
      return;
    process_.reset();
    const std::string said = ReadFile(output) + ReadFile(log_);
    if (attempt == kStartAttempts || said.find("in use") == std::string::npos)
      throw std::runtime_error("dnsmasq did not start:\n" + said);
  }
}

std::string NameServer::HostPort() const {
  return "127.0.0.1:" + std::to_string(port_);
}

std::string NameServer::Log() const {
  return ReadFile(log_);
}

}  // namespace siptest
