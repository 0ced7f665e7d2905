#include "stored_campaign.h"

#include "dialer/foundation/contact_store.h"
#include "dialer/foundation/cppsqlite3.h"

namespace program_test {

using foundation::CppSQLite3DB;
using foundation::CppSQLite3Query;

void PrintTo(const StoredRow& row, std::ostream* out) {
  *out << "{result \"" << row.result << "\", start \"" << row.start << "\", duration \""
       << row.duration << "\"}";
}

std::string WriteCampaign(const std::string& campaign,
                          const std::vector<foundation::ContactRecord>& contacts) {
  foundation::ContactStore store;
  store.Open(campaign);
  for (const foundation::ContactRecord& contact : contacts) {
    foundation::ContactRecord record = contact;
    store.Insert(record);
  }
  return store.GetDatabasePath();
}

std::map<std::string, StoredRow> ReadCampaign(const std::string& database) {
  std::map<std::string, StoredRow> rows;
  CppSQLite3DB db;
  db.open(database);
  db.setBusyTimeout(5000);
  CppSQLite3Query query =
      db.execQuery("select phone, callresult, callstart, callduration from contacts;");
  for (; !query.eof(); query.nextRow()) {
    rows[query.getStringField(0)] = {query.getStringField(1), query.getStringField(2),
                                     query.getStringField(3)};
  }
  return rows;
}

}  // namespace program_test
