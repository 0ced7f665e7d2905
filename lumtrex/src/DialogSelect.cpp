/*
 * Lets the user pick one name from a list, for the database and the table, or pair table columns
 * with contact fields. Results go straight into variables the caller passed in, so these must
 * outlive the dialog. A pick or a pairing is written at once and stays written after Cancel, so
 * callers must go by the dialog's answer; the extra SQL is handed over only by OK. In the column
 * dialog m_mapping holds the state, and the three lists are refilled from it after each change.
 */
#include "lumtrex/DialogSelect.h"

#include "lumtrex/resource.h"
#include "ui/ddx.h"

using namespace foundation;

namespace {

// The first example ends in ";", so BuildSelectQuery uses it as typed; for "LIMIT 500" without one
// it adds " ;" itself.
const char* kSqlHelp =
    "If you know SQL syntax, the above operation will actually execute the \"SELECT field FROM "
    "TABLE;\". If you "
    "want to select the range of data, for example:  \n1, Select the number of exports, you can "
    "add \"LIMIT 500;\" "
    ". \n2, Select the date range, you can add \" WHERE create_time BETWEEN '2022-05-05' AND "
    "'2022-05-05';\", the "
    "\"create_time\" is the field at your table.";

// The first selected row from the top, or -1.
int FirstSelected(const CListCtrl& list) {
  return list.GetNextItem(-1, LVNI_SELECTED);
}

}  // namespace

CDialogSelectName::CDialogSelectName(UINT templateId, int listId, std::string title,
                                     int columnWidth, int okId, int cancelId,
                                     const std::vector<std::string>& names, std::string& choice,
                                     CWnd* parent)
    : CDialog(templateId, parent),
      m_listId(listId),
      m_title(std::move(title)),
      m_columnWidth(columnWidth),
      m_names(names),
      m_choice(choice) {
  // A row chosen with the mouse (or the keyboard) arrives as its selection.
  MapNotify(LVN_ITEMCHANGED, static_cast<UINT>(listId), &CDialogSelectName::OnListClick);
  MapNotify(NM_CLICK, static_cast<UINT>(listId), &CDialogSelectName::OnListClick);
  // CDialog already answers IDOK and IDCANCEL, which the table dialog uses; only the database
  // dialog's own ids, 1007 and 1005, need handlers here.
  if (okId != IDOK) MapCommand(static_cast<UINT>(okId), &CDialogSelectName::OnOkButton);
  if (cancelId != IDCANCEL)
    MapCommand(static_cast<UINT>(cancelId), &CDialogSelectName::OnCancelButton);
}

void CDialogSelectName::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, m_listId, m_list);
}

BOOL CDialogSelectName::OnInitDialog() {
  // The base call runs DoDataExchange, which ties m_list to its control, so the list can be filled
  // only after it.
  CDialog::OnInitDialog();
  FillNameList(m_list, m_title, m_columnWidth, m_names);
  return TRUE;
}

void CDialogSelectName::OnListClick(NMHDR* header, LRESULT* result) {
  *result = 0;
  // NM_CLICK brings an NMITEMACTIVATE, which begins with the same header and iItem as NMLISTVIEW,
  // so one cast serves both codes.
  const auto* item = reinterpret_cast<const NMLISTVIEW*>(header);
  // Moving the selection from row 2 to row 5 reports both rows; only row 5 gains LVIS_SELECTED,
  // and without this test row 2 could be stored as the choice.
  if (header->code == LVN_ITEMCHANGED && !(item->uNewState & LVIS_SELECTED)) return;
  // A click below the last row comes with iItem -1 and leaves the earlier choice as it is.
  if (item->iItem < 0 || item->iItem >= m_list.GetItemCount()) return;
  m_choice = m_list.GetItemText(item->iItem, 0);
}

CDialogSelectDatabase::CDialogSelectDatabase(const std::vector<std::string>& databases,
                                             std::string& database, CWnd* parent)
    : CDialogSelectName(IDD_SELECT_DATABASE, IDC_LIST_DATABASES, "Database Name", 300,
                        IDC_DATABASE_OK, IDC_DATABASE_CANCEL, databases, database, parent) {}

