#include "sondrix/PathStr.h"

#include <algorithm>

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
  return dot == std::string::npos || dot <= start ? std::string::npos : dot;
}

}  // namespace

bool CPathStr::Append(const std::string& more) {
  size_t skip = 0;
  while (skip < more.size() && more[skip] == '/') ++skip;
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
  const size_t keep = slash == 0 ? 1 : slash;
  if (keep >= size()) return false;
  erase(keep);
  return true;
}

bool CPathStr::RenameExtension(const std::string& extension) {
  RemoveExtension();
  append(extension);
  return true;
}

void SortStringArray(std::vector<std::string>& strings) {
  // std::string compares its characters as unsigned bytes, as the C library's strcmp does.
  std::sort(strings.begin(), strings.end());
}

}  // namespace sondrix
