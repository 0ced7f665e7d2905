/*
 * Exercises the campaign store against real files in a scratch folder: an XML campaign file that
 * names a SQLite database, and the database with its contacts table. Typically a test opens a
 * campaign, writes through the store and reads the rows back through a separate SQLite connection,
 * so what is checked is what reached the file. Errors the store reports gather in the fixture's
 * list, which a test expects to be empty or to hold one message. Some tests lay out the files by
 * hand first, to cover older layouts, databases of other programs and named files that do not
 * exist.
 */
#include "dialer/foundation/contact_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <thread>

#include "file_test_support.h"

using namespace foundation;

namespace {

using file_test::ReadBytes;
using file_test::ScratchFolder;
using file_test::WriteBytes;

// A store opened on a campaign in a scratch folder, recording what it reports.
class ContactStoreTest : public ::testing::Test {
 protected:
  // The reports are kept instead of shown, so a test can prove that a run was silent or that a
  // failure was reported just once.
  void SetUp() override {
    store_.SetErrorReporter([this](const std::string& text) { errors_.push_back(text); });
  }
  std::string Campaign(const std::string& name = "camp.xml") const { return folder_.File(name); }

  // The texts of every row as (column name -> text), in table order.
  std::vector<std::map<std::string, std::string>> Rows(const std::string& db) {
    // A connection of its own sees only what the store has committed; a write still inside an open
    // transaction would be missing from the rows.
    CppSQLite3DB reader;
    reader.open(db);
    std::vector<std::map<std::string, std::string>> rows;
    // Without an order by, SQLite scans the table by rowid, so rows[0] is the contact inserted
    // first. The tests index the rows on that ground.
    for (CppSQLite3Query q = reader.execQuery("select * from contacts;"); !q.eof(); q.nextRow()) {
      std::map<std::string, std::string> row;
      // NULL comes back as "<null>", which keeps it apart from an empty text: a check against ""
      // fails if the column was left NULL.
      for (int c = 0; c < q.numFields(); ++c) row[q.fieldName(c)] = q.getStringField(c, "<null>");
      rows.push_back(row);
    }
    return rows;
  }

  // Parses the file on disk again instead of asking the store, so it shows the database path that
  // was really written.
  std::string CampaignDbText(const std::string& campaign) {
    XmlDocument doc;
    doc.Load(campaign);
    std::string text;
    doc.ReadText(doc.GetChild(doc.GetRoot(), "campaignDB"), text);
    return text;
  }

