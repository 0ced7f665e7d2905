/*
 * Gives a test its own folder, removed with its contents on destruction, and helpers to fill, list
 * and read it.
 */
#include "test_support/temp_folder.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace test_support {

TempFolder::TempFolder(const std::string& prefix, const std::string& base) {
  std::error_code error;
  std::filesystem::path folder =
      base.empty() ? std::filesystem::temp_directory_path(error) : std::filesystem::path(base);
  if (error) folder = "/tmp";
  std::string pattern = (folder / (prefix + "-XXXXXX")).string();
  // mkdtemp replaces the X's in `pattern` itself, so it then holds the real name. On failure path_
  // stays empty and the destructor removes nothing.
  if (mkdtemp(pattern.data())) path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::Write(const std::string& name, const std::string& content) const {
  WriteFile(File(name), content);
  return File(name);
}

std::vector<std::string> TempFolder::Entries() const {
  std::vector<std::string> names;
  std::error_code error;
  // With the error code nothing throws here: a folder that cannot be opened gives an empty list.
  for (std::filesystem::directory_iterator it(path_, error), end; !error && it != end;
       it.increment(error)) {
    names.push_back(it->path().filename().string());
  }
  // Directory order is unspecified; sorting lets tests compare the list.
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

void PlaceProgram(const std::string& from, const std::string& to) {
  std::error_code notLinked;
  std::filesystem::create_hard_link(from, to, notLinked);
  // A hard link fails across file systems, for instance, and then a copy is made, which throws if
  // it fails too. A linked program shares its bytes with `from`, so writing into one in place
  // changes both.
  if (notLinked) std::filesystem::copy_file(from, to);
}

}  // namespace test_support
