// A file's permissions in force for the calling thread while the object lives, also when the
// tests run as root, who reads and writes any file: the thread sets aside the capabilities that
// let it pass over permissions, and takes them back when the object goes. Other threads keep
// theirs.
#pragma once

namespace test_support {

class FilePermissionsInForce {
 public:
  FilePermissionsInForce();
  ~FilePermissionsInForce();
  FilePermissionsInForce(const FilePermissionsInForce&) = delete;
  FilePermissionsInForce& operator=(const FilePermissionsInForce&) = delete;

 private:
  bool m_restore = false;
  unsigned m_effective = 0;  // the thread's first word of effective capabilities before
};

}  // namespace test_support
