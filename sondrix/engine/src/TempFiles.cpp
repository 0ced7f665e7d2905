/*
 * Chooses the folder for temporary files and opens temporary files that have no name there, so the
 * system frees their space once the last descriptor is closed.
 */
#include "sondrix/engine/TempFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "sondrix/engine/EngineHost.h"
#include "sondrix/engine/EngineStrings.h"

namespace sondrix::engine {

namespace {
bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}
}  // namespace

bool GetEngineTempFolder(std::string& folder) {
  IEngineHost& host = GetEngineHost();
  const std::string custom = host.GetOptions().CustomTempFolder;
  if (!custom.empty()) {
    if (IsFolder(custom)) {
      folder = WithSlash(custom);
      return true;
    }
    // A custom folder that is missing is reported, and the choice then falls through to the
    // default instead of failing.
    host.MessageBox(FormatEngineMessage(LoadEngineString(EngineString::TempFolderNotFound), custom),
                    IEngineHost::MB_OK);
  }
  const char* tmp = std::getenv("TMPDIR");
  // An unset and an empty TMPDIR both lead to /tmp.
  folder = WithSlash(tmp && *tmp ? tmp : "/tmp");
  return true;
}

// The caller owns the returned descriptor; -1 means that both ways of opening failed.
int OpenAnonymousTempFile(const std::string& folder) {
  const std::string dir = folder.empty() ? std::string(".") : folder;
  int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  // File systems without O_TMPFILE: a named file that loses its name at once.
  std::string pattern = WithSlash(dir) + "SonXXXXXX";
  // mkostemp writes the chosen name over the X characters, so it needs a writable, null-terminated
  // buffer.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  ::unlink(name.data());
  return fd;
}

}  // namespace sondrix::engine
