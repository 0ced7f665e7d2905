/*
 * Edits a path in place as plain text, without looking at the disk, and formats times and sorts
 * strings for display. RemoveExtension and RenameExtension both rely on ExtensionDot, which
 * confines the extension to the last part of the path. The bool results differ in meaning:
 * RemoveFileSpec reports whether it removed something, while Append and RenameExtension return
 * true in every case.
 */
#include "sondrix/PathStr.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace sondrix {

namespace {

// Where the last part of the path starts.
size_t LastPartStart(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

// The position of the last part's extension dot, or npos ("a/.profile" has none).
size_t ExtensionDot(const std::string& path) {
  const size_t start = LastPartStart(path);
  const size_t dot = path.find_last_of('.');
  // "a.b/c" has its dot at 1, before the last part at 4, and ".profile" has it right at the start:
  // neither is an extension.
  return dot == std::string::npos || dot <= start ? std::string::npos : dot;
}

}  // namespace

bool CPathStr::Append(const std::string& more) {
  size_t skip = 0;
  while (skip < more.size() && more[skip] == '/') ++skip;
  // Text made up of slashes alone adds nothing, not even a separator.
  if (!empty() && back() != '/' && skip < more.size()) push_back('/');
  append(more, skip, std::string::npos);
  return true;
}

void CPathStr::RemoveExtension() {
  const size_t dot = ExtensionDot(*this);
  if (dot != std::string::npos) erase(dot);
}

bool CPathStr::RemoveFileSpec() {
  const size_t slash = find_last_of('/');
  if (slash == std::string::npos) {
    if (empty()) return false;
    clear();
    return true;
  }
  // The root slash stays: "/a" becomes "/", and "/" itself gives false.
  const size_t keep = slash == 0 ? 1 : slash;
  if (keep >= size()) return false;
  erase(keep);
  return true;
}

bool CPathStr::RenameExtension(const std::string& extension) {
  RemoveExtension();
  // The extension must bring its own dot.
  append(extension);
  return true;
}

void SortStringArray(std::vector<std::string>& strings) {
  // std::string compares its characters as unsigned bytes, as the C library's strcmp does.
  std::sort(strings.begin(), strings.end());
}

std::string FormatTime(double seconds) {
  const std::int64_t total = std::llrint(seconds * 1000000.0);
  const bool negative = total < 0;
  // Adding 1 before negating keeps the lowest 64-bit value from overflowing.
  const std::uint64_t magnitude =
      negative ? static_cast<std::uint64_t>(-(total + 1)) + 1 : static_cast<std::uint64_t>(total);
  const std::uint64_t micro = magnitude % 1000000;
  const std::uint64_t whole = magnitude / 1000000;
  char text[64];
  std::snprintf(text, sizeof text, "%s%llu:%02u:%02u", negative ? "-" : "",
                static_cast<unsigned long long>(whole / 3600),
                static_cast<unsigned>(whole / 60 % 60), static_cast<unsigned>(whole % 60));
  std::string result = text;
  if (micro) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%06u", static_cast<unsigned>(micro));
    std::string fraction = digits;
    // 3661.05 s leaves 050000, cut to "05", so the result is "1:01:01.05".
    fraction.erase(fraction.find_last_not_of('0') + 1);
    result += "." + fraction;
  }
  return result;
}

}  // namespace sondrix
