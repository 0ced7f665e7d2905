/*
 * Finds an IPv4 address of this machine by walking its network interfaces, and returns an empty
 * string when there is none or the list cannot be read.
 */
#include "dialer/windows/local_address.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <vector>

namespace dialer {

std::string GetLocalIpAddress() {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return {};
  std::vector<std::string> addresses;
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    // An interface may have no address at all, so the null test must come before the family is
    // read.
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
    if ((entry->ifa_flags & IFF_UP) == 0) continue;
    char text[INET_ADDRSTRLEN] = {};
    const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
    if (::inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) != nullptr)
      addresses.emplace_back(text);
  }
  ::freeifaddrs(list);
  if (addresses.empty()) return {};
  // The loopback address is useless to an agent on another machine: take the next one.
  if (addresses[0] == "127.0.0.1" && addresses.size() > 1) return addresses[1];
  // Also reached when loopback is the only address found.
  return addresses[0];
}

}  // namespace dialer
