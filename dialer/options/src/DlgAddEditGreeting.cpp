/*
 * Runs the small dialog that adds or edits one greeting file or disposition. The mode decides the
 * labels and whether "Browse" is shown, and the two edits work on copies of the caller's texts.
 * Saving takes the edits over, checks them and only then writes the caller's strings, so a
 * cancelled or refused entry leaves those untouched.
 */
#include "dialer/options/DlgAddEditGreeting.h"

#include "dialer/options/answer_pages_ids.h"
#include "dialer/options/options_resources.h"
#include "page_controls.h"
#include "ui/common_dialogs.h"
#include "ui/ddx.h"
#include "ui/msgbox.h"

namespace dialer {

// `first` and `second` are both input and output: OnSave writes the result back through them, so
// they must outlive the dialog.
CDlgAddEditGreeting::CDlgAddEditGreeting(CWnd* parent, std::string& first, std::string& second,
                                         GreetingEntryMode mode, bool editing)
    : CDialog(IDD_GREETING_ENTRY, parent),
      m_first(first),
      m_second(second),
      m_firstText(first),
      m_secondText(second),
      m_mode(mode),
      m_editing(editing) {
  RegisterOptionsResources();
  MapCommand(IDC_ENTRY_SAVE, &CDlgAddEditGreeting::OnSave);
  MapCommand(IDC_ENTRY_CANCEL, &CDlgAddEditGreeting::OnCancelButton);
  MapCommand(IDC_ENTRY_BROWSE, &CDlgAddEditGreeting::OnBrowse);
  MapNotifyCode(IDC_ENTRY_FIRST, EN_CHANGE, &CDlgAddEditGreeting::OnExchangeOnly);
  MapNotifyCode(IDC_ENTRY_SECOND, EN_CHANGE, &CDlgAddEditGreeting::OnExchangeOnly);
  // Enter then runs OnSave with its checks instead of the standard OK.
  SetDefID(IDC_ENTRY_SAVE);
}

BOOL CDlgAddEditGreeting::OnInitDialog() {
  CDialog::OnInitDialog();
  const GreetingEntryTexts look = GreetingEntryLook(m_mode, m_editing);
  SetWindowText(look.caption);
  SetDlgItemText(IDC_ENTRY_FIRST_LABEL, look.firstLabel);
  SetDlgItemText(IDC_ENTRY_SECOND_LABEL, look.secondLabel);
  if (CWnd* browse = GetDlgItem(IDC_ENTRY_BROWSE)) {
    browse->ShowWindow(look.browseShown ? SW_SHOW : SW_HIDE);
    // Without "Browse" the title edit takes the whole row.
    if (!look.browseShown)
      if (CWnd* first = GetDlgItem(IDC_ENTRY_FIRST)) {
        // Only firstRect is converted to client coordinates, since it supplies the position;
        // secondRect supplies just a width, which is the same in both systems.
        CRect firstRect, secondRect;
        first->GetWindowRect(&firstRect);
        GetDlgItem(IDC_ENTRY_SECOND)->GetWindowRect(&secondRect);
        ScreenToClient(&firstRect);
        first->MoveWindow(firstRect.left, firstRect.top, secondRect.Width(), firstRect.Height());
      }
  }
  return TRUE;
}

void CDlgAddEditGreeting::DoDataExchange(CDataExchange* pDX) {
  // Filling an edit raises EN_CHANGE, which is mapped to a handler here, so m_exchanging is
  // guarded for the length of the exchange.
  ExchangeGuard guard(m_exchanging);
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_ENTRY_FIRST, m_firstText);
  DDX_Text(pDX, IDC_ENTRY_SECOND, m_secondText);
}

void CDlgAddEditGreeting::OnBrowse() {
  CFileDialog dialog(TRUE, "*.wav", {}, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                     "16kHz, mono 16-bit WAV Files|*.wav||", this);
  if (dialog.DoModal() != IDOK || !IsExistingFile(dialog.GetPathName())) return;
  m_firstText = dialog.GetPathName();
  SetDlgItemText(IDC_ENTRY_FIRST, m_firstText);
}

void CDlgAddEditGreeting::OnSave() {
  if (!UpdateData(TRUE)) return;
  const std::string refusal = CheckGreetingEntry(m_mode, m_firstText, m_secondText);
  if (!refusal.empty()) {
    MessageBox(refusal, {}, MB_OK | MB_ICONWARNING);
    return;
  }
  // The check above has to refuse a blank description, because substr needs a real start. For "
  // Hello " start is 2 and the last letter is at 6, giving length 5 and "Hello". The first text is
  // stored untrimmed.
  const size_t start = m_secondText.find_first_not_of(" \t\r\n");
  m_first = m_firstText;
  m_second = m_secondText.substr(start, m_secondText.find_last_not_of(" \t\r\n") - start + 1);
  EndDialog(IDOK);
}

void CDlgAddEditGreeting::OnCancel() {
  EndDialog(IDCANCEL);
}

}  // namespace dialer
