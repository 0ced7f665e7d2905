// CallKeys: the identities of the contact rows and their calls during one run of the dialer.
// A key is a non-zero 32-bit number handed out once per run: a key that named a deleted row is
// never given to another row, so a late call event for it can only miss. Rows of a campaign are
// written back to the database as "c" + the key in hexadecimal, so keys start above the largest
// such key the campaign already holds.
#pragma once

#include <atomic>
#include <string>

#include "dialer/foundation/contact_record.h"

namespace foundation {
class ContactStore;
}  // namespace foundation

namespace dialer {

class CallKeyAllocator {
 public:
  // The next key (never 0). Any thread.
  foundation::CallKey Next();
  // Later keys are all above `key`. Answers the last key handed out before: the keys after it up
  // to `key` were never given to anyone and now never will be by Next, so the caller may use them.
  foundation::CallKey StartAbove(foundation::CallKey key);

 private:
  std::atomic<foundation::CallKey> last_{0};
};

// The one allocator of the process.
CallKeyAllocator& GetCallKeyAllocator();

// The key written as "c%x" ("c1f" -> 0x1f); 0 for any other text.
foundation::CallKey ParseRowKey(const std::string& unID);
// The largest key among the campaign's rows (0 for none or no open campaign). When the keys
// cannot be read (a damaged database) it answers 0 with the reason in `failure`, if given.
foundation::CallKey LargestKeyInStore(foundation::ContactStore& store,
                                      std::string* failure = nullptr);

}  // namespace dialer
