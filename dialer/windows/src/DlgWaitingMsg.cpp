#include "windows/DlgWaitingMsg.h"

#include <wx/window.h>

namespace dialer {
namespace {

const DialogTemplate kTemplate{"Tarvix Auto Dialer",
                               150,
                               40,
                               WS_CAPTION | DS_MODALFRAME,
                               0,
                               {{DlgItemKind::Static, CDlgWaitingMsg::IDC_WAITING_TEXT,
                                 CDlgWaitingMsg::kText, 10, 15, 130, 10, SS_CENTER}}};

}  // namespace

CDlgWaitingMsg::CDlgWaitingMsg() : CDialog(&kTemplate, nullptr) {}

BOOL CDlgWaitingMsg::CreateAndShow(CWnd* parent) {
  if (!Create(&kTemplate, parent)) return FALSE;
  CenterWindow(parent);
  ShowWindow(SW_SHOWNOACTIVATE);
  if (wxWindow* window = GetWx()) window->Update();
  return TRUE;
}

}  // namespace dialer
