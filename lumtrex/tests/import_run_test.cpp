// The whole import against a real MariaDB server: the user's choices are scripted, the campaign
// is read back with the dialer's own store, and the notification goes to a listening window of
// another process.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "campaign_ready_listener.h"
#include "dialer/foundation/contact_store.h"
#include "dialer/foundation/contact_table.h"
#include "dialer/foundation/import_settings.h"
#include "lumtrex/contact_store.h"
#include "lumtrex/import_run.h"
#include "lumtrex/mysql_session.h"
#include "mariadb_server.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "platform/processes.h"
#include "test_folder.h"

using namespace foundation;

namespace {

namespace fs = std::filesystem;
using namespace lumtrex;
using lumtrex_test::ReadFile;
using lumtrex_test::TestFolder;
using lumtrex_test::WriteFile;

// Runs the import end to end against the shared MariaDB server and checks how a run ends: campaign
// saved, dialer notified, or stopped with a status. A test scripts the answers in choices_, calls
// Run(fields_) and compares the result, the campaign folder and the settings file. The folder and
// the file are read through separate objects, so the checks see what reached the disk and not what
// the run holds in memory. Campaign names carry the run's time in local time, so the clock is
// fixed and this function rebuilds the expected name. store_ is closed before a test opens the
// database it wrote.
std::string LocalTimeText(std::time_t when) {
  char text[32];
  std::tm local{};
  localtime_r(&when, &local);
  std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &local);
  return text;
}

// Answers the three dialogs as a user would, and remembers what each was shown.
struct ScriptedChoices : ImportChoices {
  // An unset answer stands for Cancel and returns false. An answer that is set but empty stands
  // for OK with nothing chosen, which the run treats differently: "" ends with "There is no
  // Database!", a cancel with an empty status.
  bool ChooseDatabase(const std::vector<std::string>& databases, std::string& choice) override {
    shownDatabases = databases;
    // Counted before the answer is looked at, so cancelled asks count as well.
    ++databaseAsks;
    if (!databaseAnswer) return false;
    choice = *databaseAnswer;
    return true;
  }
  bool ChooseTable(const std::vector<std::string>& tables, std::string& choice) override {
    shownTables = tables;
    if (!tableAnswer) return false;
    choice = *tableAnswer;
    return true;
  }
  // On Cancel neither map nor extra is touched. A map that is set but has no pairs is still an OK,
  // and the run must refuse it by itself.
  bool ChooseColumns(const std::vector<std::string>& columns, ColumnMap& map,
                     std::string& extra) override {
    shownColumns = columns;
    if (!columnsAnswer) return false;
    map = *columnsAnswer;
    extra = extraAnswer;
    return true;
  }

  // The answers stay set from one run to the next, so a test with several runs changes only what
  // differs between them.
  std::optional<std::string> databaseAnswer;
  std::optional<std::string> tableAnswer;
  std::optional<ColumnMap> columnsAnswer;
  std::string extraAnswer;
  std::vector<std::string> shownDatabases, shownTables, shownColumns;
  int databaseAsks = 0;
};

class ImportRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The environment is redirected before UserDocumentsFolder() is called below, so the campaigns
    // land in the test's own folder, where Velquin() looks for them, and not in the home of
    // whoever runs the tests.
    setenv("HOME", folder_.Path().c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    setenv("XDG_RUNTIME_DIR", folder_.Path().c_str(), 1);
    settings_.SetPath(SettingsPath());
    // Store errors are collected instead of shown. A successful import must leave this list empty,
    // and each failing store adds one entry.
    store_.SetErrorReporter([this](const std::string& text) { storeErrors_.push_back(text); });
    fields_ = {lumtrex_test::Server().Server(), "crm", lumtrex_test::kUser,
               lumtrex_test::kPassword};
    // A fixed time makes the campaign's file name predictable. Tests that need a second campaign
    // beside the first set another time, since the name holds only the table and the second.
    run_.SetClock([] { return std::time_t{1700000000}; });
    run_.SetDocumentsFolder(UserDocumentsFolder());
  }

  std::string SettingsPath() const { return folder_.File("morvane.xml"); }
  std::string Velquin() const { return folder_.Path() + "/Documents/Velquin/"; }
  // The campaign as the dialer reads it, rows in table order.
  std::vector<ContactRecord> ReadCampaign(const std::string& path) {
    std::vector<ContactRecord> records;
    // Both namespaces in use have a ContactStore, so the name is always qualified here. Any error
    // the dialer's store reports fails the test at once, and a failed select returns no records,
    // which the callers' size checks then catch.
    foundation::ContactStore dialer;
    dialer.SetErrorReporter([](const std::string& text) { ADD_FAILURE() << text; });
    dialer.Open(path);
    CppSQLite3Query rows;
    if (!dialer.SelectAll(rows)) return records;
    for (; !rows.eof(); rows.nextRow()) {
      ContactRecord record;
      foundation::ContactStore::ReadRow(rows, record);
      records.push_back(record);
    }
    return records;
  }
  // What the dialer reads from the shared file after the import.
  std::string CampFromFile() {
    // A fresh object has nothing from the run in memory, so the path can only come from the file.
    ImportSettings dialer;
    dialer.SetPath(SettingsPath());
    dialer.ReadCampaign();
    return dialer.GetCampaignPath();
  }

  // Declared first, so the folder is constructed before the objects that work on files in it and
  // destroyed after them.
  TestFolder folder_;
  ImportSettings settings_;
  lumtrex::ContactStore store_;
  MySqlSession session_;
  ScriptedChoices choices_;
  // Must stay below the four objects it is built from, because members are constructed in the
  // order of their declaration.
  ImportRun run_{settings_, store_, session_, choices_};
  ConnectionFields fields_;
  std::vector<std::string> storeErrors_;
};

TEST_F(ImportRunTest, TenThousandRowsBecomeACampaignTheDialerOpens) {
  choices_.tableAnswer = "contacts_src";
  choices_.columnsAnswer = ColumnMap{{"first_name", "First Name"},
                                     {"last_name", "Last Name"},
                                     {"phone", "Phone Number"},
                                     {"email", "Email"},
                                     {"city", "City"}};
  const ImportResult result = run_.Run(fields_);

  EXPECT_EQ(choices_.databaseAsks, 0);  // the Database field was filled in
  // A table whose name has spaces and backticks must be offered like the others; the next test
  // imports it.
  EXPECT_NE(std::find(choices_.shownTables.begin(), choices_.shownTables.end(), "odd `name` t"),
            choices_.shownTables.end());
  EXPECT_EQ(choices_.shownColumns,
            (std::vector<std::string>{"id", "first_name", "last_name", "phone", "email", "city"}));
  const std::string expectedPath =
      Velquin() + "Campaign-contacts_src-" + LocalTimeText(1700000000) + ".xml";
  EXPECT_EQ(result.campaignPath, expectedPath);
  // No dialer window in the file: the user is told where the campaign is.
  EXPECT_EQ(result.outcome, ImportOutcome::CampaignSaved);
  EXPECT_EQ(result.status, "Please load the campaing file " + expectedPath);
  EXPECT_EQ(result.rowsWritten, lumtrex_test::kBigRows);
  EXPECT_TRUE(storeErrors_.empty());
  EXPECT_EQ(CampFromFile(), expectedPath);
  EXPECT_EQ(fields_.server, lumtrex_test::Server().Server());  // a port was typed: used as typed

  // The import's own store lets go of the database before the dialer's store opens the same
  // campaign.
  store_.Close();
  const std::vector<ContactRecord> records = ReadCampaign(expectedPath);
  ASSERT_EQ(records.size(), static_cast<size_t>(lumtrex_test::kBigRows));
  // Matches are counted and compared once at the end, so a systematic error gives one failure and
  // not ten thousand.
  size_t withKeyC0 = 0, matching = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    const ContactRecord& r = records[i];
    const std::string n = std::to_string(i + 1);
    // Each imported row carries the same unID "c0", so that field cannot tell the rows of a
    // campaign apart.
    withKeyC0 += r.unID == "c0";
    // The source counts from 1 and the vector from 0: records[0] must be First1 Last1 from Köln,
    // records[1] First2 Last2 from Zürich. The company and the note were not mapped and must stay
    // empty.
    matching +=
        r.fname == "First" + n && r.lname == "Last" + n && r.email == "p" + n + "@example.org" &&
        r.city == ((i + 1) % 2 == 0 ? "Zürich" : "Köln") && r.company.empty() && r.note.empty();
  }
  EXPECT_EQ(withKeyC0, records.size());
  EXPECT_EQ(matching, records.size());
  // Index 41 is the row with n = 42, which is also what its phone number ends in.
  EXPECT_EQ(records[41].phone, "555000042");
}

