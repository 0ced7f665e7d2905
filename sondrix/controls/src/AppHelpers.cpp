/*
 * Finds folders, makes temporary files, turns error numbers into text and runs the folder chooser
 * for the application. The temporary and data-home folders are built with a closing slash, because
 * the code appends names to them directly. GetTempFileName builds on GetTempPath, and
 * MakeAbsoluteAppDataPath on GetSpecialFolderPath, so a folder that cannot be found stops the path
 * built on it. The string table supplies the message texts and the default file prefix.
 */
#include "sondrix/AppHelpers.h"

#include "sondrix/Resources.h"

#include "platform/dialogs.h"
#include "platform/folders.h"
#include "ui/dialog.h"
#include "ui/resources.h"

#include <wx/dirdlg.h>
#include <wx/toplevel.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace sondrix {

namespace {

std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string SystemTempFolder() {
  // A relative TMPDIR would depend on the current directory, so only an absolute one counts.
  const char* tmp = std::getenv("TMPDIR");
  return WithSlash(tmp && *tmp == '/' ? tmp : "/tmp");
}

std::string Home() {
  const char* home = std::getenv("HOME");
  return home && *home == '/' ? home : std::string();
}

std::string DataHome() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return WithSlash(xdg);
  const std::string home = Home();
  return home.empty() ? std::string() : home + "/.local/share/";
}

}  // namespace

bool CWinAppEx::GetTempPath(std::string& folder) {
  auto* app = dynamic_cast<CWinAppEx*>(AfxGetApp());
  return GetTempPath(app ? app->m_customTempFolder : std::string(), folder);
}

// A custom folder that does not exist is reported to the user, then the system's folder takes its
// place. That one is stored in `folder` even when the answer is false.
bool CWinAppEx::GetTempPath(const std::string& customFolder, std::string& folder) {
  if (!customFolder.empty()) {
    if (IsFolder(customFolder)) {
      folder = WithSlash(customFolder);
      return true;
    }
    platform::ShowMessageBox(ui::BoxCaption(),
                             FormatString(IDS_TEMP_FOLDER_NOT_FOUND, customFolder),
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
  }
  folder = SystemTempFolder();
  return IsFolder(folder);
}

bool CWinAppEx::GetTempFileName(std::string& path, const char* prefix, UINT unique) {
  std::string folder;
  if (!GetTempPath(folder)) return false;
  std::string stem = prefix ? prefix : LoadString(IDS_APP_TITLE);
  stem = stem.substr(0, 3);
  // A nonzero `unique` only composes a name from its low 16 bits and creates no file: 0x1002A
  // gives "2A", so prefix "Sondrix" yields "Son2A.tmp".
  if (unique) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%X", unique & 0xFFFF);
    path = folder + stem + hex + ".tmp";
    return true;
  }
  std::string pattern = folder + stem + "XXXXXX.tmp";
  // The 4 is the length of ".tmp", which must stay behind the six X's that get replaced. The call
  // creates the file, which reserves the name; the empty file stays on disk after the close.
  const int fd = ::mkstemps(pattern.data(), 4);
  if (fd < 0) return false;
  ::close(fd);
  path = pattern;
  return true;
}

std::string CWinAppEx::GetErrorString(int error) {
  char buffer[256];
  // The GNU strerror_r answers its own text, or writes into the buffer.
  const char* text = ::strerror_r(error, buffer, sizeof buffer);
  // The comparison covers the 13 characters of "Unknown error", so numbers the C library has no
  // text for get the program's own message instead.
  if (text && std::strncmp(text, "Unknown error", 13) != 0) return text;
  std::string pattern = LoadString(IDS_UNKNOWN_ERROR);
  char out[256];
  std::snprintf(out, sizeof out, pattern.c_str(), error, static_cast<unsigned>(error));
  return out;
}

std::string CWinAppEx::GetLastErrorString() {
  return GetErrorString(errno);
}

std::string CWinAppEx::GetAppPath() {
  char buffer[4096];
  // readlink writes no terminating zero, hence the string is built from the returned length.
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

std::string CWinAppEx::GetAppFolder() {
  return platform::GetExeFolder();
}

bool CWinAppEx::GetSpecialFolderPath(int folderId, std::string& path) {
  std::string folder;
  switch (folderId) {
    case CSIDL_APPDATA:
    case CSIDL_LOCAL_APPDATA: folder = DataHome(); break;
    case CSIDL_PERSONAL: {
      // The documents folder of the project's folders, without our own sub-folder.
      folder = platform::GetDocumentsDataFolder();
      // Cuts our folder off the end: "/home/u/Documents/Tarvix/" becomes "/home/u/Documents/". A
      // path without that ending is used as it is.
      const std::string own = "Tarvix/";
      if (folder.size() > own.size() && folder.ends_with(own))
        folder.resize(folder.size() - own.size());
      break;
    }
    default: return false;
  }
  if (folder.empty()) return false;
  path = folder;
  return true;
}

// An absolute path stays as it is, and so does any path when no data folder is found. An empty
// path becomes the data folder itself.
void MakeAbsoluteAppDataPath(std::string& path) {
  if (!path.empty() && path.front() == '/') return;
  std::string base;
  if (!CWinAppEx::GetSpecialFolderPath(CSIDL_APPDATA, base)) return;
  path = base + path;
}

FILE* OpenTempStream(const std::string& path) {
  // The name is removed right after opening, so the file lives only as long as the stream and
  // vanishes when it is closed, even after a crash. Existing content under that path is lost.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  ::unlink(path.c_str());
  FILE* stream = ::fdopen(fd, "w+");
  if (!stream) ::close(fd);
  return stream;
}

bool BrowseFolder(UINT titleId, std::string& folder, CWnd* owner) {
  // `folder` is both the starting folder and the result; this works because the chooser reads the
  // start before it writes the result, and a cancel leaves it unchanged.
  return BrowseShellFolder(LoadString(titleId), folder, owner, folder);
}

bool BrowseShellFolder(const std::string& title, std::string& folder, CWnd* owner,
                       const std::string& initialFolder) {
  if (!owner) owner = AfxGetMainWnd();
  wxDirDialog dialog(owner ? owner->GetWx() : nullptr, wxString::FromUTF8(title),
                     wxString::FromUTF8(initialFolder), wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
  if (dialog.ShowModal() != wxID_OK) return false;
  const std::string chosen = dialog.GetPath().utf8_string();
  if (chosen.empty()) return false;
  folder = chosen;
  return true;
}

void InitDialogCaption(CDialog& dialog, const std::string& documentTitle) {
  if (auto* window = dynamic_cast<wxTopLevelWindow*>(dialog.GetWx())) {
    const wxIcon icon = ui::GetResources().Icon(IDR_MAINFRAME);
    if (icon.IsOk()) window->SetIcon(icon);
  }
  if (!documentTitle.empty()) dialog.SetWindowText(dialog.GetWindowText() + " - " + documentTitle);
}

}  // namespace sondrix