  ScratchFolder folder_;
  ContactStore store_;
  std::vector<std::string> errors_;
};

// Leaves unID empty on purpose: the store derives the row's key from the numeric key, so a contact
// made with key 5 is stored as "c5".
ContactRecord Contact(CallKey key, const std::string& phone, const std::string& name = "Ann") {
  ContactRecord r;
  r.key = key;
  r.phone = phone;
  r.fname = name;
  return r;
}

TEST_F(ContactStoreTest, NewCampaignCreatesBothFilesWithTheExactSchema) {
  store_.Open(Campaign());
  std::string db = folder_.File("camp.db");
  EXPECT_TRUE(std::filesystem::exists(Campaign()));
  EXPECT_TRUE(std::filesystem::exists(db));
  EXPECT_EQ(store_.GetDatabasePath(), db);
  EXPECT_EQ(CampaignDbText(Campaign()), db);
  EXPECT_TRUE(store_.HasCampaign());
  EXPECT_EQ(store_.Count(), 0);

  CppSQLite3DB reader;
  reader.open(db);
  // Just two entries may exist, the table and its index. Ordering by name puts contacts before
  // idx, which fixes the row numbers used below.
  CppSQLite3Table schema = reader.getTable("select name, sql from sqlite_master order by name;");
  ASSERT_EQ(schema.numRows(), 2);
  schema.setRow(0);
  EXPECT_EQ(schema.getStringField(0), "contacts");
  // SQLite keeps the statement as written, with its first two words in capitals.
  std::string table = ContactStore::kCreateTableSql;
  // substr(12) cuts "create table", and "create index" is just as long. The semicolon is added
  // because SQLite stores the statement without it.
  EXPECT_EQ(schema.getStringField(1) + ";", "CREATE TABLE" + table.substr(12));
  schema.setRow(1);
  EXPECT_EQ(schema.getStringField(0), "idx");
  std::string index = ContactStore::kCreateIndexSql;
  EXPECT_EQ(schema.getStringField(1) + ";", "CREATE INDEX" + index.substr(12));
  EXPECT_EQ(table.substr(0, 40), "create table contacts(unID varchar(256),");
  EXPECT_TRUE(errors_.empty());
}

// A campaign is the person's file: opening it (which writes it again) and writing a campaign anew
// over a file the person chose leave its permission bits as they were; a new campaign file is
// the owner's alone.
TEST_F(ContactStoreTest, OpenedAndReplacedCampaignFilesKeepTheirMode) {
  // The mask 07777 drops the file type and keeps the permission bits with the set-id and sticky
  // bits. A file that cannot be examined gives 0, which is none of the modes expected below.
  auto modeOf = [](const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0u;
  };
  // Pointers to member functions let one loop body run Open and Create under the same checks.
  const struct {
    const char* what;
    bool (ContactStore::*write)(const std::string&);
  } writers[] = {{"opened", &ContactStore::Open}, {"written anew", &ContactStore::Create}};
  int made = 0;
  for (const auto& writer : writers) {
    for (const unsigned before : {0644u, 0664u, 0640u, 0600u, 0444u}) {
      char trace[64];
      std::snprintf(trace, sizeof trace, "%s, mode before %04o", writer.what, before);
      SCOPED_TRACE(trace);
      const std::string campaign = Campaign("camp" + std::to_string(++made) + ".xml");
      // A temporary store makes the file and is destroyed at the end of this statement, so store_
      // then meets the campaign as a file that already exists.
      ContactStore{}.Open(campaign);
      // chmod sets the bits exactly, whereas a mode given when a file is created would be cut down
      // by the umask.
      ASSERT_EQ(chmod(campaign.c_str(), before), 0);
      struct stat old {};
      ASSERT_EQ(stat(campaign.c_str(), &old), 0);
      ASSERT_TRUE((store_.*writer.write)(campaign));
      struct stat now {};
      ASSERT_EQ(stat(campaign.c_str(), &now), 0);
      // A different inode shows that the file was replaced, not written in place, so its mode had
      // to be carried over to the new file. That also lets 0444 pass: replacing a file needs write
      // permission on its folder, not on the file.
      EXPECT_NE(now.st_ino, old.st_ino) << "the file was not written again";
      EXPECT_EQ(modeOf(campaign), before);
    }
    SCOPED_TRACE(std::string(writer.what) + ", a new file");
    const std::string campaign = Campaign("camp" + std::to_string(++made) + ".xml");
    ASSERT_TRUE((store_.*writer.write)(campaign));
    EXPECT_EQ(modeOf(campaign), 0600u);
  }
  EXPECT_TRUE(errors_.empty());
}

TEST_F(ContactStoreTest, DatabasePathCutsThreeCharacters) {
  // The last three characters go and "db" is appended, whatever the extension is: "camp.campaign"
  // loses "ign" and becomes "camp.campadb". A name shorter than three characters goes entirely, so
  // "ab" gives "db".
  EXPECT_EQ(ContactStore::DatabasePathFor("/a/camp.xml"), "/a/camp.db");
  EXPECT_EQ(ContactStore::DatabasePathFor("/a/camp.campaign"), "/a/camp.campadb");
  EXPECT_EQ(ContactStore::DatabasePathFor("ab"), "db");
  // A row key is "c" followed by the number in lower-case hexadecimal without leading zeros.
  EXPECT_EQ(ContactRowKey(0), "c0");
  EXPECT_EQ(ContactRowKey(0xABCDEF12), "cabcdef12");
}

TEST_F(ContactStoreTest, OlderLayoutConvertsExactlyOnce) {
  // In this layout the contacts sit in the XML itself. The element name of a contact becomes its
  // unID, and some children go by other names than the columns: job lands in jobtitle, notes in
  // note, cstatus in callresult, ctime in callstart, ccon in callduration and recfile in
  // recfilepath.
  WriteBytes(Campaign(),
             "<?xml version=\"1.0\"?><dialer><contacts>"
             "<k1><fname>Ann</fname><phone>111</phone><job>Chef</job><notes>it's</"
             "notes><cstatus>Call Succeeded</cstatus>"
             "<ctime>t</ctime><ccon>5</ccon><recfile>r.wav</recfile><others>o</others></k1>"
             "<k2><phone>222</phone></k2>"
             "<k3><lname>Lee</lname><phone>333</phone></k3>"
             "</contacts></dialer>");
  store_.Open(Campaign());
  std::string db = folder_.File("camp.db");
  auto rows = Rows(db);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]["unID"], "k1");
  EXPECT_EQ(rows[0]["jobtitle"], "Chef");
  EXPECT_EQ(rows[0]["note"], "it's");
  EXPECT_EQ(rows[0]["callresult"], "Call Succeeded");
  EXPECT_EQ(rows[0]["callstart"], "t");
  EXPECT_EQ(rows[0]["callduration"], "5");
  EXPECT_EQ(rows[0]["recfilepath"], "r.wav");
  EXPECT_EQ(rows[0]["others"], "o");
  // A text the XML lacks is stored as an empty text, not as NULL, which would read as "<null>"
  // here.
  EXPECT_EQ(rows[0]["mobilephone"], "");
  EXPECT_EQ(rows[2]["unID"], "k3");
  EXPECT_EQ(rows[2]["lname"], "Lee");
  std::string xml = ReadBytes(Campaign());
  // The contacts must leave the XML once they are in the database; otherwise the next Open would
  // find them again.
  EXPECT_EQ(xml.find("<contacts"), std::string::npos);
  EXPECT_EQ(CampaignDbText(Campaign()), db);
  {
    CppSQLite3DB reader;
    reader.open(db);
    // A converted database has no idx index, unlike the database of a new campaign, so code must
    // not count on that index being there.
    EXPECT_EQ(reader.execScalar("select count(*) from sqlite_master where name='idx';"), 0);
  }

  // A second store opens the converted campaign. Converting once more would give 6 rows instead of
  // 3.
  ContactStore again;
  again.Open(Campaign());
  EXPECT_EQ(again.Count(), 3);
  EXPECT_EQ(Rows(db).size(), 3u);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(ContactStoreTest, QuotesRoundTripThroughEveryWrite) {
  store_.Open(Campaign());
  // Single quotes, doubled quotes and a comment mark at the end: pasted into SQL as it is, the
  // text would break the statement, and escaped once too often it would come back with extra
  // quotes.
  const std::string q = "O'Brien ''x'' ' --";
  ContactRecord full;
  // The field's name at the end makes each text different, so a text that lands in the wrong
  // column is caught too.
  for (const auto& field : ContactTextFields()) full.*field.member = q + field.name;
  full.key = 0x1f;
  ASSERT_TRUE(store_.Insert(full));
  auto rows = Rows(store_.GetDatabasePath());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["unID"], "c1f");
  for (const auto& field : ContactTextFields()) EXPECT_EQ(rows[0][field.name], q + field.name);

  ContactRecord changed = full;
  // The name now comes first, so each mapped column has to change: fname goes from q + "fname" to
  // "fname" + q.
  for (const auto& field : ContactTextFields()) changed.*field.member = field.name + q;
  ASSERT_TRUE(store_.Update(changed));
  rows = Rows(store_.GetDatabasePath());
  for (const auto& field : ContactTextFields()) EXPECT_EQ(rows[0][field.name], field.name + q);

  // This call writes only the texts it is given. The email column is not among them, so below it
  // still holds what Update stored.
  ASSERT_TRUE(store_.UpdateBasicFields(0x1f, q + "f", q + "l", q + "p", q + "n", q + "r", q + "d"));
  rows = Rows(store_.GetDatabasePath());
  EXPECT_EQ(rows[0]["fname"], q + "f");
  EXPECT_EQ(rows[0]["callduration"], q + "d");
  EXPECT_EQ(rows[0]["email"], "email" + q);

  // One map drives both the record that is written and the check of the row, so the two cannot
  // drift apart.
  const std::map<std::string, std::string> edited = {
      {"fname", "F'"},       {"lname", "L'"},    {"phone", "P'"},  {"email", "E'"},
      {"company", "Co'"},    {"jobtitle", "J'"}, {"street", "S'"}, {"city", "Ci'"},
      {"state", "St'"},      {"country", "Cy'"}, {"zip", "Z'"},    {"website", "W'"},
      {"fax", "Fx'"},        {"others", "O'"},   {"note", "N'"},   {"callresult", "R'"},
      {"callduration", "D'"}};
  ContactRecord editedRecord;
  // Only the edited texts are set: the others (mobilephone...) must stay as they are in the row.
  for (const auto& field : ContactTextFields())
    if (edited.count(field.name)) editedRecord.*field.member = edited.at(field.name);
  ASSERT_TRUE(store_.UpdateEditedFields(0x1f, editedRecord));
  rows = Rows(store_.GetDatabasePath());
  for (const auto& [column, text] : edited) EXPECT_EQ(rows[0][column], text) << column;
  EXPECT_EQ(rows[0]["mobilephone"], "mobilephone" + q);

  ASSERT_TRUE(store_.SetCallResult(0x1f, "Busy Here' --"));
  ASSERT_TRUE(store_.SetCallStart(0x1f, "12/05/2026 10:00' --"));
  ASSERT_TRUE(store_.SetCallDuration(0x1f, "00:01'"));
  rows = Rows(store_.GetDatabasePath());
  EXPECT_EQ(rows[0]["callresult"], "Busy Here' --");
  EXPECT_EQ(rows[0]["callstart"], "12/05/2026 10:00' --");
  EXPECT_EQ(rows[0]["callduration"], "00:01'");
  EXPECT_TRUE(errors_.empty());
}

