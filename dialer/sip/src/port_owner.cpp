#include "port_owner.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "dialer/sip/SIPClient.h"
#include "platform/dialogs.h"

using namespace dialer::audio;

using namespace foundation;

namespace dialer::sip {

namespace port_owner {
namespace {

// Socket inodes bound to the port, from /proc/net/<table>: "sl local_address rem_address st
// tx_queue:rx_queue tr:tm->when retrnsmt uid timeout inode".
void ReadTable(const std::string& path, int port, std::vector<unsigned long>& inodes) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);  // the heading
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout;
    unsigned long inode = 0;
    if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >>
          timeout >> inode))
      continue;
    const size_t colon = local.rfind(':');
    if (colon == std::string::npos) continue;
    if (std::strtol(local.c_str() + colon + 1, nullptr, 16) != port) continue;
    inodes.push_back(inode);
  }
}

// socket inode -> owning process, over the processes whose descriptors this user may read.
std::map<unsigned long, int> SocketOwners() {
  std::map<unsigned long, int> owners;
  DIR* proc = opendir("/proc");
  if (!proc) return owners;
  while (dirent* entry = readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (pid <= 0 || *end != '\0') continue;
    const std::string fdPath = std::string("/proc/") + entry->d_name + "/fd";
    DIR* fds = opendir(fdPath.c_str());
    if (!fds) continue;  // another user's process: no owner we can name
    while (dirent* fd = readdir(fds)) {
      char target[128];
      const std::string link = fdPath + "/" + fd->d_name;
      const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
      if (n <= 0) continue;
      target[n] = '\0';
      unsigned long inode = 0;
      if (std::sscanf(target, "socket:[%lu]", &inode) == 1)
        owners.emplace(inode, static_cast<int>(pid));
    }
    closedir(fds);
  }
  closedir(proc);
  return owners;
}

std::optional<std::string> ImageName(int pid) {
  char target[4096];
  const std::string link = "/proc/" + std::to_string(pid) + "/exe";
  const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
  if (n <= 0) return std::nullopt;
  std::string path(target, static_cast<size_t>(n));
  const std::string deleted = " (deleted)";
  if (path.size() > deleted.size() &&
      path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
    path.resize(path.size() - deleted.size());
  const size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty() || name.size() > 260) return std::nullopt;
  return name;
}

}  // namespace

std::vector<std::optional<Owner>> FindOwners(bool tcp, int port) {
  std::vector<unsigned long> inodes;
  const std::string table = tcp ? "tcp" : "udp";
  ReadTable("/proc/net/" + table, port, inodes);
  ReadTable("/proc/net/" + table + "6", port, inodes);
  std::vector<std::optional<Owner>> result;
  if (inodes.empty()) return result;
  const auto owners = SocketOwners();
  for (unsigned long inode : inodes) {
    auto it = owners.find(inode);
    std::optional<std::string> name;
    if (it != owners.end()) name = ImageName(it->second);
    if (name)
      result.push_back(Owner{it->second, *name});
    else
      result.push_back(std::nullopt);
  }
  return result;
}

}  // namespace port_owner

namespace {

// Tells the user about every process that holds the port. Stops with false (no owner) at the
// first socket whose process cannot be read, as a port held by another user's process cannot be
// freed by this user anyway.
bool ReportPortOwners(bool tcp, int port) {
  bool matched = false;
  for (const auto& owner : port_owner::FindOwners(tcp, port)) {
    if (!owner) return false;
    char text[1024];
    std::snprintf(text, sizeof text,
                  "Error: The port [ %d ] is occupied by process [ %s ](PID[%d]).  Please EXIT the "
                  "process [ %s ] "
                  "and RESTART Tarvix to have the issue fixed!",
                  port, owner->imageName.c_str(), owner->pid, owner->imageName.c_str());
    platform::PostMessageBox("Tarvix Auto Dialer", text, platform::MB_OK | platform::MB_ICONERROR);
    matched = true;
  }
  return matched;
}

}  // namespace

bool CSipClient::CheckUdpPortOwner(int port) {
  return ReportPortOwners(false, port);
}

bool CSipClient::CheckTcpPortOwner(int port) {
  return ReportPortOwners(true, port);
}

}  // namespace dialer::sip
