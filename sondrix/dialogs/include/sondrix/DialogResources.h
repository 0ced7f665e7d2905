// Templates and texts of the editor's format, encoder, library, search, sweep and generator
// dialogs.
#pragma once

#include "ui/types.h"

namespace sondrix {

constexpr UINT IDD_EXPORT = 115;
constexpr UINT IDD_FILE_SEARCH = 117;
constexpr UINT IDD_MISSING_LIBRARY = 122;
constexpr UINT IDD_MP3_ENCODER = 123;
constexpr UINT IDD_SWEEP = 143;

// Registers the templates once (and the editor's common resources).
void RegisterDialogResources();

}  // namespace sondrix
