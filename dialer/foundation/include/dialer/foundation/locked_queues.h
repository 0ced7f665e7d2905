// First-in-first-out queues that hand what agents send from the SIP thread to the main window,
// the locked list of pointer-sized values behind the waiting queues and answering-machine calls,
// and the softphone's list of text pairs.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "dialer/foundation/contact_record.h"
#include "dialer/foundation/locked_list.h"

namespace foundation {

class ContactQueue {
 public:
  // Appends a copy at the back; true.
  bool Push(const ContactRecord& record);
  // Copies the front record out and removes it; false (and `record` untouched) when empty.
  bool Pop(ContactRecord& record);

 private:
  std::mutex mutex_;
  std::deque<ContactRecord> records_;
};

ContactQueue* GetContactQueue();
void DestroyContactQueue();

using StringDeque = std::deque<std::string>;

class StringQueue {
 public:
  bool Push(const std::string& text);
  bool Pop(std::string& text);

 private:
  std::mutex mutex_;
  StringDeque texts_;
};

StringQueue* GetStringQueue();
void DestroyStringQueue();

// A locked list of pointer-sized values (call objects or call keys). The owner embeds or holds it.
class CLockedPtrList {
 public:
  using Value = std::uintptr_t;

  void AddTail(Value value);
  int GetCount() const;
  // The value at a zero-based index; 0 outside the list.
  Value GetAt(int index) const;
  // Outside 0..count-1 nothing changes.
  void RemoveAt(int index);
  // Removes every node holding `value`.
  void RemoveValue(Value value);
  void RemoveAll();
  // Appends unless the list already holds the value (checked and appended under one hold).
  void AddUnique(Value value);
  bool Contains(Value value) const;
  // Removes and returns the first non-zero value; 0 when there is none.
  Value TakeFirst();

 private:
  mutable std::mutex mutex_;
  std::vector<Value> values_;
};

// Two texts, both empty when new.
struct TextPair {
  std::string first;
  std::string second;
  bool operator==(const TextPair&) const = default;
};

using SkypeTextPairList = CLockedPairList<TextPair>;

SkypeTextPairList* GetSkypeTextPairList();
void DestroySkypeTextPairList();

}  // namespace foundation
