/*
 * Hands out call keys from one atomic counter and reads keys back from the store's row names.
 * LargestKeyInStore finds the highest stored key, and StartAbove can lift the counter to it so
 * that Next continues above.
 */
#include "dialer/app/call_key_allocator.h"

#include <cctype>
#include <cstdlib>

#include "dialer/foundation/contact_store.h"

namespace dialer {

using namespace ::foundation;

CallKey CallKeyAllocator::Next() {
  CallKey key = last_.fetch_add(1) + 1;
  // A run would need four billion rows to wrap; skip 0 should it ever happen.
  while (key == 0) key = last_.fetch_add(1) + 1;
  return key;
}

// Only ever raises the counter, and answers its value from before; a failed exchange reloads seen
// and tries again.
CallKey CallKeyAllocator::StartAbove(CallKey key) {
  CallKey seen = last_.load();
  while (seen < key && !last_.compare_exchange_weak(seen, key)) {
  }
  return seen;
}

CallKeyAllocator& GetCallKeyAllocator() {
  static CallKeyAllocator allocator;
  return allocator;
}

// Takes c and one to eight hex digits: c1F gives 31, other text 0.
CallKey ParseRowKey(const std::string& unID) {
  if (unID.size() < 2 || unID.size() > 9 || unID[0] != 'c') return 0;
  for (size_t i = 1; i < unID.size(); ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(unID[i]))) return 0;
  }
  return static_cast<CallKey>(std::strtoul(unID.c_str() + 1, nullptr, 16));
}

CallKey LargestKeyInStore(ContactStore& store, std::string* failure) {
  CppSQLite3Query query;
  if (!store.HasCampaign() || !store.SelectKeys(query, failure)) return 0;
  CallKey largest = 0;
  std::string unID;
  try {
    for (; !query.eof(); query.nextRow()) {
      query.readStringField(0, unID);
      CallKey key = ParseRowKey(unID);
      if (key > largest) largest = key;
    }
  } catch (const CppSQLite3Exception& e) {
    if (failure) *failure = e.what();
    // A partial maximum could be too low, so none is given.
    return 0;
  }
  return largest;
}

}  // namespace dialer
