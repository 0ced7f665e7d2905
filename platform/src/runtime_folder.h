// The per-user folder that holds the process sockets and the named objects.
#pragma once

#include <string>

namespace platform::detail {

// $XDG_RUNTIME_DIR/tarvix/, or /tmp/tarvix-<uid>/ when the runtime folder is not set; created
// with mode 0700 when missing. Empty (nothing may be created) when the folder is not a real
// folder owned by this user and closed to everyone else.
std::string RuntimeFolder();

// The runtime folder a process with this XDG_RUNTIME_DIR value (null when unset) and user id
// uses, without looking at the disk; the same rule as RuntimeFolder().
std::string RuntimeFolderFor(const char* xdgRuntimeDir, unsigned uid);

// A name made safe as one file name: letters, digits, '-', '_' and '.' stay (a leading '.' is
// escaped), every other byte becomes %XX.
std::string EscapeObjectName(const std::string& name);

}  // namespace platform::detail
