/*
 * Imports contacts from a CSV file after showing a preview in which the user assigns columns to
 * contact fields. Opening the dialog reads the first part of the file into a grid and guesses the
 * mapping, which the edits, the spin control and clicks on column headers can then change. The
 * mapping is held as one column index per role, and the phone column is also marked by an icon in
 * the grid's header. OK adds the preview's rows and then the remainder of the file to the contact
 * list, or adds nothing if that remainder cannot be read.
 */
#include "dialer/windows/DlgImportContacts.h"

#include <cstdlib>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>

#include "dialer/foundation/contact_list.h"
#include "dialer/windows/DlgWaitingMsg.h"
#include "ui/ddx.h"
#include "ui/msgbox.h"
#include "ui/shell.h"

namespace dialer {

using namespace foundation;
namespace {

constexpr const char* kCaption = "Tarvix Auto Dialer";
// Label i, edit i and role i belong together, so this table and the roles below must keep the same
// order.
constexpr const char* kMappingTexts[CDlgImportContacts::kMappingRows] = {
    "First name:", "Last name:",      "Email:",          "WebSite:",
    "Fax:",        "Company:",        "Job title:",      "Street address:",
    "City:",       "State/province:", "Country/region:", "ZIP/postal code:"};
// The role each mapping edit sets, in the order of the edits.
constexpr ImportRole kMappingRoles[CDlgImportContacts::kMappingRows] = {
    ImportRole::FirstName, ImportRole::LastName, ImportRole::Email,    ImportRole::Website,
    ImportRole::Fax,       ImportRole::Company,  ImportRole::JobTitle, ImportRole::Street,
    ImportRole::City,      ImportRole::State,    ImportRole::Country,  ImportRole::Zip};

// Preview rectangles (dialog units) with and without the mapping rows above them.
const CRect kPreviewAlone(7, 43, 7 + 334, 43 + 187);
// The last mapping row ends at 38 + 2 * 12 + 11 = 73, so the preview starts at 75; its bottom at
// 232 stays above the check box at 234.
const CRect kPreviewBelowMapping(7, 75, 7 + 334, 75 + 157);

DialogTemplate MakeTemplate() {
  using T = CDlgImportContacts;
  DialogTemplate t{"Import Contacts", 349, 262, WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, {}};
  t.items.push_back({DlgItemKind::Static, IDC_STATIC,
                     "Phone number column (click the column header to select it):", 7, 8, 215, 10});
  t.items.push_back(
      {DlgItemKind::Edit, T::IDC_PHONE_COLUMN, "", 224, 6, 34, 12, WS_TABSTOP | ES_AUTOHSCROLL});
  // UDS_AUTOBUDDY ties the spin control to the control created just before it, so this item must
  // directly follow the phone column edit.
  t.items.push_back({DlgItemKind::Spin, T::IDC_PHONE_SPIN, "", 258, 6, 10, 12,
                     UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT});
  t.items.push_back({DlgItemKind::CheckBox, T::IDC_SHOW_MAPPING,
                     "Specify the corresponding relation between fields and the index of the "
                     "column",
                     7, 24, 330, 10, WS_TABSTOP});
  for (int i = 0; i < T::kMappingRows; ++i) {
    // Four pairs to a row: i = 5 (Company) gives column 1, row 1, so its label is at x = 92, y =
    // 52 and its edit at x = 151, y = 50.
    const int column = i % 4, row = i / 4;
    const int x = 7 + column * 85, y = 38 + row * 12;
    t.items.push_back(
        {DlgItemKind::Static, T::IDC_FIRST_MAPPING_LABEL + i, kMappingTexts[i], x, y + 2, 58, 10});
    t.items.push_back({DlgItemKind::Edit, T::IDC_FIRST_MAPPING_EDIT + i, "", x + 59, y, 22, 11,
                       WS_TABSTOP | ES_AUTOHSCROLL});
  }
  t.items.push_back(
      {DlgItemKind::Static, T::IDC_PLACE_WITHOUT_MAPPING, "", 7, 43, 334, 187, 0, true});
  t.items.push_back(
      {DlgItemKind::Static, T::IDC_PLACE_BELOW_MAPPING, "", 7, 75, 334, 157, 0, true});
  t.items.push_back({DlgItemKind::CheckBox, T::IDC_SKIP_EXISTING,
                     "Don't add a phone number if it already exists", 7, 234, 220, 10, WS_TABSTOP});
  t.items.push_back({DlgItemKind::Static, T::IDC_HOW_TO, "How to config it?", 7, 247, 90, 10});
  t.items.push_back(
      {DlgItemKind::Button, IDOK, "OK", 237, 242, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP});
  t.items.push_back({DlgItemKind::Button, IDCANCEL, "Cancel", 292, 242, 50, 14, WS_TABSTOP});
  return t;
}

const DialogTemplate& Template() {
  static const DialogTemplate t = MakeTemplate();
  return t;
}

// The phone-column mark: a small handset on a green disc.
wxBitmap PhoneMark() {
  wxBitmap bitmap(16, 16);
  {
    // The inner block ends the drawing context, and with it the hold on the bitmap, before the
    // mask is made from the bitmap.
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetBrush(wxBrush(wxColour(46, 160, 67)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawCircle(8, 8, 7);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRoundedRectangle(4, 4, 3, 8, 1);
    dc.DrawRoundedRectangle(9, 4, 3, 8, 1);
    dc.DrawRectangle(6, 6, 4, 4);
  }
  // The bitmap takes ownership of the mask. White turns transparent, so the handset shows the
  // header's own colour through the disc.
  bitmap.SetMask(new wxMask(bitmap, *wxWHITE));
  return bitmap;
}

}  // namespace

// The contact list is optional and not owned: with null, OnOK uses the list from GetContactList. A
// list passed in must outlive the dialog.
CDlgImportContacts::CDlgImportContacts(const std::string& csvPath, CWnd* parent,
                                       ContactList* contacts)
    : CDialog(&Template(), parent), path_(csvPath), contacts_(contacts) {
  MapNotifyCode(IDC_PHONE_COLUMN, EN_CHANGE, &CDlgImportContacts::OnPhoneColumnChanged);
  MapCommand(IDC_SHOW_MAPPING, &CDlgImportContacts::OnShowMapping);
  MapNotifyCode(IDC_HOW_TO, STN_CLICKED, &CDlgImportContacts::OnHowTo);
}

CDlgImportContacts::~CDlgImportContacts() = default;

void CDlgImportContacts::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PHONE_SPIN, spin_);
  DDX_Control(pDX, IDC_HOW_TO, howTo_);
  // The edits hold column indexes counted from 0; -1 in the phone edit means that no column is
  // chosen.
  DDX_Text(pDX, IDC_PHONE_COLUMN, mapping_[ImportRole::Phone]);
  for (int i = 0; i < kMappingRows; ++i) {
    DDX_Text(pDX, IDC_FIRST_MAPPING_EDIT + i, mapping_[kMappingRoles[i]]);
  }
  DDX_Check(pDX, IDC_SHOW_MAPPING, showMapping_);
  DDX_Check(pDX, IDC_SKIP_EXISTING, skipExisting_);
}

// The order matters: the base call attaches the controls, LoadPreview guesses the mapping,
// UpdateData shows it in the edits, and only then does ready_ let the handlers act.
BOOL CDlgImportContacts::OnInitDialog() {
  CDialog::OnInitDialog();
  spin_.SetRange(-1, 1000);
  {
    // Shown while the preview loads; gone on every way out of this block.
    WaitingBox waiting(this);
    for (int id :
         {static_cast<int>(IDC_PLACE_WITHOUT_MAPPING), static_cast<int>(IDC_PLACE_BELOW_MAPPING)}) {
      if (CWnd* place = GetDlgItem(id)) place->ShowWindow(SW_HIDE);
    }
    // The grid gets a plain pointer to this list, so the dialog keeps the list alive in a member.
    // The mark is the first picture added, hence image 0 in the column calls.
    images_ = std::make_unique<wxImageList>(16, 16, true, 1);
    images_->Add(PhoneMark());
    preview_.Create(this, MapDialogRect(kPreviewAlone), IDC_PREVIEW);
    preview_.SetHeaderImages(images_.get());
    preview_.OnColumnClick([this](int column) { OnColumnClick(column); });
    if (!LoadPreview()) {
      // The file could not be read and the user has been told, so the dialog ends before any setup
      // that relies on the preview.
      EndDialog(IDCANCEL);
      return FALSE;
    }
    howTo_.SetTransparent(FALSE);
    howTo_.SetTextColor(RGB(0, 0, 192));
    howTo_.SetHighlightOnHover(TRUE);
    howTo_.SetUnderlineOnHover(TRUE);
  }
  UpdateData(FALSE);
  ready_ = true;
  // Both handlers ignored earlier notifications because ready_ was false. Calling them here moves
  // the mark to the guessed column and fits the preview to the mapping check box.
  OnPhoneColumnChanged();
  OnShowMapping();
  tip_.Create(this);
  tip_.SetTextCallback([] { return std::string(kHelpText); });
  // The delay is in milliseconds, so the help text stays up for about 32 seconds; 32767 is the
  // largest value a signed 16-bit number holds.
  tip_.SetDelayTime(TTDT_AUTOPOP, 32767);
  return TRUE;
}

// Returns false only for a read error, which it reports itself. A file without a header counts as
// success and leaves the grid empty and the mapping unchanged.
bool CDlgImportContacts::LoadPreview() {
  const CsvPreview preview = ReadCsvPreview(path_);
  if (!preview.readError.empty()) {
    ReportUnreadable(preview.readError);
    return false;
  }
  if (preview.header.empty()) return true;
  preview_.InitializeGrid(preview.header);
  mapping_ = GuessMapping(preview.header);
  for (const std::vector<std::string>& row : preview.rows) preview_.AddRow(row);
  // Counts the rows as read from the file, not those left in the grid. OnOK needs that number to
  // continue in the file at the right row even after the user has deleted some.
  previewedRows_ = preview.rows.size();
  moreInFile_ = preview.moreInFile;
  preview_.SetColumnImage(0, 0);
  preview_.ExpandRoot();
  return true;
}

void CDlgImportContacts::ReportUnreadable(const std::string& reason) {
  std::string text = kUnreadable;
  text += '\n';
  text += reason;
  MessageBox(text, kCaption, MB_OK | MB_ICONWARNING);
}

// Finds the phone column from the header icon, not from mapping_, and gives -1 if no column has
// image 0. The const_cast serves read calls only.
int CDlgImportContacts::MarkedColumn() const {
  auto& preview = const_cast<CMySuperGrid&>(preview_);
  for (int c = 0; c < static_cast<int>(preview.Model().Columns().size()); ++c) {
    if (preview.GetColumnImage(c) == 0) return c;
  }
  return -1;
}

// Removes the old mark before setting the new one, so that no two columns carry it.
void CDlgImportContacts::MarkPhoneColumn(int column) {
  const int count = static_cast<int>(preview_.Model().Columns().size());
  for (int c = 0; c < count; ++c) {
    if (preview_.GetColumnImage(c) == 0) preview_.SetColumnImage(c, -1);
  }
  preview_.SetColumnImage(column, 0);
}

void CDlgImportContacts::OnPhoneColumnChanged() {
  if (!ready_ || !preview_.GetWx()) return;
  const std::string text = GetDlgItemText(IDC_PHONE_COLUMN);
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  // Skips text that is not yet a column number, so typing does not disturb the mapping. Empty
  // text, "3x" and a lone "-" stop here, and so does "-1"; "12" goes on and marks column 12.
  if (text.empty() || *end != '\0' || value < 0) return;
  UpdateData(TRUE);
  MarkPhoneColumn(static_cast<int>(value));
}

void CDlgImportContacts::OnColumnClick(int column) {
  if (column < 0 || column == mapping_[ImportRole::Phone]) return;
  // Stored before the edit is changed, so the member already holds the new column if the edit
  // reports a change.
  mapping_[ImportRole::Phone] = column;
  SetDlgItemInt(IDC_PHONE_COLUMN, column);
  MarkPhoneColumn(column);
}

void CDlgImportContacts::OnShowMapping() {
  if (!ready_) return;
  // Fetches the check box's new state into showMapping_, which the next line relies on.
  UpdateData(TRUE);
  const bool show = showMapping_ != 0;
  for (int i = 0; i < kMappingRows; ++i) {
    for (int id : {IDC_FIRST_MAPPING_LABEL + i, IDC_FIRST_MAPPING_EDIT + i}) {
      if (CWnd* control = GetDlgItem(id)) control->ShowWindow(show ? SW_SHOW : SW_HIDE);
    }
  }
  // The preview moves down and shrinks to make room for the mapping rows, or takes that room back
  // when they are hidden.
  preview_.MoveWindow(MapDialogRect(show ? kPreviewBelowMapping : kPreviewAlone));
}

void CDlgImportContacts::OnHowTo() {
  CPoint point;
  GetCursorPos(&point);
  // The cursor position comes in screen coordinates and is converted to the dialog's own before
  // the tip gets it.
  ScreenToClient(&point);
  tip_.RelayEvent(point);
  tip_.Activate(TRUE);
}

void CDlgImportContacts::OnOK() {
  // If the edits cannot be read into the mapping, the dialog stays open and nothing is imported.
  if (!UpdateData(TRUE)) return;
  // A phone column is required; without one the user gets a message and the focus returns to its
  // edit.
  if (mapping_[ImportRole::Phone] == -1) {
    MessageBox(kNoPhoneColumn, kCaption, MB_OK | MB_ICONWARNING);
    if (CWnd* edit = GetDlgItem(IDC_PHONE_COLUMN)) GotoDlgCtrl(edit);
    return;
  }
  ContactList* contacts = contacts_ ? contacts_ : GetContactList();
  // Remembers where the new contacts will start. With 40 contacts before the import, a later
  // failure removes everything from index 40 on and leaves the first 40 alone.
  const int before = contacts->GetCount();
  // The preview's rows as the user left them (deleted ones stay out), then the rest of the file.
  appended_ =
      AppendImportedRows(preview_.Model().DataRows(), mapping_, skipExisting_ != 0, *contacts);
  // If the preview read 100 rows and the user deleted 3, the first call handles the 97 left, and
  // this one still continues after row 100, so the deleted rows do not come back.
  if (moreInFile_) {
    std::string readError;
    appended_ += AppendImportedFileRows(path_, previewedRows_, mapping_, skipExisting_ != 0,
                                        *contacts, &readError);
    if (!readError.empty()) {
      // The file went away or failed part-way: the preview's rows go too, nothing is imported.
      contacts->RemoveFrom(before);
      // Keeps the count in step with the list, which is back to its earlier length.
      appended_ = 0;
      ReportUnreadable(readError);
      EndDialog(IDCANCEL);
      return;
    }
  }
  EndDialog(IDOK);
}

}  // namespace dialer