TEST_F(ContactStoreTest, HostileReasonPhraseIsStoredVerbatimAndTouchesNoOtherRow) {
  store_.Open(Campaign());
  ASSERT_TRUE(store_.Insert(Contact(1, "111")));
  ASSERT_TRUE(store_.Insert(Contact(2, "222")));
  // Pasted between quotes, this phrase would end the text after x, widen the update to all rows
  // and then drop the table. Bound or escaped properly it is plain text and changes one row.
  const std::string phrase = "x' where 1=1; drop table contacts; -- ' --";
  ASSERT_TRUE(store_.SetCallResult(1, phrase));
  // True means that the statement ran, not that a row changed. The phone takes part in the match,
  // so row c2 keeps its key although the key given is right; if the quote ended the text, '1'='1'
  // would match.
  ASSERT_TRUE(store_.ReplaceKey("c2", "222' or '1'='1", 9));  // no row has that phone
  auto rows = Rows(store_.GetDatabasePath());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["callresult"], phrase);
  EXPECT_EQ(rows[1]["callresult"], "");
  EXPECT_EQ(rows[1]["unID"], "c2");
}

TEST_F(ContactStoreTest, LoaderReKeysRowsThatShareKeyAndPhone) {
  // As the import program writes them: every row "c0"; two rows even share the phone.
  store_.Open(Campaign());
  // Key 0 gives all three rows the unID "c0", and the first two share the phone as well. Key and
  // phone together cannot tell those apart; only the rowid can.
  ASSERT_TRUE(store_.Insert(Contact(0, "555", "first")));
  ASSERT_TRUE(store_.Insert(Contact(0, "555", "second")));
  ASSERT_TRUE(store_.Insert(Contact(0, "666", "third")));

  // The new keys are given inside one transaction, so another connection sees either the old keys
  // or all of the new ones.
  store_.BeginTransaction();
  CppSQLite3Query query;
  ASSERT_TRUE(store_.SelectAll(query));
  CallKey next = 0x100;
  std::vector<ContactRecord> loaded;
  for (; !query.eof(); query.nextRow()) {
    ContactRecord r;
    ContactStore::ReadRow(query, r);
    loaded.push_back(r);
    // The row is re-keyed after its record was read, so loaded keeps the old "c0" while the table
    // gets the new key. The rowid comes from the query's current row, so this must run before
    // nextRow.
    ASSERT_TRUE(store_.ReplaceKeyOfRow(ContactStore::RowIdOf(query), next++));
  }
  // The query is ended before the commit so that no statement of the loop outlives its
  // transaction.
  query.finalize();
  store_.CommitTransaction();
  ASSERT_EQ(loaded.size(), 3u);
  EXPECT_EQ(loaded[0].unID, "c0");
  EXPECT_EQ(loaded[1].fname, "second");

  auto rows = Rows(store_.GetDatabasePath());
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]["unID"], "c100");
  EXPECT_EQ(rows[1]["unID"], "c101");
  EXPECT_EQ(rows[2]["unID"], "c102");
  EXPECT_EQ(rows[1]["fname"], "second");

  // Each row now takes its own result.
  ASSERT_TRUE(store_.SetCallResult(0x101, "Line is Busy"));
  rows = Rows(store_.GetDatabasePath());
  // Under the shared "c0" a result would have matched all three rows; key 0x101 now finds the
  // second one alone.
  EXPECT_EQ(rows[0]["callresult"], "");
  EXPECT_EQ(rows[1]["callresult"], "Line is Busy");
  EXPECT_TRUE(store_.Delete(0x100));
  EXPECT_EQ(store_.Count(), 2);
}

