/*
 * Holds the contacts in memory as an ordered list, with fast lookup by key and by phone number.
 * Three structures have to agree: records_ is the list itself, byKey_ maps a key to its first
 * position and its number of records, and numbers_ counts each lower-cased phone text. Every
 * change therefore updates the indexes under the same mutex_ as the records. The phone counts are
 * built only when ContainsPhone first asks, and kept current from then on. Methods ending in
 * Locked expect the caller to hold mutex_.
 */
#include "dialer/foundation/contact_list.h"

#include <algorithm>

#include "platform/text.h"
#include "singleton_holder.h"

namespace foundation {

namespace {
SingletonHolder<ContactList> gContactList;

// False for texts of ASCII without capitals, which lower-casing returns unchanged.
bool NeedsFolding(std::string_view text) {
  // The cast matters where char is signed: bytes from 0x80 up would be negative there and the
  // comparison would miss them.
  return std::any_of(text.begin(), text.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80;
  });
}

}  // namespace

ContactList* GetContactList() {
  return gContactList.Get();
}
void DestroyContactList() {
  gContactList.Destroy();
}

int ContactList::GetCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(records_.size());
}

bool ContactList::GetAt(int index, ContactRecord& record) const {
  std::lock_guard lock(mutex_);
  if (index < 0 || static_cast<size_t>(index) >= records_.size()) return false;
  record = records_[index];
  return true;
}

// Gives the position of the first record with the key, or -1. Keys may repeat, and the methods
// that work by key act on that first record alone.
int ContactList::FindLocked(CallKey key) const {
  const CallKeyIndex::Place* place = byKey_.Find(key);
  return place ? place->first : -1;
}

// To be called exactly once for each record carrying the key, since UnindexKeyLocked counts the
// same uses down again.
void ContactList::IndexKeyLocked(CallKey key, int index) {
  byKey_.Add(key, index);
}

// Takes one record out of the key's count. With the key at positions 2, 7 and 9, dropping 7 leaves
// first at 2 and count at 2, whereas dropping 2 searches from 3 onwards and makes 7 the first.
void ContactList::UnindexKeyLocked(CallKey key, int index) {
  CallKeyIndex::Place* place = byKey_.Find(key);
  if (!place) return;
  if (--place->count == 0) {
    byKey_.Erase(key);
    return;
  }
  if (place->first != index) return;
  // The first of several records with the key changed: the next one is later in the list (when
  // keys are handed out row by row it is the very next record).
  for (size_t i = static_cast<size_t>(index) + 1; i < records_.size(); ++i) {
    if (records_[i].key == key) {
      place->first = static_cast<int>(i);
      return;
    }
  }
}

// Hands out a copy, so the caller's record stays valid when the list later grows or shrinks.
bool ContactList::FindByKey(CallKey key, ContactRecord& record) const {
  std::lock_guard lock(mutex_);
  int i = FindLocked(key);
  if (i < 0) return false;
  // In a large list the record is rarely in the processor cache. Asking for all its lines at once
  // lets their fetches overlap; the texts' copies, one after another, would wait for each in turn.
  const char* bytes = reinterpret_cast<const char*>(&records_[i]);
  for (size_t at = 0; at < sizeof(ContactRecord); at += 64) __builtin_prefetch(bytes + at);
  record = records_[i];
  return true;
}

// Compares whole texts apart from letter case: "+49 30" and "+4930" are different numbers here.
bool ContactList::ContainsPhone(const std::string& number) const {
  // Numbers are nearly always digits and signs, which lower-casing leaves as they are: those are
  // looked up without making a folded copy.
  if (!NeedsFolding(number)) {
    std::lock_guard lock(mutex_);
    CountAllNumbersLocked();
    return numbers_.find(std::string_view(number)) != numbers_.end();
  }
  // Folded before the lock is taken, so other threads do not wait for the conversion.
  const std::string folded = platform::ToLowerUtf8(number);
  std::lock_guard lock(mutex_);
  CountAllNumbersLocked();
  return numbers_.contains(folded);
}