TEST_F(ImportRunTest, OddNamesQuotesAndNullsArriveIntact) {
  choices_.tableAnswer = "odd `name` t";
  // These names hold a space, a backtick and "--", which starts a comment in SQL. The query is
  // valid only if the import quotes each name and doubles a backtick inside it.
  choices_.columnsAnswer = ColumnMap{{"first name", "First Name"},
                                     {"last`name", "Last Name"},
                                     {"phone no", "Phone Number"},
                                     {"note;--", "Note"}};
  const ImportResult result = run_.Run(fields_);
  ASSERT_EQ(result.outcome, ImportOutcome::CampaignSaved) << result.status;
  EXPECT_EQ(choices_.shownColumns,
            (std::vector<std::string>{"first name", "last`name", "phone no", "note;--"}));
  // rfind with position 0 can match only at the very start, so a result of 0 means "starts with".
  // The table's name goes into the file name unchanged.
  EXPECT_EQ(fs::path(result.campaignPath).filename().string().rfind("Campaign-odd `name` t-", 0),
            0u);

  store_.Close();
  const std::vector<ContactRecord> records = ReadCampaign(result.campaignPath);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].fname, "O'Brien");
  EXPECT_EQ(records[0].lname, "D\"Arcy");
  EXPECT_EQ(records[0].phone, "+1 555 0101");
  EXPECT_EQ(records[0].note, "said 'hi'; -- then left");
  // A NULL arrives as an empty string, so the campaign no longer tells it from an empty text.
  EXPECT_EQ(records[1].fname, "");  // NULL
  EXPECT_EQ(records[1].note, "");
  // Letters of two and three bytes in UTF-8 show that the text passes from the server to the
  // campaign without a change of character set.
  EXPECT_EQ(records[2].fname, "Zoë");
  EXPECT_EQ(records[2].lname, "李");
}

TEST_F(ImportRunTest, ExtraSqlNarrowsTheRowsButCannotRunASecondStatement) {
  struct Case {
    const char* extra;
    int rows;  // -1: the query fails
    const char* status;
  };
  // The second case shows that one closing semicolon is accepted. In the third, text after the
  // semicolon makes the whole query a syntax error: the status joins the server's code 1064 and
  // the SQLSTATE 42000 into 106442000. The fourth is valid SQL that finds nothing and gets the
  // same status as an empty table.
  for (const Case& c :
       {Case{"WHERE id <= 10", 10, nullptr}, Case{"ORDER BY id DESC LIMIT 3;", 3, nullptr},
        Case{"LIMIT 1; DROP TABLE contacts_src", -1, "MySQL error code:106442000"},
        Case{"WHERE id < 0", -1, "No data was queried in the selected table 'contacts_src'!"}}) {
    SCOPED_TRACE(c.extra);
    choices_.tableAnswer = "contacts_src";
    choices_.columnsAnswer = ColumnMap{{"id", "Other"}, {"phone", "Phone Number"}};
    choices_.extraAnswer = c.extra;
    // The length of the extra SQL shifts the clock, so each case gets its own file name: "WHERE id
    // <= 10" has 14 characters and "ORDER BY id DESC LIMIT 3;" has 25, so their campaigns are 11
    // seconds apart.
    const std::time_t when = 1700000000 + static_cast<std::time_t>(std::string(c.extra).size());
    run_.SetClock([when] { return when; });
    const ImportResult result = run_.Run(fields_);
    if (c.rows >= 0) {
      ASSERT_EQ(result.outcome, ImportOutcome::CampaignSaved) << result.status;
      EXPECT_EQ(result.rowsWritten, c.rows);
    } else {
      EXPECT_EQ(result.outcome, ImportOutcome::Stopped);
      EXPECT_NE(result.status.find(c.status), std::string::npos) << result.status;
    }
  }
  store_.Close();
  // Only the .xml files are counted, because a campaign also has a .db beside it. The two cases
  // that succeed leave one each, the two that stop leave none.
  int campaigns = 0;
  for (const auto& entry : fs::directory_iterator(Velquin()))
    campaigns += entry.path().extension() == ".xml";
  EXPECT_EQ(campaigns, 2);
  // The table is still there: the second statement never ran.
  choices_.extraAnswer = "";
  // The clock still stands at the last case's time. That run stopped without leaving files, so the
  // name is free for this one.
  const ImportResult again = run_.Run(fields_);
  EXPECT_EQ(again.rowsWritten, lumtrex_test::kBigRows);
}

