/*
 * Gives processes a mutex, a counting semaphore and a block of shared memory that they find by
 * name. Each object keeps an ObjectFile in its State, and the locks on that file decide whether
 * the object exists. Create and Open first get the file, then map it where the object has
 * contents, and only then build the handle, so a failure at any step returns null and the State
 * destructor undoes what was done. The mutex lives purely in file locks plus in-process
 * bookkeeping, while the semaphore's count and the mapping's bytes live in the shared pages of the
 * file.
 */
#include "platform/named_objects.h"

#include <linux/futex.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "object_file.h"

namespace platform {
namespace {

using detail::LockRange;
using detail::ObjectFile;
using detail::UnlockRange;
using Clock = std::chrono::steady_clock;

// Byte 0 carries the existence lock of object_file.cpp, so ownership needs a byte of its own. The
// mutex file may be empty: a lock range can lie past the end of a file.
constexpr long kOwnerByte = 1;  // a mutex's owner holds a write lock on this byte

// time_point::max() stands for "no deadline", and callers test for it before doing arithmetic.
// Timeouts above a year are treated the same way, which keeps the addition from overflowing; other
// negative timeouts count as 0.
Clock::time_point DeadlineAfter(std::chrono::milliseconds timeout) {
  const auto now = Clock::now();
  if (timeout == kWaitForever || timeout > std::chrono::hours(24 * 365))
    return Clock::time_point::max();
  return now + std::max(timeout, std::chrono::milliseconds(0));
}

// Cutting to 0 first throws away what an earlier object left behind, so the regrown file reads as
// zeros throughout.
bool ResetFile(int fd, size_t size) {
  return ftruncate(fd, 0) == 0 && ftruncate(fd, static_cast<off_t>(size)) == 0;
}

void* MapShared(int fd, size_t size) {
  void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  return data == MAP_FAILED ? nullptr : data;
}

}  // namespace

// ---- NamedMutex ----

struct NamedMutex::State {
  ObjectFile file;
  // Ownership among the threads of this process that share the handle (the file lock orders
  // the handles). `depth` counts the owner's nested locks; 0 means free.
  std::mutex mutex;
  std::condition_variable released;
  std::thread::id owner;
  int depth = 0;
};

NamedMutex::NamedMutex(std::unique_ptr<State> state) : state_(std::move(state)) {}
NamedMutex::~NamedMutex() = default;  // closing the file frees a held ownership

std::unique_ptr<NamedMutex> NamedMutex::Create(const std::string& name, bool* alreadyExisted) {
  auto state = std::make_unique<State>();
  // There is nothing to initialize, because a mutex keeps no data in its file.
  if (!state->file.Create(
          "mutex", name, [](int) { return true; }, alreadyExisted))
    return nullptr;
  return std::unique_ptr<NamedMutex>(new NamedMutex(std::move(state)));
}

std::unique_ptr<NamedMutex> NamedMutex::Open(const std::string& name) {
  auto state = std::make_unique<State>();
  if (!state->file.Open("mutex", name)) return nullptr;
  return std::unique_ptr<NamedMutex>(new NamedMutex(std::move(state)));
}

// Takes ownership in two stages: first among the threads sharing this handle, then among handles
// through the file lock. Both stages use the one deadline computed at the start.
bool NamedMutex::Lock(std::chrono::milliseconds timeout) {
  const auto self = std::this_thread::get_id();
  const auto deadline = DeadlineAfter(timeout);
  {
    std::unique_lock lock(state_->mutex);
    // A nested lock only counts up, since the owner already has the file lock.
    if (state_->depth > 0 && state_->owner == self) {
      ++state_->depth;
      return true;
    }
    auto isFree = [this] { return state_->depth == 0; };
    if (deadline == Clock::time_point::max())
      state_->released.wait(lock, isFree);
    else if (!state_->released.wait_until(lock, deadline, isFree))
      return false;
    // From here other threads of this handle wait on `released`, not on the std::mutex, which is
    // let go before the possibly long wait for the file lock.
    state_->owner = self;  // claimed within the process; now the other handles
    state_->depth = 1;
  }

  bool locked;
  if (deadline == Clock::time_point::max()) {
    locked = LockRange(state_->file.Fd(), kOwnerByte, true, true);
  } else {
    // No timed form of the file lock: try, and back off between tries.
    auto pause = std::chrono::milliseconds(1);
    // The try comes before the clock check, so a timeout of 0 still gets one attempt. Pauses run
    // 1, 2, 4, 8, 10, 10 ms and are cut short at the deadline.
    while (!(locked = LockRange(state_->file.Fd(), kOwnerByte, true, false)) &&
           Clock::now() < deadline) {
      std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - Clock::now()));
      pause = std::min(pause * 2, std::chrono::milliseconds(10));
    }
  }
  // Give the in-process claim back, or the other threads would wait for an owner that never got
  // the lock.
  if (!locked) {
    {
      std::lock_guard lock(state_->mutex);
      state_->owner = {};
      state_->depth = 0;
    }
    state_->released.notify_one();
  }
  return locked;
}

