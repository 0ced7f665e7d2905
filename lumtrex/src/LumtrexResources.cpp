// The dialog templates of the import program, in dialog units.
#include "lumtrex/resource.h"
#include "ui/controls.h"
#include "ui/resources.h"

namespace {

// The ids 1000 to 1003 of the edits must stay equal to those in import_run.h, because CLumtrexDlg
// passes ImportResult::focusField straight to GetDlgItem. The two buttons have ids of their own
// instead of IDOK and IDCANCEL, so they work through the MapCommand calls in the CLumtrexDlg
// constructor.
DialogTemplate MainDialog() {
  return DialogTemplate{
      "Import from Database",
      318,
      215,
      WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
      0,
      {
          {DlgItemKind::GroupBox, IDC_STATIC, "Connection Settings", 7, 5, 304, 170},
          {DlgItemKind::Static, IDC_STATIC,
           "Server: The name of the computer where the MySQL server and database are located, for "
           "example: localhost",
           16, 18, 286, 18},
          {DlgItemKind::Edit, IDC_EDIT_SERVER, "", 16, 38, 286, 14, ES_AUTOHSCROLL | WS_TABSTOP},
          {DlgItemKind::Static, IDC_STATIC,
           "Database: If you don't know, you can leave it blank, we will find all the databases "
           "for you, you can "
           "choose the database in the next step.",
           16, 58, 286, 18},
          {DlgItemKind::Edit, IDC_EDIT_DATABASE, "", 16, 78, 286, 14, ES_AUTOHSCROLL | WS_TABSTOP},
          {DlgItemKind::Static, IDC_STATIC, "MySQL User:", 16, 98, 286, 9},
          {DlgItemKind::Edit, IDC_EDIT_USER, "", 16, 109, 286, 14, ES_AUTOHSCROLL | WS_TABSTOP},
          {DlgItemKind::Static, IDC_STATIC, "MySQL Password:", 16, 129, 286, 9},
          {DlgItemKind::Edit, IDC_EDIT_PASSWORD, "", 16, 140, 286, 14,
           ES_PASSWORD | ES_AUTOHSCROLL | WS_TABSTOP},
          {DlgItemKind::Static, IDC_STATIC_STATUS, "", 7, 178, 304, 12},
          {DlgItemKind::Button, IDC_BUTTON_CONNECT, "Connect Now", 186, 194, 60, 15, WS_TABSTOP},
          {DlgItemKind::Button, IDC_BUTTON_CANCEL, "Cancel", 251, 194, 60, 15, WS_TABSTOP},
      }};
}

// LVS_SINGLESEL fits a choice that is a single string, and LVS_SHOWSELALWAYS keeps the selected
// row visible when the focus moves to a button. The cancel id has the same number, 1005, as the
// main dialog's; control ids only need to be unique within one dialog.
DialogTemplate DatabaseDialog() {
  return DialogTemplate{
      "Select Database",
      221,
      169,
      WS_CAPTION | WS_SYSMENU,
      0,
      {
          {DlgItemKind::ListView, IDC_LIST_DATABASES, "", 7, 7, 207, 135,
           LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_TABSTOP},
          {DlgItemKind::Button, IDC_DATABASE_OK, "OK", 107, 148, 50, 14, WS_TABSTOP},
          {DlgItemKind::Button, IDC_DATABASE_CANCEL, "Cancel", 164, 148, 50, 14, WS_TABSTOP},
      }};
}

// Unlike in the database dialog, OK is the default button here, so Enter confirms the choice.
DialogTemplate TableDialog() {
  return DialogTemplate{
      "Select a table from the database",
      221,
      242,
      WS_CAPTION | WS_SYSMENU,
      0,
      {
          {DlgItemKind::ListView, IDC_LIST_TABLES, "", 7, 7, 207, 208,
           LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_TABSTOP},
          {DlgItemKind::Button, IDOK, "OK", 107, 221, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
          {DlgItemKind::Button, IDCANCEL, "Cancel", 164, 221, 50, 14, WS_TABSTOP},
      }};
}

// CGroupCheck finds the controls it switches by position, not by id: those whose rectangle
// overlaps the Advanced box, y 278 to 380. The help text (292 to 334) and the edit (336 to 374)
// are inside; the lists end at 270 and the buttons start at 387, so they stay enabled. Moving a
// control across these edges changes whether the check box governs it.
DialogTemplate ColumnDialog() {
  // ES_WANTRETURN makes Enter in the SQL edit start a new line instead of pressing the default OK
  // button.
  return DialogTemplate{
      "Specify the corresponding relation",
      481,
      408,
      WS_CAPTION | WS_SYSMENU,
      0,
      {
          {DlgItemKind::Static, IDC_STATIC,
           "You need to specify the correspondence between the column names in the table and the "
           "predefined column "
           "names. \nFor example: \"FName\" in the table corresponds to the predefined \"First "
           "Name\", \"hmPhone\" "
           "corresponds to \"Phone Number\".",
           7, 7, 467, 26},
          {DlgItemKind::ListView, IDC_LIST_TABLE_FIELDS, "", 7, 38, 140, 232,
           LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_TABSTOP},
          {DlgItemKind::Static, IDC_STATIC, "=", 150, 150, 8, 9, SS_CENTER},
          {DlgItemKind::ListView, IDC_LIST_PREDEFINED, "", 160, 38, 140, 232,
           LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_TABSTOP},
          {DlgItemKind::Button, IDC_BUTTON_MAP, ">>", 305, 130, 22, 14, WS_TABSTOP},
          {DlgItemKind::Button, IDC_BUTTON_UNMAP, "<<", 305, 150, 22, 14, WS_TABSTOP},
          {DlgItemKind::ListView, IDC_LIST_MAPPING, "", 332, 38, 142, 232,
           LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_TABSTOP},
          {DlgItemKind::GroupBox, IDC_GROUP_ADVANCED, "Advanced", 7, 278, 467, 102},
          {DlgItemKind::CheckBox, IDC_CHECK_ADVANCED, "Advanced: Select range using SQL syntax", 17,
           278, 160, 10, WS_TABSTOP},
          {DlgItemKind::Static, IDC_STATIC_SQL_HELP, "", 15, 292, 451, 42},
          {DlgItemKind::Edit, IDC_EDIT_EXTRA_SQL, "", 15, 336, 451, 38,
           ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_TABSTOP},
          {DlgItemKind::Button, IDOK, "OK", 364, 387, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
          {DlgItemKind::Button, IDCANCEL, "Cancel", 424, 387, 50, 14, WS_TABSTOP},
      }};
}

}  // namespace

// Must run before the first dialog is shown, as InitInstance does, because the dialogs name their
// template by id only. Each id here has to match the one its dialog class passes to its base
// constructor.
void RegisterLumtrexResources() {
  ui::Resources& resources = ui::GetResources();
  resources.AddDialog(IDD_LUMTREX_DIALOG, MainDialog());
  resources.AddDialog(IDD_SELECT_DATABASE, DatabaseDialog());
  resources.AddDialog(IDD_SELECT_TABLE, TableDialog());
  resources.AddDialog(IDD_SELECT_COLUMN, ColumnDialog());
}