TEST_F(ImportRunTest, AnEmptyResultCreatesNoCampaignAndLeavesCampAlone) {
  WriteFile(SettingsPath(),
            "<dialer><conf><PARENTWND>0</PARENTWND><CAMP>/old/campaign.xml</CAMP></conf></dialer>");
  // The run starts with the campaign path of an earlier import in its settings. A run that stops
  // must not clear or replace it.
  settings_.Load();
  choices_.tableAnswer = "empty_t";
  choices_.columnsAnswer = ColumnMap{{"phone", "Phone Number"}};
  const ImportResult result = run_.Run(fields_);
  EXPECT_EQ(result.outcome, ImportOutcome::Stopped);
  EXPECT_EQ(result.status, "No data was queried in the selected table 'empty_t'!");
  // The folder may be missing or exist without files; both pass. The exists check comes first
  // because is_empty throws on a missing path.
  EXPECT_FALSE(fs::exists(Velquin()) && !fs::is_empty(Velquin()));
  EXPECT_EQ(CampFromFile(), "/old/campaign.xml");
}

TEST_F(ImportRunTest, WrongPasswordAndMissingFieldsStopWithTheirStatus) {
  fields_.password = "wrong";
  ImportResult result = run_.Run(fields_);
  EXPECT_EQ(result.outcome, ImportOutcome::Stopped);
  // The text stops at the quote after the @, since the host the server names there depends on how
  // the client connected.
  EXPECT_EQ(result.status.rfind("# ERR:Access denied for user 'importer'@'", 0), 0u)
      << result.status;
  // The server's code 1045 for a refused login, followed directly by its SQLSTATE 28000.
  EXPECT_NE(result.status.find(" MySQL error code:104528000"), std::string::npos) << result.status;
  // The typed fields are kept for the next start, the password in the owner-only file only.
  EXPECT_EQ(lumtrex_test::PermissionBits(SettingsPath()), 0600u);
  EXPECT_NE(ReadFile(SettingsPath()).find("<PSD>wrong</PSD>"), std::string::npos);

  struct Case {
    ConnectionFields fields;
    int focus;
  };
  // Each case leaves one required field empty. The run then names the control to focus and gives
  // no status text.
  for (const Case& c :
       {Case{{"", "crm", "u", "p"}, IDC_SERVER}, Case{{"h", "crm", "", "p"}, IDC_USER},
        Case{{"h", "crm", "u", ""}, IDC_PASSWORD}}) {
    ConnectionFields fields = c.fields;
    result = run_.Run(fields);
    EXPECT_EQ(result.focusField, c.focus);
    EXPECT_EQ(result.status, "");
  }

  // Without a port the default one is added for the connection; the stored host stays as typed.
  ConnectionFields noPort{"127.0.0.1", "crm", "u", "p"};
  result = run_.Run(noPort);
  EXPECT_EQ(noPort.server, "127.0.0.1:3306");
  // Loading again replaces what settings_ holds in memory, so the host compared is the one in the
  // file. Run added the port to the caller's fields, not to the stored value.
  settings_.Load();
  EXPECT_EQ(settings_.GetHost(), "127.0.0.1");
}