bool NamedMutex::Unlock() {
  {
    std::lock_guard lock(state_->mutex);
    // Only the owning thread may unlock. After two Lock calls depth is 2, so the first Unlock
    // leaves 1 and the second frees the mutex.
    if (state_->depth == 0 || state_->owner != std::this_thread::get_id()) return false;
    if (state_->depth > 1) {
      --state_->depth;
      return true;
    }
    // Must come before depth is cleared and under the std::mutex. The threads share one file
    // description, so a thread that claimed the handle earlier could get the file lock at once and
    // then lose it to this unlock.
    UnlockRange(state_->file.Fd(), kOwnerByte);
    state_->owner = {};
    state_->depth = 0;
  }
  state_->released.notify_one();
  return true;
}

// ---- NamedSemaphore ----

namespace {

struct SemaphoreBlock {
  std::atomic<int32_t> count;  // also the futex word
  int32_t maximum;
};
// An atomic that used a hidden lock would keep it in one process's memory and not work across
// processes.
static_assert(std::atomic<int32_t>::is_always_lock_free);

// Sleeps only if the word still equals `expected`, which the kernel checks together with queuing
// the thread. The private futex flag is left out because waiters and wakers may be in different
// processes. A null `relative` means no time limit.
long FutexWait(std::atomic<int32_t>* word, int32_t expected, const timespec* relative) {
  return syscall(SYS_futex, reinterpret_cast<int32_t*>(word), FUTEX_WAIT, expected, relative,
                 nullptr, 0);
}

void FutexWake(std::atomic<int32_t>* word, int count) {
  syscall(SYS_futex, reinterpret_cast<int32_t*>(word), FUTEX_WAKE, count, nullptr, nullptr, 0);
}

}  // namespace

struct NamedSemaphore::State {
  ObjectFile file;
  SemaphoreBlock* block = nullptr;
  ~State() {
    if (block) munmap(block, sizeof(SemaphoreBlock));
  }
};

NamedSemaphore::NamedSemaphore(std::unique_ptr<State> state) : state_(std::move(state)) {}
NamedSemaphore::~NamedSemaphore() = default;

std::unique_ptr<NamedSemaphore> NamedSemaphore::Create(const std::string& name, long initialCount,
                                                       long maximumCount, bool* alreadyExisted) {
  if (maximumCount < 1 || maximumCount > INT32_MAX || initialCount < 0 ||
      initialCount > maximumCount)
    return nullptr;
  auto state = std::make_unique<State>();
  // Runs only when no other handle holds the semaphore; otherwise the existing count and maximum
  // stay and the arguments are ignored. The temporary mapping is dropped, but the values remain in
  // the file.
  auto initialize = [&](int fd) {
    if (!ResetFile(fd, sizeof(SemaphoreBlock))) return false;
    auto* block = static_cast<SemaphoreBlock*>(MapShared(fd, sizeof(SemaphoreBlock)));
    if (!block) return false;
    block->maximum = static_cast<int32_t>(maximumCount);
    block->count.store(static_cast<int32_t>(initialCount));
    munmap(block, sizeof(SemaphoreBlock));
    return true;
  };
  if (!state->file.Create("semaphore", name, initialize, alreadyExisted)) return nullptr;
  state->block = static_cast<SemaphoreBlock*>(MapShared(state->file.Fd(), sizeof(SemaphoreBlock)));
  if (!state->block) return nullptr;
  return std::unique_ptr<NamedSemaphore>(new NamedSemaphore(std::move(state)));
}

