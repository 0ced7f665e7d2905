/*
 * Edits the preset notes and two lists, greeting files and call dispositions. The notes go through
 * m_values, while adding, editing and deleting change the shared lists and the rows side by side.
 * Greetings are matched by position, so row i must stay entry i of the list; dispositions are
 * matched by the code stored with the row. Selection notices keep m_selectedGreeting and
 * m_selectedDisposition, -1 meaning none, and the edit and delete handlers work on those.
 */
#include "dialer/options/DlgPresetSettings.h"

#include "dialer/options/DlgAddEditGreeting.h"
#include "dialer/options/answer_pages_ids.h"
#include "dialer/options/options_resources.h"
#include "page_controls.h"
#include "ui/ddx.h"
#include "ui/msgbox.h"

namespace dialer {

using namespace foundation;

namespace {

void SetUpList(CListCtrl& list, const char* first, const char* second) {
  list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  list.InsertColumn(0, first, LVCFMT_LEFT, 158);
  list.InsertColumn(1, second, LVCFMT_LEFT, 260);
}

// The data ties a row to its entry: the list index for a greeting, the code for a disposition.
int AppendRow(CListCtrl& list, const std::string& first, const std::string& second, UINT_PTR data) {
  const int row = list.InsertItem(list.GetItemCount(), first);
  list.SetItemText(row, 1, second);
  list.SetItemData(row, data);
  return row;
}

// The item that became selected, 0 for a change to no selection, -1 for anything else.
int SelectionChange(const NMLISTVIEW& change, const CListCtrl& list) {
  // The result 1 only says that an item gained the selection; callers take its index from
  // change.iItem.
  if ((change.uNewState & LVIS_SELECTED) && !(change.uOldState & LVIS_SELECTED)) return 1;
  // A loss counts only when nothing is left selected. Moving from row 2 to row 5 may give 0 for
  // row 2 and then 1 for row 5, so the caller ends with 5. A change of focus alone falls through
  // to -1.
  if (change.uNewState == 0 && list.GetSelectedCount() == 0) return 0;
  return -1;
}

}  // namespace

CDlgPresetSettings::CDlgPresetSettings(CWnd* parent) : COptionsPage(IDD_PRESET_PAGE, parent) {
  RegisterOptionsResources();
  MapNotifyCode(IDC_PRESET_NOTES, EN_CHANGE, &CDlgPresetSettings::OnNotesChanged);
  MapNotify(LVN_ITEMCHANGED, IDC_GREETING_LIST, &CDlgPresetSettings::OnGreetingSelection);
  MapNotify(LVN_ITEMCHANGED, IDC_DISPOSITION_LIST, &CDlgPresetSettings::OnDispositionSelection);
  MapCommand(IDC_GREETING_ADD, &CDlgPresetSettings::OnAddGreeting);
  MapCommand(IDC_GREETING_EDIT, &CDlgPresetSettings::OnEditGreeting);
  MapCommand(IDC_GREETING_DELETE, &CDlgPresetSettings::OnDeleteGreeting);
  MapCommand(IDC_DISPOSITION_ADD, &CDlgPresetSettings::OnAddDisposition);
  MapCommand(IDC_DISPOSITION_EDIT, &CDlgPresetSettings::OnEditDisposition);
  MapCommand(IDC_DISPOSITION_DELETE, &CDlgPresetSettings::OnDeleteDisposition);
}

BOOL CDlgPresetSettings::OnInitDialog() {
  m_selectedGreeting = m_selectedDisposition = -1;
  // Loaded before the base call, which copies the notes into their control.
  m_values.Load(*GetSettings());
  const BOOL result = COptionsPage::OnInitDialog();
  m_greetings.SubclassDlgItem(IDC_GREETING_LIST, this);
  m_dispositions.SubclassDlgItem(IDC_DISPOSITION_LIST, this);
  SetUpList(m_greetings, "File Description", "File Path");
  SetUpList(m_dispositions, "Call Disposition", "Description");
  GreetingFileList& greetings = *GetGreetingFileList();
  for (int i = 0; i < greetings.Count(); ++i) {
    GreetingFileEntry entry;
    greetings.GetTextPairAt(i, entry);
    AppendRow(m_greetings, entry.description, entry.path, static_cast<UINT_PTR>(i));
  }
  DispositionList& dispositions = *GetDispositionList();
  for (int i = 0; i < dispositions.GetCount(); ++i) {
    DispositionEntry entry;
    dispositions.GetAt(i, entry);
    // A code need not equal the row number. A negative one survives the trip through UINT_PTR: -3
    // becomes a huge unsigned number, and the cast to 32 bits on reading gives -3 again.
    AppendRow(m_dispositions, entry.title, entry.description, static_cast<UINT_PTR>(entry.code));
  }
  // No row is selected yet, so the buttons start disabled, in line with the two indexes set to -1.
  EnableButtons(IDC_GREETING_EDIT, IDC_GREETING_DELETE, false, false);
  EnableButtons(IDC_DISPOSITION_EDIT, IDC_DISPOSITION_DELETE, false, false);
  return result;
}

void CDlgPresetSettings::DoDataExchange(CDataExchange* pDX) {
  // Filling the notes raises EN_CHANGE; the mark stops OnNotesChanged from starting a second
  // exchange inside this one.
  ExchangeGuard guard(m_exchanging);
  COptionsPage::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_PRESET_NOTES, m_values.notes);
}

