// The main window's menus, the pictures and tooltips of its top buttons, and the command ids of
// its menus, registered with the program's resources next to its dialog template.
#pragma once

#include "ui/types.h"

namespace dialer {

inline constexpr UINT IDR_MAIN_MENU = 143;
inline constexpr UINT IDR_TRAY_MENU = 142;

// Menu bar commands.
inline constexpr UINT ID_FILE_NEW_CAMPAIGN = 32772;
inline constexpr UINT ID_FILE_INSERT_CONTACT = 32773;
inline constexpr UINT ID_FILE_REMOVE_CAMPAIGN = 32776;
inline constexpr UINT ID_IMPORT_CAMPAIGN_FILE = 32777;
inline constexpr UINT ID_IMPORT_CSV_FILE = 32778;
inline constexpr UINT ID_IMPORT_MYSQL = 32806;
inline constexpr UINT ID_EXPORT_CAMPAIGN_FILE = 32779;
inline constexpr UINT ID_EXPORT_CSV_FILE = 32780;
inline constexpr UINT ID_TOOLS_CUSTOMIZE_COLUMNS = 32789;
inline constexpr UINT ID_TOOLS_CLEAR_DISPOSITIONS = 32788;
inline constexpr UINT ID_TOOLS_RECORD_GREETING = 32803;
inline constexpr UINT ID_TOOLS_RESTART_ENGINE = 32805;
inline constexpr UINT ID_TOOLS_AGENTS = 32807;
inline constexpr UINT ID_REPORT_WEB = 32786;
inline constexpr UINT ID_REPORT_CSV = 32787;
inline constexpr UINT ID_HELP_ONLINE = 32783;
inline constexpr UINT ID_HELP_ABOUT = 32784;
// The Options and Help buttons' popups.
inline constexpr UINT ID_POPUP_OPTIONS = 24832;
inline constexpr UINT ID_POPUP_CUSTOMIZE_COLUMNS = 24833;
inline constexpr UINT ID_POPUP_HELP = 8448;
inline constexpr UINT ID_POPUP_ABOUT = 8449;

// The top buttons.
inline constexpr int IDC_NEW_BUTTON = 1098;
inline constexpr int IDC_IMPORT_BUTTON = 1009;
inline constexpr int IDC_EXPORT_BUTTON = 1038;
inline constexpr int IDC_REPORT_BUTTON = 1066;
inline constexpr int IDC_CALLBACKS_BUTTON = 1124;
inline constexpr int IDC_HELP_BUTTON = 1109;
inline constexpr int IDC_DIAL_PAD_BUTTON = 1110;

struct TopButton {
  int id;
  int x;            // dialog units
  UINT pictureIn;   // shown with the mouse over the button
  UINT pictureOut;  // shown otherwise
  const char* tooltip;
};
// The eight buttons along the top, left to right.
inline constexpr TopButton kTopButtons[] = {
    {IDC_NEW_BUTTON, 7, 1104, 1099, "New..."},
    {IDC_IMPORT_BUTTON, 58, 1105, 1100, "Import..."},
    {IDC_EXPORT_BUTTON, 109, 1106, 1101, "Export..."},
    {1039, 160, 1107, 1102, "Options..."},
    {IDC_REPORT_BUTTON, 211, 1108, 1103, "Report..."},
    {IDC_CALLBACKS_BUTTON, 262, 1213, 1212, "Scheduled Call Backs"},
    {IDC_HELP_BUTTON, 313, 1111, 1110, "Help..."},
    {IDC_DIAL_PAD_BUTTON, 363, 185, 158, "Dial Pad"},
};

// Registers menu 143 (the menu bar), menu 142 (the tray icon's) and the top buttons' pictures.
void RegisterMainWindowResources();

}  // namespace dialer
