// The letters a window shows underlined: a label's letter marked with '&' ("&Pause": P), and
// whether a dialog shows a letter on one of its controls. Alt and such a letter belongs to the
// dialog; only a letter it does not show goes on to the menus of another window.
#pragma once

#include <string>

class wxWindow;

namespace ui {

// The letter the text marks with '&', in capitals; 0 when it marks none ("&&" is a '&' shown as
// it is).
char UnderlinedLetter(const std::string& text);

// Whether a shown control of the top-level window (greyed ones included: their letter shows,
// greyed) has the letter (any case) underlined in its label.
bool ShowsUnderlinedLetter(const wxWindow* topLevel, char letter);

}  // namespace ui