std::unique_ptr<NamedSemaphore> NamedSemaphore::Open(const std::string& name) {
  auto state = std::make_unique<State>();
  if (!state->file.Open("semaphore", name)) return nullptr;
  struct stat info {};
  // Touching a mapped page that lies wholly past the end of the file raises SIGBUS, so a file too
  // short for the block is refused.
  if (fstat(state->file.Fd(), &info) != 0 ||
      info.st_size < static_cast<off_t>(sizeof(SemaphoreBlock)))
    return nullptr;
  state->block = static_cast<SemaphoreBlock*>(MapShared(state->file.Fd(), sizeof(SemaphoreBlock)));
  if (!state->block) return nullptr;
  return std::unique_ptr<NamedSemaphore>(new NamedSemaphore(std::move(state)));
}

bool NamedSemaphore::WaitFor(std::chrono::milliseconds timeout) {
  auto& count = state_->block->count;
  const auto deadline = DeadlineAfter(timeout);
  for (;;) {
    int32_t value = count.load();
    while (value > 0) {
      // A failed exchange reloads `value`, so the loop retries until it takes a unit or sees 0.
      if (count.compare_exchange_weak(value, value - 1)) return true;
    }
    timespec relative{};
    const timespec* limit = nullptr;
    if (deadline != Clock::time_point::max()) {
      const auto left = deadline - Clock::now();
      if (left <= Clock::duration::zero()) return false;
      // FUTEX_WAIT takes a relative time, recomputed on every round: 1500 ms left gives 1 s and
      // 500000000 ns.
      const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
      relative.tv_sec = static_cast<time_t>(ns / 1000000000);
      relative.tv_nsec = static_cast<long>(ns % 1000000000);
      limit = &relative;
    }
    // The result is not needed: after a wake, a signal or a timeout the loop reads the count and
    // the clock again.
    FutexWait(&count, 0, limit);  // returns at once when the count is no longer 0
  }
}

bool NamedSemaphore::Release(long count, long* previousCount) {
  if (count < 1) return false;
  auto& word = state_->block->count;
  const int32_t maximum = state_->block->maximum;
  int32_t value = word.load();
  do {
    // All or nothing: with maximum 5 and value 3, releasing 3 fails because only 2 fit, and the
    // count is unchanged. Subtracting avoids overflow in value + count.
    if (count > static_cast<long>(maximum) - value) return false;
  } while (!word.compare_exchange_weak(value, static_cast<int32_t>(value + count)));
  // After the successful exchange `value` still holds the count from before the release.
  if (previousCount) *previousCount = value;
  FutexWake(&word, count > INT_MAX ? INT_MAX : static_cast<int>(count));
  return true;
}

// ---- FileMapping ----

struct FileMapping::State {
  ObjectFile file;
  void* data = nullptr;
  size_t size = 0;
  ~State() {
    if (data) munmap(data, size);
  }
};

FileMapping::FileMapping(std::unique_ptr<State> state) : state_(std::move(state)) {}
FileMapping::~FileMapping() = default;

namespace {

// The size comes from the file, not from the caller: asking for 4096 bytes of an existing
// 8192-byte mapping yields all 8192. State needs the same size again for munmap.
bool MapWholeFile(int fd, void** data, size_t* size) {
  struct stat info {};
  if (fstat(fd, &info) != 0 || info.st_size <= 0) return false;
  *size = static_cast<size_t>(info.st_size);
  *data = MapShared(fd, *size);
  return *data != nullptr;
}

}  // namespace

std::unique_ptr<FileMapping> FileMapping::Create(const std::string& name, size_t size,
                                                 bool* alreadyExisted) {
  if (size == 0) return nullptr;
  auto state = std::make_unique<State>();
  if (!state->file.Create(
          "mapping", name, [size](int fd) { return ResetFile(fd, size); }, alreadyExisted))
    return nullptr;
  if (!MapWholeFile(state->file.Fd(), &state->data, &state->size)) return nullptr;
  return std::unique_ptr<FileMapping>(new FileMapping(std::move(state)));
}

std::unique_ptr<FileMapping> FileMapping::Open(const std::string& name) {
  auto state = std::make_unique<State>();
  if (!state->file.Open("mapping", name)) return nullptr;
  if (!MapWholeFile(state->file.Fd(), &state->data, &state->size)) return nullptr;
  return std::unique_ptr<FileMapping>(new FileMapping(std::move(state)));
}

// The pointer is valid only while this FileMapping lives, as its State unmaps the memory.
void* FileMapping::Data() const {
  return state_->data;
}
size_t FileMapping::Size() const {
  return state_->size;
}

}  // namespace platform
