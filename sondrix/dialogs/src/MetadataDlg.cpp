/*
 * Shows metadata as a two-column list of names and values and writes the edited values back on OK.
 * OnInitDialog builds the columns, restores their saved widths and then fills the rows; OnOK runs
 * the other way, from rows to the caller's vector and from widths to the profile. The widths
 * travel as a byte block that two static converters pack and unpack.
 */
#include "sondrix/MetadataDlg.h"

#include <wx/listctrl.h>

#include "sondrix/AnalysisDlgResources.h"
#include "sondrix/AppHelpers.h"
#include "sondrix/DialogValues.h"

#include "ui/app.h"
#include "ui/ddx.h"

#include <wx/window.h>

#include <cstring>

namespace sondrix {

namespace {

constexpr const char* kSection = "Settings";
constexpr const char* kColWidthEntry = "MetadataColWidth";

}  // namespace

// Expects four bytes per column in the machine's byte order. With two columns, 8 bytes give two
// widths, while 6 bytes (not a multiple of four) or 12 bytes (three widths) give an empty result,
// and the caller then keeps its default widths.
std::vector<int> CMetadataDlg::ColumnWidthsFromBinary(const std::vector<BYTE>& data, int columns) {
  std::vector<int> widths;
  if (data.empty() || data.size() % 4 != 0 || data.size() / 4 > static_cast<size_t>(columns))
    return widths;
  for (size_t i = 0; i < data.size(); i += 4) {
    int32_t width = 0;
    // Copying the bytes avoids reading an int32_t through a pointer that may not be aligned for
    // it.
    std::memcpy(&width, data.data() + i, 4);
    widths.push_back(width);
  }
  return widths;
}

std::vector<BYTE> CMetadataDlg::ColumnWidthsToBinary(const std::vector<int>& widths) {
  std::vector<BYTE> data(widths.size() * 4);
  for (size_t i = 0; i < widths.size(); ++i) {
    const int32_t width = widths[i];
    std::memcpy(data.data() + i * 4, &width, 4);
  }
  return data;
}

// The metadata pointer is kept, not the vector's contents, so the vector must outlive the dialog.
CMetadataDlg::CMetadataDlg(std::vector<std::string>* metadata, const std::string& title,
                           CWnd* parent)
    : CPersistDlg(IDD_METADATA, 0, "MetadataDlg", parent), m_metadata(metadata), m_title(title) {
  RegisterAnalysisDlgResources();
  MapCommand(IDC_METADATA_CLEAR, &CMetadataDlg::OnClear);
}

void CMetadataDlg::DoDataExchange(CDataExchange* pDX) {
  CPersistDlg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_METADATA_LIST, m_list);
}

BOOL CMetadataDlg::OnInitDialog() {
  CPersistDlg::OnInitDialog();
  // The dialog never gets smaller than it first was.
  if (wxWindow* window = GetWx()) window->SetMinSize(window->GetSize());
  InitDialogCaption(*this, m_title);
  static const CCtrlResize::CTRL_LIST kResize[] = {
      {IDC_METADATA_LIST, CCtrlResize::BIND_ALL},
      {IDC_METADATA_CLEAR, CCtrlResize::BIND_LEFT | CCtrlResize::BIND_BOTTOM},
      {IDOK, CCtrlResize::BIND_RIGHT | CCtrlResize::BIND_BOTTOM},
      {IDCANCEL, CCtrlResize::BIND_RIGHT | CCtrlResize::BIND_BOTTOM},
      {0, 0}};
  m_resize.AddControlList(this, kResize);
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_GRIDLINES);
  // Wide enough for "Track Number" in this font.
  m_list.InsertColumn(0, "Name", LVCFMT_LEFT, 100);
  m_list.InsertColumn(1, "Value", LVCFMT_LEFT, 250);
  if (CWinApp* app = AfxGetApp()) {
    std::vector<BYTE> data;
    if (app->GetProfileBinary(kSection, kColWidthEntry, data)) {
      // The column count limits the accepted data, so both columns must be inserted before this
      // point.
      const std::vector<int> widths = ColumnWidthsFromBinary(data, m_list.GetColumnCount());
      for (size_t col = 0; col < widths.size(); ++col)
        m_list.SetColumnWidth(static_cast<int>(col), widths[col]);
    }
  }
  // The number of rows is fixed; a shorter vector leaves the remaining values blank.
  for (int row = 0; row < METADATA_ROWS; ++row) {
    m_list.InsertItem(row, GetMetadataRowName(row));
    if (static_cast<int>(m_metadata->size()) > row)
      m_list.SetItemText(row, 1, (*m_metadata)[static_cast<size_t>(row)]);
  }
  FillWithValueColumn();
  return TRUE;
}

void CMetadataDlg::OnSize(UINT nType, int cx, int cy) {
  CPersistDlg::OnSize(nType, cx, cy);
  m_resize.OnSize();
  FillWithValueColumn();
}

// Widens the value column but never narrows it. With a client width of 400 and a name column of
// 100, the room is 300, so a value column of 250 grows to 300 and one of 350 stays. The early
// return also covers a resize that arrives before the list exists.
void CMetadataDlg::FillWithValueColumn() {
  // The list draws an empty, unlabelled column right of its last one; the values take that room.
  auto* list = dynamic_cast<wxListCtrl*>(m_list.GetWx());
  if (!list || list->GetColumnCount() < 2) return;
  const int room = list->GetClientSize().x - list->GetColumnWidth(0);
  if (room > list->GetColumnWidth(1)) list->SetColumnWidth(1, room);
}

// An open edit is dropped first, so its text can't land in a cleared row. The caller's vector
// stays untouched until OnOK.
void CMetadataDlg::OnClear() {
  m_list.CancelEdit();
  for (int row = 0; row < METADATA_ROWS; ++row) m_list.SetItemText(row, 1, "");
}

void CMetadataDlg::OnOK() {
  // Finishes an open edit before the rows are read back.
  m_list.EndEdit();
  std::vector<std::string> rows;
  for (int row = 0; row < METADATA_ROWS; ++row) rows.push_back(m_list.GetItemText(row, 1));
  *m_metadata = MetadataFromRows(rows);
  if (CWinApp* app = AfxGetApp()) {
    std::vector<int> widths;
    for (int col = 0; col < m_list.GetColumnCount(); ++col)
      widths.push_back(m_list.GetColumnWidth(col));
    app->WriteProfileBinary(kSection, kColWidthEntry, ColumnWidthsToBinary(widths));
  }
  EndDialog(IDOK);
}

}  // namespace sondrix