TEST_F(ContactStoreTest, DatabaseWithTheImportProgramsAgentColumn) {
  std::string db = folder_.File("camp.db");
  {
    CppSQLite3DB writer;
    writer.open(db);
    std::string table = ContactStore::kCreateTableSql;
    // Cuts the closing ");" and puts it back behind the extra column, which makes agent the 23rd
    // and last column.
    table.replace(table.size() - 2, 2, ", agent varchar(128));");
    writer.execDML(table);
    writer.execDML(ContactStore::kCreateIndexSql);
    // An insert without a column list needs a value for each of the 23 columns: the key, 21 texts
    // and the agent. The 'o' and 'r' near the end are others and recfilepath.
    writer.execDML(
        "insert into contacts "
        "values('c0','Imp','','777','','','','','','','','','','','','','','','','','o','r','');");
  }
  // The campaign file holds an XML declaration and no root element. Open must still pair it with
  // the camp.db beside it and write that path into it.
  WriteBytes(Campaign(), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n");
  store_.Open(Campaign());
  EXPECT_EQ(CampaignDbText(Campaign()), db);
  // The table is one column wider than the store's own, so the insert has to fit the layout found
  // in the file: 22 values without a column list would be refused.
  ASSERT_TRUE(store_.Insert(Contact(5, "888")));
  CppSQLite3Query query;
  ASSERT_TRUE(store_.SelectAll(query));
  ContactRecord r;
  ContactStore::ReadRow(query, r);
  EXPECT_EQ(r.fname, "Imp");
  EXPECT_EQ(r.others, "o");
  EXPECT_EQ(r.recfilepath, "r");
  EXPECT_EQ(ContactStore::RowIdOf(query), 1);
  query.nextRow();
  // The record is used a second time, so ReadRow has to overwrite what the first row left: phone
  // "777" becomes "888".
  ContactStore::ReadRow(query, r);
  EXPECT_EQ(r.unID, "c5");
  EXPECT_EQ(r.phone, "888");
  EXPECT_TRUE(errors_.empty());
}

TEST_F(ContactStoreTest, MissingNamedDatabaseOpensTheOneBesideTheCampaign) {
  // Neither the folder nor the file exists, so the store falls back to camp.db. The count of 1
  // proves that it took the database already there and did not start an empty one.
  std::string elsewhere = folder_.File("gone/old.db");
  WriteBytes(Campaign(), "<dialer><campaignDB>" + elsewhere + "</campaignDB></dialer>");
  {
    CppSQLite3DB writer;
    writer.open(folder_.File("camp.db"));
    writer.execDML(ContactStore::kCreateTableSql);
    writer.execDML("insert into contacts(unID, phone) values('c1', '123');");
  }
  store_.Open(Campaign());
  EXPECT_EQ(store_.GetDatabasePath(), folder_.File("camp.db"));
  EXPECT_EQ(store_.Count(), 1);
  EXPECT_FALSE(std::filesystem::exists(folder_.File("gone")));

  // Named file missing in an existing folder: still nothing is created there.
  std::string missing = folder_.File("missing.db");
  // Here the folder exists, so a plain SQLite open would create missing.db without an error and
  // the campaign would seem empty.
  WriteBytes(Campaign("b.xml"), "<dialer><campaignDB>" + missing + "</campaignDB></dialer>");
  ContactStore other;
  other.Open(Campaign("b.xml"));
  EXPECT_EQ(other.GetDatabasePath(), folder_.File("b.db"));
  EXPECT_FALSE(std::filesystem::exists(missing));
  EXPECT_TRUE(errors_.empty());
}

TEST_F(ContactStoreTest, ErrorsAreReportedAndReturnFalse) {
  // On a store that was never opened, the questions answer false or 0 and the insert fails;
  // together these calls make a single report.
  ContactStore closed;
  std::vector<std::string> seen;
  closed.SetErrorReporter([&](const std::string& t) { seen.push_back(t); });
  EXPECT_FALSE(closed.HasCampaign());
  std::string path;
  EXPECT_FALSE(closed.GetCampaignPath(path));
  EXPECT_EQ(closed.Count(), 0);
  EXPECT_FALSE(closed.Insert(Contact(1, "1")));
  ASSERT_EQ(seen.size(), 1u);

  // The folder of the campaign does not exist: the database cannot be created.
  EXPECT_FALSE(store_.Open(folder_.File("nowhere/camp.xml")));
  ASSERT_EQ(errors_.size(), 1u);
  // rfind with position 0 can match only at the very start, so a result of 0 means that the text
  // has this prefix.
  EXPECT_EQ(errors_.back().rfind("The campaign " + folder_.File("nowhere/camp.xml"), 0), 0u);
  EXPECT_NE(errors_.back().find("SQLITE_CANTOPEN[14]: "), std::string::npos) << errors_.back();
  EXPECT_FALSE(store_.HasCampaign());
  EXPECT_FALSE(store_.SetCallResult(1, "x"));
}

// Databases the dialer must not take for a campaign's: the store opens none of them, says which
// file and what is wrong, leaves the database and the campaign file as they were, and keeps no
// campaign open.
TEST_F(ContactStoreTest, OpenRefusesADatabaseThatIsNotACampaigns) {
  const std::string narrow =
      "create table contacts(unID varchar(256), fname varchar(512), "
      "phone varchar(64));"
      "insert into contacts values('c1', 'Ann', '555');";
  std::string renamed = ContactStore::kCreateTableSql;
  // Only the name changes, to one of the same length. Counted from 1 it is column 7, after unID,
  // fname, lname, phone, mobilephone and otherphone, which is the number the report must give.
  renamed.replace(renamed.find("email"), 5, "mail2");
  struct Case {
    const char* name;
    std::string sql;       // the database's statements; empty: bytes that are no database
    bool besideCampaign;   // the database beside the campaign, else one the campaign names
    const char* expected;  // in the report
  };
  const std::vector<Case> cases = {
      {"too few columns", narrow, true, "has 3 columns where a campaign has 22"},
      {"a column of another name", renamed, true,
       "column 7 of its table \"contacts\" is \"mail2\" where a campaign has \"email\""},
      {"another program's database", "create table moz_places(id integer, url text);", false,
       "it holds the table \"moz_places\""},
      {"another program's contacts beside its own tables",
       ContactStore::kCreateTableSql + "create table calls(id integer);", false,
       "it holds the table \"calls\""},
      {"a view", ContactStore::kCreateTableSql + "create view v as select 1;", true,
       "it holds the view \"v\""},
      {"no database at all", "", true, "file is not a database"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    const std::string campaign = folder.File("camp.xml");
    const std::string db = c.besideCampaign ? folder.File("camp.db") : folder.File("other.sqlite");
    if (c.sql.empty()) {
      // SQLite does not read a file's header until the first statement needs it, so opening these
      // bytes succeeds and the error comes later.
      WriteBytes(db, std::string(8192, 'x'));
    } else {
      // The writer's scope closes the connection before the bytes are recorded, so its own writing
      // cannot pass for a change made by Open.
      CppSQLite3DB writer;
      writer.open(db);
      size_t from = 0;
      // Runs the text one statement at a time, each up to and including its semicolon. Anything
      // after the last semicolon would be left out, so each case has to end with one.
      for (size_t end; (end = c.sql.find(';', from)) != std::string::npos; from = end + 1)
        writer.execDML(c.sql.substr(from, end + 1 - from));
    }
    const std::string xml = "<dialer><campaignDB>" + db + "</campaignDB></dialer>";
    WriteBytes(campaign, xml);
    const std::string dbBytes = ReadBytes(db);
    errors_.clear();

    EXPECT_FALSE(store_.Open(campaign));
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0].rfind("The campaign " + campaign + " cannot be opened.", 0), 0u)
        << errors_[0];
    EXPECT_NE(errors_[0].find(db), std::string::npos) << errors_[0];
    EXPECT_NE(errors_[0].find(c.expected), std::string::npos) << errors_[0];
    // One store runs through all the cases, so a refused Open must leave it closed, with no path
    // and no working connection behind.
    EXPECT_FALSE(store_.HasCampaign());
    EXPECT_EQ(store_.GetDatabasePath(), "");
    EXPECT_FALSE(store_.Insert(Contact(1, "1")));
    EXPECT_EQ(ReadBytes(db), dbBytes) << "the database was changed";
    EXPECT_EQ(ReadBytes(campaign), xml) << "the campaign file was rewritten";
  }
}

