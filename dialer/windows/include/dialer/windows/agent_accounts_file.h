// The agent accounts file "usersreg.conf" in the common data folder: one "[user]" line and one
// "password=" line per agent, each ended by CR LF. The telephony engine reads the same file, so
// its format stays exactly this; it holds passwords, so it is readable by its owner only (and by
// the engine's group when one is configured).
#pragma once

#include <string>
#include <vector>

#include "dialer/foundation/agent_list.h"

namespace dialer {

inline constexpr const char* kAccountsFileName = "usersreg.conf";

// GetCommonDataFolder() + "usersreg.conf".
std::string AccountsFilePath();

struct Account {
  std::string userName;
  std::string password;
  bool operator==(const Account&) const = default;
};

// The accounts a file's text holds. A "[" line with a "]" names the current user; a line with
// "=" after its first character gives the current value (trimmed of white space); a user and a
// value that are both non-empty make an account. Other lines are skipped.
std::vector<Account> ParseAccountsText(const std::string& text);
// The file's text for the accounts, in their order.
std::string AccountsText(const std::vector<Account>& accounts);

// Why an account cannot be stored (its lines would forge another account's), or the empty text.
std::string AccountRefusal(const std::string& userName, const std::string& password);

// Adds an agent (empty display name, status 0) for every account of the file; a file that cannot
// be read adds none. False when it could not be read.
bool ReadAccountsFile(const std::string& path, foundation::CAgentList& agents);

struct WriteResult {
  bool ok = false;
  std::string error;  // what went wrong, for the user
};
// Writes every agent of the list, replacing the file as a whole (a new file next to it, renamed
// over it), mode 0600, or 0640 and owned by `group` when a group is given. Refuses a list holding
// an account that AccountRefusal refuses; the old file stays then.
WriteResult WriteAccountsFile(const std::string& path, const foundation::CAgentList& agents,
                              const std::string& group = {});

}  // namespace dialer
