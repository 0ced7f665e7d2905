#include "message_dialog.h"

#include "ui/msgbox.h"

#include <wx/msgdlg.h>

namespace ui {

int PresentMessageDialog(wxWindow* parent, const std::string& text, const std::string& caption,
                         UINT type) {
  long style = 0;
  const UINT buttons = type & MB_TYPEMASK;
  const UINT defaultButton = type & MB_DEFMASK;
  switch (buttons) {
    case MB_OKCANCEL:
    case MB_RETRYCANCEL:
      style = wxOK | wxCANCEL | (defaultButton == MB_DEFBUTTON2 ? wxCANCEL_DEFAULT : 0);
      break;
    case MB_YESNO: style = wxYES_NO | (defaultButton == MB_DEFBUTTON2 ? wxNO_DEFAULT : 0); break;
    case MB_YESNOCANCEL:
    case MB_ABORTRETRYIGNORE:
      style = wxYES_NO | wxCANCEL | (defaultButton == MB_DEFBUTTON2 ? wxNO_DEFAULT : 0) |
              (defaultButton == MB_DEFBUTTON3 ? wxCANCEL_DEFAULT : 0);
      break;
    default: style = wxOK; break;
  }
  switch (type & MB_ICONMASK) {
    case MB_ICONERROR: style |= wxICON_ERROR; break;
    case MB_ICONQUESTION: style |= wxICON_QUESTION; break;
    case MB_ICONWARNING: style |= wxICON_WARNING; break;
    case MB_ICONINFORMATION: style |= wxICON_INFORMATION; break;
    default: break;
  }
  if (type & (MB_TOPMOST | MB_SYSTEMMODAL)) style |= wxSTAY_ON_TOP;
  wxMessageDialog dialog(parent, wxString::FromUTF8(text), wxString::FromUTF8(caption), style);
  if (buttons == MB_RETRYCANCEL) dialog.SetOKCancelLabels("&Retry", "Cancel");
  if (buttons == MB_ABORTRETRYIGNORE) dialog.SetYesNoCancelLabels("&Abort", "&Retry", "&Ignore");
  const int answer = dialog.ShowModal();
  switch (buttons) {
    case MB_RETRYCANCEL: return answer == wxID_OK ? IDRETRY : IDCANCEL;
    case MB_ABORTRETRYIGNORE:
      return answer == wxID_YES ? IDABORT : (answer == wxID_NO ? IDRETRY : IDIGNORE);
    default: break;
  }
  switch (answer) {
    case wxID_YES: return IDYES;
    case wxID_NO: return IDNO;
    case wxID_CANCEL: return IDCANCEL;
    default: return IDOK;
  }
}

}  // namespace ui
