// Loading a campaign's rows for the grid, the backup at exit and the saved window rectangle.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/call_key_allocator.h"
#include "app/campaign_files.h"
#include "dialing_fixture.h"

namespace dialer {

using namespace ::foundation;
namespace {

using testing::TempFolder;

TEST(CampaignFilesTest, LoadGivesEveryRowANewKeyStoredAsItsRowKey) {
  TempFolder folder;
  ContactStore store;
  store.Open(folder.File("load.xml"));
  for (int i = 0; i < 7; ++i) {
    ContactRecord record;
    record.fname = "n" + std::to_string(i);
    record.phone = "555";  // the same phone everywhere: rows are told apart by their row ids
    record.key = i < 3 ? 0x900 : 0;
    store.Insert(record);
  }
  ContactList contacts;
  std::vector<size_t> batches;
  std::vector<ContactRecord> delivered;
  std::atomic<bool> cancel{false};
  int count = LoadCampaignRows(
      store, contacts,
      [&](ContactBatch&& batch) {
        batches.push_back(batch.size());
        delivered.insert(delivered.end(), batch.begin(), batch.end());
      },
      cancel, 2, 3);
  EXPECT_EQ(count, 7);
  EXPECT_EQ(batches, (std::vector<size_t>{2, 3, 2}));
  ASSERT_EQ(contacts.GetCount(), 7);

  std::set<CallKey> keys;
  for (const ContactRecord& record : delivered) {
    EXPECT_GT(record.key, 0x900u) << "keys start above the largest stored key";
    EXPECT_TRUE(keys.insert(record.key).second);
  }
  CppSQLite3Query query;
  ASSERT_TRUE(store.SelectAll(query));
  std::set<std::string> stored;
  for (; !query.eof(); query.nextRow()) {
    ContactRecord record;
    ContactStore::ReadRow(query, record);
    stored.insert(record.unID);
  }
  std::set<std::string> expected;
  for (CallKey key : keys) expected.insert(ContactRowKey(key));
  EXPECT_EQ(stored, expected);
}

TEST(CampaignFilesTest, BackupCopiesTheFileAndItsDatabase) {
  TempFolder folder;
  const std::string campaign = folder.File("c.xml");
  std::string database;
  {
    ContactStore store;
    store.Open(campaign);
    ContactRecord record;
    record.phone = "1";
    store.Insert(record);
    database = store.GetDatabasePath();
  }
  std::ofstream(campaign + ".Backup") << "old";
  EXPECT_TRUE(BackupCampaign(campaign, database));
  EXPECT_EQ(std::filesystem::file_size(campaign + ".Backup"), std::filesystem::file_size(campaign));
  EXPECT_EQ(std::filesystem::file_size(database + ".Backup"), std::filesystem::file_size(database));
  EXPECT_FALSE(BackupCampaign(folder.File("missing.xml"), ""));
}

TEST(CampaignFilesTest, SavedRectangleIsUsedOnlyWhereItMeetsTheWorkArea) {
  const WindowRect area{0, 0, 1280, 1000};
  struct Case {
    std::string pos;
    WindowRect parsed;
    bool used;
  };
  const std::vector<Case> cases = {
      {"10,20,810,520", {10, 20, 810, 520}, true},
      {"-300,-200,100,100", {-300, -200, 100, 100}, true},  // partly off screen still meets it
      {"2000,0,2800,500", {2000, 0, 2800, 500}, false},     // a monitor that is gone
      {"10,20,810", {10, 20, 810, 0}, false},               // missing numbers stay 0: empty
      {"", {}, false},
      {"a,b,c,d", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pos);
    EXPECT_EQ(ParseWindowPos(c.pos), c.parsed);
    EXPECT_EQ(UseSavedRect(c.parsed, area), c.used);
  }
  EXPECT_EQ(FormatWindowPos({1, -2, 3, 4}), "1,-2,3,4");
}

}  // namespace
}  // namespace dialer
