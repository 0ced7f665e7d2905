// The contacts of the open campaign in grid order, one record per grid row, shared by the main
// window, the campaign load thread and the import. Keyed operations find the first record with the
// key through an index (a flat table: one probe, no allocation), and ContainsPhone looks numbers
// up in an index of their own (made when first asked), so neither walks the list.
#pragma once

#include <algorithm>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dialer/foundation/call_key_index.h"
#include "dialer/foundation/contact_record.h"
#include "dialer/foundation/huge_page_allocator.h"

namespace foundation {

class ContactList {
 public:
  int GetCount() const;
  // A copy of the record at `index`; false when the index is outside 0..count-1.
  bool GetAt(int index, ContactRecord& record) const;
  // A copy of the first record with `key`. Copying all its texts costs more than finding it,
  // most of all in a large list whose records the processor cache no longer holds; callers that
  // need a few texts read them with ReadByKey.
  bool FindByKey(CallKey key, ContactRecord& record) const;
  // Calls `read` with the first record with `key`, under the list's lock, and answers whether
  // there was one. Nothing is copied or allocated; `read` must not call back into the list.
  template <class Read>
  bool ReadByKey(CallKey key, Read&& read) const {
    std::lock_guard lock(mutex_);
    const int i = FindLocked(key);
    if (i < 0) return false;
    read(static_cast<const ContactRecord&>(records_[i]));
    return true;
  }
  // Calls `read` with each record that `keys` names, where the list holds it, in the order of
  // `keys`, and answers how many it read. `first` is where the records were appended (a load's
  // batch): a record found there is read at once; one that moved since is found by its key, and a
  // key no record has any more is passed over. Nothing is copied; the lock is let go between
  // small groups of records, so that a thread appending meanwhile waits little. `read` must not
  // call back into the list.
  template <class Read>
  size_t ReadRows(size_t first, std::span<const CallKey> keys, Read&& read) const {
    constexpr size_t kGroup = 256;
    size_t found = 0;
    for (size_t from = 0; from < keys.size(); from += kGroup) {
      std::lock_guard lock(mutex_);
      const size_t to = std::min(keys.size(), from + kGroup);
      for (size_t i = from; i < to; ++i) {
        const size_t at = first + i;
        int index = at < records_.size() && records_[at].key == keys[i] ? static_cast<int>(at)
                                                                        : FindLocked(keys[i]);
        if (index < 0) continue;
        read(static_cast<const ContactRecord&>(records_[index]));
        ++found;
      }
    }
    return found;
  }
  // True when `number` equals, ignoring case, the phone, mobilephone or otherphone of a record.
  bool ContainsPhone(const std::string& number) const;
  bool Append(const ContactRecord& record);
  bool Append(ContactRecord&& record);
  // Makes room for `count` more records at once (an import appends many).
  void Reserve(size_t count);
  bool SetKeyAt(int index, CallKey key);

  // Each of these changes the first record with `key` under one hold of the lock; false when no
  // record has the key.
  bool SetCallResult(CallKey key, const std::string& text);
  bool SetCallStart(CallKey key, const std::string& text);
  bool SetCallDuration(CallKey key, const std::string& text);
  bool UpdateBasicFields(CallKey key, const std::string& fname, const std::string& lname,
                         const std::string& phone, const std::string& note,
                         const std::string& callresult, const std::string& callduration);
  // Copies the texts an agent edits (names, phone, e-mail, company, job title, address, website,
  // fax, others, note, call result and duration) of `edited`; the other texts stay.
  bool UpdateEditedFields(CallKey key, const ContactRecord& edited);
  // Copies the contact texts of `record` into the stored record with the same key; the second and
  // third numbers, call start and duration, agent, unID and the call-back times stay.
  bool UpdateFromRecord(const ContactRecord& record);
  void ClearAllCallResults();
  bool RemoveByKey(CallKey key);
  // Removes the records from `index` on (an import that failed part-way takes its rows back).
  void RemoveFrom(int index);
  void RemoveAll();

 private:
  template <class Change>
  bool UpdateByKey(CallKey key, bool changesNumbers, Change&& change);
  int FindLocked(CallKey key) const;
  void IndexKeyLocked(CallKey key, int index);
  void UnindexKeyLocked(CallKey key, int index);
  void RebuildIndexLocked();
  void CountNumbers(const ContactRecord& record, int delta) const;
  void CountAllNumbersLocked() const;

  // Finds std::string keys from a std::string_view without making a string.
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };

  mutable std::mutex mutex_;
  std::vector<ContactRecord, HugePageAllocator<ContactRecord>> records_;
  CallKeyIndex byKey_;
  // How often each number (phone, mobilephone, otherphone; lower-cased) occurs in the records.
  // Made at the first ContainsPhone (only an import that skips known numbers asks) and kept from
  // then on: counting a million numbers while a campaign loads took a sixth of the load.
  mutable std::unordered_map<std::string, int, TextHash, std::equal_to<>> numbers_;
  mutable bool numbersCounted_ = false;
};

ContactList* GetContactList();
void DestroyContactList();

}  // namespace foundation
