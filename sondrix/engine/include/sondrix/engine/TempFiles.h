// The temporary folder and anonymous temporary files of the editor.
#pragma once

#include <string>

namespace sondrix::engine {

// The folder for temporary files, ending with '/': the custom folder of the options when it is
// set and exists; when it is set but missing, message 208 is shown and the system's folder
// ($TMPDIR, else /tmp) is used. False only when no folder can be named.
bool GetEngineTempFolder(std::string& folder);

// Creates a temporary file in `folder` that has no name in the file system (O_TMPFILE, or a
// mkstemp file unlinked at once), readable and writable by the owner only: the system removes it
// when the descriptor is closed, even after a crash. Answers the descriptor, or -1 with errno set.
int OpenAnonymousTempFile(const std::string& folder);

}  // namespace sondrix::engine
