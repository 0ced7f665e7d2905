// DialerSettings with "confserver.xml": keys, defaults, empty-element rules, clamps, the three
// lists the file carries, and how the file is written.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <sys/stat.h>

#include <filesystem>
#include <thread>
#include <utility>
#include <vector>

#include "dialer/foundation/dialer_settings.h"
#include "dialer/foundation/shared_lists.h"
#include "platform/folders.h"
#include "settings_test_support.h"

using namespace foundation;

namespace {

using settings_test::PermissionBits;
using settings_test::ReadFile;
using settings_test::TempFolder;
using settings_test::WriteFile;

// The settings and the three lists are separate shared objects, and destroying the settings does
// not stand in for destroying the lists. All four go together so that a later load starts from
// nothing.
void DestroyAll() {
  DestroySettings();
  DestroyDispositionList();
  DestroyGreetingFileList();
  DestroyTransferRuleList();
}

// The saved file as another program reads it (whitespace-only texts kept, to see the blank of
// countrycode).
struct SavedFile {
  // By default pugixml drops texts made only of whitespace, and the single blank of countrycode
  // would then read as an empty string. parse_ws_pcdata keeps it.
  explicit SavedFile(const std::string& path) {
    ok = static_cast<bool>(
        document.load_file(path.c_str(), pugi::parse_default | pugi::parse_ws_pcdata));
    conf = document.child("dialer").child("conf");
  }
  std::string Value(const char* key) const { return conf.child(key).child_value(); }
  // The parse flag that keeps blanks also turns the indentation between elements into text nodes,
  // so only element nodes are counted. The names come back in document order, which the tests
  // compare as well.
  std::vector<std::string> ElementNames(pugi::xml_node parent) const {
    std::vector<std::string> names;
    for (pugi::xml_node child : parent.children())
      if (child.type() == pugi::node_element) names.push_back(child.name());
    return names;
  }
  bool ok = false;
  pugi::xml_document document;
  // A handle into document, valid only as long as that document lives.
  pugi::xml_node conf;
};

// Each test works on confserver.xml in its own temporary folder. Destroying the shared objects on
// both sides of a test keeps its settings and lists out of the next one.
class DialerSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { DestroyAll(); }
  void TearDown() override { DestroyAll(); }

  std::string Path() const { return folder_.File("confserver.xml"); }
  // What the dialer does at each start: a new settings object, its file set, then loaded.
  DialerSettings& Start() {
    // After this call all earlier pointers and references to the settings or the lists are
    // dangling, so tests fetch them again after each Start. SetFile has to come before
    // LoadSettings, which without a file set reads nothing.
    DestroyAll();
    DialerSettings* settings = GetSettings();
    settings->SetFile(Path());
    LoadSettings();
    return *settings;
  }

  TempFolder folder_;
};

// Joins without adding a separator, so the expected paths hold only if GetExeFolder ends with one.
std::string Program(const char* file) {
  return platform::GetExeFolder() + file;
}

