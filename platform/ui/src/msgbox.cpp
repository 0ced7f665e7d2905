#include "ui/msgbox.h"

#include "message_dialog.h"
#include "ui/app.h"
#include "ui/wnd.h"

#include <wx/app.h>
#include <wx/dirdlg.h>
#include <wx/toplevel.h>
#include <wx/window.h>

namespace {

// The window with the id: a top-level window or a control inside one.
wxWindow* FindWindowWithId(wxWindow* window, HWND id) {
  if (CWnd* wnd = CWnd::FromWx(window); wnd && wnd->GetSafeHwnd() == id) return window;
  for (wxWindow* child : window->GetChildren())
    if (wxWindow* found = FindWindowWithId(child, id)) return found;
  return nullptr;
}

// The window a box stands above: its owner's top-level window when it has one on the screen,
// else the program's active window, else its main window. The owner's own top-level window, not
// the one the search began at: a window's children hold the windows it owns too, and a box given
// to the main window for a window it owns went back to the main window when answered.
wxWindow* WindowOf(HWND owner) {
  if (owner) {
    for (wxWindow* w : wxTopLevelWindows) {
      wxWindow* top = wxGetTopLevelParent(FindWindowWithId(w, owner));
      if (top && top->IsShown()) return top;
    }
  }
  for (wxWindow* w : wxTopLevelWindows) {
    auto* top = dynamic_cast<wxTopLevelWindow*>(w);
    if (top && top->IsShown() && top->IsActive()) return top;
  }
  CWnd* main = AfxGetMainWnd();
  return main ? main->GetWx() : nullptr;
}

}  // namespace

int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) {
  return platform::ShowMessageBox(caption, text, type, owner);
}

int AfxMessageBox(const std::string& text, UINT type) {
  // No owner given: the box stands above the window the person works in, which need not be one
  // the main window owns (a window without an owner, such as a recorder's).
  return MessageBox(0, text, ui::BoxCaption(), type);
}

int CWnd::MessageBox(const std::string& text, const std::string& caption, UINT type) {
  return ::MessageBox(m_hWnd, text, caption.empty() ? ui::BoxCaption() : caption, type);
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
