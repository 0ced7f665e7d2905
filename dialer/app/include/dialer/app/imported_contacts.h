// Contacts the import appended to the contact list become grid rows and campaign rows: each gets
// its grid row and a new CallKey (stored in the list too), and with a campaign open all of them
// are inserted into its database in one transaction. Display-free; the main window calls it on
// the user-interface thread (the grid model belongs to it).
#pragma once

namespace foundation {
class ContactList;
class ContactStore;
}  // namespace foundation

namespace dialer {

class ContactGridModel;

// Places the records from index `first` to the end of the list; `store` may be null (no
// campaign). Answers the number of rows placed.
int PlaceImportedContacts(foundation::ContactList& contacts, ContactGridModel& grid,
                          foundation::ContactStore* store, int first);

}  // namespace dialer