TEST_F(DialerSettingsTest, FirstStartSavesEveryKeyAtItsDefault) {
  Start();
  EXPECT_FALSE(settings_test::Exists(Path()));  // loading never writes
  // With a file set, loading fills in the 25 built-in dispositions even though that file does not
  // exist yet.
  EXPECT_EQ(GetDispositionList()->GetCount(), 25);
  SaveSettings();

  // The order of the rows is part of the test: it is compared with the order of the elements in
  // the saved file. A new setting therefore needs its row at the place where the save first asks
  // for it.
  const std::vector<std::pair<const char*, std::string>> expected = {
      {"countrycode", " "},
      {"waitforanswer", "45"},
      {"redial", "0"},
      {"callinterval", "0"},
      {"donotcall", "false"},
      {"donotcallfile", ""},
      {"vad", "true"},
      {"voxtrel", "true"},
      {"vxmodel", ""},
      {"vxrules", ""},
      {"vxreplyfile", ""},
      {"vxlanguage", "en"},
      {"vxmoonshinemodel", ""},
      {"vxthreads", "2"},
      {"vxlistenms", "3000"},
      {"vxvmsilence", "1000"},
      {"vxvmmaxwait", "20000"},
      {"vxvmtimeoutleave", "true"},
      {"sautohangupivr", "true"},
      {"detectbeep", "false"},
      {"leavemsgtotam", "false"},
      {"leavemsgtotamfile", ""},
      {"hangupamline", "false"},
      {"droptovm", "false"},
      {"msgtohuman", "false"},
      {"msgtohumanfile", ""},
      {"autohnafmsg", "false"},
      {"autorec", "false"},
      {"recfolder", ""},
      {"msgpercent", "true"},
      {"notes", "No answer;Sale;Not interested;Wrong number"},
      {"donotpopcinfo", "false"},
      {"popbconn", "true"},
      {"mutemic", "true"},
      {"mutespk", "false"},
      {"vadmutemic", "true"},
      {"dnohangnext", "false"},
      {"beepconnected", "false"},
      {"mutemstrans", "false"},
      {"vkscall", "true"},
      {"lastcamp", ""},
      {"pos", ""},
      {"customize", "false"},
      {"fields", "11100000000000"},
      {"threshold", "2"},
      {"hangupnokey", "false"},
      {"waitpkeysec", "60"},
      {"msgimm", "false"},
      {"msgimmend", "false"},
      {"msgimmfile", ""},
      {"localgreeting", "false"},
      {"sipdisplay", ""},
      {"sipuser", ""},
      {"sipdomain", ""},
      {"sipauthoruser", ""},
      {"sippsd", ""},
      {"sipproxy", ""},
      {"sippxtype", "0"},
      {"sipport", "5060"},
      {"acodecs", "G711 uLaw/8000/1;G711 aLaw/8000/1;"},
      {"sipmic", ""},
      {"sipspk", ""},
      {"stunserver", ""},
      {"ice", "false"},
      {"siptrunk", "false"},
      {"mediaenc", "0"},
      {"iprewrite", "false"},
      {"concurr", "3"},
      {"enscript", "false"},
      {"callscript", ""},
      {"transfercall", "false"},
      {"ttspecified", "false"},
      {"ttspecinum", "false"},
      {"ttspecinumber", ""},
      {"ttavaiable", "false"},
      {"threewaycall", "true"},
      {"enablegreeting", "true"},
      {"greetingpath", Program("voices/starttransferring.wav")},
      {"enableholdon", "true"},
      {"holdonpath", Program("voices/holdon.wav")},
      {"enablefgreeting", "true"},
      {"fgreetingpath", Program("voices/transferfailed.wav")},
      {"transferqueue", Program("voices/transferqueue.wav")},
      {"acdhuman", "false"},
      {"acdallcalls", "false"},
      {"acdstart", "true"},
      {"acdstartpath", Program("voices/starttransferring.wav")},
      {"acdholdon", "true"},
      {"acdholdonpath", Program("voices/holdon.wav")},
      {"acdfailed", "true"},
      {"acdfailedpath", Program("voices/calldistributefailed.wav")},
      {"acdqueuepath", Program("voices/distributequeue.wav")},
      {"cbentrange", "false"},
      {"cbweeks", ""},
      {"cbtstart", "9:00:00"},
      {"cbtend", "18:00:00"},
      {"updateurl", "https://www.tarvix.com/dialer/"},
      {"enginegroup", ""},
  };
  SavedFile file(Path());
  ASSERT_TRUE(file.ok);
  std::vector<std::string> order;
  for (const auto& [key, value] : expected) {
    // Value alone cannot tell a missing element from an empty one, so for defaults such as the
    // empty vxmodel the comparison of element names after the loop is what proves that the key was
    // written.
    EXPECT_EQ(file.Value(key), value) << key;
    order.push_back(key);
  }
  // conntype is written after the three lists, so it stays out of the table, and the loop below
  // appends it last to the expected order.
  EXPECT_EQ(file.Value("conntype"), "2");
  // A new file has its elements in the order they were first asked for.
  for (const char* name : {"disposition", "greetinglist", "transferlist", "conntype"})
    order.push_back(name);
  EXPECT_EQ(file.ElementNames(file.conf), order);

  pugi::xml_node dispositions = file.conf.child("disposition");
  ASSERT_EQ(file.ElementNames(dispositions).size(), 25u);
  // Entry names are numbered from item0, and for the built-ins the number equals the code: item4
  // carries status 4. BuiltInDisposition supplies the expected texts, so this compares the file
  // with the table in the program.
  for (int code = 0; code < 25; ++code) {
    pugi::xml_node item = dispositions.child(("item" + std::to_string(code)).c_str());
    SCOPED_TRACE(code);
    EXPECT_EQ(std::string(item.child_value("status")), std::to_string(code));
    EXPECT_EQ(item.child_value("sfield"), BuiltInDisposition(code).title);
    EXPECT_EQ(item.child_value("sdesc"), BuiltInDisposition(code).description);
  }
  EXPECT_TRUE(file.ElementNames(file.conf.child("greetinglist")).empty());
  EXPECT_TRUE(file.ElementNames(file.conf.child("transferlist")).empty());
  EXPECT_EQ(PermissionBits(Path()), 0600u);
}

