/*
 * Shows the progress of a long operation and lets the user cancel it, with one dialog able to host
 * another. A dialog made from the dual template registers itself as the top dialog; one of another
 * template created meanwhile becomes nested, keeps its own window hidden and drives the top
 * dialog's second bar and caption instead. SetPos pumps messages, so a Cancel click arrives while
 * the operation runs and sets m_bCancelled. DestroyWindow undoes what Create set up: the borrowed
 * bar, the disabled owner and the top registration.
 */
#include "sondrix/ProgressDlg.h"

#include "ui/app.h"
#include "ui/dialog_template.h"
#include "ui/resources.h"

#include <wx/app.h>

#include <mutex>

namespace sondrix {

namespace {

CProgressDlg*& TopDialog() {
  static CProgressDlg* top = nullptr;
  return top;
}

}  // namespace

void RegisterProgressTemplates() {
  static std::once_flag once;
  std::call_once(once, [] {
    using K = DlgItemKind;
    auto make = [](int cy, bool dual, bool cancel) {
      DialogTemplate t;
      t.caption = "Progress";
      t.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
      t.cx = 186;
      t.cy = cy;
      t.items.push_back({K::Progress, IDC_PROGRESS, "", 7, 7, 172, 12, 0, false});
      // y is the lower edge of the bars' area, from which the button and the percentage are
      // placed. With one bar the button spans 27 to 41 of 49 units, with two 57 to 71 of 79, which
      // leaves 8 units below it both times.
      int y = 22;
      if (dual) {
        t.items.push_back({K::Static, IDC_PROGRESS_CAPTION, "", 7, 24, 172, 9, 0, false});
        t.items.push_back({K::Progress, IDC_PROGRESS2, "", 7, 36, 172, 12, 0, false});
        y = 52;
      }
      if (cancel) t.items.push_back({K::Button, IDCANCEL, "Cancel", 68, y + 5, 50, 14, 0, false});
      t.items.push_back({K::Static, IDC_PROGRESS_PERCENT, "", 150, y + 8, 29, 9, SS_RIGHT, false});
      return t;
    };
    ui::Resources& r = ui::GetResources();
    r.AddDialog(IDD_PROGRESS, make(49, false, true));
    r.AddDialog(IDD_PROGRESS_DUAL, make(79, true, true));
    DialogTemplate nested = make(49, false, false);
    nested.caption.clear();
    nested.style = WS_CHILD | WS_DISABLED;  // never shown
    r.AddDialog(IDD_PROGRESS_NESTED, nested);
  });
}

CProgressDlg::CProgressDlg(UINT templateId, CWnd* parent)
    : CDialog(templateId, parent), m_templateId(templateId), m_parent(parent) {
  RegisterProgressTemplates();
}

CProgressDlg::~CProgressDlg() {
  if (IsWindow()) DestroyWindow();
  if (TopDialog() == this) TopDialog() = nullptr;
}

CProgressDlg* CProgressDlg::GetTopDialog() {
  return TopDialog();
}

BOOL CProgressDlg::Create(CWnd* parent) {
  if (parent) m_parent = parent;
  CProgressDlg* top = TopDialog();
  // Only a dual dialog has a second bar to lend, so a plain one never registers as top.
  if (m_templateId == IDD_PROGRESS_DUAL) {
    TopDialog() = this;
  } else if (top && top != this) {
    m_bNested = true;
    m_templateId = IDD_PROGRESS_NESTED;
  }
  if (!m_bNested) {
    m_owner = m_parent ? m_parent : AfxGetMainWnd();
    // An owner that is already disabled is left alone and not noted, so DestroyWindow does not
    // enable a window that something else had disabled.
    if (m_owner && m_owner->IsWindow() && m_owner->IsWindowEnabled()) {
      m_owner->EnableWindow(FALSE);
      m_disabledOwner = true;
    }
  }
  if (!CDialog::Create(m_templateId, m_bNested ? top : m_parent)) {
    if (m_disabledOwner) m_owner->EnableWindow(TRUE);
    m_disabledOwner = false;
    if (TopDialog() == this) TopDialog() = nullptr;
    return FALSE;
  }
  if (m_bNested) {
    // The top dialog's second bar shows this operation's progress.
    top->m_nestedChild = this;
    m_Progress.SubclassDlgItem(IDC_PROGRESS2, top);
    m_Progress.SetRange32(0, 100);
  } else {
    m_Progress.SubclassDlgItem(IDC_PROGRESS, this);
  }
  return TRUE;
}

void CProgressDlg::SetWindowText(const std::string& text) {
  if (m_bNested && TopDialog())
    TopDialog()->SetDlgItemText(IDC_PROGRESS_CAPTION, text);
  else
    CDialog::SetWindowText(text);
}

void CProgressDlg::SetRange(int lower, int upper) {
  if (m_Progress.IsWindow()) m_Progress.SetRange32(lower, upper);
}

void CProgressDlg::SetPos(int pos) {
  // Messages are pumped first, and a handler run by them may destroy the window, so the bar is
  // checked afterwards.
  PumpMessages();
  if (m_Progress.IsWindow()) m_Progress.SetPos(pos);
}

void CProgressDlg::PumpMessages() {
  if (wxTheApp) wxTheApp->Yield(true);
}

void CProgressDlg::OnCancel() {
  m_bCancelled.store(true);
  // A dialog nested in this one is cancelled with it. The window stays until the operation
  // that owns it ends and destroys it.
  if (m_nestedChild) m_nestedChild->m_bCancelled.store(true);
}

BOOL CProgressDlg::DestroyWindow() {
  if (m_bNested) {
    // The second bar goes back to the top dialog.
    m_Progress.Detach();
    if (TopDialog() && TopDialog()->m_nestedChild == this) TopDialog()->m_nestedChild = nullptr;
  }
  if (m_disabledOwner && m_owner && m_owner->IsWindow()) m_owner->EnableWindow(TRUE);
  m_disabledOwner = false;
  if (TopDialog() == this) TopDialog() = nullptr;
  return IsWindow() ? CDialog::DestroyWindow() : FALSE;
}

}  // namespace sondrix
