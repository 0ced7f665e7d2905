// Scratch space for tests: a fresh folder that only its owner may enter, removed with everything
// in it when the object goes, and whole-file reads and writes.
#pragma once

#include <string>
#include <vector>

namespace test_support {

class TempFolder {
 public:
  // Makes "<base>/<prefix>-XXXXXX", in the system's temporary folder when `base` is empty (a
  // runtime folder for sockets names /tmp, whose path is short); Path() is empty when that
  // failed.
  explicit TempFolder(const std::string& prefix = "tarvix-test", const std::string& base = {});
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder without a trailing '/'.
  const std::string& Path() const { return path_; }
  // The folder with a trailing '/', for code that appends file names.
  std::string Dir() const { return path_ + "/"; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  // Writes `content` to the file `name` in the folder (`name` may hold sub-folders, which are
  // made) and answers its path.
  std::string Write(const std::string& name, const std::string& content = "x") const;
  // Names of the entries in the folder, sorted.
  std::vector<std::string> Entries() const;

 private:
  std::string path_;
};

// The whole file as bytes; empty when it cannot be read.
std::string ReadFile(const std::string& path);
// Replaces the file with `bytes`, making its folders when they are missing.
void WriteFile(const std::string& path, const std::string& bytes);
// Puts the built program `from` at `to` for a test that runs it from a program folder of its
// own: a hard link where both are on one file system (a program of the build is tens of
// megabytes, and many tests run at once), else a copy. Throws when neither works.
void PlaceProgram(const std::string& from, const std::string& to);

}  // namespace test_support
