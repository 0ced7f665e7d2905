// The real message box: a dialog with the button set, icon and default button of the
// type flags; answers IDOK, IDCANCEL, IDYES, IDNO, IDABORT, IDRETRY or IDIGNORE.
#pragma once

#include "ui/types.h"

#include <string>

class wxWindow;

namespace ui {
int PresentMessageDialog(wxWindow* parent, const std::string& text, const std::string& caption,
                         UINT type);
}
