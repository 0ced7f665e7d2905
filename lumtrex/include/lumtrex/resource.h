// Resource ids of the import program's dialogs and controls.
#pragma once

constexpr unsigned IDD_LUMTREX_DIALOG = 102;
constexpr unsigned IDR_MAINFRAME = 128;
constexpr unsigned IDD_SELECT_DATABASE = 130;
constexpr unsigned IDD_SELECT_TABLE = 132;
constexpr unsigned IDD_SELECT_COLUMN = 134;

// Main dialog (the field ids 1000 to 1003 are also in import_run.h).
constexpr int IDC_EDIT_SERVER = 1000;
constexpr int IDC_EDIT_DATABASE = 1001;
constexpr int IDC_EDIT_USER = 1002;
constexpr int IDC_EDIT_PASSWORD = 1003;
constexpr int IDC_BUTTON_CONNECT = 1004;
constexpr int IDC_BUTTON_CANCEL = 1005;
constexpr int IDC_STATIC_STATUS = 1010;

// Database dialog: its own OK and Cancel buttons.
constexpr int IDC_LIST_DATABASES = 1006;
constexpr int IDC_DATABASE_OK = 1007;
constexpr int IDC_DATABASE_CANCEL = 1005;

// Table dialog.
constexpr int IDC_LIST_TABLES = 1011;

// Column dialog.
constexpr int IDC_LIST_TABLE_FIELDS = 1012;
constexpr int IDC_LIST_PREDEFINED = 1013;
constexpr int IDC_LIST_MAPPING = 1014;
constexpr int IDC_BUTTON_MAP = 1015;
constexpr int IDC_BUTTON_UNMAP = 1016;
constexpr int IDC_EDIT_EXTRA_SQL = 1017;
constexpr int IDC_STATIC_SQL_HELP = 1018;
constexpr int IDC_CHECK_ADVANCED = 1019;
constexpr int IDC_GROUP_ADVANCED = 1020;

// Registers the dialog templates above with the program's resources.
void RegisterLumtrexResources();