TEST_F(DialerSettingsTest, FreshObjectHoldsConstructionDefaults) {
  // Neither SetFile nor a load runs here, so these are the values the object has before any file
  // is involved.
  DialerSettings& settings = *GetSettings();
  EXPECT_EQ(settings.GetCountryCode(), "");  // the single blank comes only from loading
  EXPECT_EQ(settings.GetSpeechLanguage(), "en");
  EXPECT_EQ(settings.waitforanswer.load(), 45);
  EXPECT_EQ(settings.conntype.load(), 2);
  EXPECT_TRUE(settings.vkscall.load());
  EXPECT_EQ(settings.cbtstart.Get(), "9:00:00");
  std::string folder = platform::GetExeFolder();
  ASSERT_FALSE(folder.empty());
  for (const std::string& prompt :
       {settings.GetTransferStartPromptFile(), settings.GetTransferHoldOnPromptFile(),
        settings.GetTransferFailedPromptFile(), settings.GetTransferQueuePromptFile(),
        settings.GetAcdStartPromptFile(), settings.GetAcdHoldOnPromptFile(),
        settings.GetAcdFailedPromptFile(), settings.GetAcdQueuePromptFile()})
    EXPECT_EQ(prompt.rfind(folder + "voices/", 0), 0u) << prompt;
  EXPECT_EQ(settings.GetAcdStartPromptFile(), settings.GetTransferStartPromptFile());
  EXPECT_EQ(settings.GetAcdHoldOnPromptFile(), settings.GetTransferHoldOnPromptFile());
}

