// Loading a campaign's rows for the grid, the backup at exit and the saved window rectangle.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "dialer/app/call_key_allocator.h"
#include "dialer/app/campaign_files.h"
#include "dialing_fixture.h"
#include "unreadable_campaigns.h"

namespace dialer {

using namespace ::foundation;
namespace {

using testing::TempFolder;

struct LoadedCampaign {
  std::vector<size_t> batches;
  std::vector<ContactRecord> delivered;  // in the order of the rows
  std::vector<std::string> stored;       // the rows' keys in the database afterwards, same order
};

LoadedCampaign Load(ContactStore& store, ContactList& contacts) {
  LoadedCampaign loaded;
  std::atomic<bool> cancel{false};
  // The window reads each batch's rows from the list.
  auto deliver = [&](ContactBatch&& batch) {
    loaded.batches.push_back(batch.size());
    const size_t read =
        contacts.ReadRows(batch.first, batch.keys,
                          [&](const ContactRecord& record) { loaded.delivered.push_back(record); });
    EXPECT_EQ(read, batch.size());
  };
  const int count = LoadCampaignRows(store, contacts, deliver, cancel, 2, 3).count;
  EXPECT_EQ(count, static_cast<int>(loaded.delivered.size()));
  CppSQLite3Query query;
  EXPECT_TRUE(store.SelectAll(query));
  for (; !query.eof(); query.nextRow()) {
    ContactRecord record;
    ContactStore::ReadRow(query, record);
    loaded.stored.push_back(record.unID);
  }
  return loaded;
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Keys live as long as the run: a stored key stays with its row only while no row of this run
// has had it, and every row's database key is "c%x" of the key the grid shows.
TEST(CampaignFilesTest, LoadKeepsFreeStoredKeysAndGivesTheOthersNewOnes) {
  TempFolder folder;
  ContactStore store;
  store.Open(folder.File("load.xml"));
  const CallKey k = GetCallKeyAllocator().StartAbove(0) + 0x100;  // free in this run
  // Stored keys as rows hold them: rising, then a repeat, a falling one, no key of ours ("c0").
  const std::vector<CallKey> storedKeys = {k + 1, k + 3, k + 3, k + 2, 0, k + 5, k + 6};
  const std::vector<bool> kept = {true, true, false, false, false, true, true};
  for (size_t i = 0; i < storedKeys.size(); ++i) {
    ContactRecord record;
    record.fname = "n" + std::to_string(i);
    record.phone = "555";  // the same phone everywhere: rows are told apart by their row ids
    record.callresult = "result" + std::to_string(i);
    record.key = storedKeys[i];
    store.Insert(record);
  }
  ContactList contacts;
  LoadedCampaign first = Load(store, contacts);
  EXPECT_EQ(first.batches, (std::vector<size_t>{2, 3, 2}));
  ASSERT_EQ(contacts.GetCount(), 7);
  ASSERT_EQ(first.delivered.size(), storedKeys.size());
  ASSERT_EQ(first.stored.size(), storedKeys.size());
  std::set<CallKey> keys;
  for (size_t i = 0; i < storedKeys.size(); ++i) {
    SCOPED_TRACE(i);
    const ContactRecord& record = first.delivered[i];
    EXPECT_EQ(record.callresult, "result" + std::to_string(i));
    if (kept[i])
      EXPECT_EQ(record.key, storedKeys[i]);
    else
      EXPECT_GT(record.key, k + 6) << "new keys start above the largest stored key";
    EXPECT_TRUE(keys.insert(record.key).second) << "keys are unique";
    EXPECT_EQ(first.stored[i], ContactRowKey(record.key));
  }

  // Loading the same campaign again in this run: every key is taken now, so every row gets a
  // new one, and the rows keep their results.
  ContactList again;
  LoadedCampaign second = Load(store, again);
  ASSERT_EQ(second.delivered.size(), storedKeys.size());
  for (size_t i = 0; i < storedKeys.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(keys.count(second.delivered[i].key));
    EXPECT_EQ(second.delivered[i].callresult, "result" + std::to_string(i));
    EXPECT_EQ(second.stored[i], ContactRowKey(second.delivered[i].key));
  }
}

// A damaged page ends the load with the reason: met part-way through the rows of a campaign whose
// keys all stay, or at once by the scan for the largest key when the first row needs a new key.
// The loading thread does not end the program, and nothing is written into the damaged database.
TEST(CampaignFilesTest, ADamagedCampaignEndsTheLoadWithTheReasonAndWritesNothing) {
  for (const bool keysTaken : {false, true}) {
    SCOPED_TRACE(keysTaken ? "keys taken" : "keys free");
    TempFolder folder;
    const std::string campaign = folder.File("damaged.xml");
    const CallKey first = GetCallKeyAllocator().StartAbove(0) + 1;
    const std::string database = testing::WriteDamagedCampaign(campaign, first);
    if (keysTaken) GetCallKeyAllocator().StartAbove(first + 3000);
    const std::string before = FileBytes(database);
    ContactStore store;
    std::vector<std::string> reports;
    store.SetErrorReporter([&](const std::string& text) { reports.push_back(text); });
    ASSERT_TRUE(store.Open(campaign));
    ContactList contacts;
    std::atomic<bool> cancel{false};
    size_t delivered = 0;
    const LoadedRows loaded = LoadCampaignRows(
        store, contacts, [&](ContactBatch&& batch) { delivered += batch.size(); }, cancel, 100,
        500);
    EXPECT_NE(loaded.failure.find("SQLITE_CORRUPT"), std::string::npos) << loaded.failure;
    EXPECT_LT(loaded.count, 3000);
    if (keysTaken)
      EXPECT_EQ(delivered, 0u);
    else
      EXPECT_GE(delivered, 100u) << "the damage lies behind the first rows";
    EXPECT_TRUE(reports.empty()) << "the load's caller reports the failure, once";
    EXPECT_EQ(FileBytes(database), before);
  }
}

TEST(CampaignFilesTest, LoadingACampaignSavedInAnEarlierRunWritesNothing) {
  TempFolder folder;
  const std::string campaign = folder.File("saved.xml");
  std::string database;
  const CallKey k = GetCallKeyAllocator().StartAbove(0) + 0x100;
  {
    ContactStore store;
    store.Open(campaign);
    for (int i = 0; i < 50; ++i) {
      ContactRecord record;
      record.phone = std::to_string(5550100 + i);
      record.key = k + static_cast<CallKey>(i);
      store.Insert(record);
    }
    database = store.GetDatabasePath();
  }
  const std::string before = FileBytes(database);
  ContactStore store;
  store.Open(campaign);
  ContactList contacts;
  LoadedCampaign loaded = Load(store, contacts);
  ASSERT_EQ(loaded.delivered.size(), 50u);
  EXPECT_EQ(loaded.delivered.back().key, k + 49);
  EXPECT_EQ(FileBytes(database), before);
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
      // A damaged file: each number is pulled into a range no width or height overflows.
      {"-2147483648,-2147483648,2147483647,2147483647",
       {-1048576, -1048576, 1048576, 1048576},
       true},
      {"99999999999999999999,0,-99999999999999999999,5", {1048576, 0, -1048576, 5}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pos);
    EXPECT_EQ(ParseWindowPos(c.pos), c.parsed);
    EXPECT_EQ(UseSavedRect(c.parsed, area), c.used);
    // What the window does with a rectangle it uses (overflows here show under UBSan).
    if (c.used) {
      EXPECT_GT(c.parsed.bottom - c.parsed.top, 0);
    }
  }
  EXPECT_EQ(FormatWindowPos({1, -2, 3, 4}), "1,-2,3,4");
}

}  // namespace
}  // namespace dialer