void CDlgPresetSettings::OnNotesChanged() {
  if (!m_exchanging) UpdateData(TRUE);
}

// The two states are separate because a disposition may be open to editing and yet not to
// deletion.
void CDlgPresetSettings::EnableButtons(int editId, int deleteId, bool edit, bool del) {
  if (CWnd* button = GetDlgItem(editId)) button->EnableWindow(edit);
  if (CWnd* button = GetDlgItem(deleteId)) button->EnableWindow(del);
}

// Keeps the index and the buttons in step. Any change that is neither a gain nor an empty
// selection leaves both as they are.
void CDlgPresetSettings::OnGreetingSelection(NMHDR* header, LRESULT* result) {
  const auto& change = *reinterpret_cast<const NMLISTVIEW*>(header);
  const int kind = SelectionChange(change, m_greetings);
  if (kind == 1) {
    m_selectedGreeting = change.iItem;
    EnableButtons(IDC_GREETING_EDIT, IDC_GREETING_DELETE, true, true);
  } else if (kind == 0) {
    m_selectedGreeting = -1;
    EnableButtons(IDC_GREETING_EDIT, IDC_GREETING_DELETE, false, false);
  }
  if (result) *result = 0;
}

void CDlgPresetSettings::OnDispositionSelection(NMHDR* header, LRESULT* result) {
  const auto& change = *reinterpret_cast<const NMLISTVIEW*>(header);
  const int kind = SelectionChange(change, m_dispositions);
  if (kind == 1) {
    m_selectedDisposition = change.iItem;
    const auto code = static_cast<std::int32_t>(m_dispositions.GetItemData(change.iItem));
    // Delete is offered only for codes the model allows to go, while Edit is offered for any
    // selected row.
    EnableButtons(IDC_DISPOSITION_EDIT, IDC_DISPOSITION_DELETE, true,
                  PresetPageModel::CanDeleteDisposition(code));
  } else if (kind == 0) {
    m_selectedDisposition = -1;
    EnableButtons(IDC_DISPOSITION_EDIT, IDC_DISPOSITION_DELETE, false, false);
  }
  if (result) *result = 0;
}

void CDlgPresetSettings::OnAddGreeting() {
  std::string path, description;
  CDlgAddEditGreeting dialog(this, path, description, GreetingEntryMode::kGreetingFile, false);
  // The dialog writes into the two strings given to it, so after a cancel they are simply dropped
  // and nothing is added.
  if (dialog.DoModal() != IDOK) return;
  // The count is taken before the row exists: with 3 rows the new one gets 3, which is its own
  // index.
  AppendRow(m_greetings, description, path, static_cast<UINT_PTR>(m_greetings.GetItemCount()));
  GetGreetingFileList()->Add(description, path);
}

