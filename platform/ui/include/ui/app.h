// The application object: the InitInstance / ExitInstance life cycle over wxApp, the main window,
// the program's name and its profile values (the settings file standing in for the registry).
#pragma once

#include "ui/types.h"

#include <memory>
#include <string>
#include <vector>

class CWnd;
class wxIcon;

namespace ui {
class ProfileStore;
}

class CWinApp {
 public:
  // The name is the program's (its settings folder). The box caption is the caption of every
  // message box that names none, the kit's own among them (AfxMessageBox, a save dialog's
  // question before it replaces a file): a program whose boxes say more than its name gives it
  // here, once; without one its boxes take the name.
  explicit CWinApp(const std::string& appName = {}, const std::string& boxCaption = {});
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  // Runs once the window system is up; FALSE ends the program after ExitInstance (a dialog
  // program shows its main dialog modally here and answers FALSE).
  virtual BOOL InitInstance();
  // Runs when the program ends; answers the exit code.
  virtual int ExitInstance();

  // Profile values of the section, kept in the program's settings file.
  UINT GetProfileInt(const std::string& section, const std::string& entry, int defaultValue);
  BOOL WriteProfileInt(const std::string& section, const std::string& entry, int value);
  std::string GetProfileString(const std::string& section, const std::string& entry,
                               const std::string& defaultValue = {});
  BOOL WriteProfileString(const std::string& section, const std::string& entry,
                          const std::string& value);
  BOOL GetProfileBinary(const std::string& section, const std::string& entry,
                        std::vector<BYTE>& data);
  BOOL WriteProfileBinary(const std::string& section, const std::string& entry,
                          const std::vector<BYTE>& data);
  // The registry key's company name: only kept, the settings file is per program.
  void SetRegistryKey(const std::string& company) { m_registryKey = company; }
  // The program's settings file (created on first use).
  ui::ProfileStore& Profile();

  wxIcon LoadIcon(UINT resourceId) const;
  // A document was opened or saved under this path: a program with a recent-file list puts it
  // at its top. Nothing here.
  virtual void AddToRecentFileList(const std::string& path);

  CWnd* m_pMainWnd = nullptr;
  std::string m_pszAppName;
  std::string m_boxCaption;
  std::string m_registryKey;
  // The exit code ExitInstance answers by default.
  int m_exitCode = 0;
  // How the program's main window shows first: SW_SHOWNOACTIVATE shows it without taking the
  // keyboard from the program the person uses (a start the person did not ask for).
  int m_nCmdShow = 1;  // SW_SHOWNORMAL

 private:
  std::unique_ptr<ui::ProfileStore> m_profile;
};

// The extended application class of the framework; nothing more is needed of it here.
class CWinAppEx : public CWinApp {
 public:
  using CWinApp::CWinApp;
};

// The running application object (the one given to RunApplication), or null.
CWinApp* AfxGetApp();
// Its main window, or null.
CWnd* AfxGetMainWnd();

namespace ui {
// Starts the window system, runs app.InitInstance, the event loop while InitInstance answered
// TRUE and a window is open, then app.ExitInstance; answers the exit code. Installs the window
// messages of the UI thread and the real message boxes.
int RunApplication(CWinApp& app, int argc, char** argv);
// Makes the object the running application without starting the window system (null: none), so
// that a test program that started the window system itself can drive an application object.
void SetRunningApp(CWinApp* app);
// The caption of the program's message boxes that name none: the box caption its application
// object gives, else the program's name, else "Error".
std::string BoxCaption();
}  // namespace ui