// The databases a campaign may have: its own (also with the import program's agent column and an
// index of its own), and a new empty file, which gets the table.
TEST_F(ContactStoreTest, OpenTakesACampaignsOwnDatabaseAndAnEmptyFile) {
  std::string withAgent = ContactStore::kCreateTableSql;
  withAgent.replace(withAgent.size() - 2, 2, ", agent varchar(128));");
  for (const std::string& sql :
       {std::string(), withAgent + "create index byphone on contacts(phone);"}) {
    SCOPED_TRACE(sql);
    ScratchFolder folder;
    const std::string db = folder.File("named.db");
    // A file of zero bytes counts as existing, so the store does not fall back to camp.db, and
    // SQLite treats it as a new, empty database.
    WriteBytes(db, "");
    if (!sql.empty()) {
      CppSQLite3DB writer;
      writer.open(db);
      // Split behind the first semicolon: the table has to exist before the index on it is made.
      writer.execDML(sql.substr(0, sql.find(';') + 1));
      writer.execDML(sql.substr(sql.find(';') + 1));
    }
    WriteBytes(folder.File("camp.xml"), "<dialer><campaignDB>" + db + "</campaignDB></dialer>");
    errors_.clear();
    EXPECT_TRUE(store_.Open(folder.File("camp.xml")));
    EXPECT_EQ(store_.GetDatabasePath(), db);
    EXPECT_TRUE(store_.Insert(Contact(1, "555")));
    EXPECT_EQ(store_.Count(), 1);
    // The message after << is evaluated only when the check fails, and then the list has a first
    // entry.
    EXPECT_TRUE(errors_.empty()) << errors_.front();
  }
}

