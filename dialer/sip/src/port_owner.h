// Which processes own a local UDP or TCP port, found through /proc with the user's own rights.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace dialer::sip {

namespace port_owner {

struct Owner {
  int pid = 0;
  std::string imageName;  // the file name of the process's executable
};

// One entry per socket bound to the port (IPv4 and IPv6 tables, in table order, TCP in every
// state); an entry is empty when its owning process cannot be found or read.
std::vector<std::optional<Owner>> FindOwners(bool tcp, int port);

}  // namespace port_owner

}  // namespace dialer::sip
