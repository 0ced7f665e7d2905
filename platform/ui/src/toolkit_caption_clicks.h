// A double click on the caption that a mini frame draws itself, which wx does not report: the
// caption lies outside every window of wx's, on the toolkit's own box around the frame's inside.
// Like the calls of toolkit_calls.h, it is made through the GTK 3 libraries wx has loaded, looked
// up at run time, and answers "not done" when one is missing.
#pragma once

#include <functional>

class wxWindow;

namespace ui::toolkit {

// Calls `call` at each double click of the first button on the top `captionHeight` pixels of the
// top-level window's box, where a mini frame draws its caption. The click goes on to wx as well.
// False when that cannot be watched.
bool OnCaptionDoubleClick(wxWindow* topLevel, int captionHeight, std::function<void()> call);

}  // namespace ui::toolkit
