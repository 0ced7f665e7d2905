// The option pages' values without windows, against a confserver.xml in a temporary folder: what
// OK stores and in which order, a refused value writing nothing, the codec lists of the advanced
// SIP dialog and when its Apply writes the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialer/options/DlgOptions.h"
#include "dialer/options/advanced_page_model.h"
#include "dialer/options/do_not_call_model.h"
#include "dialer/options/general_page_model.h"
#include "dialer/options/options_page_model.h"
#include "dialer/options/sip_account_model.h"
#include "dialer/options/sip_advanced_model.h"
#include "options_test_support.h"

namespace dialer {
namespace {

using namespace foundation;

using options_test::SettingsFixtureFile;

// A page that notes what OK does with it.
class NotingPage : public OptionsPageModel {
 public:
  // All pages of a test share one log, which is what makes the order across pages visible. The log
  // is held by reference and must outlive them. An empty refusal means the page accepts its
  // values.
  NotingPage(std::string name, std::vector<std::string>& log, std::string refusal = {})
      : name_(std::move(name)), log_(log), refusal_(std::move(refusal)) {}
  void Load(const DialerSettings&) override {}
  // A const method can still append here because the log is a reference to a vector outside the
  // object. The returned text is the verdict: empty accepts, anything else refuses.
  std::string Check() const override {
    log_.push_back("check " + name_);
    return refusal_;
  }
  void Store(DialerSettings&) const override { log_.push_back("store " + name_); }

