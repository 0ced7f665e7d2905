// Texts of the main frame, the document manager and the application start, registered with the
// program's resource table on first use.
#pragma once

#include "ui/types.h"

namespace sondrix {

constexpr UINT IDR_SONDRIXTYPE = 106;  // the document template
constexpr UINT IDS_CANT_INIT_COM = 203;
constexpr UINT IDS_HELP_FILE_MISSING = 206;  // "Can't find help file '%1'."

void RegisterFrameResources();

}  // namespace sondrix