TEST_F(ImportRunTest, ChoicesLeftEmptyOrCancelledEndTheRun) {
  // No database typed: the list shows what the user may see; a cancel ends silently.
  fields_.database = "";
  ImportResult result = run_.Run(fields_);
  EXPECT_EQ(choices_.databaseAsks, 1);
  EXPECT_EQ(choices_.shownDatabases,
            (std::vector<std::string>{"crm", "information_schema", "sales db"}));
  EXPECT_EQ(result.status, "");
  // OK without a row chosen, unlike the cancel above, is told to the user.
  choices_.databaseAnswer = "";
  EXPECT_EQ(run_.Run(fields_).status, "There is no Database!");

  // A database picked from the list serves this run and the next; the file keeps DB empty.
  choices_.databaseAnswer = "sales db";
  result = run_.Run(fields_);
  EXPECT_EQ(fields_.database, "sales db");
  EXPECT_EQ(choices_.shownTables, (std::vector<std::string>{"leads"}));
  EXPECT_EQ(result.status, "");  // table dialog cancelled
  settings_.Load();
  EXPECT_EQ(settings_.GetDatabase(), "");

  choices_.tableAnswer = "";
  EXPECT_EQ(run_.Run(fields_).status, "There is no Table be selected!");
  choices_.tableAnswer = "leads";
  EXPECT_EQ(run_.Run(fields_).status, "");  // column dialog cancelled
  choices_.columnsAnswer = ColumnMap{};
  EXPECT_EQ(run_.Run(fields_).status, "There is no Column be selected!");
  // Three asks in all: the cancel, the empty answer and the pick. From then on Run finds the
  // picked name in fields_.database, which it filled in itself, and does not ask again.
  EXPECT_EQ(choices_.databaseAsks, 3);  // later runs used the picked database
  choices_.columnsAnswer = ColumnMap{{"who", "First Name"}, {"tel", "Phone Number"}};
  result = run_.Run(fields_);
  EXPECT_EQ(result.outcome, ImportOutcome::CampaignSaved) << result.status;
  EXPECT_EQ(result.rowsWritten, 2);

  // An unknown database is the server's error.
  fields_.database = "nope`x";
  result = run_.Run(fields_);
  EXPECT_EQ(result.status.rfind("# ERR:", 0), 0u);
  // 1044 is the server's "access denied" for a database. A user without rights on a name gets it
  // whether or not such a database exists.
  EXPECT_NE(result.status.find("MySQL error code:1044"), std::string::npos) << result.status;
}

