// The firewall rule that lets the telephony engine's SIP and media traffic in. On Linux it is an
// nftables table of its own holding rules commented "Tarvix Telephony Engine"; loading it replaces
// the table as a whole, so a second install never adds a duplicate.
#pragma once

#include <ostream>
#include <string>

#include "stalvin/command_runner.h"
#include "stalvin/own_folder.h"

namespace stalvin {

inline constexpr const char* kFirewallRuleName = "Tarvix Telephony Engine";
inline constexpr const char* kFirewallTable = "tarvix_engine";

// The engine's ports: SIP on UDP and TCP, RTP media on UDP.
struct EnginePorts {
  int sipPort = 5060;
  int mediaFirst = 10000;
  int mediaLast = 20000;
};

std::string FirewallRulesetText(const EnginePorts& ports = {});

// Loads the ruleset with `nft -f <file>`. Messages go to `out` as "Firewall Rule Add failed:
// 0x%08lx" with nft's exit status (or the errno of a failed start). Returns true on success.
bool AddFirewallRule(ICommandRunner& runner, std::ostream& out, std::ostream& err,
                     const OwnFolder& ownFolder, const EnginePorts& ports = {});

}  // namespace stalvin
