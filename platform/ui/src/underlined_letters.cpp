#include "underlined_letters.h"

#include <wx/control.h>
#include <wx/textentry.h>
#include <wx/window.h>

#include <cctype>

namespace ui {

char UnderlinedLetter(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {  // a '&' shown as it is
      ++i;
      continue;
    }
    return static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
  }
  return 0;
}

namespace {

bool ShowsLetterBelow(const wxWindow* parent, char letter) {
  for (const wxWindow* child : parent->GetChildren()) {
    // Another window of its own (a floating bar, a box) shows its letters there.
    if (child->IsTopLevel() || !child->IsShown()) continue;
    // A field's text is typed, not a label.
    const auto* control = dynamic_cast<const wxControl*>(child);
    if (control && !dynamic_cast<const wxTextEntry*>(child) &&
        UnderlinedLetter(control->GetLabel().utf8_string()) == letter)
      return true;
    if (ShowsLetterBelow(child, letter)) return true;
  }
  return false;
}

}  // namespace

bool ShowsUnderlinedLetter(const wxWindow* topLevel, char letter) {
  if (!topLevel || !std::isalpha(static_cast<unsigned char>(letter))) return false;
  return ShowsLetterBelow(topLevel,
                          static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
}

}  // namespace ui
