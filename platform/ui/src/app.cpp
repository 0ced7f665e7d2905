/*
 * Runs one CWinApp on top of wxWidgets and gives the kit global access to it. RunApplication
 * records the object in a single static pointer, starts the toolkit, and lets a small wxApp
 * adapter call InitInstance. If that succeeds the event loop runs, and ExitInstance then supplies
 * the process's result. AfxGetApp, AfxGetMainWnd and BoxCaption read the same pointer, so they
 * fall back to null or a default text outside a run. Profile calls go to a store created on first
 * use.
 */
#include "ui/app.h"

#include "display_backend.h"
#include "modal_input.h"
#include "toolkit_log_watch.h"
#include "ui/message_port.h"
#include "ui/msgbox.h"
#include "ui/profile.h"
#include "ui/resources.h"
#include "ui/toolkit_problems.h"
#include "ui/wnd.h"

#include <wx/app.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/init.h>

namespace {

CWinApp*& RunningApp() {
  static CWinApp* app = nullptr;
  return app;
}

class KitApp : public wxApp {
 public:
  explicit KitApp(CWinApp& app) : m_app(app) {}
  bool OnInit() override {
    wxInitAllImageHandlers();
    if (!m_app.m_pszAppName.empty()) SetAppName(wxString::FromUTF8(m_app.m_pszAppName));
    // FALSE here makes CallOnInit fail, so RunApplication skips the event loop but still goes
    // through ExitInstance and the teardown.
    return m_app.InitInstance() != FALSE;
  }

 private:
  CWinApp& m_app;
};

}  // namespace

CWinApp::CWinApp(const std::string& appName, const std::string& boxCaption)
    : m_pszAppName(appName), m_boxCaption(boxCaption) {}

CWinApp::~CWinApp() {
  // Only the registered object clears the pointer; destroying another CWinApp leaves the running
  // one in place.
  if (RunningApp() == this) RunningApp() = nullptr;
}

BOOL CWinApp::InitInstance() {
  return TRUE;
}
int CWinApp::ExitInstance() {
  return m_exitCode;
}

void CWinApp::AddToRecentFileList(const std::string&) {}

ui::ProfileStore& CWinApp::Profile() {
  // The name is read once, when the store is created; changing m_pszAppName later does not switch
  // stores.
  if (!m_profile)
    m_profile = std::make_unique<ui::ProfileStore>(m_pszAppName.empty() ? "tarvix" : m_pszAppName);
  return *m_profile;
}

UINT CWinApp::GetProfileInt(const std::string& section, const std::string& entry,
                            int defaultValue) {
  // The default replaces only an absent value, so a stored 0 comes back as 0. Negative numbers
  // wrap: -1 is returned as 4294967295 where UINT has 32 bits.
  return static_cast<UINT>(Profile().ReadInt(section, entry).value_or(defaultValue));
}

BOOL CWinApp::WriteProfileInt(const std::string& section, const std::string& entry, int value) {
  return Profile().WriteInt(section, entry, value);
}

std::string CWinApp::GetProfileString(const std::string& section, const std::string& entry,
                                      const std::string& defaultValue) {
  return Profile().ReadString(section, entry).value_or(defaultValue);
}

BOOL CWinApp::WriteProfileString(const std::string& section, const std::string& entry,
                                 const std::string& value) {
  return Profile().WriteString(section, entry, value);
}

BOOL CWinApp::GetProfileBinary(const std::string& section, const std::string& entry,
                               std::vector<BYTE>& data) {
  auto value = Profile().ReadBinary(section, entry);
  // On failure the caller's data keeps its previous contents.
  if (!value) return FALSE;
  data = std::move(*value);
  return TRUE;
}

BOOL CWinApp::WriteProfileBinary(const std::string& section, const std::string& entry,
                                 const std::vector<BYTE>& data) {
  return Profile().WriteBinary(section, entry, data);
}

wxIcon CWinApp::LoadIcon(UINT resourceId) const {
  return ui::GetResources().Icon(resourceId);
}

CWinApp* AfxGetApp() {
  return RunningApp();
}

CWnd* AfxGetMainWnd() {
  CWinApp* app = RunningApp();
  return app ? app->m_pMainWnd : nullptr;
}

namespace ui {

void SetRunningApp(CWinApp* app) {
  RunningApp() = app;
}

std::string BoxCaption() {
  CWinApp* app = RunningApp();
  if (!app) return "Error";
  if (!app->m_boxCaption.empty()) return app->m_boxCaption;
  return app->m_pszAppName.empty() ? std::string("Error") : app->m_pszAppName;
}

int RunApplication(CWinApp& app, int argc, char** argv) {
  // Set before the toolkit starts, so AfxGetApp already works inside InitInstance.
  RunningApp() = &app;
  ReportToolkitProblems();
  PreferTheXServer();
  wxApp::SetInstance(new KitApp(app));
  if (!wxEntryStart(argc, argv)) {
    RunningApp() = nullptr;
    return 1;
  }
  ui::detail::WatchToolkitLog();
  ui::detail::WatchModalDialogs();
  port::InstallOnUiThread();
  InstallDialogPresenters();
  // OnRun's result is dropped; the exit code comes from ExitInstance, called while the toolkit is
  // still up.
  if (wxTheApp->CallOnInit()) wxTheApp->OnRun();
  const int code = app.ExitInstance();
  if (wxTheApp) wxTheApp->OnExit();
  UninstallDialogPresenters();
  port::UninstallFromUiThread();
  wxEntryCleanup();
  RunningApp() = nullptr;
  return code;
}

}  // namespace ui
