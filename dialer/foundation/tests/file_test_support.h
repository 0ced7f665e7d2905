// Helpers of the text-file, list and store tests: a temporary folder and raw file bytes.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "test_support/temp_folder.h"

namespace file_test {

using ScratchFolder = test_support::TempFolder;

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  test_support::WriteFile(path, bytes);
}

inline std::string ReadBytes(const std::string& path) {
  return test_support::ReadFile(path);
}

// UTF-16 bytes of an ASCII/UTF-8 text in either byte order.
std::string Utf16Bytes(const std::string& utf8, bool bigEndian);

}  // namespace file_test