void CDlgPresetSettings::OnEditGreeting() {
  if (m_selectedGreeting < 0) return;
  // The dialog edits this local entry, so a cancel leaves both the row and the list untouched.
  GreetingFileEntry entry;
  GetGreetingFileList()->GetTextPairAt(m_selectedGreeting, entry);
  CDlgAddEditGreeting dialog(this, entry.path, entry.description, GreetingEntryMode::kGreetingFile,
                             true);
  if (dialog.DoModal() != IDOK) return;
  m_greetings.SetItemText(m_selectedGreeting, 0, entry.description);
  m_greetings.SetItemText(m_selectedGreeting, 1, entry.path);
  GetGreetingFileList()->ReplaceAt(entry.description, entry.path, m_selectedGreeting);
}

// Row and list entry share one index, so both are removed at it and the later rows are numbered
// anew. Deleting row 1 of four leaves the data 0, 2, 3, which the loop from row 1 turns into 0, 1,
// 2.
void CDlgPresetSettings::OnDeleteGreeting() {
  if (m_selectedGreeting < 0) return;
  if (MessageBox(PresetPageModel::kDeleteQuestion, kDialerBoxCaption, MB_YESNO | MB_ICONQUESTION) !=
      IDYES)
    return;
  m_greetings.DeleteItem(m_selectedGreeting);
  GetGreetingFileList()->RemoveAt(m_selectedGreeting);
  // The rows after it moved up: their item data are list indexes again.
  for (int row = m_selectedGreeting; row < m_greetings.GetItemCount(); ++row)
    m_greetings.SetItemData(row, static_cast<UINT_PTR>(row));
  // The old index now belongs to the row that moved up, and a second click must not delete that
  // one.
  m_selectedGreeting = -1;
  EnableButtons(IDC_GREETING_EDIT, IDC_GREETING_DELETE, false, false);
}

void CDlgPresetSettings::OnAddDisposition() {
  std::string title, description;
  CDlgAddEditGreeting dialog(this, title, description, GreetingEntryMode::kDisposition, false);
  if (dialog.DoModal() != IDOK) return;
  DispositionList& list = *GetDispositionList();
  // Chosen before the row is appended, so the count passed in leaves the new row out. The same
  // code goes to the row and to the list, which lets later edits and deletions find the entry.
  const std::int32_t code =
      PresetPageModel::NewDispositionCode(list, m_dispositions.GetItemCount());
  AppendRow(m_dispositions, title, description, static_cast<UINT_PTR>(code));
  list.Add(code, title, description);
}

void CDlgPresetSettings::OnEditDisposition() {
  if (m_selectedDisposition < 0) return;
  // The code identifies the entry in the list, while the texts to edit are taken from the row.
  const auto code = static_cast<std::int32_t>(m_dispositions.GetItemData(m_selectedDisposition));
  std::string title = m_dispositions.GetItemText(m_selectedDisposition, 0);
  std::string description = m_dispositions.GetItemText(m_selectedDisposition, 1);
  CDlgAddEditGreeting dialog(this, title, description, GreetingEntryMode::kDisposition, true);
  if (dialog.DoModal() != IDOK) return;
  m_dispositions.SetItemText(m_selectedDisposition, 0, title);
  m_dispositions.SetItemText(m_selectedDisposition, 1, description);
  GetDispositionList()->UpdateCode(title, description, code);
}

// Removal goes by code, which is read before the row disappears. The other rows keep their codes,
// so unlike greetings they need no new numbers.
void CDlgPresetSettings::OnDeleteDisposition() {
  if (m_selectedDisposition < 0) return;
  const auto code = static_cast<std::int32_t>(m_dispositions.GetItemData(m_selectedDisposition));
  // The dialer's own states stay, whatever enabled the button.
  if (!PresetPageModel::CanDeleteDisposition(code)) return;
  if (MessageBox(PresetPageModel::kDeleteQuestion, {}, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  m_dispositions.DeleteItem(m_selectedDisposition);
  GetDispositionList()->RemoveCode(code);
  m_selectedDisposition = -1;
  EnableButtons(IDC_DISPOSITION_EDIT, IDC_DISPOSITION_DELETE, false, false);
}

}  // namespace dialer