void ContactList::CountAllNumbersLocked() const {
  if (numbersCounted_) return;
  // Set before the loop, because CountNumbers does nothing while the flag is false.
  numbersCounted_ = true;
  numbers_.reserve(records_.size());
  for (const ContactRecord& record : records_) CountNumbers(record, +1);
}

// Adds or removes one record's three numbers. A record with the same text as phone and mobilephone
// counts it twice and later takes both away. To remove, pass -1 while the record still has its old
// texts; otherwise the wrong entries are reduced.
void ContactList::CountNumbers(const ContactRecord& record, int delta) const {
  if (!numbersCounted_) return;  // counted when first asked
  for (const std::string* number : {&record.phone, &record.mobilephone, &record.otherphone}) {
    // A number already counted, and one that lower-casing leaves alone, needs no new text.
    auto it = numbers_.end();
    if (!NeedsFolding(*number)) {
      it = numbers_.find(std::string_view(*number));
      if (it == numbers_.end()) it = numbers_.emplace(*number, 0).first;
    } else {
      it = numbers_.try_emplace(platform::ToLowerUtf8(*number), 0).first;
    }
    it->second += delta;
    // Entries at zero have to go, because ContainsPhone treats mere presence as a yes.
    if (it->second <= 0) numbers_.erase(it);
  }
}

bool ContactList::Append(const ContactRecord& record) {
  // The copy is made before the other overload takes the lock.
  return Append(ContactRecord(record));
}

bool ContactList::Append(ContactRecord&& record) {
  std::lock_guard lock(mutex_);
  records_.push_back(std::move(record));
  // `record` has been moved from, so the key and the numbers are read from the stored element.
  const ContactRecord& stored = records_.back();
  IndexKeyLocked(stored.key, static_cast<int>(records_.size() - 1));
  CountNumbers(stored, +1);
  return true;
}

// `count` is the number of records still to come, not the total. Uncounted numbers need no room
// yet, since CountAllNumbersLocked reserves its own.
void ContactList::Reserve(size_t count) {
  std::lock_guard lock(mutex_);
  records_.reserve(records_.size() + count);
  // The indexes too: each growth would place every key and number again.
  byKey_.Reserve(count);
  if (numbersCounted_) numbers_.reserve(numbers_.size() + count);
}

bool ContactList::SetKeyAt(int index, CallKey key) {
  std::lock_guard lock(mutex_);
  if (index < 0 || static_cast<size_t>(index) >= records_.size()) return false;
  ContactRecord& r = records_[index];
  if (r.key == key) return true;
  const CallKey old = r.key;
  r.key = key;  // before the old key's first place is searched again
  UnindexKeyLocked(old, index);
  IndexKeyLocked(key, index);
  return true;
}

// The shared path for field changes. `change` runs under the lock and must leave the key alone,
// because byKey_ is not updated here. Pass changesNumbers as true whenever one of the three phone
// texts may change: the old texts are then counted out before the change and the new ones counted
// in after it.
template <class Change>
bool ContactList::UpdateByKey(CallKey key, bool changesNumbers, Change&& change) {
  std::lock_guard lock(mutex_);
  int i = FindLocked(key);
  if (i < 0) return false;
  if (changesNumbers) CountNumbers(records_[i], -1);
  change(records_[i]);
  if (changesNumbers) CountNumbers(records_[i], +1);
  return true;
}

bool ContactList::SetCallResult(CallKey key, const std::string& text) {
  // No phone text is touched, so the number counts can be left alone; the same goes for the next
  // two setters.
  return UpdateByKey(key, false, [&](ContactRecord& r) { r.callresult = text; });
}

bool ContactList::SetCallStart(CallKey key, const std::string& text) {
  return UpdateByKey(key, false, [&](ContactRecord& r) { r.callstart = text; });
}

