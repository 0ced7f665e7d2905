// Where the records of each CallKey are in the contact list: the first one's index and how many
// there are. A flat table with open addressing (linear probing, at most half full), so a look-up
// reads one or two neighbouring slots of one array instead of a bucket and then a node elsewhere
// in memory, and allocates nothing. Keys of every value, 0 included, can be held: a slot is free
// when its count is 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "dialer/foundation/contact_record.h"
#include "dialer/foundation/huge_page_allocator.h"

namespace foundation {

class CallKeyIndex {
 public:
  struct Place {
    int first;
    int count;
  };

  // The place of `key`, or null when no record has it. Valid until the next change.
  const Place* Find(CallKey key) const {
    if (used_ == 0) return nullptr;
    for (size_t i = Home(key);; i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      if (s.place.count == 0) return nullptr;
      if (s.key == key) return &s.place;
    }
  }
  Place* Find(CallKey key) {
    return const_cast<Place*>(static_cast<const CallKeyIndex*>(this)->Find(key));
  }

  // Counts one more record with `key` at `index`; the first place is the lowest index.
  void Add(CallKey key, int index);
  // Makes room for `keys` more keys at once, so adding them never grows the table.
  void Reserve(size_t keys);
  // Forgets `key` altogether.
  void Erase(CallKey key);
  // Forgets every key.
  void Clear();
  size_t Size() const { return used_; }

 private:
  struct Slot {
    CallKey key = 0;
    Place place{0, 0};
  };

  // Fibonacci hashing: the top bits of the product spread consecutive keys over the table.
  size_t Home(CallKey key) const {
    return static_cast<size_t>((static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ULL) >>
                               shift_) &
           mask_;
  }
  void Grow();
  // Places every key in a new table of `size` slots (a power of two).
  void Rebuild(size_t size);

  // A million keys take 24 MB of slots: in huge pages, not a fault per 4 KB.
  std::vector<Slot, HugePageAllocator<Slot>> slots_;
  size_t mask_ = 0;
  int shift_ = 64;
  size_t used_ = 0;
};

}  // namespace foundation
