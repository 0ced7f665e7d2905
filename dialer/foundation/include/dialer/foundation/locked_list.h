// The dialer's shared collections: elements held by value in insertion order, guarded by the
// list's own lock. Readers copy elements out; changes replace a whole element. A keyed change
// (find, then replace or remove) runs under one hold of the lock, so it never lands on an element
// that another thread moved in between. Elements sit in a vector, so an index is reached at once.
#pragma once

#include <mutex>
#include <utility>
#include <vector>

namespace foundation {

template <class T>
class LockedList {
 public:
  int GetCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(items_.size());
  }

  // A copy of the element at `index`; outside 0..count-1 `out` gets the default element and the
  // result is false.
  bool GetAt(int index, T& out) const {
    std::lock_guard lock(mutex_);
    if (!InRange(index)) {
      out = T{};
      return false;
    }
    out = items_[index];
    return true;
  }

  void Append(T item) {
    std::lock_guard lock(mutex_);
    items_.push_back(std::move(item));
  }

  bool ReplaceAt(int index, T item) {
    std::lock_guard lock(mutex_);
    if (!InRange(index)) return false;
    items_[index] = std::move(item);
    return true;
  }

  bool RemoveAt(int index) {
    std::lock_guard lock(mutex_);
    if (!InRange(index)) return false;
    items_.erase(items_.begin() + index);
    return true;
  }

  void RemoveAll() {
    std::lock_guard lock(mutex_);
    items_.clear();
  }

 protected:
  bool InRange(int index) const { return index >= 0 && static_cast<size_t>(index) < items_.size(); }

  // Index of the first element for which `pred` holds, -1 when none; the caller holds the lock.
  template <class Pred>
  int FindLocked(Pred&& pred) const {
    for (size_t i = 0; i < items_.size(); ++i)
      if (pred(items_[i])) return static_cast<int>(i);
    return -1;
  }

  template <class Pred>
  bool FindFirst(Pred&& pred, T& out) const {
    std::lock_guard lock(mutex_);
    int i = FindLocked(pred);
    if (i < 0) return false;
    out = items_[i];
    return true;
  }

  // Changes the first matching element in place, under one hold of the lock.
  template <class Pred, class Change>
  bool UpdateFirst(Pred&& pred, Change&& change) {
    std::lock_guard lock(mutex_);
    int i = FindLocked(pred);
    if (i < 0) return false;
    change(items_[i]);
    return true;
  }

  template <class Pred>
  bool RemoveFirst(Pred&& pred) {
    std::lock_guard lock(mutex_);
    int i = FindLocked(pred);
    if (i < 0) return false;
    items_.erase(items_.begin() + i);
    return true;
  }

  mutable std::mutex mutex_;
  std::vector<T> items_;
};

// The family of lists whose element is a pair of members (greeting files, transfer rules, pending
// calls, the softphone's text pairs): they share one count, one get-at and one remove-all.
template <class Pair>
class CLockedPairList : public LockedList<Pair> {
 public:
  int Count() const { return this->GetCount(); }

  // A copy of the pair at `index`; an empty pair when the index is outside the list.
  void GetTextPairAt(int index, Pair& out) const { this->GetAt(index, out); }
};

}  // namespace foundation
