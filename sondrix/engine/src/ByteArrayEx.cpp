#include "sondrix/engine/ByteArrayEx.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "sondrix/engine/Exceptions.h"

namespace sondrix::engine {

namespace {
constexpr int64_t kMaxBytes = 0x7FFFFFFF;
// Arrays from this size on get their own mapping in huge pages: one page fault per 2 MiB instead
// of per 4 KiB makes reading an hour of audio several times faster, and growing such a mapping
// moves no bytes.
constexpr int64_t kLargeBytes = 4 << 20;
constexpr int64_t kHugePage = 2 << 20;

int64_t RoundToHugePages(int64_t bytes) {
  return (bytes + kHugePage - 1) & ~(kHugePage - 1);
}

// A zeroed mapping of `bytes` (a multiple of the huge page size) aligned to a huge page.
uint8_t* MapLarge(int64_t bytes) {
  const auto span = static_cast<size_t>(bytes + kHugePage);
  void* p = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<uintptr_t>(p);
  const uintptr_t aligned = (start + kHugePage - 1) & ~static_cast<uintptr_t>(kHugePage - 1);
  if (aligned > start) ::munmap(p, aligned - start);
  const uintptr_t tail = start + span - (aligned + static_cast<uintptr_t>(bytes));
  if (tail) ::munmap(reinterpret_cast<void*>(aligned + static_cast<uintptr_t>(bytes)), tail);
  ::madvise(reinterpret_cast<void*>(aligned), static_cast<size_t>(bytes), MADV_HUGEPAGE);
  return reinterpret_cast<uint8_t*>(aligned);
}

// Fresh pages from this many bytes on are taken on several threads at once.
constexpr int64_t kSharedTouchBytes = 16 << 20;
constexpr unsigned kTouchThreads = 4;

// Takes the fresh (zeroed, never touched) pages of [data, data + bytes) before they are used.
// The first touch of a page is a fault the system serves by clearing the page, and on a virtual
// machine, for memory the host took back, by first getting it from the host: tens of
// microseconds for each 4 KiB. One thread writing the array (a file's read, a format change)
// waits for its pages one after another, a gigabyte for seconds; several threads wait for theirs
// side by side. The write of a zero leaves the bytes as they are.
void TouchFreshPages(uint8_t* data, int64_t bytes) {
  if (bytes < kSharedTouchBytes) return;
  const unsigned threads =
      std::min(kTouchThreads, std::max(1u, std::thread::hardware_concurrency()));
  const auto touch = [](uint8_t* from, int64_t count) {
    volatile uint8_t* page = from;
    for (int64_t i = 0; i < count; i += 4096) page[i] = 0;
  };
  const int64_t part = RoundToHugePages((bytes + threads - 1) / threads);
  std::vector<std::thread> helpers;
  int64_t mine = 0;  // the calling thread takes the first part and whatever no helper could
  for (unsigned t = 1; t < threads && static_cast<int64_t>(t) * part < bytes; ++t) {
    const int64_t from = static_cast<int64_t>(t) * part;
    try {
      helpers.emplace_back(touch, data + from, std::min(part, bytes - from));
    } catch (const std::system_error&) {
      mine = bytes;  // no thread to be had: all of it here (pages touched twice cost nothing)
      break;
    }
  }
  touch(data, std::max(mine, std::min(part, bytes)));
  for (std::thread& helper : helpers) helper.join();
}
}  // namespace

CByteArrayEx::CByteArrayEx(const CByteArrayEx& other) {
  *this = other;
}

CByteArrayEx& CByteArrayEx::operator=(const CByteArrayEx& other) {
  if (this != &other) {
    SetSize(other.m_size);
    if (m_size) std::memcpy(m_data, other.m_data, static_cast<size_t>(m_size));
  }
  return *this;
}

CByteArrayEx::~CByteArrayEx() {
  Free();
}

void CByteArrayEx::Swap(CByteArrayEx& other) noexcept {
  std::swap(m_data, other.m_data);
  std::swap(m_mappedBytes, other.m_mappedBytes);
  std::swap(m_size, other.m_size);
  std::swap(m_capacity, other.m_capacity);
  std::swap(m_growBy, other.m_growBy);
}

void CByteArrayEx::Free() {
  if (m_mappedBytes)
    ::munmap(m_data, static_cast<size_t>(m_mappedBytes));
  else
    std::free(m_data);
  m_data = nullptr;
  m_mappedBytes = 0;
}

void CByteArrayEx::SetSize(int64_t newSize, int growBy) {
  if (newSize < 0 || newSize > kMaxBytes) throw CMemoryException();
  if (growBy >= 0) m_growBy = growBy;
  const auto n = static_cast<int32_t>(newSize);
  if (n == 0) {
    Free();
    m_size = m_capacity = 0;
    return;
  }
  if (!m_data) {
    if (n >= kLargeBytes) {
      m_data = MapLarge(RoundToHugePages(n));
      m_mappedBytes = m_data ? RoundToHugePages(n) : 0;
      if (m_data) TouchFreshPages(m_data, n);
    } else {
      m_data = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(n), 1));
    }
    if (!m_data) throw CMemoryException();
    m_size = m_capacity = n;
    return;
  }
  if (n <= m_capacity) {
    if (n > m_size) std::memset(m_data + m_size, 0, static_cast<size_t>(n - m_size));
    m_size = n;
    return;
  }
  int64_t step = m_growBy;
  if (step == 0) step = std::clamp<int64_t>(m_size / 8, 4, 1024);
  const int64_t capacity = std::min(kMaxBytes, std::max<int64_t>(m_capacity + step, n));
  // Bytes beyond the old mapping or in a new one are fresh pages, which the system hands out
  // zeroed; writing zeros there would only touch every page once more.
  int64_t stale = n;
  if (m_mappedBytes) {
    const int64_t mapped = RoundToHugePages(capacity);
    stale = std::min<int64_t>(n, m_mappedBytes);
    if (mapped > m_mappedBytes) {
      void* grown = ::mremap(m_data, static_cast<size_t>(m_mappedBytes),
                             static_cast<size_t>(mapped), MREMAP_MAYMOVE);
      if (grown == MAP_FAILED) throw CMemoryException();
      m_data = static_cast<uint8_t*>(grown);
      ::madvise(m_data, static_cast<size_t>(mapped), MADV_HUGEPAGE);
      TouchFreshPages(m_data + m_mappedBytes, n - m_mappedBytes);
      m_mappedBytes = mapped;
    }
  } else if (capacity >= kLargeBytes) {
    const int64_t mapped = RoundToHugePages(capacity);
    uint8_t* grown = MapLarge(mapped);
    if (!grown) throw CMemoryException();
    TouchFreshPages(grown, n);
    std::memcpy(grown, m_data, static_cast<size_t>(m_size));
    std::free(m_data);
    m_data = grown;
    m_mappedBytes = mapped;
    stale = m_size;
  } else {
    auto* grown = static_cast<uint8_t*>(std::realloc(m_data, static_cast<size_t>(capacity)));
    if (!grown) throw CMemoryException();
    m_data = grown;
  }
  if (stale > m_size) std::memset(m_data + m_size, 0, static_cast<size_t>(stale - m_size));
  m_capacity = static_cast<int32_t>(capacity);
  m_size = n;
}

void CByteArrayEx::InsertAt(int64_t index, uint8_t value, int64_t count) {
  if (index < 0 || index > m_size || count < 0) throw CInvalidArgException();
  if (count == 0) return;
  const int64_t oldSize = m_size;
  SetSize(oldSize + count);
  std::memmove(m_data + index + count, m_data + index, static_cast<size_t>(oldSize - index));
  std::memset(m_data + index, value, static_cast<size_t>(count));
}

void CByteArrayEx::RemoveAt(int64_t index, int64_t count) {
  if (index < 0 || count < 0 || index + count > m_size) throw CInvalidArgException();
  if (count == 0) return;
  std::memmove(m_data + index, m_data + index + count, static_cast<size_t>(m_size - index - count));
  SetSize(m_size - count);
}

}  // namespace sondrix::engine
