// The resolution fonts are drawn at (dots per inch), which is what makes dialog units, and the
// whole layout of a dialog, grow on a high-DPI screen. The toolkit reports window sizes in
// pixels of the screen but no font DPI of its own, so it is measured from the fonts.
#pragma once

class wxWindow;

namespace ui {

// The DPI the window's text is drawn at: 96 on a standard screen, 144 at one and a half times.
double FontResolution(const wxWindow* window);

}  // namespace ui
