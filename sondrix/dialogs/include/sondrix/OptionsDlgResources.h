// Templates and texts of the options sheet, its five pages and the view colours dialog.
#pragma once

#include "ui/types.h"

namespace sondrix {

constexpr UINT IDD_OPTIONS_SHEET = 300;  // the frame around the pages: tabs, OK, Cancel
constexpr UINT IDD_OPTS_AUDIO = 126;
constexpr UINT IDD_OPTS_EDIT = 127;
constexpr UINT IDD_OPTS_RECORD = 128;
constexpr UINT IDD_OPTS_RTSA = 129;
constexpr UINT IDD_OPTS_VIEW = 130;

constexpr int IDC_OPTIONS_TABS = 1301;
constexpr int IDC_RESET_ALL = 283;

constexpr UINT IDS_RESET_ALL_QUERY = 284;      // "Restore all options to default settings?"
constexpr UINT IDS_RECORD_FOLDER_TITLE = 285;  // "Select folder for recordings."
constexpr UINT IDS_TEMP_FOLDER_TITLE = 286;    // "Select folder for temporary files."

// Registers the templates and texts once (with the editor's common resources).
void RegisterOptionsDlgResources();

}  // namespace sondrix
