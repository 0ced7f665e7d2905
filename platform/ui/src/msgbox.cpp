#include "ui/msgbox.h"

#include "message_dialog.h"
#include "ui/app.h"
#include "ui/wnd.h"

#include <wx/app.h>
#include <wx/dirdlg.h>
#include <wx/toplevel.h>
#include <wx/window.h>

namespace {

// The top-level window whose CWnd has the id; else the main window; else none.
wxWindow* WindowOf(HWND owner) {
  if (owner) {
    for (wxWindow* w : wxTopLevelWindows) {
      if (CWnd* wnd = CWnd::FromWx(w); wnd && wnd->GetSafeHwnd() == owner) return w;
    }
  }
  CWnd* main = AfxGetMainWnd();
  return main ? main->GetWx() : nullptr;
}

}  // namespace

int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) {
  return platform::ShowMessageBox(caption, text, type, owner);
}

int AfxMessageBox(const std::string& text, UINT type) {
  CWnd* main = AfxGetMainWnd();
  return MessageBox(main ? main->GetSafeHwnd() : 0, text, ui::ApplicationName(), type);
}

int CWnd::MessageBox(const std::string& text, const std::string& caption, UINT type) {
  return ::MessageBox(m_hWnd, text, caption.empty() ? ui::ApplicationName() : caption, type);
}

namespace ui {

void InstallDialogPresenters() {
  platform::SetMessageBoxPresenter(
      [](const platform::MessageBoxRequest& request) {
        return PresentMessageDialog(WindowOf(request.owner), request.text, request.caption,
                                    request.flags);
      },
      platform::PresenterThread::Installing);
  platform::SetFolderBrowser([](HWND owner, const std::string& title) {
    wxDirDialog dialog(WindowOf(owner), wxString::FromUTF8(title), wxString(),
                       wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    return dialog.ShowModal() == wxID_OK ? dialog.GetPath().utf8_string() : std::string();
  });
}

void UninstallDialogPresenters() {
  platform::SetMessageBoxPresenter({});
  platform::SetFolderBrowser({});
}

}  // namespace ui
