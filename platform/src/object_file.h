// The file behind a named object and the lock protocol that gives it its lifetime
// (see named_objects.h).
#pragma once

#include <functional>
#include <string>

namespace platform::detail {

// An open object file; the handle's shared "I hold it" lock lives as long as the descriptor.
class ObjectFile {
 public:
  ObjectFile() = default;
  ~ObjectFile();
  ObjectFile(const ObjectFile&) = delete;
  ObjectFile& operator=(const ObjectFile&) = delete;

  // Creates or opens "<kind>.<name>". When no other handle holds the object, `initialize` runs
  // first (with the file to itself) and *alreadyExisted is false. False when the file cannot be
  // used or `initialize` fails.
  bool Create(const std::string& kind, const std::string& name,
              const std::function<bool(int fd)>& initialize, bool* alreadyExisted);
  // Opens the object only when another handle holds it.
  bool Open(const std::string& kind, const std::string& name);

  int Fd() const { return fd_; }

 private:
  int fd_ = -1;
};

// Byte-range locks of an open file description (released with the last descriptor, or when the
// process ends). `exclusive` picks a write lock.
bool LockRange(int fd, long offset, bool exclusive, bool wait);
bool UnlockRange(int fd, long offset);

}  // namespace platform::detail
