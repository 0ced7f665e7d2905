// Writing the contact list out: the CSV export byte for byte, the campaign file written over an
// older one or into a new one, the default names, and the Do-Not-Call file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "dialer/app/call_report.h"
#include "dialer/app/campaign_export.h"
#include "dialer/app/do_not_call_file.h"
#include "dialing_fixture.h"
#include "small_file_system.h"
#include "dialer/foundation/csv_file.h"
#include "dialer/foundation/dialer_settings.h"
#include "dialer/foundation/utf16_file.h"

namespace dialer {

using namespace ::foundation;
namespace {

using testing::TempFolder;

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// UTF-16LE of a UTF-8 text of the Basic Multilingual Plane.
std::string Utf16Le(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    unsigned code = c;
    size_t length = 1;
    if (c >= 0xE0) {
      code = ((c & 0x0F) << 12) | ((text[i + 1] & 0x3F) << 6) | (text[i + 2] & 0x3F);
      length = 3;
    } else if (c >= 0xC0) {
      code = ((c & 0x1F) << 6) | (text[i + 1] & 0x3F);
      length = 2;
    }
    out += static_cast<char>(code & 0xFF);
    out += static_cast<char>(code >> 8);
    i += length;
  }
  return out;
}

// The text with its first `what` replaced by `with`; a failure naming both when `what` is not in
// it (the text comes back unchanged then).
std::string Replaced(std::string text, const std::string& what, const std::string& with) {
  const size_t at = text.find(what);
  if (at == std::string::npos) {
    ADD_FAILURE() << "\"" << what << "\" is not in:\n" << text;
    return text;
  }
  return text.replace(at, what.size(), with);
}

std::vector<ContactRecord> SmallCampaign() {
  ContactRecord ann;
  ann.fname = "Ann";
  ann.lname = "Lee";
  ann.phone = "555-0100";
  ann.mobilephone = "555-0199";  // not exported
  ann.email = "ann@example.com";
  ann.company = "Acme \"Big\" Co";
  ann.note = "call back, later\nmaybe";
  ann.others = "vip";
  ann.callresult = "Call Succeeded";
  ann.callstart = "10:00:00  Dec 14 2026";
  ann.callduration = "00:01:05";
  ann.recfilepath = "/rec/ann.wav";
  ann.agent = "bob";  // not exported
  ContactRecord juergen;
  juergen.fname = "J\xC3\xBCrgen";
  juergen.phone = "555-0101";
  juergen.city = "K\xC3\xB6ln";
  return {ann, juergen};
}

TEST(CsvExportTest, WritesTheNineteenColumnsAsUtf16WithByteOrderMark) {
  TempFolder folder;
  ContactList contacts;
  for (const ContactRecord& record : SmallCampaign()) contacts.Append(record);
  const std::string header =
      "First name,Last name,Phone,Email,Website,Fax,Company,Job title,Street address,City,State,"
      "Country,Zip,Notes,Others,Call disposition,Call time & Date,Call duration,Audio file\r\n";
  const std::string rows =
      "Ann,Lee,555-0100,ann@example.com,,,\"Acme \"\"Big\"\" Co\",,,,,,,call back| later maybe,"
      "vip,Call Succeeded,10:00:00  Dec 14 2026,00:01:05,/rec/ann.wav\r\n"
      "J\xC3\xBCrgen,,555-0101,,,,,,,K\xC3\xB6ln,,,,,,,,,\r\n";
  WriteContactsCsv(folder.File("export.csv"), contacts);
  EXPECT_EQ(ReadBytes(folder.File("export.csv")), "\xFF\xFE" + Utf16Le(header + rows));

  // The Report menu's variant differs only in one title; an empty list gives the header alone,
  // and a file written before is emptied, not appended to.
  ContactList none;
  WriteContactsCsv(folder.File("export.csv"), none, true);
  EXPECT_EQ(ReadBytes(folder.File("export.csv")),
            "\xFF\xFE" + Utf16Le(Replaced(header, "& Date", "& date")));
}

// The export read back with the dialer's CSV reader gives each contact's row as it was written:
// quotes, the "|" that stand for commas, and a text's carriage returns, which stay (its line
// feeds became spaces), also where a break starts a text or ends it.
TEST(CsvExportTest, ReadsBackAsItWasWritten) {
  TempFolder folder;
  std::vector<ContactRecord> records = SmallCampaign();
  ContactRecord dee;
  dee.fname = "Dee";
  dee.phone = "555-0102";
  dee.street = "\r12 Main St\r\nApt 4";
  dee.note = "first line\r\nsecond \"quoted\" line\r\rthird, last\r";
  dee.recfilepath = "/rec/dee.wav";
  records.push_back(dee);
  ContactList contacts;
  for (const ContactRecord& record : records) contacts.Append(record);
  const std::string path = folder.File("export.csv");
  WriteContactsCsv(path, contacts);

  std::vector<std::vector<std::string>> written = {CsvExportHeader(false)};
  for (const ContactRecord& record : records) {
    written.push_back(CsvExportRow(record));
    // A comma at the end of a line adds no field: an empty last column is not read back.
    if (written.back().back().empty()) written.back().pop_back();
  }
  CCSVFile file(path, false);
  std::vector<std::vector<std::string>> read;
  for (std::vector<std::string> row; file.ReadRow(row);) read.push_back(row);
  EXPECT_EQ(read, written);
  EXPECT_EQ(read.back()[8], "\r12 Main St\r Apt 4");
}

TEST(CsvExportTest, AFileThatCannotBeCreatedRaisesAFileError) {
  ContactList contacts;
  EXPECT_THROW(WriteContactsCsv("/nonexistent-folder/x.csv", contacts), CFileException);
}

int RowsIn(const std::string& database) {
  CppSQLite3DB db;
  db.open(database);
  return db.execScalar("select count(*) from contacts;");
}

TEST(CampaignSaveTest, WritingOverAnOlderCampaignReplacesItsRowsAndKeepsTheStoreOpenOnIt) {
  TempFolder folder;
  ContactList contacts;
  CallKey key = 0x40;
  for (ContactRecord record : SmallCampaign()) {
    record.key = key++;
    contacts.Append(record);
  }
  ContactStore store;
  const std::string path = folder.File("saved.xml");
  std::vector<int> progress;
  EXPECT_EQ(SaveContactsToCampaign(store, contacts, path), 2);
  EXPECT_EQ(SaveContactsToCampaign(store, contacts, path), 2);
  std::string open;
  ASSERT_TRUE(store.GetCampaignPath(open));
  EXPECT_EQ(open, path);
  EXPECT_EQ(RowsIn(store.GetDatabasePath()), 2) << "a second save doubled the rows";

  CppSQLite3Query query;
  ASSERT_TRUE(store.SelectAll(query));
  ContactRecord first;
  ContactStore::ReadRow(query, first);
  EXPECT_EQ(first.unID, "c40");
  EXPECT_EQ(first.note, "call back, later\nmaybe");
}

// The first names of the database's contacts in their order; none when it has no contacts table.
std::vector<std::string> FirstNamesIn(const std::string& database) {
  std::vector<std::string> names;
  try {
    CppSQLite3DB db;
    db.open(database);
    for (CppSQLite3Query q = db.execQuery("select fname from contacts order by rowid;"); !q.eof();
         q.nextRow())
      names.push_back(q.getStringField(0));
  } catch (const CppSQLite3Exception&) {
  }
  return names;
}

void FillNamed(ContactList& contacts, const std::vector<std::string>& firstNames) {
  contacts.RemoveAll();
  for (const std::string& name : firstNames) {
    ContactRecord record;
    record.key = static_cast<CallKey>(0x40 + contacts.GetCount());
    record.fname = name;
    contacts.Append(record);
  }
}

// Saves contacts of these first names into the campaign at `path` with a store of its own.
int SaveNamed(const std::vector<std::string>& firstNames, const std::string& path) {
  ContactList contacts;
  FillNamed(contacts, firstNames);
  ContactStore store;
  return SaveContactsToCampaign(store, contacts, path);
}

// A save onto a file the person chose to replace ("replace it?" answered Yes) writes a new
// campaign in its place, whatever the file held: exactly the document a save into a new file
// writes, the new contacts alone in the database beside it, and no other file left behind.
TEST(CampaignSaveTest, ASaveOntoAnExistingFileReplacesItWithTheCampaignAlone) {
  const std::vector<std::string> names = {"Ann", "Juergen"};
  // The document a save into a new file of the same name writes, for comparison.
  TempFolder fresh;
  ASSERT_EQ(SaveNamed(names, fresh.File("target.xml")), 2);
  const std::string newDocument = ReadBytes(fresh.File("target.xml"));

  using FolderStep = std::function<void(const TempFolder& folder, const std::string& target)>;
  const struct {
    const char* what;
    // Fills the folder with what is there before the save; `target` is the file saved onto.
    FolderStep before;
    // What else must hold after the save, beyond the new campaign alone (nothing when empty).
    FolderStep after;
  } cases[] = {
      {"another program's XML file",
       [](const TempFolder&, const std::string& target) {
         std::ofstream(target) << "<?xml version=\"1.0\"?>\n"
                                  "<project><name>Budget</name><owner>Finance</owner></project>\n";
       },
       {}},
      {"a campaign saved there before, with other contacts",
       [](const TempFolder&, const std::string& target) {
         ASSERT_EQ(SaveNamed({"Old1", "Old2", "Old3"}, target), 3);
       },
       {}},
      {"a campaign whose database is in another folder, which keeps its contacts",
       [](const TempFolder& folder, const std::string& target) {
         std::filesystem::create_directories(folder.File("elsewhere"));
         ASSERT_EQ(SaveNamed({"Kept1", "Kept2", "Kept3"}, folder.File("elsewhere/other.xml")), 3);
         std::ofstream(target) << "<dialer><campaignDB>" << folder.File("elsewhere/other.db")
                               << "</campaignDB></dialer>\n";
       },
       [](const TempFolder& folder, const std::string&) {
         EXPECT_EQ(FirstNamesIn(folder.File("elsewhere/other.db")),
                   (std::vector<std::string>{"Kept1", "Kept2", "Kept3"}))
             << "the other campaign's database lost its contacts";
       }},
      {"a file that is not XML",
       [](const TempFolder&, const std::string& target) {
         std::ofstream(target) << "kept unless replaced\n";
       },
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const std::string target = folder.File("target.xml");
    c.before(folder, target);
    std::vector<std::string> entriesBefore = folder.Entries();
    entriesBefore.push_back("target.db");
    std::sort(entriesBefore.begin(), entriesBefore.end());
    entriesBefore.erase(std::unique(entriesBefore.begin(), entriesBefore.end()),
                        entriesBefore.end());

    ContactList contacts;
    FillNamed(contacts, names);
    ContactStore store;
    EXPECT_EQ(SaveContactsToCampaign(store, contacts, target), 2);
    EXPECT_EQ(ReadBytes(target), Replaced(newDocument, fresh.Path(), folder.Path()));
    EXPECT_EQ(store.GetDatabasePath(), folder.File("target.db"));
    EXPECT_EQ(FirstNamesIn(folder.File("target.db")), names);
    EXPECT_EQ(folder.Entries(), entriesBefore) << "a file was left beside the campaign";
    if (c.after) c.after(folder, target);
  }
}

// Both writers run on worker threads for large lists; the window shows the counts they report.
TEST(CampaignSaveTest, SaveAndExportReportTheirProgressAndWriteEveryRow) {
  TempFolder folder;
  ContactList contacts;
  const int count = 2 * kProgressEveryRows + 7;
  for (int i = 0; i < count; ++i) {
    ContactRecord record;
    record.key = static_cast<CallKey>(i + 1);
    record.fname = "Name" + std::to_string(i);
    record.phone = std::to_string(5550000 + i);
    contacts.Append(record);
  }
  const std::vector<int> expected = {kProgressEveryRows, 2 * kProgressEveryRows};

  std::vector<int> saved;
  ContactStore store;
  EXPECT_EQ(SaveContactsToCampaign(store, contacts, folder.File("big.xml"),
                                   [&](int written) { saved.push_back(written); }),
            count);
  EXPECT_EQ(saved, expected);
  EXPECT_EQ(RowsIn(store.GetDatabasePath()), count);

  std::vector<int> exported;
  const std::string csv = folder.File("big.csv");
  EXPECT_EQ(
      WriteContactsCsv(csv, contacts, false, [&](int written) { exported.push_back(written); }),
      count);
  EXPECT_EQ(exported, expected);
  CUTF16File file(csv, CUTF16File::modeRead);
  std::string line, last;
  int lines = 0;
  while (file.ReadString(line)) {
    ++lines;
    last = line;
  }
  EXPECT_EQ(lines, count + 1);
  EXPECT_EQ(last.rfind("Name" + std::to_string(count - 1) + ",", 0), 0u) << last;
}

void FillNumbered(ContactList& contacts, int count, const std::string& name) {
  contacts.RemoveAll();
  for (int i = 0; i < count; ++i) {
    ContactRecord record;
    record.key = static_cast<CallKey>(0x1000 + i);
    record.fname = name + std::to_string(i);
    record.lname = "Richardson-Whitfield";
    record.phone = std::to_string(5550000 + i);
    record.email = name + std::to_string(i) + "@example.com";
    record.note = "Asked to be called back after the first week of the month";
    contacts.Append(record);
  }
}

// A save onto a full disk: SQLite fails a statement with SQLITE_FULL (and may roll the whole
// transaction back itself). The save stops at the first failure, the campaign keeps the rows it
// had, and the user hears of it once.
TEST(CampaignSaveTest, ASaveOntoAFullDiskKeepsTheOldRowsAndReportsOnce) {
  TempFolder folder;
  const std::string answer =
      testing::RunOnSmallFileSystem(folder.Path(), 3 << 20, [&]() -> std::string {
        const std::string path = folder.File("full.xml");
        std::vector<std::string> reports;
        ContactStore store;
        store.SetErrorReporter([&](const std::string& text) { reports.push_back(text); });
        ContactList contacts;
        FillNumbered(contacts, 2000, "Old");
        if (SaveContactsToCampaign(store, contacts, path) != 2000) return "the first save failed";
        // The rest of the disk filled up, but for a little room.
        {
          std::ofstream filler(folder.File("filler"), std::ios::binary);
          const std::string block(64 * 1024, 'f');
          while (filler.write(block.data(), block.size())) {
          }
        }
        std::filesystem::resize_file(
            folder.File("filler"), std::filesystem::file_size(folder.File("filler")) - 768 * 1024);
        FillNumbered(contacts, 30000, "New");
        const int written = SaveContactsToCampaign(store, contacts, path);
        CppSQLite3DB reader;
        reader.open(store.GetDatabasePath());
        return "written " + std::to_string(written) + "; reports " +
               std::to_string(reports.size()) + "; rows " +
               std::to_string(reader.execScalar("select count(*) from contacts;")) + "; old " +
               std::to_string(
                   reader.execScalar("select count(*) from contacts where fname like 'Old%';")) +
               "; report: " + (reports.empty() ? std::string() : reports.front());
      });
  if (answer == "<no mount>") GTEST_SKIP() << "no right to mount a file system here";
  EXPECT_EQ(answer.rfind("written -1; reports 1; rows 2000; old 2000; report: SQLITE_FULL", 0), 0u)
      << answer;
}

// A campaign whose database never opens: one report, not one per contact.
TEST(CampaignSaveTest, ASaveIntoADatabaseThatDoesNotOpenReportsOnce) {
  TempFolder folder;
  std::vector<std::string> reports;
  ContactStore store;
  store.SetErrorReporter([&](const std::string& text) { reports.push_back(text); });
  ContactList contacts;
  FillNumbered(contacts, 1000, "N");
  EXPECT_EQ(SaveContactsToCampaign(store, contacts, folder.File("missing/campaign.xml")), -1);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find(folder.File("missing/campaign.xml")), std::string::npos) << reports[0];
  EXPECT_FALSE(store.HasCampaign());
}

// An export or report killed part-way (kill -9) leaves the file it replaces whole; the hidden
// temporary it leaves goes at the next write of that file.
TEST(CampaignSaveTest, AKilledExportOrReportLeavesTheOldFileWhole) {
  using Writer = std::function<void(const std::string& path, const ContactList& contacts,
                                    const std::function<void(int)>& progress)>;
  const std::vector<std::pair<const char*, Writer>> writers = {
      {"CSV export",
       [](const std::string& path, const ContactList& contacts,
          const std::function<void(int)>& progress) {
         WriteContactsCsv(path, contacts, false, progress);
       }},
      {"HTML report",
       [](const std::string& path, const ContactList& contacts,
          const std::function<void(int)>& progress) {
         WriteHtmlReport(path, contacts, true, "/rec", progress);
       }},
  };
  for (const auto& [name, write] : writers) {
    SCOPED_TRACE(name);
    TempFolder folder;
    const std::string path = folder.File("out.file");
    ContactList contacts;
    FillNumbered(contacts, 3 * kProgressEveryRows, "Row");
    write(path, contacts, {});
    const std::string old = ReadBytes(path);
    ASSERT_GT(old.size(), 100000u);

    FillNumbered(contacts, 6 * kProgressEveryRows, "Newer");
    const pid_t child = fork();
    if (child == 0) {
      write(path, contacts, [](int done) {
        if (done >= 2 * kProgressEveryRows) raise(SIGKILL);  // part of the file written
      });
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(ReadBytes(path), old) << "the old file was replaced by a part of the new one";
    std::vector<std::string> left = folder.Entries();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].rfind(".out.file.", 0), 0u) << left[0];

    write(path, contacts, {});
    EXPECT_GT(ReadBytes(path).size(), old.size());
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"out.file"});
  }
}

