/*
 * Turns the configured name servers, or the system's own list when none are configured, into
 * socket addresses and makes one libre DNS client over them. A malformed entry is the caller's
 * mistake and throws; a machine without name servers or a usable client is only logged and gives
 * null.
 */
#include "dns_client.h"

#include <charconv>
#include <cstring>
#include <vector>

namespace pj::detail {

namespace {
constexpr std::uint16_t kDnsPort = 53;
constexpr std::uint32_t kMostSystemNameServers = 8;  // resolv.conf's resolver uses at most 3

// "address", "address:port", "[IPv6 address]" or "[IPv6 address]:port"; false for anything else.
bool ParseNameServer(const std::string& entry, sa& out) {
  std::string host = entry;
  std::string port;
  bool hasPort = false;
  // Brackets keep an IPv6 address's own colons apart from the port's: "[::1]:5353" gives host
  // "::1" and port "5353". Unbracketed text with several colons, such as "::1", matches neither
  // branch and stays whole, with port 53.
  if (!entry.empty() && entry.front() == '[') {
    const size_t close = entry.find(']');
    if (close == std::string::npos) return false;
    host = entry.substr(1, close - 1);
    const std::string rest = entry.substr(close + 1);
    if (!rest.empty() && rest.front() != ':') return false;
    hasPort = !rest.empty();
    if (hasPort) port = rest.substr(1);
  } else if (const size_t colon = entry.find(':');
             colon != std::string::npos && entry.rfind(':') == colon) {
    host = entry.substr(0, colon);  // one colon: an IPv4 address and its port
    port = entry.substr(colon + 1);
    hasPort = true;
  }
  unsigned number = kDnsPort;
  if (hasPort) {
    // A port must be digits to its end, so "53x" and an empty port after the colon fail. 70000
    // fits an unsigned and needs the range test, which also keeps the cast to 16 bits lossless.
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), number);
    if (ec != std::errc() || end != port.data() + port.size() || number == 0 || number > 65535)
      return false;
  }
  return !host.empty() && sa_set_str(&out, host.c_str(), static_cast<std::uint16_t>(number)) == 0;
}
}  // namespace

struct dnsc* NewDnsClient(const StringVector& nameServers,
                          const std::function<void(const std::string&)>& log) {
  std::vector<sa> servers;
  for (const auto& entry : nameServers) {
    sa server;
    if (!ParseNameServer(entry, server))
      throw Error(PJ_EINVAL, "Endpoint::libInit()",
                  "invalid name server \"" + entry + "\": give an address, with :port or without");
    servers.push_back(server);
  }
  if (servers.empty()) {
    sa system[kMostSystemNameServers];
    // Goes in as the array's capacity and comes back as the number of entries filled.
    std::uint32_t count = kMostSystemNameServers;
    char domain[256] = "";
    const int err = dns_srv_get(domain, sizeof domain, system, &count);
    if (err) {
      log(std::string("No name servers of the system (") + std::strerror(err) +
          "): host names are looked up by the system's resolver only");
      return nullptr;
    }
    servers.assign(system, system + count);
  }
  struct dnsc* client = nullptr;
  const int err =
      dnsc_alloc(&client, nullptr, servers.data(), static_cast<std::uint32_t>(servers.size()));
  if (err) {
    log(std::string("No DNS client (") + std::strerror(err) +
        "): host names are looked up by the system's resolver only");
    return nullptr;
  }
  return client;
}

}  // namespace pj::detail
