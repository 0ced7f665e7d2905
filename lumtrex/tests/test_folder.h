// Scratch folders and file helpers for the Lumtrex tests.
#pragma once

#include <sys/stat.h>

#include <string>

#include "test_support/temp_folder.h"

namespace lumtrex_test {

using TestFolder = test_support::TempFolder;
using test_support::ReadFile;
using test_support::WriteFile;

inline unsigned PermissionBits(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 0777;
}

}  // namespace lumtrex_test