CDialogSelectTable::CDialogSelectTable(const std::vector<std::string>& tables, std::string& table,
                                       CWnd* parent)
    : CDialogSelectName(IDD_SELECT_TABLE, IDC_LIST_TABLES, "Table Name", 290, IDOK, IDCANCEL,
                        tables, table, parent) {}

CDialogSelectColumn::CDialogSelectColumn(const std::vector<std::string>& columns,
                                         lumtrex::ColumnMap& columnMap, std::string& extraSql,
                                         CWnd* parent)
    : CDialog(IDD_SELECT_COLUMN, parent),
      m_mapping(columns),
      m_columnMap(columnMap),
      m_callerExtraSql(extraSql) {
  MapCommand(IDC_BUTTON_MAP, &CDialogSelectColumn::OnMap);
  MapCommand(IDC_BUTTON_UNMAP, &CDialogSelectColumn::OnUnmap);
  MapCommand(IDC_CHECK_ADVANCED, &CDialogSelectColumn::OnAdvancedClicked);
  MapNotifyCode(IDC_EDIT_EXTRA_SQL, EN_CHANGE, &CDialogSelectColumn::OnExtraSqlChanged);
}

void CDialogSelectColumn::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, IDC_LIST_TABLE_FIELDS, m_tableFields);
  DDX_Control(pDX, IDC_LIST_PREDEFINED, m_predefined);
  DDX_Control(pDX, IDC_LIST_MAPPING, m_pairs);
  DDX_Control(pDX, IDC_CHECK_ADVANCED, m_advanced);
  DDX_Control(pDX, IDC_GROUP_ADVANCED, m_groupBox);
  DDX_Text(pDX, IDC_EDIT_EXTRA_SQL, m_extraSql);
}

BOOL CDialogSelectColumn::OnInitDialog() {
  CDialog::OnInitDialog();
  m_tableFields.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  m_tableFields.InsertColumn(0, "Table Field Name", LVCFMT_LEFT, 145);
  m_predefined.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  m_predefined.InsertColumn(0, "Predefined Field Name", LVCFMT_LEFT, 145);
  m_pairs.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  m_pairs.InsertColumn(0, "Table Field Name", LVCFMT_LEFT, 112);
  m_pairs.InsertColumn(1, "Predefined Field Name", LVCFMT_LEFT, 112);
  RefillLists();
  // The check state is set first because AttachToGroupBox ends by enabling or disabling the
  // controls inside the group from it; the SQL edit therefore starts disabled.
  m_advanced.SetCheck(BST_UNCHECKED);
  m_advanced.AttachToGroupBox(&m_groupBox);
  SetDlgItemText(IDC_STATIC_SQL_HELP, kSqlHelp);
  return TRUE;
}

// Rows are appended in the order m_mapping gives them, so a row number equals the position in its
// list, which is what Map and Unmap get. Refilling drops the selection, so the next pairing needs
// new picks.
void CDialogSelectColumn::RefillLists() {
  m_tableFields.DeleteAllItems();
  for (const std::string& field : m_mapping.TableFields())
    m_tableFields.InsertItem(m_tableFields.GetItemCount(), field);
  m_predefined.DeleteAllItems();
  for (const std::string& field : m_mapping.Predefined())
    m_predefined.InsertItem(m_predefined.GetItemCount(), field);
  m_pairs.DeleteAllItems();
  for (const auto& [table, predefined] : m_mapping.Pairs()) {
    const int row = m_pairs.InsertItem(m_pairs.GetItemCount(), table);
    m_pairs.SetItemText(row, 1, predefined);
  }
}

void CDialogSelectColumn::OnMap() {
  if (!m_mapping.Map(FirstSelected(m_tableFields), FirstSelected(m_predefined))) return;
  m_columnMap = m_mapping.Columns();
  RefillLists();
}

void CDialogSelectColumn::OnUnmap() {
  if (!m_mapping.Unmap(FirstSelected(m_pairs))) return;
  m_columnMap = m_mapping.Columns();
  RefillLists();
}

void CDialogSelectColumn::OnExtraSqlChanged() {
  m_extraSql = GetDlgItemText(IDC_EDIT_EXTRA_SQL);
}

void CDialogSelectColumn::OnOK() {
  // With the box unticked the caller's text stays untouched, even if something was typed before.
  if (m_advanced.GetCheck() == BST_CHECKED) m_callerExtraSql = m_extraSql;
  EndDialog(IDOK);
}
