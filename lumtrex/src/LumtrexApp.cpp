#include "lumtrex/LumtrexApp.h"

#include "lumtrex/LumtrexDlg.h"
#include "lumtrex/resource.h"

using namespace foundation;

using namespace dialer::controls;

BOOL CLumtrexApp::InitInstance() {
  CWinAppEx::InitInstance();
  // Kept for the program's settings file name; nothing is ever stored under it.
  SetRegistryKey("MyLumtrex");
  RegisterLumtrexResources();
  CLumtrexDlg dialog;
  m_pMainWnd = &dialog;
  dialog.DoModal();
  m_pMainWnd = nullptr;
  return FALSE;
}
