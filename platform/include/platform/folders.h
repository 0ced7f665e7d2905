// The program's folders and the user's data folders, and two small file-system helpers.
//
// Every folder is an absolute UTF-8 path that ends with '/'. A path that starts with '/' is
// absolute; it plays the part a drive letter plays on other systems.
//
// Where the data folders live (nothing here creates them; callers use CreateFolderTree):
//   GetDocumentsDataFolder  the XDG documents folder + "Tarvix/". The documents folder is the
//                           XDG_DOCUMENTS_DIR entry of $XDG_CONFIG_HOME/user-dirs.dirs
//                           (~/.config/user-dirs.dirs), else ~/Documents.
//   GetUserDataFolder       $XDG_DATA_HOME + "Tarvix/" (default ~/.local/share/Tarvix/).
//   GetCommonDataFolder     the folder shared by every user of the machine: $TARVIX_COMMON_DATA
//                           when set, else /var/lib/tarvix/. When that folder is not writable
//                           (or, while it does not exist yet, its parent is not writable), the
//                           per-user stand-in $XDG_DATA_HOME/Tarvix-common/ is used instead.
// Each answers the empty text when no home folder is known.
#pragma once

#include <string>

namespace platform {

// The folder of the running program's file (with the trailing '/'). False, with `out`
// untouched, when the program's path cannot be read.
bool GetExeFolder(std::string& out);
// The same, or the empty text when the path cannot be read.
std::string GetExeFolder();

// An absolute path is returned unchanged; any other path (relative, or empty) gets the program's
// folder put in front.
std::string ResolveExePath(const std::string& path);

std::string GetDocumentsDataFolder();
std::string GetUserDataFolder();
std::string GetCommonDataFolder();

// Creates the folder and every missing folder above it, owner-only (0700). True only when the
// folder was created now; false when it already existed, when a part of the path is a file, for an
// empty or relative path, and for every failure (no permission, read-only file system, name too
// long...).
bool CreateFolderTree(const std::string& path);

// True when the path names an existing entry (a folder counts). The last part of the path may
// hold the wildcards '*' and '?', which then match like a directory search: true when at least
// one entry of that folder matches.
bool FileExists(const std::string& path);

}  // namespace platform