TEST_F(DialerSettingsTest, FixtureValuesAreCorrectedInMemoryUntilTheNextSave) {
  const std::string fixture =
      ReadFile(TARVIX_TEST_DATA_DIR "/settings/confserver_out_of_range.xml");
  ASSERT_FALSE(fixture.empty());
  WriteFile(Path(), fixture);
  DialerSettings& settings = Start();

  EXPECT_EQ(settings.vxthreads.load(), 1);
  EXPECT_EQ(settings.vxlistenms.load(), 2000);
  EXPECT_EQ(settings.vxvmsilence.load(), 5000);
  EXPECT_EQ(settings.vxvmmaxwait.load(), 60000);
  EXPECT_EQ(settings.GetCountryCode(), " ");
  EXPECT_EQ(settings.GetSpeechLanguage(), "en");
  EXPECT_EQ(settings.GetSpeechModelFolder(), "models/moonshine");
  EXPECT_EQ(settings.GetPresetNotes(), "No answer;Sale;Not interested;Wrong number");
  EXPECT_EQ(settings.GetDisplayFields(), "11100000000000");  // blanks only: dropped at load
  EXPECT_EQ(settings.GetLastCampaign(), "");
  EXPECT_EQ(settings.GetSipUser(), "alice");
  EXPECT_EQ(settings.sipport.load(), 5070);  // leading digits
  EXPECT_EQ(settings.waitforanswer.load(), 30);
  EXPECT_TRUE(settings.vad.load());        // "yes" is not a flag: the default
  EXPECT_EQ(settings.conntype.load(), 2);  // never read from the file
  // Loading has corrected the values above in memory only; the file is still the same byte for
  // byte until SaveSettings runs.
  EXPECT_EQ(ReadFile(Path()), fixture);

  // Built-in texts win; a stored entry without status reads as code 0 and is skipped; of two
  // stored entries with one code the first wins; a comment between entries is not an entry.
  DispositionList* dispositions = GetDispositionList();
  // The 25 built-ins come first, at indexes 0 to 24, and the two accepted stored codes, 30 and 31,
  // follow at 25 and 26, which makes 27.
  ASSERT_EQ(dispositions->GetCount(), 27);
  std::string title;
  ASSERT_TRUE(dispositions->FindTitle(4, title));
  EXPECT_EQ(title, "Call Succeeded");
  DispositionEntry entry;
  ASSERT_TRUE(dispositions->GetAt(25, entry));
  EXPECT_EQ(entry, (DispositionEntry{30, "Call later", "User code"}));
  ASSERT_TRUE(dispositions->GetAt(26, entry));
  EXPECT_EQ(entry.code, 31);
  // Entries of a list are read whatever their element names.
  GreetingFileEntry greeting;
  ASSERT_EQ(GetGreetingFileList()->Count(), 2);
  ASSERT_TRUE(GetGreetingFileList()->GetAt(1, greeting));
  EXPECT_EQ(greeting, (GreetingFileEntry{"Bye", "/greetings/bye.wav"}));
  std::string agents;
  EXPECT_TRUE(GetTransferRuleList()->FindAgents("1", agents));
  EXPECT_EQ(agents, "sales");

  SaveSettings();
  SavedFile file(Path());
  ASSERT_TRUE(file.ok);
  EXPECT_EQ(file.Value("vxthreads"), "1");
  EXPECT_EQ(file.Value("vxlistenms"), "2000");
  EXPECT_EQ(file.Value("vxvmmaxwait"), "60000");
  EXPECT_EQ(file.Value("vxlanguage"), "en");
  EXPECT_EQ(file.Value("vad"), "true");
  EXPECT_EQ(file.Value("sipport"), "5070");
  EXPECT_EQ(file.Value("conntype"), "2");
  // An element the dialer has no setting for must survive a load and a save, so saving may not
  // drop what it does not recognise.
  EXPECT_EQ(file.Value("futurekey"), "kept as it is");
  EXPECT_EQ(file.ElementNames(file.conf.child("disposition")).size(), 27u);
  // Whatever the entries were called when they were read, a save names them by position from
  // item0.
  EXPECT_EQ(file.ElementNames(file.conf.child("greetinglist")),
            (std::vector<std::string>{"item0", "item1"}));
}

