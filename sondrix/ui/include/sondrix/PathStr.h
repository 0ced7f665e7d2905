// Small text helpers of the editor: file paths changed in place, string sorting, and the clock
// time text of the time ruler and the navigation bar.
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

// Seconds as "h:mm:ss" with the fraction's significant digits (microseconds): 61.5 gives
// "0:01:01.5", -0.25 gives "-0:00:00.25". The text does not depend on the user's locale.
std::string FormatTime(double seconds);

}  // namespace sondrix
