// The machine's own IPv4 address, shown to the operator as the domain agents register at.
#pragma once

#include <string>

namespace dialer {

// The first IPv4 address of an interface that is up; the loopback address only when it is the
// only one. The empty text when the system cannot list its addresses.
std::string GetLocalIpAddress();

}  // namespace dialer