// Each row writes a file with one key, loads it and compares the number that results. Both ends of
// a range matter, because these numbers go on to be used without the user seeing a message:
// sipport, for example, must stay within 1 to 65535.
TEST_F(DialerSettingsTest, NumbersAreClampedToTheRangesTheirUseAllows) {
  struct Case {
    const char* key;
    const char* text;
    // Pointer to the member that the key loads into, so one loop can check settings of different
    // names.
    SettingNumber DialerSettings::*member;
    int32_t expected;
  };
  // Text is first turned into a number and then moved to the nearest limit. For vxvmmaxwait, "abc"
  // becomes 0 and then 3000, and 2999 also becomes 3000. 99999999999 does not fit in 32 bits, yet
  // concurr still ends at its upper limit of 60.
  const Case cases[] = {
      {"vxthreads", "99", &DialerSettings::vxthreads, 10},
      {"vxthreads", "-3", &DialerSettings::vxthreads, 1},
      {"vxthreads", "4", &DialerSettings::vxthreads, 4},
      {"vxlistenms", "5000", &DialerSettings::vxlistenms, 4000},
      {"vxvmsilence", "299", &DialerSettings::vxvmsilence, 300},
      {"vxvmmaxwait", "2999", &DialerSettings::vxvmmaxwait, 3000},
      {"vxvmmaxwait", "abc", &DialerSettings::vxvmmaxwait, 3000},  // no digits read as 0
      {"waitforanswer", "-7", &DialerSettings::waitforanswer, 1},
      {"waitforanswer", "2147483647", &DialerSettings::waitforanswer, 3600},
      {"concurr", "0", &DialerSettings::concurr, 1},
      {"concurr", "99999999999", &DialerSettings::concurr, 60},
      {"sipport", "-2147483648", &DialerSettings::sipport, 1},
      {"sipport", "70000", &DialerSettings::sipport, 65535},
      {"redial", "2147483647", &DialerSettings::redial, 10000},
      {"callinterval", "-1", &DialerSettings::callinterval, 0},
      {"callinterval", "2147483647", &DialerSettings::callinterval, 3600},
      {"threshold", "-2147483648", &DialerSettings::threshold, 1},
      {"threshold", "9", &DialerSettings::threshold, 3},
      {"sippxtype", "-1", &DialerSettings::sippxtype, 0},
      {"sippxtype", "2", &DialerSettings::sippxtype, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.text);
    WriteFile(Path(), std::string("<dialer><conf><") + c.key + ">" + c.text + "</" + c.key +
                          "></conf></dialer>");
    // A fresh object for each row; otherwise a value loaded by the previous row could be mistaken
    // for the result of this one.
    DialerSettings& settings = Start();
    EXPECT_EQ((settings.*c.member).load(), c.expected);
  }
}

// Goes through three starts: every text is set and saved, then seen again and emptied, then loaded
// once more. Texts whose default is empty stay empty, while the others return to their default, so
// a user cannot keep vxlanguage or holdonpath empty across a restart.
TEST_F(DialerSettingsTest, EmptiedTextsAfterRestart) {
  struct Case {
    SettingText DialerSettings::*member;
    std::string afterRestart;
  };
  const Case cases[] = {
      {&DialerSettings::lastcamp, ""},
      {&DialerSettings::recfolder, ""},
      {&DialerSettings::sipuser, ""},
      {&DialerSettings::vxlanguage, "en"},
      {&DialerSettings::notes, "No answer;Sale;Not interested;Wrong number"},
      {&DialerSettings::holdonpath, Program("voices/holdon.wav")},
      {&DialerSettings::acodecs, "G711 uLaw/8000/1;G711 aLaw/8000/1;"},
      {&DialerSettings::countrycode, " "},
  };
  // A pointer instead of a reference, because each Start destroys the object and the variable has
  // to be moved to the new one.
  DialerSettings* settings = &Start();
  for (const Case& c : cases) settings->*c.member = "something";
  SaveSettings();
  settings = &Start();
  for (const Case& c : cases) {
    EXPECT_EQ((settings->*c.member).Get(), "something");
    settings->*c.member = "";
  }
  SaveSettings();
  settings = &Start();
  for (const Case& c : cases) EXPECT_EQ((settings->*c.member).Get(), c.afterRestart);
}

