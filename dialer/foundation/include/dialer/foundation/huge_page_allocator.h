// An allocator for the few very large arrays of the dialer, such as the contact list's records,
// its key index and the batches of a campaign load: blocks of 2 MB and more are aligned to 2 MB
// and marked for huge pages, so the kernel maps them in 2 MB steps instead of one fault per 4 KB
// page. A campaign of 100 000 contacts takes about
// 80 MB of records, and in a virtual machine each small-page fault is costly (tens of
// microseconds), which made those faults most of the time of an import. Smaller blocks come from
// operator new as usual.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>
#include <new>

namespace foundation {

template <class T>
struct HugePageAllocator {
  using value_type = T;
  static constexpr std::size_t kHugePage = std::size_t{2} << 20;
  static constexpr std::size_t kLargeBlock = std::size_t{2} << 20;

  HugePageAllocator() = default;
  template <class U>
  HugePageAllocator(const HugePageAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) {
    const std::size_t bytes = count * sizeof(T);
    if (bytes < kLargeBlock) return static_cast<T*>(::operator new(bytes));
    const std::size_t rounded = (bytes + kHugePage - 1) & ~(kHugePage - 1);
    void* block = std::aligned_alloc(kHugePage, rounded);
    if (!block) throw std::bad_alloc();
    ::madvise(block, rounded, MADV_HUGEPAGE);  // only advice: without it the block still works
    return static_cast<T*>(block);
  }
  void deallocate(T* block, std::size_t count) noexcept {
    if (count * sizeof(T) < kLargeBlock)
      ::operator delete(block);
    else
      std::free(block);
  }
  template <class U>
  bool operator==(const HugePageAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace foundation
