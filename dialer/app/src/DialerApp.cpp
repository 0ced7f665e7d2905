#include "dialer/app/DialerApp.h"

#include <cstring>

#include "dialer/app/DialerDlg.h"
#include "dialer/foundation/window_messages.h"
#include "dialer/options/options_resources.h"
#include "platform/window_handle_exchange.h"
#include "ui/shell.h"

namespace dialer {

using namespace ::foundation;

// The settings folder keeps the program's name; every box, the window kit's own questions
// included, says "Tarvix Auto Dialer".
CDialerApp::CDialerApp() : CWinAppEx("TarvixDialer", kDialerBoxCaption) {}

bool ShowRunningDialer() {
  auto mapping = platform::FileMapping::Open(platform::kOwnWindowMappingName);
  if (!mapping || mapping->Size() < sizeof(platform::HWND)) return false;
  platform::HWND window = 0;
  std::memcpy(&window, mapping->Data(), sizeof(window));
  // Found by its published id, never by its caption; the message is one the dialer accepts from
  // other processes of the same user.
  return window != 0 && platform::PostMessage(window, WM_SHOW_MAIN_WINDOW, 0, 0);
}

BOOL CDialerApp::InitInstance() {
  CWinAppEx::InitInstance();
  SetRegistryKey("Tarvix");
  bool alreadyExisted = false;
  instanceMutex_ = platform::NamedMutex::Create("TARVIXDIALER", &alreadyExisted);
  if (alreadyExisted) {
    ShowRunningDialer();
    return FALSE;
  }
  if (startedByReminder_ && AnotherProgramIsActive()) m_nCmdShow = SW_SHOWNOACTIVATE;
  CDialerDlg::RegisterTemplates();
  CDialerDlg dialog;
  m_pMainWnd = &dialog;
  dialog.DoModal();
  m_pMainWnd = nullptr;
  return FALSE;
}

int CDialerApp::ExitInstance() {
  return CWinAppEx::ExitInstance();
}

}  // namespace dialer