TEST_F(DialerSettingsTest, ListsAreSavedAsTheyAreNow) {
  Start();
  GreetingFileList* greetings = GetGreetingFileList();
  greetings->Add("One", "/g/1.wav");
  greetings->Add("Two", "/g/2.wav");
  greetings->Add("Three", "/g/3.wav");
  GetTransferRuleList()->Add("5", "support");
  SaveSettings();
  SavedFile three(Path());
  EXPECT_EQ(three.ElementNames(three.conf.child("greetinglist")),
            (std::vector<std::string>{"item0", "item1", "item2"}));
  EXPECT_EQ(std::string(three.conf.child("greetinglist").child("item2").child_value("fpath")),
            "/g/3.wav");
  EXPECT_EQ(std::string(three.conf.child("transferlist").child("item0").child_value("agents")),
            "support");

  // Removing index 0 moves the others up, so index 1 is now "Three" and only "Two" is left. The
  // save must also take item1 and item2 out of the file, or the deleted greetings would return at
  // the next load.
  greetings->RemoveAt(0);
  greetings->RemoveAt(1);
  SaveSettings();
  SavedFile one(Path());
  EXPECT_EQ(one.ElementNames(one.conf.child("greetinglist")), std::vector<std::string>{"item0"});
  EXPECT_EQ(std::string(one.conf.child("greetinglist").child("item0").child_value("fdesc")), "Two");

  // Deleted entries stay deleted: an empty list is saved empty and is empty after a restart.
  greetings->RemoveAll();
  GetTransferRuleList()->RemoveAll();
  SaveSettings();
  SavedFile none(Path());
  // The list element itself is still written; it just has no entries.
  EXPECT_TRUE(none.conf.child("greetinglist"));
  EXPECT_TRUE(none.ElementNames(none.conf.child("greetinglist")).empty());
  Start();
  EXPECT_EQ(GetGreetingFileList()->Count(), 0);
  EXPECT_EQ(GetTransferRuleList()->Count(), 0);
}

TEST_F(DialerSettingsTest, EditedDispositionsAfterRestart) {
  Start();
  DispositionList* dispositions = GetDispositionList();
  dispositions->Add(40, "Call back", "Wants a call later");
  // Code 4 is a built-in. The edit is accepted in the running list but does not outlive a restart,
  // since the built-in text is put in first and a stored entry with the same code is skipped. Code
  // 40 is the user's own, so its edits last.
  ASSERT_TRUE(dispositions->UpdateCode("Sold!", "Edited built-in", 4));
  SaveSettings();

  // The comma makes Start run before the list is fetched; the pointer held until now belongs to
  // the list that Start destroys.
  dispositions = (Start(), GetDispositionList());
  std::string title;
  ASSERT_TRUE(dispositions->FindTitle(4, title));
  EXPECT_EQ(title, "Call Succeeded");
  ASSERT_TRUE(dispositions->FindTitle(40, title));
  EXPECT_EQ(title, "Call back");
  ASSERT_TRUE(dispositions->UpdateCode("Call back later", "Edited", 40));
  SaveSettings();

  dispositions = (Start(), GetDispositionList());
  // 25 built-ins and the one user code: saving twice has not stored code 40 a second time.
  EXPECT_EQ(dispositions->GetCount(), 26);
  ASSERT_TRUE(dispositions->FindTitle(40, title));
  EXPECT_EQ(title, "Call back later");
}

TEST_F(DialerSettingsTest, CorruptFileIsKeptAsideAndReplaced) {
  // sippsd is never closed, so the document does not parse. The sipuser before it is well formed,
  // yet nothing of a broken file is used and the SIP user stays empty.
  const std::string broken = "<dialer><conf><sipuser>bob</sipuser><sippsd>pw</conf>";
  WriteFile(Path(), broken);
  DialerSettings& settings = Start();
  EXPECT_EQ(settings.GetSipUser(), "");
  EXPECT_EQ(GetDispositionList()->GetCount(), 25);
  // Loading leaves the broken file where it is; it is moved aside only when a save is about to
  // take its place.
  EXPECT_EQ(ReadFile(Path()), broken);

  SaveSettings();
  std::vector<std::string> entries = folder_.Entries();
  ASSERT_EQ(entries.size(), 2u);
  // The name with the suffix is expected second, after confserver.xml itself. Its content must
  // equal the broken text, so the user's old values can still be recovered by hand.
  EXPECT_EQ(entries[1].rfind("confserver.xml.corrupt-", 0), 0u) << entries[1];
  EXPECT_EQ(ReadFile(folder_.File(entries[1])), broken);
  SavedFile file(Path());
  ASSERT_TRUE(file.ok);
  EXPECT_EQ(file.Value("waitforanswer"), "45");
  EXPECT_EQ(file.ElementNames(file.conf.child("disposition")).size(), 25u);
  EXPECT_EQ(PermissionBits(Path()), 0600u);
}