TEST_F(ImportRunTest, AWriteFailingPartWayLeavesNoFileOfTheRunAndTheSettingsFileAsItWas) {
  choices_.tableAnswer = "contacts_src";
  choices_.columnsAnswer = ColumnMap{{"id", "Other"}, {"phone", "Phone Number"}};
  const ImportResult first = run_.Run(fields_);
  ASSERT_EQ(first.outcome, ImportOutcome::CampaignSaved) << first.status;
  // The whole file is kept as text, so the comparison after each failing run notices any change,
  // not only one in CAMP.
  const std::string settingsBefore = ReadFile(SettingsPath());
  ASSERT_EQ(CampFromFile(), first.campaignPath);

  struct Case {
    const char* what;
    std::time_t when;
    bool databaseThere;  // a database of the campaign's name exists before the run (not its own)
    rlim_t fileSizeLimit;
  };
  for (const Case& c : {
           // Its trigger refuses the row of id 4001, after 4000 rows went in.
           Case{"a trigger refuses a row", 1700000100, true, RLIM_INFINITY},
           // The run's own new database cannot grow past 256 KiB: the write of its pages fails.
           Case{"the disk is full", 1700000200, false, 256 * 1024},
       }) {
    SCOPED_TRACE(c.what);
    run_.SetClock([when = c.when] { return when; });
    const std::string campaign =
        Velquin() + "Campaign-contacts_src-" + LocalTimeText(c.when) + ".xml";
    const std::string database = lumtrex::ContactStore::DatabasePathFor(campaign);
    if (c.databaseThere) {
      CppSQLite3DB db;
      db.open(database);
      // The table has the layout the import writes, so its inserts are accepted up to the row the
      // trigger refuses. The id is mapped to "Other", which is why the trigger can recognise the
      // row by new.others.
      db.execDML(ContactTableSql(ContactTableLayout::WithAgent));
      db.execDML(
          "create trigger quota before insert on contacts when new.others = '4001' "
          "begin select raise(abort, 'quota reached'); end;");
    }
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    // Passing the size limit raises SIGXFSZ, which ends the process by default. When it is ignored
    // the write fails with an error instead, and that is what SQLite has to report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again afterwards.
    rlimit limited = before;
    limited.rlim_cur = c.fileSizeLimit;
    setrlimit(RLIMIT_FSIZE, &limited);
    const ImportResult result = run_.Run(fields_);
    // Restored before any check, since the limit holds for every file this process writes.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(result.outcome, ImportOutcome::Stopped);
    EXPECT_NE(result.status.find("could not be written"), std::string::npos) << result.status;
    // In the first case 4000 rows had gone in before the failure. They are rolled back, so the run
    // reports none.
    EXPECT_EQ(result.rowsWritten, 0);
    EXPECT_FALSE(fs::exists(campaign));
    EXPECT_FALSE(fs::exists(database + "-journal"));
    // A database that was there before the run is kept, but without the run's rows. One that the
    // run created itself is removed.
    if (c.databaseThere) {
      CppSQLite3DB db;
      db.open(database);
      EXPECT_EQ(db.execScalar("select count(*) from contacts;"), 0);
    } else {
      EXPECT_FALSE(fs::exists(database));
    }
    EXPECT_EQ(ReadFile(SettingsPath()), settingsBefore);
    EXPECT_EQ(CampFromFile(), first.campaignPath);
  }
  // What is left is the first campaign and the database that was there before.
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(Velquin()))
    left.push_back(entry.path().filename().string());
  // A directory is listed in no particular order, so both lists are sorted before they are
  // compared.
  std::sort(left.begin(), left.end());
  const std::string firstName = fs::path(first.campaignPath).stem().string();
  std::vector<std::string> expected = {"Campaign-contacts_src-" + LocalTimeText(1700000100) + ".db",
                                       firstName + ".db", firstName + ".xml"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
}

