// The call script's placeholders: "{$first_name}" and its thirteen siblings stand for fields of
// the contact on the line and are replaced before the script is shown. The replacement works on
// the script's rich-text document, so it is tested without a display.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "dialer/controls/rtf_document.h"
#include "dialer/foundation/contact_record.h"

namespace dialer {

struct ScriptPlaceholder {
  const char* text;
  std::string foundation::ContactRecord::*field;
};

// The placeholders in the order they are replaced.
const std::array<ScriptPlaceholder, 14>& CallScriptPlaceholders();

// The first occurrence of `word` in `text` at or after `from`, ignoring the case of ASCII letters
// and found only as a whole word; std::string::npos when there is none.
std::size_t FindWholeWordNoCase(const std::string& text, const std::string& word, std::size_t from);

// Replaces every occurrence of every placeholder with the contact's field. Each search goes on
// after the text just inserted, so a field that itself holds a placeholder is inserted as it is
// and never searched again. The inserted text takes the format of the placeholder's first
// character. Answers the number of replacements.
int FillPlaceholders(controls::RtfDocument& document, const foundation::ContactRecord& contact);

}  // namespace dialer
