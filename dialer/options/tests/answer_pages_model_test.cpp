// The voice activity detection, AI detection, call transfer, preset and call script pages without
// windows: what they load and store, which controls each click enables, the rules of the shared
// lists they change, and the checks of their dialogs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dialer/options/call_script_model.h"
#include "dialer/options/detection_page_model.h"
#include "dialer/options/options_page_model.h"
#include "dialer/options/preset_page_model.h"
#include "dialer/options/speech_settings_model.h"
#include "dialer/options/transfer_page_model.h"
#include "options_test_support.h"
#include "test_support/temp_folder.h"

namespace dialer {
namespace {

using namespace foundation;
using options_test::SettingsFixtureFile;

// The last state each control was given.
std::map<int, bool> Final(const EnableChanges& changes) {
  // Later entries replace earlier ones, as when they are applied to the controls in order. An id
  // without an entry is not in the map, but reading it with [] gives false, so tests that mean
  // "never mentioned" use count instead.
  std::map<int, bool> state;
  for (const auto& [id, enabled] : changes) state[id] = enabled;
  return state;
}

// Guards against a field that a page loads but does not store, or stores in the wrong setting:
// either would change the saved file.
TEST(AnswerPages, EveryPageWritesWhatItLoadedBackUnchanged) {
  SettingsFixtureFile file;
  DialerSettings& settings = file.StartWith(
      "<vad>true</vad><leavemsgtotam>true</leavemsgtotam><leavemsgtotamfile>/v/leave.wav"
      "</leavemsgtotamfile><detectbeep>true</detectbeep><droptovm>true</droptovm>"
      "<msgtohuman>true</msgtohuman><msgtohumanfile>/v/human.wav</msgtohumanfile>"
      "<autohnafmsg>true</autohnafmsg><msgimm>true</msgimm><msgimmfile>/v/now.wav</msgimmfile>"
      "<msgimmend>true</msgimmend><hangupnokey>true</hangupnokey><waitpkeysec>7</waitpkeysec>"
      "<voxtrel>true</voxtrel><transfercall>true</transfercall><ttspecified>false</ttspecified>"
      "<ttspecinum>true</ttspecinum><ttspecinumber>15551234</ttspecinumber>"
      "<enablegreeting>true</enablegreeting><greetingpath>/v/start.wav</greetingpath>"
      "<enableholdon>true</enableholdon><holdonpath>/v/hold.wav</holdonpath>"
      "<enablefgreeting>true</enablefgreeting><fgreetingpath>/v/failed.wav</fgreetingpath>"
      "<transferqueue>/v/queue.wav</transferqueue><notes>Call back;Not interested</notes>"
      "<enscript>true</enscript><callscript>/s/script.rtf</callscript>");
  // Saved once before comparing, so that both texts come from the same writer and differ only if a
  // value does.
  ASSERT_TRUE(SaveDialerSettings());
  const std::string before = file.Contents();
  DetectionPageModel detection;
  TransferPageModel transfer;
  PresetPageModel preset;
  CallScriptModel script;
  // Pointers to the base class let all four pages be loaded and committed in the same way; the
  // models themselves must outlive both lists.
  std::vector<OptionsPageModel*> pages{&detection, &transfer, &preset, &script};
  for (OptionsPageModel* page : pages) page->Load(settings);
  EXPECT_EQ(detection.humanMessageFile, "/v/human.wav");
  EXPECT_EQ(detection.keyWaitSeconds, 7);
  EXPECT_TRUE(detection.aiDetection);
  // The two transfer choices are set to opposite values in the file, so a mix-up of their settings
  // would show here.
  EXPECT_FALSE(transfer.byKeyRules);
  EXPECT_EQ(transfer.queuePromptFile, "/v/queue.wav");
  EXPECT_EQ(preset.notes, "Call back;Not interested");
  EXPECT_EQ(script.scriptPath, "/s/script.rtf");
  // A vector of plain pointers does not convert to one of const pointers, so the list is copied.
  std::vector<const OptionsPageModel*> models(pages.begin(), pages.end());
  // A refusedPage of -1 means that every page passed its check.
  ASSERT_EQ(CommitOptionsPages(models, settings, "", SaveDialerSettings).refusedPage, -1);
  EXPECT_EQ(file.Contents(), before);
}

TEST(OptionsCommit, PagesWriteTheirOwnFilesOnlyOnceEveryPageAccepted) {
  // Stands in for a page: Check refuses with the given text, an empty one meaning accepted, and
  // Store records its call. The log must be set before the commit, since Store writes through the
  // pointer.
  struct Page : OptionsPageModel {
    std::string refusal;
    std::vector<std::string>* log = nullptr;
    void Load(const DialerSettings&) override {}
    std::string Check() const override { return refusal; }
    void Store(DialerSettings&) const override { log->push_back("store"); }
  };
  SettingsFixtureFile file;
  DialerSettings& settings = file.Start();
  // The first round has the page accept, the second has it refuse with "no".
  for (const std::string refusal : {"", "no"}) {
    std::vector<std::string> log;
    Page page;
    page.refusal = refusal;
    page.log = &log;
    // The save step only reports success and writes nothing, so the log shows just the order of
    // the page's Store and the step for its own files.
    CommitOptionsPages(
        {&page}, settings, "", [] { return true; }, [&] { log.push_back("files"); });
    // When the page accepts, its files are written before Store runs. When it refuses, neither may
    // happen, so the log stays empty.
    const std::vector<std::string> expected =
        refusal.empty() ? std::vector<std::string>{"files", "store"} : std::vector<std::string>{};
    EXPECT_EQ(log, expected) << refusal;
  }
}

// --- Voice activity detection page ------------------------------------------------------------

TEST(DetectionPage, TheAfterBeepTextAndTheThresholdNoteFollowTheLevel) {
  struct Case {
    int threshold;
    const char* seconds;
    const char* note;
  };
  // Levels run from 1 to 3. The rows for 0 and 7 show that a value outside falls back to the
  // nearest end: 0 reads 1.2 seconds like level 1, and 7 reads 3.2 like level 3.
  const Case cases[] = {
      {0, "1.2", "This value to make the system more responsive to human pick up."},
      {1, "1.2", "This value to make the system more responsive to human pick up."},
      {2, "2.2", "This value is recommended for general usage."},
      {3, "3.2", "This value is usually used to detect the answering machine."},
      {7, "3.2", "This value is usually used to detect the answering machine."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DetectionPageModel::AfterBeepText(c.threshold),
              std::string("Play message after a beeping sound or ") + c.seconds +
                  " seconds of silence is detected");
    // The note is checked from level 1 up; for 0 only the after-beep text is.
    if (c.threshold >= 1) {
      EXPECT_EQ(DetectionPageModel::ThresholdNote(c.threshold), c.note);
    }
  }
}

// The fields are set by hand to the state right after a click, when the new choice is on and the
// old one not yet cleared. The click method has to settle the conflict.
TEST(DetectionPage, LeavingAMessageAndHangingUpOnAMachineExcludeEachOther) {
  using namespace detection_ids;
  DetectionPageModel page;
  page.detectionOn = true;
  page.hangUpOnMachine = true;

  page.leaveMessage = true;  // the box was checked
  auto state = Final(page.LeaveMessageClicked());
  EXPECT_FALSE(page.hangUpOnMachine);
  EXPECT_TRUE(state[kAfterBeep] && state[kDropMessage] && state[kMachineRecord]);

  page.hangUpOnMachine = true;
  state = Final(page.HangUpOnMachineClicked());
  EXPECT_FALSE(page.leaveMessage);
  EXPECT_FALSE(state[kAfterBeep] || state[kDropMessage] || state[kMachineFile] ||
               state[kMachineRecord] || state[kMachineBrowse]);

  // Both can be off together.
  page.hangUpOnMachine = false;
  // Unchecking the box gives no entries at all: it does not bring the other option or its row
  // back.
  EXPECT_TRUE(page.HangUpOnMachineClicked().empty());
  EXPECT_FALSE(page.leaveMessage || page.hangUpOnMachine);
}

// One model goes through several clicks in turn, so each step starts from the fields the step
// before has left.
TEST(DetectionPage, ControlsFollowDetectionAndTheirOwnBoxes) {
  using namespace detection_ids;
  DetectionPageModel page;
  page.detectionOn = false;
  page.leaveMessage = true;
  page.humanMessage = true;
  page.immediateMessage = false;
  // Detection off at opening keeps the leave-message row off although its box is checked.
  auto state = Final(page.InitialEnabling());
  for (int id : {kLeaveMessage, kMachineFile, kMachineRecord, kHumanMessage, kHumanFile,
                 kThresholdButton, kAfterBeep})
    EXPECT_FALSE(state[id]) << id;
  // The immediate message's file edit is never switched; its buttons follow the box.
  EXPECT_EQ(state.count(kImmediateFile), 0u);
  // These buttons are off because the immediate message itself is off; the next use of them,
  // below, comes with its box checked.
  EXPECT_FALSE(state[kImmediateRecord] || state[kHangUpAfterImmediate]);

  page.detectionOn = true;
  state = Final(page.DetectionClicked());
  for (int id : {kLeaveMessage, kAfterBeep, kMachineBrowse, kHumanRecord, kHangUpOnMachine,
                 kThresholdButton})
    EXPECT_TRUE(state[id]) << id;

  // Hanging up after the message makes sense only with a message, so unchecking the message must
  // clear that flag as well as disable its box.
  page.humanMessage = false;
  page.hangUpAfterHumanMessage = true;
  state = Final(page.HumanMessageClicked());
  EXPECT_FALSE(page.hangUpAfterHumanMessage);
  EXPECT_FALSE(state[kHumanFile] || state[kHangUpAfterHuman]);

  page.immediateMessage = true;
  state = Final(page.ImmediateMessageClicked());
  EXPECT_TRUE(state[kImmediateRecord] && state[kImmediateBrowse] && state[kHangUpAfterImmediate]);
  // Checked again after the click, as only the buttons may get an entry in either case.
  EXPECT_EQ(state.count(kImmediateFile), 0u);

  page.hangUpWithoutKey = true;
  EXPECT_TRUE(Final(page.HangUpWithoutKeyClicked())[kKeyWaitSeconds]);
}

// Each refused path must leave the earlier file in place, so a failed choice never loses a message
// that was set.
TEST(DetectionPage, OnlyAnExistingFileBecomesAMessage) {
  test_support::TempFolder folder;
  const std::string recorded = folder.Write("LeaveMsg.wav");
  // Has the right ending but is a folder, so a test for existence alone would let it through.
  std::filesystem::create_directory(folder.File("folder.wav"));
  DetectionPageModel page;
  page.machineMessageFile = "/old/leave.wav";
  // The last path has a wildcard that would fit LeaveMsg.wav. It must be refused all the same,
  // because no file has that literal name.
  for (const std::string& refused : {std::string(), folder.File("missing.wav"),
                                     folder.File("folder.wav"), folder.File("*.wav")}) {
    EXPECT_FALSE(page.TakeMessageFile(DetectionPageModel::MessageFile::kMachine, refused))
        << refused;
    EXPECT_EQ(page.machineMessageFile, "/old/leave.wav");
  }
  EXPECT_TRUE(page.TakeMessageFile(DetectionPageModel::MessageFile::kMachine, recorded));
  EXPECT_EQ(page.machineMessageFile, recorded);
  // The kind picks the field: the same path now goes to the immediate message, in a second field
  // beside the machine message.
  EXPECT_TRUE(page.TakeMessageFile(DetectionPageModel::MessageFile::kImmediate, recorded));
  EXPECT_EQ(page.immediateMessageFile, recorded);
}

// --- AI-enhanced detection settings ---------------------------------------------------------

TEST(SpeechSettings, TheModelFolderNameGivesTheLanguage) {
  struct Case {
    const char* folder;
    const char* current;
    const char* language;
  };
  // Names are matched without regard to case, as "Moonshine-Tiny-EN" shows, and a keyword found in
  // the folder wins over the current language. Without one the current language stays, and "en" is
  // used if that is empty.
  const Case cases[] = {
      {"/opt/models/sherpa-onnx-moonshine-base-es-quantized", "en", "es"},
      {"/opt/models/Moonshine-Tiny-EN", "es", "en"},
      {"/m/SPANISH", "", "es"},
      {"/m/my_zh_model", "en", "zh"},
      {"/m/chinese", "en", "zh"},
      {"/m/model-ar-1", "", "ar"},
      {"/m/arabic", "en", "ar"},
      {"/m/voice_fr", "en", "fr"},
      {"/m/french", "", "fr"},
      {"/m/english-to-spanish", "", "es"},  // the Spanish keywords are looked for first
      {"/m/plain", "vi", "vi"},             // no keyword: the current language stays
      {"/m/plain", "", "en"},
      {"", "", "en"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SpeechSettingsModel::GuessModelLanguage(c.folder, c.current), c.language) << c.folder;
  // Spanish, Chinese, Arabic and Vietnamese have names of their own. Other codes in the list read
  // "English", "fr" among them, though the folder check above does recognise it.
  const std::pair<const char*, const char*> names[] = {
      {"es", "Spanish"}, {"zh", "Chinese"}, {"ar", "Arabic"},   {"vi", "Vietnamese"},
      {"fr", "English"}, {"en", "English"}, {"auto", "English"}};
  for (const auto& [code, name] : names)
    EXPECT_EQ(SpeechSettingsModel::LanguageName(code), name) << code;
}

TEST(SpeechSettings, OpeningPullsNumbersIntoRangeAndFillsEmptyPathsWithAbsoluteDefaults) {
  SettingsFixtureFile file;
  DialerSettings& settings = file.Start();
  // The four numbers each lie outside their range, two below and two above, so both ends are
  // tested: 0 becomes 1, 100 becomes 2000, 9000 becomes 5000 and 70000 becomes 60000.
  settings.vxthreads = 0;
  settings.vxlistenms = 100;
  settings.vxvmsilence = 9000;
  settings.vxvmmaxwait = 70000;
  settings.vxlanguage = "es";
  settings.vxmoonshinemodel = "";
  settings.vxrules = "";
  settings.vxreplyfile = "";
  SpeechSettingsModel model;
  model.Open(settings);
  EXPECT_EQ(model.workers, 1);
  EXPECT_EQ(model.listenMs, 2000);
  EXPECT_EQ(model.vmSilenceMs, 5000);
  EXPECT_EQ(model.vmMaxWaitMs, 60000);
  EXPECT_EQ(model.language, "es");
  // A leading slash shows that the default was made absolute, not left relative to the current
  // folder.
  EXPECT_EQ(model.modelFolder.front(), '/');
  // The default folder depends on the language: "es" leads to the Spanish base model, the empty
  // language below to the English tiny one.
  EXPECT_NE(model.modelFolder.find("moonshine-base-es"), std::string::npos);
  EXPECT_EQ(model.rulesFile.front(), '/');
  EXPECT_NE(model.replyFile.find("voices/screening_reply.wav"), std::string::npos);

  // The same model is opened a second time, so nothing from the first settings may remain: 15
  // workers become 10, and the language goes from "es" to "en".
  settings.vxthreads = 15;
  settings.vxlanguage = "";
  model.Open(settings);
  EXPECT_EQ(model.workers, 10);
  EXPECT_EQ(model.language, "en");
  EXPECT_NE(model.modelFolder.find("moonshine-tiny-en"), std::string::npos);

  // OK stores absolute paths though the settings held none.
  ASSERT_EQ(model.Check(),
            "The Moonshine model folder must contain encoder_model.ort, "
            "decoder_model_merged.ort and tokens.txt.");
}

// Starts with nearly everything missing and then adds the files one by one, so the status shrinks
// from a full list of faults to the plain "ok" text.
TEST(SpeechSettings, TheStatusNamesWhatIsMissingAndWhere) {
  test_support::TempFolder folder;
  const std::string model = folder.File("moonshine-tiny-en/");
  // The encoder exists only with the ending ".onnx", the decoder with ".ort". So the first status
  // must name encoder_model.ort and tokens.txt, but not the decoder.
  for (const char* name : {"encoder_model.onnx", "decoder_model_merged.ort"})
    folder.Write(std::string("moonshine-tiny-en/") + name);
  const std::string program = folder.File("bin/");
  SpeechSettingsModel settings;
  settings.modelFolder = model;
  settings.rulesFile = folder.File("rules.tsv");

  // Only ".onnx" models count as incomplete: the dialog asks for the ".ort" files.
  std::string status = settings.UpdateStatus(program);
  // The parts come in a fixed order: model files with their folder, rules file, then the speech
  // library with its full path and the fallback.
  EXPECT_EQ(status, std::string(SpeechSettingsModel::kModelIncomplete) +
                        ": encoder_model.ort, tokens.txt missing in " + model +
                        SpeechSettingsModel::kRulesMissing + "  |  Speech library not found: " +
                        program + "libVoxtrel.so" + SpeechSettingsModel::kLegacyFallback);

  folder.Write("moonshine-tiny-en/encoder_model.ort");
  folder.Write("moonshine-tiny-en/tokens.txt");
  folder.Write("rules.tsv");
  folder.Write("bin/libVoxtrel.so");
  EXPECT_EQ(settings.UpdateStatus(program), SpeechSettingsModel::kModelOk);
  // Settled from the folder's name, which ends in "en".
  EXPECT_EQ(settings.language, "en");
}

TEST(SpeechSettings, OkRefusesEachBadValueWithItsMessage) {
  test_support::TempFolder folder;
  for (const char* name : SpeechSettingsModel::kModelFiles)
    folder.Write(std::string("base-es/") + name);
  const std::string rules = folder.Write("rules.tsv");
  // Builds a model that passes, so that each case spoils one thing and the message can come from
  // that check alone. The folder says "es" while the language says "en", which the accepted case
  // at the end relies on.
  const auto good = [&] {
    SpeechSettingsModel model;
    model.modelFolder = folder.File("base-es");
    model.rulesFile = rules;
    model.language = "en";
    return model;
  };
  struct Case {
    std::function<void(SpeechSettingsModel&)> change;
    const char* message;
  };
  // The numbers sit just outside their limits, such as 4001 for a maximum of 4000 or 299 for a
  // minimum of 300, so a limit moved by one would show.
  const Case cases[] = {
      {[](SpeechSettingsModel& m) {
         // The folder must have no language keyword here: with one, Check would take the language
         // from the folder and the bad text would never be looked at.
         m.modelFolder = "/m/plain";
         m.language = " english ";
       },
       "ASR language must be a short ISO code such as en, zh, es, or auto."},
      {[](SpeechSettingsModel& m) { m.workers = 0; }, "ASR workers must be between 1 and 10."},
      {[](SpeechSettingsModel& m) { m.workers = 11; }, "ASR workers must be between 1 and 10."},
      {[](SpeechSettingsModel& m) { m.listenMs = 4001; },
       "Initial silent listen must be between 2000 and 4000 ms."},
      {[](SpeechSettingsModel& m) { m.vmSilenceMs = 299; },
       "Voicemail end silence must be between 300 and 5000 ms."},
      {[](SpeechSettingsModel& m) { m.vmMaxWaitMs = 2999; },
       "Voicemail max wait must be between 3000 and 60000 ms."},
      {[&](SpeechSettingsModel& m) { m.modelFolder = folder.File("empty"); },
       "The Moonshine model folder must contain encoder_model.ort, decoder_model_merged.ort and "
       "tokens.txt."},
      {[&](SpeechSettingsModel& m) { m.rulesFile = folder.File("gone.tsv"); },
       "The selected rules file does not exist."},
  };
  for (const Case& c : cases) {
    SpeechSettingsModel model = good();
    c.change(model);
    EXPECT_EQ(model.Check(), c.message);
  }
  // Accepted: the language is settled from the folder; empty paths are allowed.
  SpeechSettingsModel model = good();
  EXPECT_EQ(model.Check(), "");
  // Check is not a mere test: it replaced "en" with the "es" of the folder's name.
  EXPECT_EQ(model.language, "es");
  // Restoring empties both paths, and Check must accept that. The flag changed after it shows that
  // Check leaves the other values alone.
  model.RestoreDefaults();
  model.hangUpIvr = false;
  EXPECT_EQ(model.Check(), "");
  EXPECT_TRUE(model.modelFolder.empty() && model.rulesFile.empty());
  EXPECT_FALSE(model.hangUpIvr);
  EXPECT_EQ(model.workers, 2);
}

// --- Call transfer page ----------------------------------------------------------------------

TEST(TransferPage, RulesAreAddedOncePerKeyAndDeletedByTheRowsKey) {
  TransferRuleList rules;
  struct Step {
    const char* action;  // "add" or "del"
    const char* key;
    const char* destination;
    const char* message;
  };
  // The steps share one list, so their order matters: key "2" is still free after its refusal, and
  // key "1" can be used again once its rule is deleted.
  const Step steps[] = {
      {"add", "1", "sip:100@pbx.example", ""},
      {"add", "2", "", TransferPageModel::kNoDestination},
      {"add", "1", "15551234", TransferPageModel::kKeyTaken},
      {"add", "2", "15551234", ""},
      {"del", "1", "", ""},
      {"add", "1", "sip:101", ""},
  };
  for (const Step& step : steps) {
    if (std::string(step.action) == "del") {
      // A row carries its key as a number, so the text is converted here as well.
      EXPECT_TRUE(TransferPageModel::RemoveRule(rules, std::stoi(step.key)));
      continue;
    }
    EXPECT_EQ(TransferPageModel::AddRule(rules, step.key, step.destination), step.message)
        << step.key << " " << step.destination;
  }
  std::vector<TransferRule> kept;
  TransferRule rule;
  // GetAt answers false past the last row, which ends the loop without a count.
  for (int i = 0; rules.GetAt(i, rule); ++i) kept.push_back(rule);
  // Key "1" comes second because it was deleted and added again, and a new rule goes to the end.
  EXPECT_EQ(kept, (std::vector<TransferRule>{{"2", "15551234"}, {"1", "sip:101"}}));
  EXPECT_FALSE(TransferPageModel::RemoveRule(rules, 7));
}

TEST(TransferPage, TheKeyRulesAndTheAnyKeyNumberExcludeEachOther) {
  using namespace transfer_ids;
  TransferPageModel page;
  page.transferOn = true;
  page.byKeyRules = true;
  page.anyKeyToAgent = true;

  // Set before the call, as the page does when the box is clicked; the click method only reads it
  // and clears the other two choices.
  page.anyKeyToNumber = true;
  auto state = Final(page.AnyKeyToNumberClicked());
  EXPECT_FALSE(page.byKeyRules);
  EXPECT_FALSE(page.anyKeyToAgent);
  EXPECT_TRUE(state[kAnyKeyNumber]);
  for (int id : {kDestination, kTransferCallTo, kKey, kRuleList}) EXPECT_FALSE(state[id]) << id;

  // Clearing it gives back only the rule box itself.
  page.anyKeyToNumber = false;
  state = Final(page.AnyKeyToNumberClicked());
  EXPECT_TRUE(state[kByKeyRules]);
  EXPECT_FALSE(state[kAnyKeyNumber]);
  // Uses count because the controls must not be mentioned at all; a plain read would also give
  // false for an entry that disables them.
  for (int id : {kDestination, kTransferCallTo, kKey, kRuleList}) EXPECT_EQ(state.count(id), 0u);

  // Both flags are on, as right after a click on the rule box while the number was chosen. The box
  // clicked last has to win.
  page.anyKeyToNumber = true;
  page.byKeyRules = true;
  state = Final(page.ByKeyRulesClicked());
  EXPECT_FALSE(page.anyKeyToNumber);
  EXPECT_TRUE(state[kAnyKeyToNumber] && state[kRuleList] && state[kKey]);
  EXPECT_FALSE(state[kAnyKeyNumber]);
}

TEST(TransferPage, WithTransferOffOnlyTheMainBoxAndTheHelpStayUsable) {
  using namespace transfer_ids;
  TransferPageModel page;
  page.transferOn = false;
  // A checked prompt is the tricky case: its box must not bring its buttons back while transfer is
  // off.
  page.startPromptOn = true;
  auto state = Final(page.InitialEnabling());
  EXPECT_EQ(state.count(kTransferOn), 0u);
  EXPECT_EQ(state.count(kHowTo), 0u);
  // Also covers entries nobody thought of, since it goes through whatever the list holds.
  for (const auto& [id, enabled] : state) EXPECT_FALSE(enabled) << id;

  page.transferOn = true;
  page.byKeyRules = false;
  state = Final(page.TransferOnClicked());
  EXPECT_TRUE(state[kStartPlay] && state[kQueueNew]);
  // Switching transfer on first enables everything, then the rule controls are taken back because
  // byKeyRules is off.
  EXPECT_FALSE(state[kKey] || state[kRuleList]);
  // The prompt rows follow their boxes.
  state = Final(TransferPageModel::PromptClicked(kHoldPromptOn, false));
  // Compares the whole map, so an entry for another prompt's buttons would fail the test too.
  EXPECT_EQ(state, (std::map<int, bool>{{kHoldPlay, false}, {kHoldNew, false}}));
}

// --- Preset page and greeting entry dialog ---------------------------------------------------

TEST(PresetPage, OnlyDispositionsAboveTenCanBeDeleted) {
  // The pairs 10 and 11 mark the limit from both sides.
  const std::pair<int, bool> cases[] = {
      {0, false}, {10, false}, {11, true}, {24, true}, {30, true}};
  for (const auto& [code, deletable] : cases)
    EXPECT_EQ(PresetPageModel::CanDeleteDisposition(code), deletable) << code;
}

TEST(PresetPage, ANewDispositionNeverTakesACodeInUse) {
  DispositionList list;
  list.AddBuiltIns();
  const int builtIns = list.GetCount();
  // Without a clash the proposed number, here the row count, is used as it is.
  EXPECT_EQ(PresetPageModel::NewDispositionCode(list, builtIns), builtIns);

  // After a deletion the row count is the code of an entry still listed.
  list.Add(builtIns, "Sale", "Closed a sale");
  list.Add(builtIns + 1, "Wrong person", "");
  // With 25 built-ins the list would now hold 26 rows and the codes 0 to 26 without 12. The
  // proposed 26 belongs to "Wrong person", so the answer is 27, or builtIns + 2; the gap at 12 is
  // not filled.
  ASSERT_TRUE(list.RemoveCode(12));
  const int code = PresetPageModel::NewDispositionCode(list, list.GetCount());
  EXPECT_EQ(code, builtIns + 2);
  list.Add(code, "Later", "");
  std::vector<int> codes;
  DispositionEntry entry;
  for (int i = 0; list.GetAt(i, entry); ++i) codes.push_back(entry.code);
  std::sort(codes.begin(), codes.end());
  // In a sorted list equal codes stand side by side, so finding no equal neighbours proves that
  // every code is unique.
  EXPECT_EQ(std::adjacent_find(codes.begin(), codes.end()), codes.end());
}

TEST(PresetPage, TheEntryDialogRefusesMissingTexts) {
  using M = GreetingEntryMode;
  struct Case {
    M mode;
    const char* first;
    const char* second;
    const char* message;
  };
  // Both modes refuse an empty first text and a second one of blanks only, each with its own
  // message; an empty message means the entry is accepted.
  const Case cases[] = {
      {M::kGreetingFile, "", "Welcome", "The file path can not be empty!"},
      {M::kGreetingFile, "/v/a.wav", " \t ", "The file description can not be empty!"},
      {M::kGreetingFile, "   ", "Welcome", ""},  // only the description is trimmed
      {M::kGreetingFile, "/v/a.wav", "Welcome", ""},
      {M::kDisposition, "", "x", "The call disposition can not be empty!"},
      {M::kDisposition, "Sale", "  ", "The description can not be empty!"},
      {M::kDisposition, "Sale", "Closed", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CheckGreetingEntry(c.mode, c.first, c.second), c.message)
        << c.first << "|" << c.second;

  EXPECT_EQ(GreetingEntryLook(M::kGreetingFile, false).caption, "Add New Greeting File");
  EXPECT_EQ(GreetingEntryLook(M::kGreetingFile, true).caption, "Edit Greeting File");
  const GreetingEntryTexts disposition = GreetingEntryLook(M::kDisposition, true);
  EXPECT_EQ(disposition.caption, "Edit Call Disposition");
  EXPECT_EQ(disposition.firstLabel, "Call Disposition:");
  EXPECT_EQ(disposition.secondLabel, "Description:");
  // A disposition is plain text with no file behind it, so there is nothing to browse for.
  EXPECT_FALSE(disposition.browseShown);
  EXPECT_EQ(GreetingEntryLook(M::kDisposition, false).caption, "Add New Call Disposition");
}

// --- Call script page ------------------------------------------------------------------------

TEST(CallScriptPage, TheScriptFileIsWrittenOnlyWhenItsContentIsInTheEditor) {
  struct Case {
    const char* path;
    bool loaded;
    bool changed;
    bool write;
  };
  // Writing needs a path, and an editor whose content was either loaded from the file or changed
  // by the user. The last row shows that typed text is written even though the load failed.
  const Case cases[] = {
      {"", true, true, false},
      {"/s/script.rtf", false, false, false},  // the file could not be read: keep it
      {"/s/script.rtf", true, false, true},
      {"/s/script.rtf", false, true, true},
  };
  for (const Case& c : cases) {
    CallScriptModel page;
    page.scriptPath = c.path;
    page.scriptLoaded = c.loaded;
    EXPECT_EQ(page.MayWriteScript(c.changed), c.write) << c.path << c.loaded << c.changed;
  }
  CallScriptModel page;
  // Showing a script without a path is the state that asks for a file; naming one settles it.
  page.showScript = true;
  EXPECT_TRUE(page.NeedsScriptFile());
  page.scriptPath = "/s/script.rtf";
  EXPECT_FALSE(page.NeedsScriptFile());
}

}  // namespace
}  // namespace dialer
