// The application toolbox every part of the wave editor uses: temporary folders and files,
// system error texts, the program's folder, the user's special folders, and the folder picker.
#pragma once

#include "ui/app.h"
#include "ui/message_port.h"

#include <cstdio>
#include <string>

class CWnd;
class CDialog;
class CFrameWnd;
class CCmdTarget;
class CView;
class wxMenu;

namespace sondrix {

// Special folders GetSpecialFolderPath knows.
constexpr int CSIDL_PERSONAL = 0x0005;       // the user's documents folder
constexpr int CSIDL_APPDATA = 0x001A;        // the user's application data
constexpr int CSIDL_LOCAL_APPDATA = 0x001C;  // the same folder here

// Message texts of the helpers.
constexpr UINT IDS_TEMP_FOLDER_NOT_FOUND = 208;  // "Temporary folder '%1' not found."
constexpr UINT IDS_UNKNOWN_ERROR = 209;          // "Unknown error %d (0x%x)."

// The editor's application base. It keeps the custom temporary folder the options choose.
class CWinAppEx : public ::CWinAppEx {
 public:
  using ::CWinAppEx::CWinAppEx;

  // Empty: the system's temporary folder. Set from the options each time they are applied.
  void SetCustomTempFolder(const std::string& folder) { m_customTempFolder = folder; }
  const std::string& GetCustomTempFolder() const { return m_customTempFolder; }

  // The folder for temporary files, ending with '/': the running application's custom folder
  // when it exists; when it is set but missing, message 208 and then the system's folder
  // ($TMPDIR, else /tmp). False when no folder can be named.
  static bool GetTempPath(std::string& folder);
  // The same for a given custom folder (empty: none).
  static bool GetTempPath(const std::string& customFolder, std::string& folder);
  // A new empty file in the temporary folder, owner-only, named with the first three characters
  // of the prefix (null: the application's name) and a unique part; with a non-zero `unique`
  // the name is made from that number and no file is created. False on failure.
  static bool GetTempFileName(std::string& path, const char* prefix = nullptr, UINT unique = 0);
  // The system's text of an error number; 209 when the system has none.
  static std::string GetErrorString(int error);
  // The text of the calling thread's last error (errno).
  static std::string GetLastErrorString();
  // The running program's file and its folder (ending with '/').
  static std::string GetAppPath();
  static std::string GetAppFolder();
  // A special folder's path (ending with '/'), without creating it; false for an unknown id.
  static bool GetSpecialFolderPath(int folderId, std::string& path);

  // Docks the bar (a pane name of the frame) on the row of the bar `leftOf`, right beside it;
  // with an empty `leftOf` at the frame's default place for the bar's allowed sides.
  static void DockControlBarLeftOf(CFrameWnd* frame, const std::string& bar,
                                   const std::string& leftOf);
  // Runs the command-UI of every item of the menu and its submenus against the target (a view
  // goes on to its document and the main frame), so that a context menu shows the states the
  // menu bar shows.
  static void UpdateMenu(CCmdTarget* target, wxMenu* menu);
  // Passes the hint to every view of every open document of every template.
  static void UpdateAllViews(CView* sender, LPARAM hint = 0, void* object = nullptr);

 private:
  std::string m_customTempFolder;
};

// A relative path gets the user's application-data folder put in front; an absolute one stays.
void MakeAbsoluteAppDataPath(std::string& path);

// Creates the file anew (owner-only, removed from the file system at once so that it goes when
// the stream is closed, even after a crash) and opens a read-write stream on it; null on failure.
FILE* OpenTempStream(const std::string& path);

// The folder picker with the title from the string table and the folder preselected; true and
// the folder replaced when the user picks one.
bool BrowseFolder(UINT titleId, std::string& folder, CWnd* owner);
bool BrowseShellFolder(const std::string& title, std::string& folder, CWnd* owner,
                       const std::string& initialFolder);

// Gives the dialog the application's small icon and, with a document title, appends " - " and
// that title to its caption.
void InitDialogCaption(CDialog& dialog, const std::string& documentTitle = {});

}  // namespace sondrix