 private:
  std::string name_;
  std::vector<std::string>& log_;
  std::string refusal_;
};

TEST(OptionsCommit, ChecksEveryPageThenStoresInSaveOrderAndSavesOnce) {
  SettingsFixtureFile file;
  DialerSettings& settings = file.Start();
  std::vector<std::string> log;
  std::vector<NotingPage> pages;
  pages.reserve(CDlgOptions::kTabCount);
  // Pages are made in kSaveOrder and labelled through kTabTexts, so both tables are tested against
  // the literal names below.
  for (CDlgOptions::Tab tab : CDlgOptions::kSaveOrder)
    pages.emplace_back(CDlgOptions::kTabTexts[tab], log);
  std::vector<const OptionsPageModel*> models;
  // Addresses are taken only after the vector is complete, since growing it could move the pages
  // and leave the pointers dangling.
  for (const NotingPage& page : pages) models.push_back(&page);

  // The save callback writes to the same log, which shows both how often it is called and that it
  // comes after the last store.
  const OptionsCommitResult result = CommitOptionsPages(models, settings, "", [&] {
    log.push_back("save");
    return true;
  });

  // Spelled out instead of derived from kSaveOrder, so that a change of the order fails here. With
  // eight pages the log must hold eight checks, eight stores and one save, 17 entries, with no
  // store before the last check.
  const std::vector<std::string> order{"General",       "Do-Not-Call", "Voice Activity Detection",
                                       "Preset",        "Advanced",    "SIP Account",
                                       "Call Transfer", "Call Script"};
  std::vector<std::string> expected;
  for (const std::string& name : order) expected.push_back("check " + name);
  for (const std::string& name : order) expected.push_back("store " + name);
  expected.push_back("save");
  EXPECT_EQ(log, expected);
  // -1 stands for no refused page, as 0 is a valid position.
  EXPECT_EQ(result.refusedPage, -1);
  EXPECT_TRUE(result.saved);
}

TEST(OptionsCommit, ARefusedPageStoresNothingAndSavesNothing) {
  SettingsFixtureFile file;
  DialerSettings& settings = file.Start();
  std::vector<std::string> log;
  // The refusing page sits in the middle to show both sides: the page before it has been checked
  // but must not be stored, and the page after it must not even be checked.
  NotingPage first("first", log), refusing("refusing", log, "no"), last("last", log);
  bool saved = false;
  // The assignment inside the callback doubles as its return value; saved stays false only if the
  // callback is never called.
  const OptionsCommitResult result =
      CommitOptionsPages({&first, &refusing, &last}, settings, "", [&] { return saved = true; });
  EXPECT_EQ(result.refusedPage, 1);
  EXPECT_EQ(result.refusal, "no");
  EXPECT_FALSE(saved);
  EXPECT_EQ(log, (std::vector<std::string>{"check first", "check refusing"}));
}

// The General page's real values over a real file: an empty country code leaves the file and
// the other pages' settings as they were.
TEST(OptionsCommit, AnEmptyCountryCodeKeepsTheFileAndTheSettingsAsTheyWere) {
  SettingsFixtureFile file;
  file.StartWith("<countrycode>44</countrycode><donotcallfile>/data/dnc.csv</donotcallfile>");
  ASSERT_TRUE(SaveDialerSettings());
  const std::string before = file.Contents();
  DialerSettings& settings = file.Start();

  GeneralPageModel general;
  general.Load(settings);
  // Cleared after Load, as a user emptying the edit would do; the stored code is still 44.
  general.countryCode.clear();
  DoNotCallModel dnc;
  dnc.Load(settings);
  // A valid change on the second page, there to prove that the first page's refusal holds back the
  // other pages too.
  dnc.file = "/data/other.csv";
  const OptionsCommitResult result =
      CommitOptionsPages({&general, &dnc}, settings, "/data/dnc.csv", SaveDialerSettings);

  // The position within the list passed in, where General comes first, and not a tab number.
  EXPECT_EQ(result.refusedPage, 0);
  EXPECT_EQ(result.refusal, "Please specify the \"Country/Region Code\" at \"General\" tab!");
  // False although the typed path differs from the opening one: nothing was stored, so the owner
  // has nothing to reload.
  EXPECT_FALSE(result.dncFileChanged);
  EXPECT_EQ(settings.GetDoNotCallFile(), "/data/dnc.csv");
  EXPECT_EQ(settings.GetCountryCode(), "44");
  EXPECT_EQ(file.Contents(), before);
}

TEST(OptionsCommit, ABlankCountryCodeIsACodeAndTheChannelIsAlwaysSip) {
  SettingsFixtureFile file;
  DialerSettings& settings = file.StartWith("<conntype>1</conntype><vkscall>false</vkscall>");
  GeneralPageModel general;
  general.Load(settings);
  // One space is not empty, so the check accepts it, and it comes back from the file untrimmed.
  general.countryCode = " ";
  const OptionsCommitResult result =
      CommitOptionsPages({&general}, settings, settings.GetDoNotCallFile(), SaveDialerSettings);
  ASSERT_EQ(result.refusedPage, -1);
  DialerSettings& reloaded = file.Start();
  EXPECT_EQ(reloaded.GetCountryCode(), " ");
  EXPECT_FALSE(reloaded.vkscall);  // kept as loaded: its box is hidden
  // The file started with 1, so finding 2 in its text shows that storing the General page replaces
  // the connection type whatever was loaded.
  EXPECT_NE(file.Contents().find("<conntype>2</conntype>"), std::string::npos);
}

TEST(OptionsCommit, TheDoNotCallFileCountsAsChangedOnlyWhenItsPathDiffersBeyondLetterCase) {
  struct Case {
    const char* atOpening;
    const char* typed;
    bool enabledToo;
    bool changed;
  };
  // The first two rows leave the path alone or change only its letter case, which does not count
  // as a change. Going from empty to a path, or from a path to empty, does count.
  const Case cases[] = {
      {"/data/DNC.csv", "/data/DNC.csv", false, false},
      {"/data/DNC.csv", "/data/dnc.CSV", false, false},
      {"/data/DNC.csv", "/data/DNC.csv", true, false},  // only the check box changed
      {"/data/DNC.csv", "/data/other.csv", false, true},
      {"", "/data/DNC.csv", false, true},
      {"/data/DNC.csv", "", false, true},
  };
  for (const Case& c : cases) {
    // A new file for each row, so a path stored by one case cannot become the starting point of
    // the next.
    SettingsFixtureFile file;
    DialerSettings& settings =
        file.StartWith(std::string("<donotcallfile>") + c.atOpening + "</donotcallfile>");
    DoNotCallModel dnc;
    dnc.Load(settings);
    dnc.file = c.typed;
    if (c.enabledToo) dnc.enabled = !dnc.enabled;
    // The opening path is passed separately because storing the page overwrites the one in
    // settings, leaving nothing there to compare with.
    const OptionsCommitResult result =
        CommitOptionsPages({&dnc}, settings, c.atOpening, SaveDialerSettings);
    EXPECT_EQ(result.dncFileChanged, c.changed) << c.atOpening << " -> " << c.typed;
  }
}

TEST(OptionPages, EveryPageWritesWhatItLoadedBackUnchanged) {
  SettingsFixtureFile file;
  DialerSettings& settings = file.StartWith(
      "<sipdisplay>Sales</sipdisplay><sipuser>1001</sipuser><sipdomain>pbx.example</sipdomain>"
      "<sippsd>s3cret</sippsd><sippxtype>1</sippxtype><concurr>12</concurr>"
      "<mediaenc>2</mediaenc><autorec>true</autorec><recfolder>/rec/</recfolder>"
      "<donotpopcinfo>true</donotpopcinfo><popbconn>true</popbconn>");
  // The file is first rewritten by the program itself; otherwise the comparison at the end would
  // trip over the layout of the fixture's text.
  ASSERT_TRUE(SaveDialerSettings());
  const std::string before = file.Contents();
  GeneralPageModel general;
  SipAccountModel sip;
  DoNotCallModel dnc;
  AdvancedPageModel advanced;
  std::vector<OptionsPageModel*> pages{&general, &sip, &dnc, &advanced};
  for (OptionsPageModel* page : pages) page->Load(settings);
  // These checks show that Load really took the values over, here encryption code 2 as list index
  // 2 and proxy type 1 as an editable proxy. Pages that ignored the settings could otherwise go
  // unnoticed.
  EXPECT_EQ(sip.encryptionIndex, 2);
  EXPECT_TRUE(sip.ProxyEditable());
  EXPECT_TRUE(advanced.noContactPopup);
  EXPECT_TRUE(advanced.popupBeforeConnect);
  // Load needs non-const pages while the commit takes const ones, and a vector of pointers does
  // not convert between the two by itself, so the pointers are copied.
  std::vector<const OptionsPageModel*> models(pages.begin(), pages.end());
  ASSERT_EQ(CommitOptionsPages(models, settings, dnc.file, SaveDialerSettings).refusedPage, -1);
  EXPECT_EQ(file.Contents(), before);
}

// Code 7 matches no entry, so the index is -1, and Store with -1 leaves the 7 in place instead of
// replacing it with a default. Only a real choice, index 1 here, overwrites it.
TEST(SipAccountPage, AnUnknownEncryptionCodeSelectsNothingAndKeepsTheStoredCode) {
  SettingsFixtureFile file;
  DialerSettings& settings = file.StartWith("<mediaenc>7</mediaenc>");
  SipAccountModel sip;
  sip.Load(settings);
  EXPECT_EQ(sip.encryptionIndex, -1);
  sip.Store(settings);
  EXPECT_EQ(settings.mediaenc, 7);
  sip.encryptionIndex = 1;
  sip.Store(settings);
  EXPECT_EQ(settings.mediaenc, 1);
}

TEST(AdvancedPage, AChosenFolderEndsWithOneSeparator) {
  EXPECT_EQ(AdvancedPageModel::FolderWithSeparator("/home/ann/Records"), "/home/ann/Records/");
  EXPECT_EQ(AdvancedPageModel::FolderWithSeparator("/home/ann/Records/"), "/home/ann/Records/");
  // The root is already its own separator and must not become "//".
  EXPECT_EQ(AdvancedPageModel::FolderWithSeparator("/"), "/");
}

TEST(SipAdvanced, OfferedCodecsFoundInsideTheEnabledTextAreNotAvailable) {
  struct Case {
    const char* offered;
    const char* enabled;
    std::vector<std::string> available;
  };
  // The match is a plain text search: "L16/8000/1" occurs within "L16/8000/10;" and is left out,
  // while the GSM entry does not occur and stays. Empty pieces between semicolons are skipped, so
  // ";;G722/16000/1;" yields one codec. Results keep the offered order.
  const Case cases[] = {
      {"G711 uLaw/8000/1;G711 aLaw/8000/1;G722/16000/1;opus/48000/2",
       "G711 uLaw/8000/1;G711 aLaw/8000/1;",
       {"G722/16000/1", "opus/48000/2"}},
      // Part of a longer enabled codec's text counts as enabled.
      {"L16/8000/1;GSM/8000/1", "L16/8000/10;", {"GSM/8000/1"}},
      {"G722/16000/1;speex/8000/1", "", {"G722/16000/1", "speex/8000/1"}},
      {";;G722/16000/1;", "opus/48000/2", {"G722/16000/1"}},
      {"", "G711 uLaw/8000/1;", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SipAdvancedModel::AvailableCodecs(c.offered, c.enabled), c.available)
        << c.offered << " | " << c.enabled;
}

TEST(SipAdvanced, TheStoredDeviceIsTheLastEqualNameElseTheFirst) {
  const std::vector<std::string> names{"Built-in Audio", "USB Headset", "usb headset"};
  // Names compare without regard to letter case, so entries 1 and 2 both match and the later one
  // wins. An unknown or empty name falls back to 0, which an empty list cannot offer, hence -1
  // there.
  EXPECT_EQ(SipAdvancedModel::DeviceIndex(names, "USB HEADSET"), 2);
  EXPECT_EQ(SipAdvancedModel::DeviceIndex(names, "Gone"), 0);
  EXPECT_EQ(SipAdvancedModel::DeviceIndex(names, ""), 0);
  EXPECT_EQ(SipAdvancedModel::DeviceIndex({}, "USB Headset"), -1);
}

TEST(SipAdvanced, CodecsMoveBetweenTheListsAndWithinTheEnabledOrder) {
  SettingsFixtureFile file;
  DialerSettings& settings = file.Start();
  SipAdvancedModel model;
  model.Open(settings, "G711 uLaw/8000/1;G711 aLaw/8000/1;G722/16000/1");
  // With uLaw and aLaw already enabled, G722 is the only available codec and is appended at index
  // 2. Each call returns the codec's new index, or -1 when the move is impossible.
  EXPECT_EQ(model.Enable(0), 2);
  // The enabled order becomes uLaw, G722, aLaw. The next two calls try to push the first entry up
  // and the last one down, and must change nothing.
  EXPECT_EQ(model.MoveUp(2), 1);
  EXPECT_EQ(model.MoveUp(0), -1);
  EXPECT_EQ(model.MoveDown(2), -1);
  // uLaw leaves the front of the enabled list and becomes entry 0 of the available one, leaving
  // G722 before aLaw.
  EXPECT_EQ(model.Disable(0), 0);
  // Out of range, as only one codec is available at this point; the lists checked next must be
  // unaffected.
  EXPECT_EQ(model.Enable(5), -1);
  EXPECT_EQ(model.enabled, (std::vector<std::string>{"G722/16000/1", "G711 aLaw/8000/1"}));
  EXPECT_EQ(model.available, (std::vector<std::string>{"G711 uLaw/8000/1"}));
  const SipAdvancedModel::Applied applied = model.Apply(settings);
  EXPECT_TRUE(applied.codecsChanged);
  // Joined with semicolons between the entries and none at the end, in the enabled order, which is
  // also the text kept in the settings.
  EXPECT_EQ(applied.codecs, "G722/16000/1;G711 aLaw/8000/1");
  EXPECT_EQ(settings.GetAudioCodecs(), "G722/16000/1;G711 aLaw/8000/1");
}

// What Apply writes: nothing when nothing changed, the file for a change of the port alone.
TEST(SipAdvanced, ApplyWritesTheFileOnlyForAChange) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because none of the lambdas in the table captures
    // anything.
    void (*edit)(SipAdvancedModel&);
    bool save;
  };
  // Two edits look like changes but must not save: a STUN server differing only in letter case,
  // and an emptied list of enabled codecs.
  const Case cases[] = {
      {"nothing", [](SipAdvancedModel&) {}, false},
      {"port only", [](SipAdvancedModel& m) { m.sipPort = 5070; }, true},
      {"STUN letter case only", [](SipAdvancedModel& m) { m.stunServer = "STUN.EXAMPLE.NET"; },
       false},
      {"STUN", [](SipAdvancedModel& m) { m.stunServer = "stun2.example.net"; }, true},
      {"ICE", [](SipAdvancedModel& m) { m.iceEnabled = !m.iceEnabled; }, true},
      {"all codecs removed", [](SipAdvancedModel& m) { m.enabled.clear(); }, false},
      {"same microphone picked again",
       [](SipAdvancedModel& m) {
         // Both names equal the stored ones, so it is the picked flag, not a difference in names,
         // that asks for the save.
         m.devicesPicked = true;
         m.microphone = "Built-in Audio";
         m.speaker = "Built-in Audio";
       },
       true},
  };
  for (const Case& c : cases) {
    SettingsFixtureFile file;
    DialerSettings& settings = file.StartWith(
        "<stunserver>stun.example.net</stunserver><sipmic>Built-in Audio</sipmic>"
        "<sipspk>Built-in Audio</sipspk>");
    SipAdvancedModel model;
    model.Open(settings, "G711 uLaw/8000/1;G711 aLaw/8000/1");
    // The edit goes between Open and Apply, because Apply decides by comparing the edited model
    // with the values it started from.
    c.edit(model);
    const SipAdvancedModel::Applied applied = model.Apply(settings);
    EXPECT_EQ(applied.saveFile, c.save) << c.name;
    // Holds for every row, including the one that clears the enabled list: an empty list is not
    // reported as a codec change.
    EXPECT_FALSE(applied.codecsChanged) << c.name;
  }
}

TEST(SipAdvanced, APortChangeReachesTheFile) {
  SettingsFixtureFile file;
  DialerSettings& settings = file.Start();
  SipAdvancedModel model;
  // No codecs are offered, which keeps the lists out of the way; the port alone has to trigger the
  // save.
  model.Open(settings, "");
  model.sipPort = 5070;
  const SipAdvancedModel::Applied applied = model.Apply(settings);
  // Apply changes the settings in memory and only reports that a save is due. Writing the file is
  // the caller's step, which is why SaveDialerSettings follows before the port is read back.
  ASSERT_TRUE(applied.saveFile);
  ASSERT_TRUE(SaveDialerSettings());
  EXPECT_EQ(file.Start().sipport, 5070);
}

}  // namespace
}  // namespace dialer