TEST_F(ContactStoreTest, LoadThreadReKeysWhileTheUserInterfaceWritesResults) {
  store_.Open(Campaign());
  store_.BeginTransaction();
  // One transaction around the 300 inserts makes them a single commit instead of one for each row.
  for (int i = 0; i < 300; ++i) store_.Insert(Contact(0, std::to_string(i)));
  store_.CommitTransaction();

  // The loader shares store_ with the test's own thread, which writes durations while this
  // transaction is open and the select is still being walked.
  std::thread loader([&] {
    store_.BeginTransaction();
    CppSQLite3Query query;
    if (!store_.SelectAll(query)) return;
    CallKey next = 1;
    for (; !query.eof(); query.nextRow())
      store_.ReplaceKeyOfRow(ContactStore::RowIdOf(query), next++);
    query.finalize();
    store_.CommitTransaction();
  });
  // A key may not have been given to a row yet, in which case the update finds none. How many
  // durations land depends on timing, so the results are not checked, only that no error is
  // reported.
  for (CallKey key = 1; key <= 300; ++key) store_.SetCallDuration(key, "00:00:01");
  // The rows may be read only after the join, when the loader has committed its keys.
  loader.join();

  auto rows = Rows(store_.GetDatabasePath());
  ASSERT_EQ(rows.size(), 300u);
  // Keys were given from 1 in table order, so row i has key i + 1: rows[9] must hold "ca".
  for (size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(rows[i]["unID"], ContactRowKey(static_cast<CallKey>(i + 1)));
  EXPECT_TRUE(errors_.empty());
}

TEST(ContactStoreSingletonTest, CreatedOnFirstUseAndDestroyed) {
  ContactStore* store = GetContactStore();
  EXPECT_EQ(store, GetContactStore());
  EXPECT_FALSE(store->HasCampaign());
  // The pointer in store must not be used after this call.
  DestroyContactStore();
}

}  // namespace
