/*
 * Lets the engine's SIP and media ports through the host firewall: builds an nftables ruleset as
 * text, writes it to a temporary file and has nft load that file through the given command runner.
 * Success prints nothing; a failure is reported on err when the program's own folder is unknown
 * and on out otherwise. The temporary file, once made, is removed whether or not the load worked.
 */
#include "stalvin/firewall_rule.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace stalvin {

std::string FirewallRulesetText(const EnginePorts& ports) {
  const std::string table = std::string("inet ") + kFirewallTable;
  const std::string comment = std::string(" comment \"") + kFirewallRuleName + "\"";
  std::string text;
  // Declaring then deleting the table makes the load replace an earlier one instead of failing.
  text += "table " + table + "\n";
  text += "delete table " + table + "\n";
  text += "table " + table + " {\n";
  text += "\tchain input {\n";
  text += "\t\ttype filter hook input priority filter; policy accept;\n";
  text += "\t\tmeta l4proto { tcp, udp } th dport " + std::to_string(ports.sipPort) + " accept" +
          comment + "\n";
  // An nft range includes both its ends, so 10000-20000 covers port 20000 too.
  text += "\t\tudp dport " + std::to_string(ports.mediaFirst) + "-" +
          std::to_string(ports.mediaLast) + " accept" + comment + "\n";
  text += "\t}\n";
  text += "}\n";
  return text;
}

bool AddFirewallRule(ICommandRunner& runner, std::ostream& out, std::ostream& err,
                     const OwnFolder& ownFolder, const EnginePorts& ports) {
  char line[160];
  if (ownFolder.path.empty()) {
    std::snprintf(line, sizeof line, "Could not find service file, code %u\n",
                  static_cast<unsigned>(ownFolder.error));
    err << line << std::flush;
    return false;
  }
  char path[] = "/tmp/tarvix-firewall-XXXXXX";
  const int fd = mkstemp(path);  // owner-only, unpredictable name
  if (fd < 0) {
    std::snprintf(line, sizeof line, "Firewall Rule Add failed: 0x%08lx\n",
                  static_cast<unsigned long>(errno));
    out << line << std::flush;
    return false;
  }
  const std::string text = FirewallRulesetText(ports);
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  unsigned long code = 0;
  if (!written) {
    code = static_cast<unsigned long>(errno);
  } else {
    // A positive exit code is nft's own; for a negative one spawnError is reported. Either is
    // printed as eight hex digits, so 1 shows as 0x00000001.
    const CommandResult r = runner.Run({"nft", "-f", path});
    if (r.exitCode != 0)
      code = static_cast<unsigned long>(r.exitCode < 0 ? r.spawnError : r.exitCode);
  }
  // Run has returned nft's exit code by now, so nft no longer needs the file.
  unlink(path);
  if (code != 0) {
    std::snprintf(line, sizeof line, "Firewall Rule Add failed: 0x%08lx\n", code);
    out << line << std::flush;
    return false;
  }
  return true;
}

}  // namespace stalvin
