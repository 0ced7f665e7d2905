/*
 * Checks the C++ wrapper around SQLite on database files in a scratch folder: running statements,
 * binding values, walking a query row by row and holding a whole result as a table. It also pins
 * the text encoding of new databases and the form of errors, which arrive as exceptions carrying a
 * code and a message.
 */
#include "dialer/foundation/cppsqlite3.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "file_test_support.h"

using namespace foundation;

namespace {

using file_test::ScratchFolder;

TEST(CppSQLite3Test, OpensCreatesQueriesAndBindsValues) {
  ScratchFolder folder;
  std::string path = folder.File("t.db");
  CppSQLite3DB db;
  db.open(path);
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_FALSE(db.tableExists("t"));
  db.execDML("create table t(a varchar(10), b integer);");
  EXPECT_TRUE(db.tableExists("t"));
  // Pasted into the lookup, this name would make the condition true for whatever table exists; as
  // a value it matches none.
  EXPECT_FALSE(db.tableExists("t' or '1'='1"));

  CppSQLite3Statement insert = db.compileStatement("insert into t values(?, ?);");
  // Texts that would break a pasted statement, UTF-8 beyond ASCII, and an empty text, which must
  // not turn into NULL.
  const std::vector<std::string> texts = {"O'Brien", "x'); drop table t; --",
                                          "\xC3\xA9\xE4\xB8\x9A", ""};
  for (size_t i = 0; i < texts.size(); ++i) {
    insert.bind(1, texts[i]);
    insert.bind(2, static_cast<int>(i));
    EXPECT_EQ(insert.execDML(), 1);
    // SQLite refuses new bindings on a statement that has run until it is reset.
    insert.reset();
  }
  insert.bindNull(1);
  insert.bindNull(2);
  insert.execDML();
  // Four texts and the row of NULLs make five.
  EXPECT_EQ(db.lastRowId(), 5);
  EXPECT_EQ(db.execScalar("select count(*) from t;"), 5);

  CppSQLite3Query query = db.execQuery("select a, b from t order by rowid;");
  for (const auto& text : texts) {
    ASSERT_FALSE(query.eof());
    EXPECT_EQ(query.getStringField(0), text);
    query.nextRow();
  }
  ASSERT_FALSE(query.eof());
  EXPECT_TRUE(query.fieldIsNull(0));
  // For a NULL field the getters return the caller's default, here "null" and -7.
  EXPECT_EQ(query.getStringField(0, "null"), "null");
  EXPECT_EQ(query.getIntField(1, -7), -7);
  query.nextRow();
  EXPECT_TRUE(query.eof());
  // Past the last row there is no field to read, so this throws instead of giving a default.
  EXPECT_THROW(query.getStringField(0), CppSQLite3Exception);

  // Of the values 0 to 3 and NULL this keeps 2 and 3, because a comparison with NULL is not true.
  CppSQLite3Table table = db.getTable("select a, b from t where b >= 2 order by b;");
  ASSERT_EQ(table.numRows(), 2);
  EXPECT_EQ(table.numFields(), 2);
  table.setRow(1);
  EXPECT_EQ(table.getStringField(0), "");
  EXPECT_EQ(table.getIntField(1), 3);
  EXPECT_EQ(table.fieldName(1), "b");
}

TEST(CppSQLite3Test, NewDatabasesKeepTextInUtf16AndTransactionsCommit) {
  ScratchFolder folder;
  CppSQLite3DB db;
  db.open(folder.File("u.db"));
  db.execDML("create table t(a);");
  CppSQLite3Query encoding = db.execQuery("pragma encoding;");
  // SQLite's own default is UTF-8, and the encoding is fixed once the first table exists, so it
  // has to be chosen before that.
  EXPECT_EQ(encoding.getStringField(0), "UTF-16le");
  // A statement left open could keep the connection from closing below.
  encoding.finalize();
  db.execDML("begin transaction;");
  db.execDML("insert into t values('kept');");
  db.execDML("commit transaction;");
  db.close();
  // Opening the file again proves that the row was committed to disk.
  db.open(folder.File("u.db"));
  EXPECT_EQ(db.execScalar("select count(*) from t;"), 1);
}

TEST(CppSQLite3Test, ErrorsReadAsCodeNameCodeAndMessage) {
  ScratchFolder folder;
  CppSQLite3DB db;
  db.open(folder.File("e.db"));
  try {
    db.execDML("select * from missing;");
    // FAIL() leaves the test, so it is reached only if the statement did not throw.
    FAIL() << "no exception";
  } catch (const CppSQLite3Exception& e) {
    EXPECT_EQ(e.errorCode(), 1);
    EXPECT_STREQ(e.errorMessage(), "SQLITE_ERROR[1]: no such table: missing");
  }
  db.execDML("create table u(a unique);");
  db.execDML("insert into u values(1);");
  try {
    db.execDML("insert into u values(1);");
    FAIL() << "no exception";
  } catch (const CppSQLite3Exception& e) {
    // Only the start is compared; the wording after it is SQLite's own.
    EXPECT_EQ(std::string(e.errorMessage()).rfind("SQLITE_CONSTRAINT[19]: ", 0), 0u)
        << e.errorMessage();
  }
  CppSQLite3DB closed;
  EXPECT_THROW(closed.execDML("select 1;"), CppSQLite3Exception);
  EXPECT_THROW(closed.open(folder.File("no/such/folder/x.db")), CppSQLite3Exception);
  EXPECT_FALSE(std::filesystem::exists(folder.File("no")));
}

}  // namespace
