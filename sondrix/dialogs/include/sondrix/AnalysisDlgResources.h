// Templates of the metadata and peak statistics dialogs.
#pragma once

#include "ui/types.h"

namespace sondrix {

// Registers the templates once (with the editor's common resources).
void RegisterAnalysisDlgResources();

}  // namespace sondrix
