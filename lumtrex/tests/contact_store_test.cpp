// The import program's campaign writer: what it creates, what it stores, and that the dialer's
// own store opens the result.
#include <gtest/gtest.h>

#include <filesystem>

#include "dialer/foundation/contact_store.h"
#include "dialer/foundation/cppsqlite3.h"
#include "lumtrex/contact_store.h"
#include "platform/dialogs.h"
#include "test_folder.h"

using namespace foundation;

namespace {

using lumtrex_test::ReadFile;
using lumtrex_test::TestFolder;
using lumtrex_test::WriteFile;

// The key keeps its default of 0, which Insert writes as "c0".
ContactRecord Contact(const std::string& fname, const std::string& phone) {
  ContactRecord record;
  record.fname = fname;
  record.phone = phone;
  return record;
}

// Runs one row through the order the store needs. A step that fails skips the rest and nothing is
// rolled back; the commit also builds the index when Open has just created the table.
bool InsertOne(lumtrex::ContactStore& store, const ContactRecord& record) {
  return store.BeginTransaction() && store.Insert(record) && store.CommitTransaction();
}

TEST(LumtrexContactStore, ANewCampaignHasTheTableWithAgentAndRowsKeyedC0) {
  TestFolder folder;
  const std::string campaign = folder.File("Campaign-t-2024-05-05_10-00-00.xml");
  lumtrex::ContactStore store;
  ASSERT_TRUE(store.Open(campaign));
  // Quotes, a semicolon and a comment mark would break a statement built by pasting text together;
  // they have to come back unchanged because Insert binds them as parameters.
  ContactRecord quoted = Contact("O'Brien", "555 'x'");
  quoted.note = std::string(5000, 'n');  // longer than the declared size: stored whole
  quoted.others = "it's \"fine\"; -- really";
  ASSERT_TRUE(InsertOne(store, quoted));
  ASSERT_TRUE(InsertOne(store, Contact("Ann", "1")));
  // Ends the store's use of the files, so the checks below see what is on disk through connections
  // of their own.
  store.Close();

  EXPECT_EQ(lumtrex::ContactStore::DatabasePathFor(campaign),
            folder.File("Campaign-t-2024-05-05_10-00-00.db"));
  CppSQLite3DB db;
  db.open(folder.File("Campaign-t-2024-05-05_10-00-00.db"));
  CppSQLite3Query columns = db.execQuery("select * from contacts;");
  // Field numbers start at 0, so the last of the 23 columns is number 22.
  ASSERT_EQ(columns.numFields(), 23);
  EXPECT_EQ(columns.fieldName(22), "agent");
  columns.finalize();
  // Two commits were made but one index is expected: the first commit creates it and clears
  // indexPending_, so the second does not try again.
  EXPECT_EQ(db.execScalar("select count(*) from sqlite_master where type='index' and name='idx';"),
            1);
  // Both records have key 0, so both rows carry the same unID; the import does not number its
  // rows.
  EXPECT_EQ(db.execScalar("select count(*) from contacts where unID='c0';"), 2);
  db.close();

  // The dialer opens it and reads what was written; its file is well-formed and not set aside.
  ContactStore dialer;
  std::vector<std::string> errors;
  dialer.SetErrorReporter([&](const std::string& text) { errors.push_back(text); });
  dialer.Open(campaign);
  EXPECT_TRUE(errors.empty());
  ASSERT_EQ(dialer.Count(), 2);
  CppSQLite3Query rows;
  ASSERT_TRUE(dialer.SelectAll(rows));
  ContactRecord first;
  ContactStore::ReadRow(rows, first);
  EXPECT_EQ(first.unID, "c0");
  EXPECT_EQ(first.fname, "O'Brien");
  EXPECT_EQ(first.phone, "555 'x'");
  EXPECT_EQ(first.note.size(), 5000u);
  EXPECT_EQ(first.others, "it's \"fine\"; -- really");
  // Texts the record never set come back empty.
  EXPECT_TRUE(first.mobilephone.empty() && first.recfilepath.empty());
  rows.finalize();
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    EXPECT_EQ(entry.path().string().find(".corrupt"), std::string::npos) << entry.path();
}

// The inner block ends the first store, whose destructor closes the database. The second Open
// finds the contacts table, so it neither creates it nor marks the index as pending, and the new
// row joins the old one.
TEST(LumtrexContactStore, OpeningTheSameCampaignAgainAddsToItsRows) {
  TestFolder folder;
  const std::string campaign = folder.File("Campaign-t-same.xml");
  {
    lumtrex::ContactStore store;
    ASSERT_TRUE(store.Open(campaign));
    ASSERT_TRUE(InsertOne(store, Contact("a", "1")));
  }
  lumtrex::ContactStore store;
  ASSERT_TRUE(store.Open(campaign));
  ASSERT_TRUE(InsertOne(store, Contact("b", "2")));
  store.Close();
  CppSQLite3DB db;
  db.open(folder.File("Campaign-t-same.db"));
  EXPECT_EQ(db.execScalar("select count(*) from contacts;"), 2);
}

// The person names the campaign the import goes into: an existing campaign file keeps its
// permission bits when the import writes it again; a new one is the owner's alone.
TEST(LumtrexContactStore, ACampaignImportedIntoAgainKeepsItsMode) {
  TestFolder folder;
  int made = 0;
  // Each mode gets a campaign file of its own. 0444 is the case where the owner may not write to
  // the file: Open still has to save it and leave the bits as they were.
  for (const unsigned before : {0644u, 0664u, 0640u, 0600u, 0444u}) {
    // The trace prints the mode in decimal, so 0644 shows as 420.
    SCOPED_TRACE(before);
    const std::string campaign = folder.File("Campaign-mode-" + std::to_string(++made) + ".xml");
    {
      lumtrex::ContactStore store;
      ASSERT_TRUE(store.Open(campaign));
    }
    EXPECT_EQ(lumtrex_test::PermissionBits(campaign), 0600u);
    // Changed after the first store is gone, so the next Open meets an existing file with these
    // bits.
    ASSERT_EQ(chmod(campaign.c_str(), before), 0);
    lumtrex::ContactStore store;
    ASSERT_TRUE(store.Open(campaign));
    ASSERT_TRUE(InsertOne(store, Contact("a", "1")));
    store.Close();
    EXPECT_EQ(lumtrex_test::PermissionBits(campaign), before);
  }
}

TEST(LumtrexContactStore, AFolderThatCannotHoldTheDatabaseFailsWithAMessageAndNoFile) {
  TestFolder folder;
  // A plain file takes the place of the folder, so no path below it can be opened or created.
  WriteFile(folder.File("Velquin"), "a file where the folder should be");
  const std::string campaign = folder.File("Velquin/Campaign-t-x.xml");
  // No error reporter is set in this test, so the store uses its default one, which shows a
  // message box; the box is captured here.
  platform::ScriptedMessageBoxes boxes;
  lumtrex::ContactStore store;
  EXPECT_FALSE(store.Open(campaign));
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  // The mask keeps only the part of the flags that tells which buttons the box has.
  EXPECT_EQ(boxes.Boxes()[0].request.flags & platform::MB_TYPEMASK, platform::MB_OK);
  EXPECT_NE(boxes.Boxes()[0].request.text.find("SQLITE_CANTOPEN"), std::string::npos)
      << boxes.Boxes()[0].request.text;
  // Fail stores the text and reports it, so both must be the same.
  EXPECT_EQ(store.LastError(), boxes.Boxes()[0].request.text);
  // Nothing more can be stored, and each failure says so.
  EXPECT_FALSE(store.BeginTransaction());
  EXPECT_FALSE(store.Insert(Contact("a", "1")));
  // One box from Open, one from BeginTransaction and one from Insert: a failed Open leaves the
  // database closed, and each later call reports its own error.
  EXPECT_EQ(boxes.Boxes().size(), 3u);
  EXPECT_EQ(ReadFile(folder.File("Velquin")), "a file where the folder should be");
}

}  // namespace