TEST(CampaignSaveTest, TellsTheSameFileUnderAnotherName) {
  TempFolder folder;
  const std::string file = folder.File("a.xml");
  std::ofstream(file) << "x";
  EXPECT_TRUE(IsSameFile(file, folder.Dir() + "./a.xml"));
  EXPECT_TRUE(IsSameFile(file, file));
  EXPECT_FALSE(IsSameFile(file, folder.File("b.xml")));
}

TEST(CampaignSaveTest, DefaultNamesFollowTheLocalTime) {
  const char* old = std::getenv("TZ");
  std::string saved = old ? old : "";
  setenv("TZ", "UTC", 1);
  tzset();
  const std::time_t when = 1797150245;  // 2026-12-13 08:24:05 UTC
  EXPECT_EQ(DefaultExportName(when), "2026-12-13-Campaign");
  EXPECT_EQ(DefaultCampaignName(when), "Campaign-2026-12-13_08-24-05.xml");
  EXPECT_EQ(DefaultReportName(when), "12_13_2026-08_24_05-Report.html");
  if (old) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

int g_saves = 0;
bool CountSave() {
  ++g_saves;
  return true;
}

TEST(DoNotCallFileTest, AddingWithoutAFileCreatesOneInTheDataFolderAndSwitchesTheCheckOn) {
  TempFolder folder;
  DialerSettings settings;
  DncNumberList list;
  std::ofstream(folder.File("DoNotCall.csv")) << "old content\n";
  g_saves = 0;
  std::string error;
  ASSERT_TRUE(
      AddDoNotCallNumber(list, settings, "(555) 010-0100", folder.Dir(), &CountSave, error));
  EXPECT_EQ(settings.GetDoNotCallFile(), folder.File("DoNotCall.csv"));
  EXPECT_TRUE(settings.donotcall);
  EXPECT_EQ(g_saves, 1);
  EXPECT_EQ(ReadBytes(folder.File("DoNotCall.csv")), "\xFF\xFE" + Utf16Le("(555) 010-0100\r\n"));
  EXPECT_TRUE(list.Matches("5550100100"));
}

TEST(DoNotCallFileTest, AddingToAFileWithTwoNumbersLeavesThreeLinesAndReloadReadsThem) {
  TempFolder folder;
  const std::string path = folder.File("dnc.csv");
  std::ofstream(path) << "5550001\r\n5550002\r\n";
  DialerSettings settings;
  settings.donotcallfile = path;
  DncNumberList list;
  g_saves = 0;
  std::string error;
  ASSERT_TRUE(AddDoNotCallNumber(list, settings, "5550003", folder.Dir(), &CountSave, error));
  EXPECT_EQ(g_saves, 0);
  EXPECT_EQ(ReadBytes(path), "5550001\r\n5550002\r\n5550003\r\n");

  list.AddNumber("stale");
  LoadDoNotCallFile(list, settings);
  ASSERT_EQ(list.GetCount(), 3);
  std::string last;
  list.GetAt(2, last);
  EXPECT_EQ(last, "5550003");

  // A file that is gone leaves the list empty; an unwritable one is reported.
  settings.donotcallfile = folder.File("gone.csv");
  LoadDoNotCallFile(list, settings);
  EXPECT_EQ(list.GetCount(), 0);
  settings.donotcallfile = "/nonexistent-folder/dnc.csv";
  EXPECT_FALSE(AddDoNotCallNumber(list, settings, "5550004", folder.Dir(), &CountSave, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace dialer
