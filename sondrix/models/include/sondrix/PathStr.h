// Small text helpers of the editor: file paths changed in place, and string sorting.
#pragma once

#include <string>
#include <vector>

namespace sondrix {

// A file path whose operations change it in place ('/' separates folders).
class CPathStr : public std::string {
 public:
  using std::string::string;
  CPathStr(const std::string& path) : std::string(path) {}

  // Appends a path part, with one '/' between them (a leading '/' of `more` does not make it
  // absolute: it is appended all the same).
  bool Append(const std::string& more);
  // Removes the extension (".wav") of the last part, if it has one.
  void RemoveExtension();
  // Removes the last part and the '/' before it; "/a" becomes "/". False when nothing changed.
  bool RemoveFileSpec();
  // Replaces the last part's extension, or adds one; `extension` starts with its dot.
  bool RenameExtension(const std::string& extension);
};

// Sorts in place by byte values, case-sensitive: capitals before small letters, and a string
// before a longer one that begins with it.
void SortStringArray(std::vector<std::string>& strings);

}  // namespace sondrix
