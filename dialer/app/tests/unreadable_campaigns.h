// Campaigns the dialer cannot read, as a damaged disk or another tool leaves them: a `contacts`
// table of three columns, and a database whose table pages are damaged part-way (its schema and
// first rows read fine, the damage is met while the rows are read).
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "dialer/foundation/contact_store.h"
#include "dialer/foundation/cppsqlite3.h"

namespace dialer::testing {

// Writes the campaign file naming `database`.
inline void WriteCampaignFile(const std::string& campaign, const std::string& database) {
  std::ofstream(campaign, std::ios::binary)
      << "<?xml version=\"1.0\"?><dialer><campaignDB>" << database << "</campaignDB></dialer>";
}

// The campaign `campaign` whose table has only unID, fname and phone.
inline std::string WriteNarrowCampaign(const std::string& campaign) {
  const std::string database = foundation::ContactStore::DatabasePathFor(campaign);
  foundation::CppSQLite3DB db;
  db.open(database);
  db.execDML("create table contacts(unID varchar(256), fname varchar(512), phone varchar(64));");
  db.execDML("insert into contacts values('c1', 'Ann', '5550100');");
  db.close();
  WriteCampaignFile(campaign, database);
  return database;
}

// The campaign `campaign` of `rows` rows (keys "c%x" of firstKey, firstKey + 1, ...) whose
// database has one table page two thirds of the way through overwritten; the table has no
// index, so every page after the schema is the table's.
inline std::string WriteDamagedCampaign(const std::string& campaign, unsigned firstKey = 1,
                                        int rows = 3000) {
  const std::string database = foundation::ContactStore::DatabasePathFor(campaign);
  {
    foundation::CppSQLite3DB db;
    db.open(database);
    db.execDML(foundation::ContactStore::kCreateTableSql);
    db.execDML("begin;");
    foundation::CppSQLite3Statement insert = db.compileStatement(
        "insert into contacts(unID, fname, lname, phone, note) values(?, ?, 'Whitfield', ?, "
        "'call after lunch');");
    for (int i = 0; i < rows; ++i) {
      char key[16];
      std::snprintf(key, sizeof key, "c%x", firstKey + static_cast<unsigned>(i));
      insert.bind(1, key);
      insert.bind(2, "Name" + std::to_string(i));
      insert.bind(3, std::to_string(5550000 + i));
      insert.execDML();
      insert.reset();
    }
    insert.finalize();
    db.execDML("commit;");
  }
  constexpr std::uintmax_t kPage = 4096;
  const std::uintmax_t pages = std::filesystem::file_size(database) / kPage;
  std::fstream file(database, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(static_cast<std::streamoff>(pages * 2 / 3 * kPage));
  const std::string garbage(kPage, '\xff');
  file.write(garbage.data(), garbage.size());
  WriteCampaignFile(campaign, database);
  return database;
}

}  // namespace dialer::testing
