// The wave editor's resources: string texts and the application icon, registered with the
// program's resource table on first use (each dialog registers its own template).
#pragma once

#include "ui/types.h"

#include <string>

namespace sondrix {

// Resource ids.
constexpr UINT IDR_MAINFRAME = 101;    // the application icon
constexpr UINT IDD_ABOUTBOX = 112;     // the About box
constexpr UINT IDS_CANT_LAUNCH = 241;  // "Can't launch browser."
constexpr UINT IDS_APP_TITLE = 57344;  // "Sondrix"

// Registers the editor's resources once; later calls do nothing.
void RegisterResources();
// A text of the string table (registering the resources first).
std::string LoadString(UINT id);
// The text with "%1" replaced.
std::string FormatString(UINT id, const std::string& arg1);

}  // namespace sondrix
