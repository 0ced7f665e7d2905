// The application object's life cycle in its own program (the window system starts here, not in
// a test environment): InitInstance runs a modal main dialog, a worker ends it by a posted
// command, ExitInstance gives the exit code.
#include "ui/app.h"
#include "ui/dialog.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

const DialogTemplate kMainTemplate{
    "Tarvix Auto Dialer - Multi-line Edition",
    160,
    60,
    WS_CAPTION | WS_SYSMENU,
    0,
    {{DlgItemKind::Button, IDOK, "OK", 100, 40, 50, 14, BS_DEFPUSHBUTTON}}};

class CMainDlg : public CDialog {
 public:
  CMainDlg() : CDialog(&kMainTemplate, nullptr) {}
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    // A worker reports back by posting, as the dialer's threads do.
    const HWND self = GetSafeHwnd();
    m_worker = std::thread(
        [self] { platform::PostMessage(self, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); });
    return TRUE;
  }
  void OnDestroy() override {
    if (m_worker.joinable()) m_worker.join();
    destroyed = true;
  }
  std::thread m_worker;
  bool destroyed = false;
};

class CTestApp : public CWinApp {
 public:
  CTestApp() : CWinApp("Tarvix Auto Dialer") {}
  BOOL InitInstance() override {
    CMainDlg dialog;
    m_pMainWnd = &dialog;
    sawApp = AfxGetApp() == this && AfxGetMainWnd() == &dialog;
    result = dialog.DoModal();
    dialogDestroyed = dialog.destroyed;
    m_pMainWnd = nullptr;
    return FALSE;  // a dialog program ends when its main dialog does
  }
  int ExitInstance() override {
    exited = true;
    return result == IDOK ? 7 : 1;
  }
  INT_PTR result = 0;
  bool sawApp = false;
  bool dialogDestroyed = false;
  bool exited = false;
};

TEST(Application, InitInstanceRunsTheMainDialogAndExitInstanceGivesTheCode) {
  CTestApp app;
  static char name[] = "app-test";
  char* argv[] = {name, nullptr};
  EXPECT_EQ(ui::RunApplication(app, 1, argv), 7);
  EXPECT_TRUE(app.sawApp);
  EXPECT_EQ(app.result, IDOK);
  EXPECT_TRUE(app.dialogDestroyed);
  EXPECT_TRUE(app.exited);
  EXPECT_EQ(AfxGetApp(), nullptr);
}

}  // namespace
