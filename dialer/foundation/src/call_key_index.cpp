#include "dialer/foundation/call_key_index.h"

#include <algorithm>
#include <utility>

namespace foundation {

void CallKeyIndex::Add(CallKey key, int index) {
  // Grown first (perhaps one key early, when `key` is already held), so that one walk from the
  // key's home finds either its slot or the free slot it goes to.
  if ((used_ + 1) * 2 > slots_.size()) Grow();
  for (size_t i = Home(key);; i = (i + 1) & mask_) {
    Slot& slot = slots_[i];
    if (slot.place.count == 0) {
      slot = Slot{key, Place{index, 1}};
      ++used_;
      return;
    }
    if (slot.key == key) {
      ++slot.place.count;
      if (index < slot.place.first) slot.place.first = index;
      return;
    }
  }
}

void CallKeyIndex::Erase(CallKey key) {
  if (used_ == 0) return;
  size_t hole = Home(key);
  while (true) {
    if (slots_[hole].place.count == 0) return;
    if (slots_[hole].key == key) break;
    hole = (hole + 1) & mask_;
  }
  // Backward-shift deletion: later entries of the run move into the hole when their home slot
  // does not lie between the hole and them, so every entry stays reachable from its home without
  // markers of deleted slots.
  for (size_t next = (hole + 1) & mask_; slots_[next].place.count != 0; next = (next + 1) & mask_) {
    const size_t home = Home(slots_[next].key);
    const bool homeBetween =
        hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
    if (homeBetween) continue;
    slots_[hole] = slots_[next];
    hole = next;
  }
  slots_[hole] = Slot{};
  --used_;
}

// Keeps the table's size: a list emptied is usually filled again to about the same size.
void CallKeyIndex::Clear() {
  std::fill(slots_.begin(), slots_.end(), Slot{});
  used_ = 0;
}

void CallKeyIndex::Reserve(size_t keys) {
  // One new table of the final size: doubling step by step would place every key again each time.
  size_t size = std::max<size_t>(slots_.size(), 64);
  while ((used_ + keys) * 2 > size) size *= 2;
  if (size > slots_.size()) Rebuild(size);
}

void CallKeyIndex::Grow() {
  Rebuild(slots_.empty() ? 64 : slots_.size() * 2);
}

void CallKeyIndex::Rebuild(size_t size) {
  auto old = std::exchange(slots_, std::vector<Slot, HugePageAllocator<Slot>>(size));
  mask_ = size - 1;
  shift_ = 64;
  for (size_t s = size; s > 1; s >>= 1) --shift_;
  used_ = 0;
  for (const Slot& s : old) {
    if (s.place.count == 0) continue;
    size_t i = Home(s.key);
    while (slots_[i].place.count != 0) i = (i + 1) & mask_;
    slots_[i] = s;
    ++used_;
  }
}

}  // namespace foundation
