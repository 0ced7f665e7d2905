#include "app/campaign_files.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "app/call_key_allocator.h"
#include "foundation/contact_list.h"
#include "foundation/contact_store.h"

namespace dialer {

using namespace ::foundation;

int LoadCampaignRows(ContactStore& store, ContactList& contacts,
                     const std::function<void(ContactBatch&&)>& deliver,
                     const std::atomic<bool>& cancel, size_t firstBatch, size_t batch) {
  // A row keeps the key it is stored under while that key is still free in this run: a campaign
  // the dialer saved holds rising keys, so loading it in a new run rewrites nothing. Every other
  // row (a text key, a repeated or falling key, a key this run has already handed out) gets a new
  // key above every stored one, and only those rows are rewritten. StartAbove reserves the free
  // stored keys in one step, so no other thread's Next can hand one of them out meanwhile.
  const CallKey handedOut = GetCallKeyAllocator().StartAbove(LargestKeyInStore(store));
  CallKey lastKept = handedOut;
  CppSQLite3Query query;
  if (!store.SelectAll(query)) return 0;
  struct Rename {
    std::int64_t rowId;
    CallKey key;
  };
  std::vector<Rename> renames;
  // The list's room for the whole campaign at once: growing it step by step would move every
  // record several times.
  const int rows = store.Count();
  contacts.Reserve(static_cast<size_t>(rows));
  ContactBatch pending;
  size_t limit = std::max<size_t>(firstBatch, 1);
  pending.reserve(limit);
  int count = 0;
  for (; !query.eof() && !cancel; query.nextRow()) {
    ContactRecord record;
    ContactStore::ReadRow(query, record);
    const CallKey stored = ParseRowKey(record.unID);
    if (stored > lastKept) {
      record.key = lastKept = stored;
    } else {
      record.key = GetCallKeyAllocator().Next();
      renames.push_back({ContactStore::RowIdOf(query), record.key});
    }
    contacts.Append(record);
    pending.push_back(std::move(record));
    ++count;
    if (pending.size() >= limit) {
      deliver(std::move(pending));
      pending = ContactBatch();
      limit = std::max<size_t>(batch, 1);
      pending.reserve(limit);
    }
  }
  query = CppSQLite3Query();
  if (!pending.empty()) deliver(std::move(pending));
  if (!renames.empty()) {
    store.BeginTransaction();
    for (const Rename& rename : renames) store.ReplaceKeyOfRow(rename.rowId, rename.key);
    store.CommitTransaction();
  }
  return count;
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
    values[i] = static_cast<int>(std::strtol(part.c_str(), nullptr, 10));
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
