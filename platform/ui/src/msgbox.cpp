#include "ui/msgbox.h"

#include "message_dialog.h"
#include "ui/app.h"
#include "ui/wnd.h"

#include <wx/app.h>
#include <wx/window.h>

int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) {
    (void)owner;
    wxWindow* parent = nullptr;
    if (CWnd* main = AfxGetMainWnd()) parent = main->GetWx();
    return ui::PresentMessageDialog(parent, text, caption, type);
}

int AfxMessageBox(const std::string& text, UINT type) {
    CWnd* main = AfxGetMainWnd();
    return MessageBox(main ? main->GetSafeHwnd() : 0, text, ui::ApplicationName(), type);
}

int CWnd::MessageBox(const std::string& text, const std::string& caption, UINT type) {
    return ::MessageBox(m_hWnd, text, caption.empty() ? ui::ApplicationName() : caption, type);
}

namespace ui {
void InstallMessageBoxPresenter() {}
}  // namespace ui
