// The campaign's files at start and exit: loading its rows for the grid and the contact list,
// the check of a file chosen for import, the backup copy kept at exit, and the main window's
// saved rectangle.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "dialer/foundation/contact_record.h"

namespace foundation {
class ContactList;
class ContactStore;
}  // namespace foundation

namespace dialer {

// The rows of one batch stay in the contact list, where the load appended them from `first` on;
// the batch names them by their keys (ContactList::ReadRows), so no record is copied for the grid.
struct ContactBatch {
  size_t first = 0;
  std::vector<foundation::CallKey> keys;

  size_t size() const { return keys.size(); }
  bool empty() const { return keys.empty(); }
};

// Reads every row of the open campaign, gives it a CallKey whose "c%x" is its key in the database
// (a row stored under a key this run has not used keeps it; the others get new keys above every
// stored key and their rows are renamed, in one transaction), appends it to the contact list and
// hands the rows on in batches: first a small one, so the first rows show at once, then
// larger ones. Runs on a worker thread; `deliver` must only post the batch to the user-interface
// thread. Stops early when `cancel` is set. A database that cannot be read to its end (a damaged
// page) stops the load with `failure` set and nothing written; the rows delivered until then are
// not the whole campaign.
struct LoadedRows {
  int count = 0;        // rows read and delivered
  std::string failure;  // why the load stopped; empty when it read every row or was cancelled
};
LoadedRows LoadCampaignRows(foundation::ContactStore& store, foundation::ContactList& contacts,
                            const std::function<void(ContactBatch&&)>& deliver,
                            const std::atomic<bool>& cancel, size_t firstBatch = 100,
                            size_t batch = 5000);

// True when the file at the path is there and readable but is no XML at all (text of another
// kind, an XML file cut short, an empty file): not a campaign, and opening it as one would set
// it aside and write an empty campaign under its name. A file that cannot be read is not judged.
bool HoldsNoXml(const std::string& path);

// Copies the campaign file to "<file>.Backup" and its database to "<database>.Backup",
// replacing older backups; false when a copy failed.
bool BackupCampaign(const std::string& campaignPath, const std::string& databasePath);

struct WindowRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool Empty() const { return right <= left || bottom <= top; }
  bool operator==(const WindowRect&) const = default;
};
// "left,top,right,bottom" in decimal; missing or unreadable numbers stay 0, and each is pulled
// into -2^20..2^20, so no width or height made of them overflows.
WindowRect ParseWindowPos(const std::string& text);
std::string FormatWindowPos(const WindowRect& rect);
// True when the saved rectangle is not empty and meets the work area: the window goes there;
// otherwise it is centred.
bool UseSavedRect(const WindowRect& saved, const WindowRect& workArea);

}  // namespace dialer
