/*
 * Reads and writes the agent accounts as text: a bracketed user line, then a password line, for
 * each account. Reading goes from the path through ParseAccountsText into the agent list; writing
 * goes back through AccountsText once AccountRefusal has passed every account. A write puts the
 * whole text into a temporary file beside the target and renames it over the target last, so a
 * failure before that leaves the old file as it was.
 */
#include "dialer/windows/agent_accounts_file.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/folders.h"

using namespace foundation;

namespace dialer {
namespace {

constexpr const char* kWhiteSpace = " \t\r\n\v\f";

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(kWhiteSpace);
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(kWhiteSpace);
  return text.substr(first, last - first + 1);
}

bool HasLineBreak(const std::string& text) {
  return text.find_first_of("\r\n") != std::string::npos;
}

// Takes the error number as an argument because a later call, such as the unlink after a failed
// write, may change errno before the message is built.
std::string SystemError(const std::string& what, const std::string& path, int error) {
  return what + " \"" + path + "\": " + std::strerror(error);
}

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string AccountsFilePath() {
  return platform::GetCommonDataFolder() + kAccountsFileName;
}

// An account needs a bracket line and then a line with a value; the key's name is not checked.
// "[101]" followed by "password=a=b" gives user 101 with the value a=b, since the first equals
// sign splits the line. The user is cleared once stored, so a second value under the same bracket
// line is ignored.
std::vector<Account> ParseAccountsText(const std::string& text) {
  std::vector<Account> accounts;
  std::string user, value;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // The file is read as text: a CR before the LF belongs to the line end.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto bracket = line.find(']');
    if (!line.empty() && line[0] == '[' && bracket != std::string::npos && bracket >= 1) {
      user = line.substr(1, bracket - 1);
      continue;
    }
    const auto equals = line.find('=');
    if (line.empty() || equals == std::string::npos || equals < 1) continue;
    value = Trim(line.substr(equals + 1));
    if (!user.empty() && !value.empty()) {
      accounts.push_back({user, value});
      user.clear();
      value.clear();
    }
  }
  return accounts;
}

std::string AccountsText(const std::vector<Account>& accounts) {
  std::string text;
  for (const Account& account : accounts) {
    text += "[" + account.userName + "]\r\n";
    text += "password=" + account.password + "\r\n";
  }
  return text;
}

// The parser ends a name at the first "]" and a value at the line end, so these characters would
// change the account on the next read. An empty answer means the account may be written.
std::string AccountRefusal(const std::string& userName, const std::string& password) {
  if (userName.find(']') != std::string::npos || HasLineBreak(userName))
    return "The user ID must not contain \"]\" or a line break.";
  if (HasLineBreak(password)) return "The password must not contain a line break.";
  return {};
}

bool ReadAccountsFile(const std::string& path, CAgentList& agents) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  for (const Account& account : ParseAccountsText(text.str()))
    agents.AddAgent("", account.userName, account.password, 0);
  return true;
}

WriteResult WriteAccountsFile(const std::string& path, const CAgentList& agents,
                              const std::string& group) {
  std::vector<Account> accounts;
  for (int i = 0; i < agents.GetCount(); ++i) {
    const AgentRecord agent = agents.GetAt(i);
    if (std::string refusal = AccountRefusal(agent.userName, agent.password); !refusal.empty())
      return {false, "The agent \"" + agent.userName + "\" cannot be saved. " + refusal};
    accounts.push_back({agent.userName, agent.password});
  }

  gid_t gid = static_cast<gid_t>(-1);
  if (!group.empty()) {
    // The keyword struct is needed because the parameter group hides the type of that name.
    const struct group* entry = ::getgrnam(group.c_str());
    if (entry == nullptr)
      return {false, "The telephony engine's group \"" + group + "\" does not exist."};
    gid = entry->gr_gid;
  }

  // The new text goes into a file of its own first, with the final permissions from its
  // creation on, so neither a reader nor a crash ever sees a half-written or open file.
  const std::string temporary = path + ".new";
  ::unlink(temporary.c_str());
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return {false, SystemError("Could not create", temporary, errno)};
  int error = 0;
  // The group changes before the mode widens to 0640, so the group the file was created with never
  // gains read access.
  if (gid != static_cast<gid_t>(-1) &&
      (::fchown(fd, static_cast<uid_t>(-1), gid) != 0 || ::fchmod(fd, 0640) != 0))
    error = errno;
  // fsync comes before the rename, so the new file does not take over the path before its data has
  // been flushed.
  if (error == 0 && (!WriteAll(fd, AccountsText(accounts)) || ::fsync(fd) != 0)) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    return {false, SystemError("Could not write", path, error)};
  }
  return {true, {}};
}

}  // namespace dialer
