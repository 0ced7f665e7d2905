/*
 * Writes the desktop entry that starts the program at logon. RegisterAutoStart takes the path from
 * AutostartEntryPath and the text from AutostartEntryText, which passes the program path through
 * QuoteExec, and puts the result in place through a temporary file.
 */
#include "autostart.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/folders.h"

namespace norbrel {
namespace {

// Desktop-entry Exec quoting: the path in double quotes with ", `, $ and \ escaped by a
// backslash; the backslash itself is then escaped once more by the string-value rules.
std::string QuoteExec(const std::string& path) {
  std::string quoted = "\"";
  for (char c : path) {
    if (c == '"' || c == '`' || c == '$') {
      quoted += "\\\\";
    } else if (c == '\\') {
      // Three backslashes here and the character itself below make four for one in the path; a
      // quote, backtick or dollar gets two in front, so a$b becomes a\\$b.
      quoted += "\\\\\\";
    }
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

std::string AutostartEntryText(const std::string& programPath) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Norbrel\n"
         "Comment=Starts the dialer when a scheduled call-back falls due\n"
         "Exec=" +
         QuoteExec(programPath) +
         "\n"
         "NoDisplay=true\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

std::string AutostartEntryPath() {
  std::string base;
  // A value that does not start with '/' is ignored and HOME decides: HOME=/home/u gives
  // /home/u/.config/autostart/Norbrel.desktop.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/') {
    base = config;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::string(home) + "/.config";
  } else {
    return {};
  }
  return base + "/autostart/Norbrel.desktop";
}

bool RegisterAutoStart(const std::string& programPath) {
  const std::string path = AutostartEntryPath();
  if (path.empty()) return false;
  const std::string folder = path.substr(0, path.rfind('/') + 1);
  platform::CreateFolderTree(folder);
  // The temporary file lies in the same folder so that rename can replace the entry in one step;
  // after a failed or short write the previous entry is still whole.
  const std::string temp = path + ".tmp";
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  const std::string text = AutostartEntryText(programPath);
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  if (!written || rename(temp.c_str(), path.c_str()) != 0) {
    unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace norbrel