// 20 000 rows of about 1 KB: many times what the connection's buffers hold, so the server is
// still sending when the first rows are written only if the import reads rows as it writes them.
TEST_F(ImportRunTest, ARowSetLargerThanTheConnectionsBuffersStreamsEveryRowOnceInOrder) {
  // crm.seq_1_to_20000 is a virtual table of MariaDB's SEQUENCE engine that yields the numbers 1
  // to 20000. Row 7 gets the name "n7-" followed by a thousand w.
  ASSERT_TRUE(lumtrex_test::Server().Execute(
      "DROP TABLE IF EXISTS crm.wide_src;\n"
      "CREATE TABLE crm.wide_src (id INT PRIMARY KEY, name VARCHAR(1100)) CHARACTER SET utf8mb4;\n"
      "INSERT INTO crm.wide_src SELECT seq, CONCAT('n', seq, '-', REPEAT('w', 1000)) FROM "
      "crm.seq_1_to_20000;\n"))
      << lumtrex_test::Server().Error();
  choices_.tableAnswer = "wide_src";
  choices_.columnsAnswer = ColumnMap{{"id", "Other"}, {"name", "First Name"}};
  std::vector<std::pair<long long, long long>> progress;
  std::string serverCommand;
  run_.SetProgress([&](long long done, long long total) {
    // At the first report the server is asked over another connection what it is doing for the
    // import. "Query" means that the select is still running; once all rows were sent, no line
    // would match its text and the answer would be empty.
    if (progress.empty()) {
      serverCommand = lumtrex_test::Server().QueryText(
          "SELECT COMMAND FROM information_schema.PROCESSLIST WHERE USER = 'importer' AND INFO "
          "LIKE 'SELECT `id`,`name` FROM `wide_src`%'");
    }
    progress.emplace_back(done, total);
  });
  const ImportResult result = run_.Run(fields_);
  ASSERT_EQ(result.outcome, ImportOutcome::CampaignSaved) << result.status;
  EXPECT_EQ(result.rowsWritten, 20000);
  EXPECT_EQ(serverCommand, "Query");
  ASSERT_FALSE(progress.empty());
  // The first report comes after 5000 rows. Without extra SQL the total is known from the start,
  // so it is already 20000 here.
  EXPECT_EQ(progress.front(), std::make_pair(5000LL, 20000LL));
  EXPECT_EQ(progress.back(), std::make_pair(20000LL, 20000LL));

  store_.Close();
  const std::vector<ContactRecord> records = ReadCampaign(result.campaignPath);
  ASSERT_EQ(records.size(), 20000u);
  // Counts the rows that stand exactly where their id says, so a lost, repeated or swapped row
  // lowers the number.
  size_t inPlace = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    inPlace += records[i].others == n && records[i].fname == "n" + n + "-" + std::string(1000, 'w');
  }
  EXPECT_EQ(inPlace, records.size());

  // With the user's extra SQL the total is not known in advance: the rows so far are told.
  progress.clear();
  choices_.extraAnswer = "WHERE id > 13000 ORDER BY id DESC";
  run_.SetClock([] { return std::time_t{1700000300}; });
  const ImportResult narrowed = run_.Run(fields_);
  ASSERT_EQ(narrowed.outcome, ImportOutcome::CampaignSaved) << narrowed.status;
  // Ids 13001 to 20000 are 7000 rows: one report at 5000 and one at the end, which is no multiple
  // of 5000. The total is -1 for "not known".
  EXPECT_EQ(progress, (std::vector<std::pair<long long, long long>>{{5000, -1}, {7000, -1}}));
  store_.Close();
  const std::vector<ContactRecord> last = ReadCampaign(narrowed.campaignPath);
  ASSERT_EQ(last.size(), 7000u);
  EXPECT_EQ(last.front().others, "20000");
  EXPECT_EQ(last.back().others, "13001");

  // The server ends the connection while rows are still on their way: the run says so, and
  // nothing of it is kept.
  const std::string before = CampFromFile();
  choices_.extraAnswer = "";
  run_.SetClock([] { return std::time_t{1700000400}; });
  // The first report comes after 5000 rows, so the connection is killed with 15000 still to come.
  // If the select is no longer listed, the id is empty and nothing is killed.
  run_.SetProgress([](long long, long long) {
    const std::string id = lumtrex_test::Server().QueryText(
        "SELECT ID FROM information_schema.PROCESSLIST WHERE USER = 'importer' AND INFO LIKE "
        "'SELECT `id`,`name` FROM `wide_src`%'");
    if (!id.empty()) lumtrex_test::Server().Execute("KILL CONNECTION " + id);
  });
  const ImportResult dropped = run_.Run(fields_);
  EXPECT_EQ(dropped.outcome, ImportOutcome::Stopped);
  EXPECT_EQ(dropped.status.rfind("# ERR:", 0), 0u) << dropped.status;
  EXPECT_EQ(dropped.rowsWritten, 0);
  const std::string droppedPath =
      Velquin() + "Campaign-wide_src-" + LocalTimeText(1700000400) + ".xml";
  // The result still names the path the campaign would have had, although no file is there.
  EXPECT_EQ(dropped.campaignPath, droppedPath);
  EXPECT_FALSE(fs::exists(droppedPath));
  EXPECT_FALSE(fs::exists(lumtrex::ContactStore::DatabasePathFor(droppedPath)));
  EXPECT_EQ(CampFromFile(), before);
}

