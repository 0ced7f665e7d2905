// The DNS client the SIP stack resolves host names with: libre looks a name up as RFC 3263 has it
// (NAPTR, SRV, then address records), asking the name servers given here. Addresses in SIP URIs
// are used as they stand and never asked about; a name the name servers do not know goes to the
// system's resolver (first_hop_lookup.h).
#pragma once

#include <functional>
#include <string>

#include "pj/types.hpp"
#include "re_wrap.h"

namespace pj::detail {

// A DNS client asking `nameServers` ("address" for port 53, or "address:port", IPv6 addresses in
// brackets when a port follows), or the system's name servers (resolv.conf) when the list is
// empty. Throws pj::Error naming an entry that is no such address. Returns null when there are
// no name servers or the client cannot be made (no IPv6 sockets on this machine, for instance;
// `log` hears why): host names are then looked up by the system's resolver only. SIP thread.
struct dnsc* NewDnsClient(const StringVector& nameServers,
                          const std::function<void(const std::string&)>& log);

}  // namespace pj::detail
