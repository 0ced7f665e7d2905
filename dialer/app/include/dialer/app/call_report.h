// The web report: a self-contained HTML page whose script computes the statistics and draws the
// charts in the browser from one data array, one entry per contact. The dialer counts nothing;
// it writes the array. Every value goes into the script as an escaped string literal, so a note
// that holds quotes, backslashes or "</script>" stays text.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "dialer/foundation/contact_record.h"

namespace foundation {
class ContactList;
}

namespace dialer {

// The text as the inside of a double-quoted script string: quotes, backslashes and control
// characters escaped, and '<', '>', '&' and the two Unicode line separators written as \u
// escapes, so the text can neither end the string nor the script element.
std::string ScriptStringText(const std::string& text);

// The Play link of a recording: "file://" and the percent-encoded path when the path names a file
// under the recordings folder (both absolute; "." and ".." resolved in the text), else empty,
// so a recording path of any other form (another folder, "javascript:...") gives no link.
std::string RecordingLink(const std::string& path, const std::string& recordingsFolder);

// One data entry: {id: 1, fname: "...", ..., recording: "<RecordingLink>"} (no separator).
std::string ReportDataEntry(int id, const foundation::ContactRecord& record,
                            const std::string& recordingsFolder);

// The page, in the pieces it is written in (all on one line of text). `withAudio` adds the
// table's "Audio" column head (automatic recording on).
std::vector<std::string> ReportPage(const std::vector<foundation::ContactRecord>& contacts,
                                    bool withAudio, const std::string& recordingsFolder);

// Writes the page for the contact list as UTF-16LE with a byte-order mark into a temporary beside
// `path` that replaces the file only when whole (a new file is owner-only); `progress` hears the
// contacts done every kProgressEveryRows. Throws foundation::CFileException when it cannot write.
void WriteHtmlReport(const std::string& path, const foundation::ContactList& contacts,
                     bool withAudio, const std::string& recordingsFolder,
                     const std::function<void(int)>& progress = {});

}  // namespace dialer
