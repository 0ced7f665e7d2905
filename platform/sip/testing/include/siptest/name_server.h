// A name server for tests on udp and tcp 127.0.0.1:port() (dnsmasq from Debian, in its own
// temporary folder, stopped with the object): it answers the address queries for the given host
// names (and every name below them) with 127.0.0.1, serves the given SRV records, has no other
// records of those names, answers "no such name" (NXDOMAIN) for every other name, and asks no
// other server, so that tests never depend on the machine's name servers.
//
//   siptest::NameServer dns({"sip.tarvix.test"});
//   cfg.uaConfig.nameserver = {dns.HostPort()};
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "siptest/peers.h"

namespace siptest {

struct SrvRecord {
  std::string name;    // "_sip._udp.srv.tarvix.test"
  std::string target;  // a host name the server knows, e.g. "sip.tarvix.test"
  std::uint16_t port;
};

class NameServer {
 public:
  // Ready when the constructor returns; throws std::runtime_error (with dnsmasq's output) when
  // it does not come up.
  explicit NameServer(const std::vector<std::string>& loopbackHosts,
                      const std::vector<SrvRecord>& srvRecords = {});
  std::uint16_t port() const { return port_; }
  std::string HostPort() const;  // "127.0.0.1:port"
  std::string Log() const;       // dnsmasq's output: one line per query and per answer

 private:
  TempDir dir_{"nameserver"};
  std::uint16_t port_ = 0;
  std::string log_;
  std::unique_ptr<Process> process_;
};

}  // namespace siptest