bool ContactList::SetCallDuration(CallKey key, const std::string& text) {
  return UpdateByKey(key, false, [&](ContactRecord& r) { r.callduration = text; });
}

bool ContactList::UpdateBasicFields(CallKey key, const std::string& fname, const std::string& lname,
                                    const std::string& phone, const std::string& note,
                                    const std::string& callresult,
                                    const std::string& callduration) {
  return UpdateByKey(key, true, [&](ContactRecord& r) {
    r.fname = fname;
    r.lname = lname;
    r.phone = phone;
    r.note = note;
    r.callresult = callresult;
    r.callduration = callduration;
  });
}

// The record is found by `key`, and the key inside `edited` is ignored. mobilephone, otherphone,
// callstart and recfilepath keep their values.
bool ContactList::UpdateEditedFields(CallKey key, const ContactRecord& edited) {
  return UpdateByKey(key, true, [&](ContactRecord& r) {
    const ContactRecord& e = edited;
    r.fname = e.fname;
    r.lname = e.lname;
    r.phone = e.phone;
    r.email = e.email;
    r.company = e.company;
    r.jobtitle = e.jobtitle;
    r.street = e.street;
    r.city = e.city;
    r.state = e.state;
    r.country = e.country;
    r.zip = e.zip;
    r.website = e.website;
    r.fax = e.fax;
    r.others = e.others;
    r.note = e.note;
    r.callresult = e.callresult;
    r.callduration = e.callduration;
  });
}

// Unlike UpdateEditedFields, this finds the record by its own key and takes over recfilepath, but
// leaves callduration as it was.
bool ContactList::UpdateFromRecord(const ContactRecord& from) {
  return UpdateByKey(from.key, true, [&](ContactRecord& r) {
    r.fname = from.fname;
    r.lname = from.lname;
    r.phone = from.phone;
    r.email = from.email;
    r.website = from.website;
    r.fax = from.fax;
    r.company = from.company;
    r.jobtitle = from.jobtitle;
    r.street = from.street;
    r.city = from.city;
    r.state = from.state;
    r.country = from.country;
    r.zip = from.zip;
    r.others = from.others;
    r.note = from.note;
    r.recfilepath = from.recfilepath;
    r.callresult = from.callresult;
  });
}

void ContactList::ClearAllCallResults() {
  std::lock_guard lock(mutex_);
  for (auto& r : records_) r.callresult.clear();
}

// Needed after an erase, because every later position has shifted. Going from front to back enters
// each key's lowest position first.
void ContactList::RebuildIndexLocked() {
  byKey_.Clear();
  for (size_t i = 0; i < records_.size(); ++i) IndexKeyLocked(records_[i].key, static_cast<int>(i));
}

bool ContactList::RemoveByKey(CallKey key) {
  std::lock_guard lock(mutex_);
  int i = FindLocked(key);
  if (i < 0) return false;
  // Has to come before the erase, while the record's texts still exist.
  CountNumbers(records_[i], -1);
  records_.erase(records_.begin() + i);
  RebuildIndexLocked();
  return true;
}

void ContactList::RemoveAll() {
  std::lock_guard lock(mutex_);
  records_.clear();
  byKey_.Clear();
  numbers_.clear();
  // Records appended from here on are not counted until ContainsPhone asks again.
  numbersCounted_ = false;
}

// Cuts the list off at `index`: with 10 records, 3 removes positions 3 to 9 and keeps the first
// three. An index outside the list removes nothing.
void ContactList::RemoveFrom(int index) {
  std::lock_guard lock(mutex_);
  if (index < 0 || static_cast<size_t>(index) >= records_.size()) return;
  for (size_t i = static_cast<size_t>(index); i < records_.size(); ++i)
    CountNumbers(records_[i], -1);
  records_.erase(records_.begin() + index, records_.end());
  RebuildIndexLocked();
}

}  // namespace foundation
