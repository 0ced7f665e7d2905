/*
 * Keeps process-wide FIFO queues and a list of plain values that several threads can share. Each
 * queue or list operation holds the object's own mutex for its full length, so a check and the
 * change that follows it cannot be split by another thread. The shared instances live in holders
 * that create them on the first get call. A destroy call deletes the instance, so pointers fetched
 * earlier must no longer be used, and a later get starts with a new one.
 */
#include "dialer/foundation/locked_queues.h"

#include <algorithm>

#include "singleton_holder.h"

namespace foundation {

namespace {
SingletonHolder<ContactQueue> gContactQueue;
SingletonHolder<StringQueue> gStringQueue;
SingletonHolder<SkypeTextPairList> gSkypePairs;
}  // namespace

bool ContactQueue::Push(const ContactRecord& record) {
  std::lock_guard lock(mutex_);
  records_.push_back(record);
  return true;
}

// Takes the oldest record. An empty queue returns false at once, without waiting, and leaves the
// caller's record as it was.
bool ContactQueue::Pop(ContactRecord& record) {
  std::lock_guard lock(mutex_);
  if (records_.empty()) return false;
  record = std::move(records_.front());
  records_.pop_front();
  return true;
}

ContactQueue* GetContactQueue() {
  return gContactQueue.Get();
}
void DestroyContactQueue() {
  gContactQueue.Destroy();
}

bool StringQueue::Push(const std::string& text) {
  std::lock_guard lock(mutex_);
  texts_.push_back(text);
  return true;
}

bool StringQueue::Pop(std::string& text) {
  std::lock_guard lock(mutex_);
  if (texts_.empty()) return false;
  text = std::move(texts_.front());
  texts_.pop_front();
  return true;
}

StringQueue* GetStringQueue() {
  return gStringQueue.Get();
}
void DestroyStringQueue() {
  gStringQueue.Destroy();
}

void CLockedPtrList::AddTail(Value value) {
  std::lock_guard lock(mutex_);
  values_.push_back(value);
}

int CLockedPtrList::GetCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(values_.size());
}

// An index outside the list gives 0, so a count that went stale between GetCount and this call
// does no harm. A stored 0 looks the same to the caller.
CLockedPtrList::Value CLockedPtrList::GetAt(int index) const {
  std::lock_guard lock(mutex_);
  if (index < 0 || static_cast<size_t>(index) >= values_.size()) return 0;
  return values_[index];
}

// Later values move down one place: after RemoveAt(0) on 5, 7, 9 the value 7 is at index 0, so a
// loop that removes must not advance its index.
void CLockedPtrList::RemoveAt(int index) {
  std::lock_guard lock(mutex_);
  if (index < 0 || static_cast<size_t>(index) >= values_.size()) return;
  values_.erase(values_.begin() + index);
}

// Drops every copy of the value, since AddTail accepts duplicates.
void CLockedPtrList::RemoveValue(Value value) {
  std::lock_guard lock(mutex_);
  std::erase(values_, value);
}

void CLockedPtrList::RemoveAll() {
  std::lock_guard lock(mutex_);
  values_.clear();
}

void CLockedPtrList::AddUnique(Value value) {
  std::lock_guard lock(mutex_);
  if (std::find(values_.begin(), values_.end(), value) == values_.end()) values_.push_back(value);
}

bool CLockedPtrList::Contains(Value value) const {
  std::lock_guard lock(mutex_);
  return std::find(values_.begin(), values_.end(), value) != values_.end();
}

// Zeros are skipped but stay in the list: 0, 0, 7, 9 yields 7 and leaves 0, 0, 9. A result of 0
// therefore means that no nonzero value was left.
CLockedPtrList::Value CLockedPtrList::TakeFirst() {
  std::lock_guard lock(mutex_);
  auto it = std::find_if(values_.begin(), values_.end(), [](Value v) { return v != 0; });
  if (it == values_.end()) return 0;
  Value v = *it;
  values_.erase(it);
  return v;
}

SkypeTextPairList* GetSkypeTextPairList() {
  return gSkypePairs.Get();
}
void DestroySkypeTextPairList() {
  gSkypePairs.Destroy();
}

}  // namespace foundation
