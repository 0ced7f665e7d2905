/*
 * Gives the contacts from index `first` on their grid rows and keys. The key that the grid returns
 * is written to the list and the record before the record is stored, so that all three agree.
 */
#include "dialer/app/imported_contacts.h"

#include "dialer/app/contact_grid_model.h"
#include "dialer/foundation/contact_list.h"
#include "dialer/foundation/contact_store.h"

namespace dialer {

using namespace ::foundation;

int PlaceImportedContacts(ContactList& contacts, ContactGridModel& grid, ContactStore* store,
                          int first) {
  const int last = contacts.GetCount();
  grid.SetRowCount(last + 1);
  const bool toStore = store && store->HasCampaign();
  // One transaction spans all the inserts; without a store or campaign the rows are still placed.
  if (toStore) store->BeginTransaction();
  int placed = 0;
  // One record for every row: copying into it reuses the memory its texts already hold.
  ContactRecord record;
  for (int i = first; i < last; ++i) {
    if (!contacts.GetAt(i, record)) continue;
    const CallKey key = grid.SetContactRow(record, i);
    contacts.SetKeyAt(i, key);
    record.key = key;
    if (toStore) store->Insert(record);
    ++placed;
  }
  if (toStore) store->CommitTransaction();
  return placed;
}

}  // namespace dialer