// The dialer tells the user when its settings were not saved: the file on disk keeps the SIP
// account it had.
TEST_F(DialerSettingsTest, ASaveThatCannotWriteIsReported) {
  DialerSettings& settings = Start();
  settings.sipuser = "alice";
  ASSERT_TRUE(SaveSettings());
  const std::string saved = ReadFile(Path());
  settings.sipuser = "bob";
  {
    // The limit of 64 bytes is far below the size of the settings file, so the write fails
    // partway. The block ends the limit before the file and the folder are looked at.
    settings_test::FileSizeLimit full(64);
    EXPECT_FALSE(SaveSettings());
  }
  EXPECT_EQ(ReadFile(Path()), saved);
  // The failed attempt must not leave a partly written file of another name in the folder.
  EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"confserver.xml"});
}

TEST_F(DialerSettingsTest, AnUnreadableFileIsReportedAndKept) {
  ASSERT_EQ(mkdir(Path().c_str(), 0700), 0);  // a folder where the file should be
  DestroyAll();
  DialerSettings* settings = GetSettings();
  // SetFile already reports the problem, and the later save must refuse as well instead of
  // replacing what stands at the path.
  EXPECT_FALSE(settings->SetFile(Path()));
  LoadSettings();
  settings->sipuser = "bob";
  EXPECT_FALSE(SaveSettings());
  EXPECT_TRUE(std::filesystem::is_directory(Path()));
}

TEST_F(DialerSettingsTest, WithoutAFileSetNothingIsReadOrWritten) {
  DialerSettings& settings = *GetSettings();
  settings.sipuser = "kept";
  LoadSettings();
  SaveSettings();
  EXPECT_EQ(settings.GetSipUser(), "kept");
  // Without a file set LoadSettings does not even add the built-in dispositions, unlike a load
  // whose file is merely missing.
  EXPECT_EQ(GetDispositionList()->GetCount(), 0);
  EXPECT_TRUE(folder_.Entries().empty());
}

// The SIP stack's threads read settings while the user-interface thread changes them.
TEST_F(DialerSettingsTest, ReadsOnOtherThreadsSeeWholeValues) {
  // The two passwords differ in length and in every character, so a mixture equals neither and is
  // counted. The first one is stored before the reader starts and 5060 is the default port, so the
  // reader never meets a third valid value.
  DialerSettings& settings = Start();
  const std::string a(300, 'a'), b(5, 'b');
  settings.sippsd = a;
  std::atomic<bool> done{false};
  std::atomic<int> torn{0};
  std::thread reader([&] {
    while (!done) {
      std::string value = settings.GetSipPassword();
      int32_t port = settings.sipport;
      // Password and port are checked separately, because they are two settings: the reader may
      // see the new password together with the old port.
      if ((value != a && value != b) || (port != 5060 && port != 6000)) ++torn;
    }
  });
  for (int i = 0; i < 20000; ++i) {
    settings.sippsd = (i % 2) ? b : a;
    settings.sipport = (i % 2) ? 6000 : 5060;
  }
  // Has to come before join, as the reader loops until it sees this flag.
  done = true;
  reader.join();
  EXPECT_EQ(torn.load(), 0);
}

}  // namespace
