/*
 * Works out the per-user folder for object files and turns object names into file names.
 * RuntimeFolderFor only builds the path text; RuntimeFolder applies it to this process's
 * environment and returns it only once PrivateFolder has found or made an acceptable directory.
 */
#include "runtime_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace platform::detail {
namespace {

bool PrivateFolder(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) {
    if (mkdir(path.c_str(), 0700) != 0 || lstat(path.c_str(), &info) != 0) return false;
  }
  return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

}  // namespace

std::string RuntimeFolderFor(const char* xdgRuntimeDir, unsigned uid) {
  std::string folder;
  if (xdgRuntimeDir && xdgRuntimeDir[0] == '/') {
    folder = xdgRuntimeDir;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // Only the root folder still ends in a slash here; "/run/user/7//" has been cut to
    // "/run/user/7".
    if (folder.back() != '/') folder += '/';
    folder += "tarvix/";
  } else {
    folder = "/tmp/tarvix-" + std::to_string(uid) + "/";
  }
  return folder;
}

std::string RuntimeFolder() {
  const std::string folder = RuntimeFolderFor(std::getenv("XDG_RUNTIME_DIR"), geteuid());
  // With a trailing slash lstat would follow a symbolic link, and the S_ISDIR check could not
  // reject it.
  std::string withoutSlash = folder.substr(0, folder.size() - 1);
  return PrivateFolder(withoutSlash) ? folder : std::string();
}

std::string EscapeObjectName(const std::string& name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    // '%' is not plain, so different names stay different: ".a/b" becomes "%2Ea%2Fb".
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '-' || c == '_' || (c == '.' && i > 0);
    if (plain) {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

}  // namespace platform::detail
