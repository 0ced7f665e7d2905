// The campaign table written out from the column map: the statements existing campaign files
// were made with, and that every text lands in the column of its own name in both layouts.
#include "dialer/foundation/contact_table.h"

#include <gtest/gtest.h>

#include "dialer/foundation/contact_store.h"
#include "dialer/foundation/cppsqlite3.h"
#include "file_test_support.h"

using namespace foundation;

namespace {

// The statement every campaign database so far was created with; the map must keep making it.
const char* kDialerTableSql =
    "create table contacts(unID varchar(256), fname varchar(512), lname varchar(512), phone "
    "varchar(128), mobilephone varchar(128), otherphone varchar(128), email varchar(512), website "
    "varchar(512), fax varchar(128), company varchar(1024), jobtitle varchar(512), street "
    "varchar(2048), city varchar(512), state varchar(512), country varchar(1024), zip "
    "varchar(128), note varchar(3096), callresult varchar(2048), callstart varchar(512), "
    "callduration varchar(128), others varchar(2048), recfilepath varchar(1024));";

TEST(ContactTableTest, TheMapMakesTheStatementsOfTheExistingFiles) {
  // The map is compared with a fixed text and not with another value built from it, so changing a
  // column's name, width or place fails here instead of quietly making databases unlike the
  // existing ones.
  EXPECT_EQ(ContactTableSql(ContactTableLayout::Dialer), kDialerTableSql);
  std::string withAgent = kDialerTableSql;
  // The closing ");" is cut and comes back behind agent, which so becomes the last column.
  withAgent.replace(withAgent.size() - 2, 2, ", agent varchar(128));");
  EXPECT_EQ(ContactTableSql(ContactTableLayout::WithAgent), withAgent);
  EXPECT_EQ(ContactStore::kCreateTableSql, kDialerTableSql);
}

TEST(ContactTableTest, EachTextIsWrittenToAndReadFromTheColumnOfItsName) {
  file_test::ScratchFolder folder;
  for (ContactTableLayout layout : {ContactTableLayout::Dialer, ContactTableLayout::WithAgent}) {
    const bool withAgent = layout == ContactTableLayout::WithAgent;
    SCOPED_TRACE(withAgent ? "with agent" : "dialer");
    CppSQLite3DB db;
    // Both layouts create a table named contacts, so each needs a database file of its own.
    db.open(folder.File(withAgent ? "agent.db" : "dialer.db"));
    db.execDML(ContactTableSql(layout));
    CppSQLite3Statement insert = db.compileStatement(ContactInsertSql(layout));
    ContactRecord record;
    // Each text is its own field's name, so afterwards each text column must hold the column's own
    // name and a swapped pair shows at once.
    for (const ContactFieldInfo& field : ContactTextFields()) record.*field.member = field.name;
    insert.bind(1, "c1");
    const auto texts = ContactTableTexts();
    ASSERT_EQ(texts.size(), static_cast<size_t>(kContactTextColumns));
    // Bind positions count from 1 and the key takes the first, so text 0 goes to position 2 and
    // the last of the 21 to position 22.
    for (int c = 0; c < kContactTextColumns; ++c) insert.bind(c + 2, record.*texts[c]);
    // Columns count from 0 but bind positions from 1: agent is column 22 and position 23.
    if (withAgent) insert.bind(kContactAgentColumn + 1, "agent 7");
    insert.execDML();

    CppSQLite3Query row = db.execQuery("select * from contacts;");
    ASSERT_EQ(row.numFields(), withAgent ? 23 : 22);
    for (int c = 1; c <= kContactTextColumns; ++c)
      EXPECT_EQ(row.getStringField(c), row.fieldName(c)) << "column " << c;
    if (withAgent) {
      EXPECT_EQ(row.getStringField(kContactAgentColumn), "agent 7");
    }
    ContactRecord read;
    ContactStore::ReadRow(row, read);
    // ReadRow also fills unID with "c1", which the written record never had, so it is cleared
    // before the two are compared.
    read.unID.clear();
    EXPECT_EQ(read, record);
    for (const ContactFieldInfo& field : ContactTextFields())
      EXPECT_EQ(row.fieldName(ContactTableColumnOf(field.member)), field.name);
  }
  // -1 is the answer for a member the map gives no column, and agent is one even though a table
  // may have an agent column.
  EXPECT_EQ(ContactTableColumnOf(&ContactRecord::agent), -1);
}

}  // namespace
