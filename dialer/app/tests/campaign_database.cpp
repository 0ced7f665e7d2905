/*
 * Fills a campaign through a ContactStore and reads it back with plain SQL, past the store; the
 * database path the writers hand out is what ReadCampaign takes.
 */
#include "campaign_database.h"

#include <filesystem>

#include "dialer/foundation/contact_store.h"
#include "dialer/foundation/cppsqlite3.h"
#include "platform/folders.h"

namespace dialer::testing {

std::string WriteCampaignAt(const std::string& campaign,
                            const std::vector<foundation::ContactRecord>& contacts) {
  foundation::ContactStore store;
  store.Open(campaign);
  for (foundation::ContactRecord record : contacts) {
    // The loop's record is a copy, so clearing its key leaves the caller's contacts unchanged.
    record.key = 0;
    store.Insert(record);
  }
  return store.GetDatabasePath();
}

std::string WriteCampaign(const std::string& fileName,
                          const std::vector<foundation::ContactRecord>& contacts,
                          std::string* database) {
  const std::string documents = platform::GetDocumentsDataFolder();
  std::filesystem::create_directories(documents);
  // No separator is added, so the folder's path must end in a slash.
  const std::string campaign = documents + fileName;
  const std::string written = WriteCampaignAt(campaign, contacts);
  if (database) *database = written;
  return campaign;
}

std::map<std::string, foundation::ContactRecord> ReadCampaign(const std::string& database) {
  std::map<std::string, foundation::ContactRecord> rows;
  foundation::CppSQLite3DB db;
  db.open(database);
  // Waits up to five seconds for a lock before a statement fails as busy.
  db.setBusyTimeout(5000);
  foundation::CppSQLite3Query query = db.execQuery(
      "select phone, fname, lname, note, callresult, callstart, callduration from contacts;");
  for (; !query.eof(); query.nextRow()) {
    // Rows sharing a phone share one entry: two with 5550100 leave only the one read last, so the
    // map can be smaller than the table.
    foundation::ContactRecord& row = rows[query.getStringField(0)];
    row.phone = query.getStringField(0);
    row.fname = query.getStringField(1);
    row.lname = query.getStringField(2);
    row.note = query.getStringField(3);
    row.callresult = query.getStringField(4);
    row.callstart = query.getStringField(5);
    row.callduration = query.getStringField(6);
  }
  return rows;
}

}  // namespace dialer::testing
