#include "dialer/app/campaign_files.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "dialer/app/call_key_allocator.h"
#include "dialer/foundation/contact_list.h"
#include "dialer/foundation/contact_store.h"
#include "dialer/foundation/contact_table.h"
#include "dialer/foundation/cppsqlite3.h"
#include "dialer/foundation/xml_document.h"

namespace dialer {

using namespace ::foundation;

namespace {

constexpr std::int64_t kReserveRowsAtMost = 2'000'000;
constexpr long kLargestCoordinate = 1L << 20;

// Hands out the keys of a load. A row keeps the key it is stored under while that key is still
// free in this run: a campaign the dialer saved holds rising keys, so loading it in a new run
// rewrites nothing. Every other row (a text key, a repeated or falling key, a key this run has
// already handed out) gets a new key above every stored one. The largest stored key is only
// looked for when the first such row comes: a saved campaign never needs it, and its first rows
// show without a scan of every key first.
class LoadKeys {
 public:
  explicit LoadKeys(ContactStore& store)
      : store_(store), lastKept_(GetCallKeyAllocator().StartAbove(0)) {}

  // The key of a row stored under `stored` (0: none of ours); `renamed` tells a new key.
  CallKey KeyFor(CallKey stored, bool& renamed) {
    renamed = false;
    if (stored > lastKept_) {
      if (reservedAll_) return lastKept_ = stored;
      // Reserved one by one until the first rename: the allocator moves up to the kept key, so
      // no other thread's Next can hand it out; a key some Next has reached meanwhile is taken.
      if (GetCallKeyAllocator().StartAbove(stored) < stored) return lastKept_ = stored;
    }
    if (!reservedAll_) ReserveStoredKeys();
    renamed = true;
    return GetCallKeyAllocator().Next();
  }

 private:
  // Reserves every stored key at once (StartAbove), so new keys come from above all of them and
  // no other thread's Next can hand one of them out; rows still to come keep a free rising key.
  void ReserveStoredKeys() {
    std::string failure;
    const CallKey largest = LargestKeyInStore(store_, &failure);
    if (!failure.empty()) throw std::runtime_error(failure);
    const CallKey before = GetCallKeyAllocator().StartAbove(largest);
    lastKept_ = std::max(lastKept_, before);
    reservedAll_ = true;
  }

  ContactStore& store_;
  CallKey lastKept_;
  bool reservedAll_ = false;
};

}  // namespace

LoadedRows LoadCampaignRows(ContactStore& store, ContactList& contacts,
                            const std::function<void(ContactBatch&&)>& deliver,
                            const std::atomic<bool>& cancel, size_t firstBatch, size_t batch) {
  LoadedRows loaded;
  CppSQLite3Query query;
  std::string failure;
  if (!store.SelectAll(query, &failure)) {
    loaded.failure = "Its database cannot be read: " + failure;
    return loaded;
  }
  // The table's columns were checked when the campaign opened; the query must still have them
  // all (and the row id) before a row is read by position.
  if (query.numFields() < 1 + kContactTextColumns + 1) {
    loaded.failure = "Its table \"contacts\" has too few columns.";
    return loaded;
  }
  struct Rename {
    std::int64_t rowId;
    CallKey key;
  };
  std::vector<Rename> renames;
  LoadKeys keys(store);
  // The list's room for the whole campaign at once (growing it step by step would move every
  // record several times), sized by the largest row id: a count would read the whole table
  // before the first row shows. An id far beyond any campaign's size reserves nothing. It is
  // made once the first rows are on their way: its indexes are memory touched for the first time.
  const std::int64_t rowsAtMost = store.LargestRowId();
  bool reserved = rowsAtMost <= 0 || rowsAtMost > kReserveRowsAtMost;
  const size_t start = static_cast<size_t>(contacts.GetCount());
  ContactBatch pending{start, {}};
  size_t limit = std::max<size_t>(firstBatch, 1);
  pending.keys.reserve(limit);
  try {
    for (; !query.eof() && !cancel; query.nextRow()) {
      ContactRecord record;
      ContactStore::ReadRow(query, record);
      bool renamed = false;
      record.key = keys.KeyFor(ParseRowKey(record.unID), renamed);
      if (renamed) renames.push_back({ContactStore::RowIdOf(query), record.key});
      pending.keys.push_back(record.key);
      contacts.Append(std::move(record));
      ++loaded.count;
      if (pending.size() >= limit) {
        deliver(std::move(pending));
        pending = ContactBatch{start + static_cast<size_t>(loaded.count), {}};
        limit = std::max<size_t>(batch, 1);
        pending.keys.reserve(limit);
        if (!reserved) {
          contacts.Reserve(static_cast<size_t>(rowsAtMost));
          reserved = true;
        }
      }
    }
  } catch (const std::runtime_error& e) {  // CppSQLite3Exception, or the keys' failure
    // A damaged page: the rows read so far are not the campaign, and nothing is written back.
    loaded.failure = std::string("Its database cannot be read: ") + e.what();
    return loaded;
  }
  query = CppSQLite3Query();
  if (!pending.empty()) deliver(std::move(pending));
  if (!renames.empty() && store.BeginTransaction()) {
    // The first failure (reported by the store) ends the renames: none of them is kept.
    bool renamed = true;
    for (const Rename& rename : renames) {
      if (!(renamed = store.ReplaceKeyOfRow(rename.rowId, rename.key))) break;
    }
    if (!renamed || !store.CommitTransaction()) store.RollbackTransaction();
  }
  return loaded;
}

bool HoldsNoXml(const std::string& path) {
  XmlDocument document;
  document.Load(path);
  return document.GetLoadState() == XmlDocument::LoadState::kCorrupt;
}

bool BackupCampaign(const std::string& campaignPath, const std::string& databasePath) {
  namespace fs = std::filesystem;
  std::error_code error;
  bool ok = fs::copy_file(campaignPath, campaignPath + ".Backup",
                          fs::copy_options::overwrite_existing, error);
  if (!databasePath.empty()) {
    ok = fs::copy_file(databasePath, databasePath + ".Backup", fs::copy_options::overwrite_existing,
                       error) &&
         ok;
  }
  return ok;
}

WindowRect ParseWindowPos(const std::string& text) {
  int values[4] = {0, 0, 0, 0};
  size_t start = 0;
  for (int i = 0; i < 4 && start <= text.size(); ++i) {
    size_t comma = text.find(',', start);
    std::string part =
        text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    // Pulled into a range larger than any desktop, so that widths and heights stay whole.
    values[i] = static_cast<int>(std::clamp(std::strtol(part.c_str(), nullptr, 10),
                                            -kLargestCoordinate, kLargestCoordinate));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return {values[0], values[1], values[2], values[3]};
}

std::string FormatWindowPos(const WindowRect& rect) {
  return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
         std::to_string(rect.right) + "," + std::to_string(rect.bottom);
}

bool UseSavedRect(const WindowRect& saved, const WindowRect& workArea) {
  WindowRect meet{std::max(saved.left, workArea.left), std::max(saved.top, workArea.top),
                  std::min(saved.right, workArea.right), std::min(saved.bottom, workArea.bottom)};
  return !saved.Empty() && !meet.Empty();
}

}  // namespace dialer
