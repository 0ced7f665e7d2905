/*
 * Works out where the program and its data live, and offers a few file checks. Folder lookups
 * prefer an environment variable and fall back on the home folder; their results end in a slash,
 * ready for a file name, or are empty when no folder can be determined. Nothing is created by a
 * lookup: callers pass the result to CreateFolderTree when they need the folder to exist.
 */
#include "platform/folders.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <vector>

namespace platform {
namespace {

const char kAppFolder[] = "Tarvix/";
const char kDefaultCommonFolder[] = "/var/lib/tarvix/";
const char kCommonStandIn[] = "Tarvix-common/";

// An empty path stays empty, since adding a slash would turn "no folder" into the root folder.
std::string WithSlash(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

std::string EnvValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// $HOME, else the account's home folder; empty when neither is known.
std::string HomeFolder() {
  std::string home = EnvValue("HOME");
  if (!home.empty()) return WithSlash(home);
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // The strings of the entry lie inside the buffer, so the path is copied out before the buffer
  // goes. An entry that does not fit makes the call fail, and the home folder counts as unknown.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir && *found->pw_dir)
    return WithSlash(found->pw_dir);
  return {};
}

// An XDG base folder: the variable when it holds an absolute path (the XDG rules ignore
// relative ones), else the home folder followed by the default.
std::string XdgFolder(const char* variable, const char* underHome) {
  std::string value = EnvValue(variable);
  if (!value.empty() && value[0] == '/') return WithSlash(value);
  std::string home = HomeFolder();
  // The default is appended as it stands, so it must bring its own trailing slash.
  return home.empty() ? std::string() : home + underHome;
}

// XDG_DOCUMENTS_DIR from user-dirs.dirs: a line XDG_DOCUMENTS_DIR="$HOME/Documents" or
// XDG_DOCUMENTS_DIR="/absolute/path". Empty when the file or the line is missing.
std::string DocumentsFromUserDirs(const std::string& home) {
  std::string config = XdgFolder("XDG_CONFIG_HOME", ".config/");
  if (config.empty()) return {};
  std::ifstream file(config + "user-dirs.dirs");
  std::string line;
  const std::string_view key = "XDG_DOCUMENTS_DIR=";
  while (std::getline(file, line)) {
    size_t start = line.find_first_not_of(" \t");
    // Skips blank lines, comments and other keys. The first line with the key decides the result,
    // even if its value turns out unusable.
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
    std::string value = line.substr(start + key.size());
    while (!value.empty() && (value.back() == '\r' || value.back() == ' ' || value.back() == '\t'))
      value.pop_back();
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    if (value.rfind("$HOME", 0) == 0) {
      if (home.empty()) return {};
      // Drops the five characters of $HOME, then the slashes, because home already ends in one:
      // "$HOME/Documents" with home "/home/u/" gives "/home/u/Documents/".
      std::string rest = value.substr(5);
      while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
      return WithSlash(home + rest);
    }
    if (!value.empty() && value[0] == '/') return WithSlash(value);
    return {};
  }
  return {};
}

// Gives the parent with its slash: "/var/lib/x/" becomes "/var/lib/". The root is its own parent,
// and a relative name without an inner slash gives an empty string.
std::string ParentOf(const std::string& folder) {
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return path.substr(0, slash + 1);
}

// Usable as the common folder: writable when it exists, or creatable in a writable parent.
bool CommonFolderUsable(const std::string& folder) {
  struct stat info {};
  if (stat(folder.c_str(), &info) == 0)
    return S_ISDIR(info.st_mode) && access(folder.c_str(), W_OK | X_OK) == 0;
  if (errno != ENOENT) return false;
  std::string parent = ParentOf(folder);
  // Climbs to the nearest ancestor that exists. For "/var/lib/x/y/" with only "/var/lib/" present
  // it stops there, and info then describes that folder for the check below.
  while (!parent.empty() && stat(parent.c_str(), &info) != 0) {
    if (errno != ENOENT) return false;  // e.g. a file where a folder should be
    parent = ParentOf(parent);
  }
  return !parent.empty() && S_ISDIR(info.st_mode) && access(parent.c_str(), W_OK | X_OK) == 0;
}

// Windows-style wildcard match of one file name: '*' any run of characters, '?' one character.
bool WildcardMatch(std::string_view pattern, std::string_view name) {
  // Goes back only to the latest star: on a mismatch that star takes one more character and
  // matching resumes behind it. For "*.wav" and "a.b.wav" the star first tries "a", fails at "b",
  // and ends up holding "a.b". Characters are compared exactly, so case matters.
  size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool GetExeFolder(std::string& out) {
  std::vector<char> buffer(4096);
  ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
  // readlink cuts a long path without reporting it, so a completely filled buffer counts as
  // failure.
  if (length <= 0 || static_cast<size_t>(length) >= buffer.size()) return false;
  std::string path(buffer.data(), static_cast<size_t>(length));
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return false;
  out = path.substr(0, slash + 1);
  return true;
}

std::string GetExeFolder() {
  std::string folder;
  GetExeFolder(folder);
  return folder;
}

std::string ResolveExePath(const std::string& path) {
  // Relative paths are taken from the program's folder, not the working directory. If that folder
  // is unknown the path comes back unchanged.
  if (!path.empty() && path[0] == '/') return path;
  return GetExeFolder() + path;
}

std::string GetDocumentsDataFolder() {
  std::string home = HomeFolder();
  std::string documents = DocumentsFromUserDirs(home);
  if (documents.empty() && !home.empty()) documents = home + "Documents/";
  return documents.empty() ? std::string() : documents + kAppFolder;
}

std::string GetUserDataFolder() {
  std::string data = XdgFolder("XDG_DATA_HOME", ".local/share/");
  return data.empty() ? std::string() : data + kAppFolder;
}

std::string GetCommonDataFolder() {
  std::string configured = EnvValue("TARVIX_COMMON_DATA");
  std::string folder = (!configured.empty() && configured[0] == '/')
                           ? WithSlash(configured)
                           : std::string(kDefaultCommonFolder);
  // When the shared folder cannot be used, the data goes under the user's own data folder instead,
  // where it is no longer common to all users.
  if (CommonFolderUsable(folder)) return folder;
  std::string data = XdgFolder("XDG_DATA_HOME", ".local/share/");
  return data.empty() ? std::string() : data + kCommonStandIn;
}

// Returns true only when this call created the last folder of the path. False therefore covers
// both failure and a path that already existed.
bool CreateFolderTree(const std::string& path) {
  if (path.empty() || path[0] != '/') return false;
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) return false;  // already there, folder or file
  std::string partial;
  size_t pos = 0;
  bool createdLast = false;
  while (pos < path.size()) {
    size_t next = path.find('/', pos + 1);
    // Each round takes the path up to the next slash: "/a/b/" gives "/a", then "/a/b", then
    // "/a/b/", which is skipped below so that it does not disturb the result.
    partial = path.substr(0, next == std::string::npos ? path.size() : next);
    pos = next == std::string::npos ? path.size() : next;
    if (partial == "/" || partial.back() == '/') continue;
    if (mkdir(partial.c_str(), 0700) == 0) {  // data folders hold the user's own files
      createdLast = true;
      continue;
    }
    // An existing folder is fine, including one that another process made since the check at the
    // top; a file in its place ends the attempt.
    if (errno != EEXIST) return false;
    if (stat(partial.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    createdLast = false;
  }
  return createdLast;
}

bool FileExists(const std::string& path) {
  if (path.empty()) return false;
  size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.find_first_of("*?") == std::string::npos) {
    struct stat info {};
    // lstat looks at a link itself, so a link whose target is missing counts as existing.
    return lstat(path.c_str(), &info) == 0 || stat(path.c_str(), &info) == 0;
  }
  // Wildcards are honoured in the last part of the path only; the folder part is taken literally.
  std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
  DIR* dir = opendir(folder.c_str());
  if (!dir) return false;
  bool found = false;
  while (dirent* entry = readdir(dir)) {
    if (WildcardMatch(name, entry->d_name)) {
      found = true;
      break;
    }
  }
  closedir(dir);
  return found;
}

}  // namespace platform