TEST_F(ImportRunTest, AStoreErrorStopsTheRunWithoutNotifyingTheDialer) {
  // The dialer's window listens in its own process.
  const std::string idFile = folder_.File("listener.id");
  const int listener =
      platform::SpawnProcess({std::string(TARVIX_BIN_DIR) + "/lumtrex_test_listener", idFile});
  ASSERT_GT(listener, 0);
  // The listener writes its window id to the file when it is ready. waitpid with WNOHANG returns 0
  // while the process lives, so a listener that ends early fails the test instead of leaving this
  // loop waiting forever.
  while (!fs::exists(idFile)) {
    int ended = 0;
    ASSERT_EQ(waitpid(listener, &ended, WNOHANG), 0) << "the listener ended early";
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const auto dialerWindow = static_cast<platform::HWND>(std::stoul(ReadFile(idFile)));
  // Another ImportSettings plays the dialer and stores its window id in the shared file. The run's
  // settings must then be loaded again, or it would not know the window and could only report
  // CampaignSaved.
  ImportSettings dialer;
  dialer.SetPath(SettingsPath());
  dialer.SetParentWindow(dialerWindow);
  dialer.SaveParentWindow();
  settings_.Load();

  // Where the campaign folder should be is a file: nothing can be written.
  fs::create_directories(folder_.Path() + "/Documents");
  WriteFile(folder_.Path() + "/Documents/Velquin", "not a folder");
  choices_.tableAnswer = "contacts_src";
  choices_.columnsAnswer = ColumnMap{{"phone", "Phone Number"}};
  ImportResult result = run_.Run(fields_);
  EXPECT_EQ(result.outcome, ImportOutcome::Stopped);
  EXPECT_EQ(result.status.rfind(
                "The campaign could not be written to " + Velquin() + "Campaign-contacts_src-", 0),
            0u)
      << result.status;
  // The status carries the name of SQLite's own error, here that the database could not be opened.
  EXPECT_NE(result.status.find("SQLITE_CANTOPEN"), std::string::npos);
  ASSERT_EQ(storeErrors_.size(), 1u);
  EXPECT_EQ(CampFromFile(), "");

  // A database of that name that refuses the rows (a table of the dialer's own layout) ends the
  // run at the first row, and nothing of it is kept.
  fs::remove(folder_.Path() + "/Documents/Velquin");
  fs::create_directories(Velquin());
  run_.SetClock([] { return std::time_t{1700000000}; });
  const std::string clash =
      Velquin() + "Campaign-contacts_src-" + LocalTimeText(1700000000) + ".db";
  {
    // The inner scope closes this connection before the run opens the same database.
    CppSQLite3DB db;
    db.open(clash);
    db.execDML(foundation::ContactStore::kCreateTableSql);
  }
  result = run_.Run(fields_);
  EXPECT_EQ(result.outcome, ImportOutcome::Stopped);
  EXPECT_NE(result.status.find("could not be written: SQLITE_ERROR"), std::string::npos)
      << result.status;
  EXPECT_EQ(result.rowsWritten, 0);
  // The list keeps the error of the first run, so the second failure makes two.
  ASSERT_EQ(storeErrors_.size(), 2u);
  store_.Close();
  {
    CppSQLite3DB db;
    db.open(clash);
    EXPECT_EQ(db.execScalar("select count(*) from contacts;"), 0);
  }

  // With the folder missing it is created, and the dialer's window gets WM_CAMPAIGN_READY.
  fs::remove_all(Velquin());
  result = run_.Run(fields_);
  EXPECT_EQ(result.outcome, ImportOutcome::Notified) << result.status;
  EXPECT_EQ(result.status, "Loading...");
  EXPECT_EQ(CampFromFile(), result.campaignPath);

  // Exactly one notification arrived: none for the campaign that could not be written.
  ASSERT_TRUE(platform::PostMessage(dialerWindow, kStopListening, 0, 0));
  int status = -1;
  // Waits for the listener to end. Its exit status is the number of notifications it received,
  // which is how the count gets from the other process to this one.
  ASSERT_EQ(waitpid(listener, &status, 0), listener);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

}  // namespace
