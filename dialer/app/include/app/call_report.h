// The web report: a self-contained HTML page whose script computes the statistics and draws the
// charts in the browser from one data array, one entry per contact. The dialer counts nothing;
// it writes the array. Every value goes into the script as an escaped string literal, so a note
// that holds quotes, backslashes or "</script>" stays text.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "foundation/contact_record.h"

namespace foundation {
class ContactList;
}

namespace dialer {

// The text as the inside of a double-quoted script string: quotes, backslashes and control
// characters escaped, and '<', '>', '&' and the two Unicode line separators written as \u
// escapes, so the text can neither end the string nor the script element.
std::string ScriptStringText(const std::string& text);

// One data entry: {id: 1, fname: "...", ..., recording: "..."} (no separator).
std::string ReportDataEntry(int id, const foundation::ContactRecord& record);

// The page, in the pieces it is written in (all on one line of text). `withAudio` adds the
// table's "Audio" column head (automatic recording on).
std::vector<std::string> ReportPage(const std::vector<foundation::ContactRecord>& contacts,
                                    bool withAudio);

// Writes the page for the contact list as UTF-16LE with a byte-order mark (the file created
// owner-only or emptied); `progress` hears the contacts done every kProgressEveryRows. Throws
// foundation::CFileException when it cannot write.
void WriteHtmlReport(const std::string& path, const foundation::ContactList& contacts,
                     bool withAudio, const std::function<void(int)>& progress = {});

}  // namespace dialer
