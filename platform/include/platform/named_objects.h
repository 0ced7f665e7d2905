// Named objects shared by the processes of one user: mutexes, semaphores and file mappings.
//
// Names live in a per-user namespace: each object is a file (mode 0600) in the user's private
// runtime folder ($XDG_RUNTIME_DIR/tarvix/, else /tmp/tarvix-<uid>/, mode 0700). Any name may be
// used; it is escaped into one file name. The three kinds have separate namespaces.
//
// Lifetime. An object exists while some process holds it open (each handle keeps a shared lock
// on its file; the kernel drops the lock when the process ends, however it ends, SIGKILL
// included). So:
// - Create tells whether the object already existed, and Open fails when nobody holds it;
// - an object that a crashed process left behind counts as gone: its file stays (the folder is
//   emptied at logout) and the next Create starts it afresh: a mapping all zeros, a semaphore at
//   its initial count;
// - a mutex owned by a process that died is free again at once (its lock went with it).
// A mutex is therefore also the single-instance guard: the first Create says "new", later ones
// say "already existed" until every holder has ended.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "platform/waitable.h"

namespace platform {

constexpr std::chrono::milliseconds kWaitForever = std::chrono::milliseconds::max();

class NamedMutex {
 public:
  // Creates the mutex, or opens it when it exists (then *alreadyExisted is true). Not owned.
  // Null when the object cannot be made (no usable runtime folder).
  static std::unique_ptr<NamedMutex> Create(const std::string& name,
                                            bool* alreadyExisted = nullptr);
  // Opens an existing mutex; null when nobody holds one of that name.
  static std::unique_ptr<NamedMutex> Open(const std::string& name);
  ~NamedMutex();
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;

  // Takes ownership within the time; the owning thread may take it again (counted).
  bool Lock(std::chrono::milliseconds timeout = kWaitForever);
  // Gives up one level of ownership; false when the calling thread does not own it.
  bool Unlock();

 private:
  struct State;
  explicit NamedMutex(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

class NamedSemaphore : public Waitable {
 public:
  // Creates the semaphore with an initial count and a maximum, or opens the existing one (whose
  // counts stay as they are). Null for bad counts (maximum < 1, initial outside 0..maximum).
  static std::unique_ptr<NamedSemaphore> Create(const std::string& name, long initialCount,
                                                long maximumCount, bool* alreadyExisted = nullptr);
  static std::unique_ptr<NamedSemaphore> Open(const std::string& name);
  ~NamedSemaphore() override;
  NamedSemaphore(const NamedSemaphore&) = delete;
  NamedSemaphore& operator=(const NamedSemaphore&) = delete;

  // Takes one count within the time.
  bool WaitFor(std::chrono::milliseconds timeout) override;
  // Adds `count`; false (and nothing changes) when the maximum would be passed.
  bool Release(long count = 1, long* previousCount = nullptr);

 private:
  struct State;
  explicit NamedSemaphore(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// A block of memory shared by name (the 4-byte window-handle mappings, the channel blocks).
class FileMapping {
 public:
  // Creates a block of `size` bytes, all zeros, or opens the existing one (keeping its size).
  static std::unique_ptr<FileMapping> Create(const std::string& name, size_t size,
                                             bool* alreadyExisted = nullptr);
  // Opens an existing block with its whole size; null when nobody holds one of that name.
  static std::unique_ptr<FileMapping> Open(const std::string& name);
  ~FileMapping();
  FileMapping(const FileMapping&) = delete;
  FileMapping& operator=(const FileMapping&) = delete;

  void* Data() const;
  size_t Size() const;

 private:
  struct State;
  explicit FileMapping(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace platform
