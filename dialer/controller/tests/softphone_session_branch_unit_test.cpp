// The controller's softphone branch against the real client, call table and audio sender, with a
// scripted controller: notifications go in as the softphone would send them, the messages the
// client and the sender post to the hidden window are handed to the branch, and the test looks at
// what the branch queued for the softphone and what it asked of the controller.
#include "dialer/controller/softphone_session_branch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "dialer/controller/call_messages.h"
#include "dialer/foundation/dialer_settings.h"
#include "dialer/foundation/window_messages.h"
#include "dialer/softphone/audio_bridge.h"
#include "dialer/softphone/audio_sender.h"
#include "dialer/softphone/command_queue.h"
#include "dialer/softphone/softphone_call_table.h"
#include "dialer/softphone/softphone_client.h"
#include "test_support.h"

using namespace dialer::controller;

using namespace dialer::audio;

using namespace foundation;

using namespace dialer::softphone;
using Commands = std::vector<std::string>;
using Messages = std::vector<RecordedMessage>;
using Branch = SoftphoneSessionBranch;

// GoogleTest calls this to show a message when a comparison fails. wParam is printed as a signed
// number, so that a slot of -1 reads as -1.
void PrintTo(const RecordedMessage& m, std::ostream* out) {
  *out << "{" << m.message << ", " << static_cast<int64_t>(m.wParam) << ", " << m.lParam << "}";
}

namespace {

constexpr platform::HWND kApiWindow = 4242;

struct Prompt {
  std::string path;
  std::int32_t purpose;
  bool operator==(const Prompt&) const = default;
};

// The controller as far as the branch sees it: its single-line fields, its hidden window (a
// recorder), and what it was asked to do.
class ScriptedController : public ISoftphoneControllerHost {
 public:
  // Each prompt has its own path, so a test can tell which one was asked for, and the flags are
  // switched off explicitly so that the tests do not depend on their defaults in DialerSettings.
  ScriptedController() {
    settings.holdonpath = "voices/holdon.wav";
    settings.greetingpath = "voices/starttransferring.wav";
    settings.fgreetingpath = "voices/transferfailed.wav";
    settings.waitforanswer = 30;
    for (SettingFlag* flag :
         {&settings.mutemic, &settings.vkscall, &settings.transfercall, &settings.ttspecified,
          &settings.ttavaiable, &settings.ttspecinum, &settings.enablegreeting,
          &settings.enableholdon, &settings.enablefgreeting})
      *flag = false;
  }
  platform::HWND HiddenWindow() const override { return hidden.window(); }
  DialerSettings& Settings() override { return settings; }
  void PostToMainWindow(platform::UINT m, platform::WPARAM w, platform::LPARAM l) override {
    posted.push_back({m, w, l});
  }
  bool FindTransferDestination(const std::string& key, std::string& destination) override {
    auto it = rules.find(key);
    if (it == rules.end()) return false;
    destination = it->second;
    return true;
  }
  // Plays nothing: it records the request and sets the line's fields as for a prompt that the
  // controller handles, so the next WM_PLAYBACK_FINISHED takes the branch's prompt path.
  bool PlaySingleLinePrompt(const std::string& path, std::int32_t purpose) override {
    prompts.push_back({path, purpose});
    status.purpose = purpose;
    status.hangUp = false;
    status.promptHandled = true;
    return true;
  }
  // Calls back into the branch, so a stop the branch asks for comes round to its own StopPlayback.
  // The fields are changed first, and StopPlayback runs with the purpose already back at
  // PromptMessage.
  void StopSingleLinePlayback() override {
    ++stops;
    status.purpose = PromptMessage;
    status.promptHandled = false;
    branch->StopPlayback();
  }
  // Like the stop, this returns to the branch: a finished call makes the branch ask for the end,
  // which runs its EndCall while the first handler is still active.
  void EndSingleLine() override {
    ++ends;
    branch->EndCall();
  }
  void ArmTimer(platform::UINT_PTR id, unsigned ms) override { armed.push_back({id, ms}); }
  void StopTimer(platform::UINT_PTR id) override { stopped.push_back(id); }

  void ClearRecords() {
    posted.clear();
    prompts.clear();
    armed.clear();
    stopped.clear();
    stops = ends = 0;
  }

  // The single line's state, which the branch shares with the controller. Tests set it before an
  // event and read it afterwards to see what the branch changed.
  struct Fields {
    std::int32_t lineStatus = LineEnded;
    std::int32_t purpose = PromptNone;
    bool hangUp = false;
    bool promptHandled = false;
    std::string keys;
    std::string dialedNumber;
  } status;
  // The branch gets this once, at construction, yet later changes pass both ways, so the members
  // must refer to the fields of status and not copy them. For that reason status has to stay where
  // it is; assigning a new value to it, as StartFresh does, keeps the references valid.
  SoftphoneSingleLine Line() {
    return {status.lineStatus,    status.purpose, status.hangUp,
            status.promptHandled, status.keys,    status.dialedNumber};
  }

  DialerSettings settings;
  std::map<std::string, std::string> rules;
  MessageRecorder hidden;
  Branch* branch = nullptr;
  Messages posted;
  std::vector<Prompt> prompts;
  std::vector<std::pair<platform::UINT_PTR, unsigned>> armed;
  std::vector<platform::UINT_PTR> stopped;
  int stops = 0;
  int ends = 0;
};

class BranchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Starting the softphone starts the window automation, which clicks the window of any
    // softphone process of this user. These tests run beside the windowed ones (one of which
    // shows a stand-in softphone), so they get no display: the automation finds no window.
    unsetenv("DISPLAY");
    DestroySkypeAudioSender();
    GetSkypeClientInstance()->SetApiSocketPath("");  // commands stay on the queue
    host_.branch = &branch_;
    branch_.Init();
    // Hands the client the attach message that a softphone would send, with kApiWindow as its
    // window. The commands and messages from starting up are then thrown away, so they cannot
    // appear in a test's expectations.
    client()->SkypeClientWindowProc(client()->Window(), client()->AttachMessage(), kApiWindow, 0);
    TakeCommands();
    host_.hidden.Pump();
    host_.hidden.Clear();
  }
  void TearDown() override {
    branch_.Shutdown();
    DestroySkypeAudioBridge();
  }

  CSkypeClient* client() { return GetSkypeClientInstance(); }
  CSkypeCallTable* table() { return GetSkypeCallTable(); }
  // The commands queued since the last look, without the client's own periodic ones.
  Commands TakeCommands() {
    Commands all = GetSkypeCommandQueue()->TakeAll();
    std::erase_if(all,
                  [](const std::string& c) { return c == "SEARCH ACTIVECALLS " || c == "PING"; });
    return all;
  }
  // Notifications from the softphone, then what they posted to the hidden window goes to the
  // branch, as the controller's window procedure would pass it on.
  void Feed(const std::vector<std::string>& lines) {
    // Messages are delivered after each line, not at the end, so the branch reacts to one state of
    // the call before the next arrives: RINGING arms the timer before INPROGRESS stops it.
    for (const std::string& line : lines) {
      client()->ParseNotification(line);
      Deliver();
    }
  }
  void Deliver() {
    Messages arrived = host_.hidden.Pump();
    host_.hidden.Clear();
    for (const RecordedMessage& m : arrived)
      branch_.HandleWindowMessage(m.message, m.wParam, m.lParam);
  }
  // Begins a new case within a test. The client is reset first, because commands and messages that
  // may come of it are drained by the following lines. Settings and rules are not touched and
  // carry over from case to case.
  void StartFresh(std::int32_t lineStatus) {
    client()->ResetCallState();
    TakeCommands();
    host_.hidden.Pump();
    host_.hidden.Clear();
    host_.ClearRecords();
    host_.status = {};
    host_.status.lineStatus = lineStatus;
  }

  // The host must stand before the branch: members are built in this order, and the branch is
  // given the host and its line fields.
  ScriptedController host_;
  Branch branch_{host_, host_.Line()};
};

// A stand-in for the softphone's program that writes its arguments into `out`, one a line.
std::string WriteStandInSoftphone(const TempFolder& folder, const std::string& out) {
  const std::string program = folder.File("Skype.exe");
  {
    // The inner block closes the stream, so the script is complete before it is made executable
    // and started.
    std::ofstream script(program);
    // The arguments go to a temporary name first and are then moved into place. A test waits until
    // the file can be opened, and so does not read it half written.
    script << "#!/bin/sh\nprintf '%s\\n' \"$@\" > " << out << ".tmp && mv " << out << ".tmp " << out
           << "\n";
  }
  ::chmod(program.c_str(), 0700);
  return program;
}

// A plus is added to plain digits, but not to a number that has one, to a name or to a sip
// address. A phone number also gets "c;" when the program is not started: "4930123" gives
// "skype:c;+4930123?call", and with the program "skype:+4930123?call".
TEST(SoftphoneCallArgument, NumbersGetAPlusAndTheRightAddressForm) {
  struct Case {
    const char* number;
    bool startProgram;
    const char* argument;
  } cases[] = {{"4930123", false, "skype:c;+4930123?call"},
               {"4930123", true, "skype:+4930123?call"},
               {"+4930123", false, "skype:c;+4930123?call"},
               {"echo123", false, "skype:echo123?call"},
               {"", false, "skype:?call"},
               {"sip:bob", false, "skype:sip:bob?call"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(SoftphoneCallArgument(c.number, c.startProgram), c.argument);
  }
}

struct CallChangeCase {
  const char* name;
  std::int32_t statusBefore;
  std::vector<std::string> lines;
  Messages posted;
  std::int32_t statusAfter;
  int ends;
  std::vector<std::pair<platform::UINT_PTR, unsigned>> armed;
  std::vector<platform::UINT_PTR> stopped;
};

// The notifications go through the real client, whose messages the branch turns into call
// messages. On a dialing line RINGING arms the answer timer and INPROGRESS stops it. FINISHED
// gives the finished result after an answer and the failed one without. A line in a transfer
// status keeps that status and leaves the timer alone.
TEST_F(BranchTest, CallChangesBecomeTheMainWindowsCallMessages) {
  using T = std::vector<std::pair<platform::UINT_PTR, unsigned>>;
  // waitforanswer is 30 seconds, so the timer is set to 30 * 1000 = 30000 ms.
  const T rearm{{Branch::kAnswerTimer, 30000}};
  const CallChangeCase cases[] = {
      {"routing, then ringing re-arms the answer wait",
       LineDialing,
       {"CALL 4 STATUS ROUTING", "CALL 4 STATUS RINGING"},
       {{WM_CALL_PROGRESS, 0, 0}, {WM_CALL_PROGRESS, 0, 0}},
       LineDialing,
       0,
       rearm,
       {}},
      {"answered",
       LineDialing,
       {"CALL 4 STATUS RINGING", "CALL 4 STATUS INPROGRESS"},
       {{WM_CALL_PROGRESS, 0, 0}, {WM_CALL_CONNECTED, 0, 0}},
       LineConnected,
       0,
       rearm,
       {Branch::kAnswerTimer}},
      {"answered, then finished",
       LineDialing,
       {"CALL 4 STATUS INPROGRESS", "CALL 4 STATUS FINISHED"},
       {{WM_CALL_CONNECTED, 0, 0}, {WM_CALL_ENDED, kCallResultFinished, 0}},
       LineEnded,
       1,
       {},
       {Branch::kAnswerTimer}},
      {"busy ends with its status index",
       LineDialing,
       {"CALL 4 STATUS ROUTING", "CALL 4 STATUS BUSY"},
       {{WM_CALL_PROGRESS, 0, 0}, {WM_CALL_ENDED, 12, 0}},
       LineEnded,
       1,
       {},
       {}},
      {"finished without an answer counts as failed",
       LineDialing,
       {"CALL 4 STATUS RINGING", "CALL 4 STATUS FINISHED"},
       {{WM_CALL_PROGRESS, 0, 0}, {WM_CALL_ENDED, kCallResultFailed, 0}},
       LineEnded,
       1,
       rearm,
       {}},
      {"a second call missed while one is answered",
       LineDialing,
       {"CALL 4 STATUS INPROGRESS", "CALL 5 STATUS MISSED"},
       {{WM_CALL_CONNECTED, 0, 0}},
       LineConnected,
       0,
       {},
       {Branch::kAnswerTimer}},
      {"transfer under way while a call is live",
       LineTransferring,
       {"CALL 4 STATUS INPROGRESS"},
       {},
       LineTransferring,
       0,
       {},
       {}},
      {"transferred call ends: result 9, the status stays",
       LineTransferred,
       {"CALL 4 STATUS INPROGRESS", "CALL 4 STATUS FINISHED"},
       {{WM_CALL_ENDED, kCallResultFinished, 0}},
       LineTransferred,
       1,
       {},
       {}},
  };
  for (const CallChangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    StartFresh(c.statusBefore);
    Feed(c.lines);
    EXPECT_EQ(host_.posted, c.posted);
    EXPECT_EQ(host_.status.lineStatus, c.statusAfter);
    EXPECT_EQ(host_.ends, c.ends);
    EXPECT_EQ(host_.armed, c.armed);
    EXPECT_EQ(host_.stopped, c.stopped);
  }
  // No slot (-1) and partner changes (1) are not acted on.
  StartFresh(LineDialing);
  EXPECT_TRUE(branch_.HandleWindowMessage(WM_SKYPE_CALL_CHANGED,
                                          static_cast<platform::WPARAM>(int64_t{-1}), 2));
  EXPECT_TRUE(branch_.HandleWindowMessage(WM_SKYPE_CALL_CHANGED, 0, 1));
  EXPECT_TRUE(host_.posted.empty());
}

// Each message carries 5 and 6, which shows how it is passed on: unchanged for WM_SKYPE_STATUS and
// WM_PLAYBACK_PROGRESS, with zeros for the other forwarded ones. A row with handled true and no
// posted message is swallowed by the branch; false means that the branch did not take the message.
TEST_F(BranchTest, ChannelEventsAreForwardedOrDropped) {
  struct Case {
    platform::UINT message;
    bool handled;
    Messages posted;
  } cases[] = {
      {WM_SKYPE_STATUS, true, {{WM_SKYPE_STATUS, 5, 6}}},
      {WM_PLAYBACK_PROGRESS, true, {{WM_PLAYBACK_PROGRESS, 5, 6}}},
      {WM_SKYPE_CALL_FINISHED, true, {{WM_SKYPE_CALL_FINISHED, 0, 0}}},
      {WM_SKYPE_ATTACH_REFUSED, true, {{WM_SKYPE_ATTACH_REFUSED, 0, 0}}},
      {WM_SKYPE_ATTACHED, true, {{WM_SKYPE_ATTACHED, 0, 0}}},
      {WM_SKYPE_AUTH_PENDING, true, {{WM_SKYPE_AUTH_PENDING, 0, 0}}},
      {WM_PLAYBACK_STARTED, true, {{WM_PLAYBACK_STARTED, 0, 0}}},
      {WM_SKYPE_SILENT_MODE_ON, true, {{WM_SKYPE_SILENT_MODE_ON, 0, 0}}},
      {WM_SKYPE_SILENT_MODE_OFF, true, {{WM_SKYPE_SILENT_MODE_OFF, 0, 0}}},
      {WM_SKYPE_CONNECTED, true, {}},
      {WM_SKYPE_CONNECTED + 1, true, {}},
      {WM_SKYPE_ERROR, true, {}},
      {WM_SKYPE_USER_HANDLE, true, {}},
      {WM_SKYPE_CALL_CHANGED - 1, true, {}},
      {WM_SKYPE_DTMF, true, {}},
      {WM_SKYPE_VERSION, true, {}},
      {WM_SKYPE_INCOMING_P2P, true, {}},
      {WM_SKYPE_INCOMING_PSTN, true, {}},
      {WM_SKYPE_INCOMING_PSTN + 1, false, {}},
      {WM_SKYPE_AUTH_PENDING + 1, false, {}},
      {WM_DTMF_DIGIT, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    host_.ClearRecords();
    EXPECT_EQ(branch_.HandleWindowMessage(c.message, 5, 6), c.handled);
    EXPECT_EQ(host_.posted, c.posted);
  }
}

TEST_F(BranchTest, MakeCallResetsTheChannelAndStartsTheSoftphoneWithTheAddress) {
  TempFolder folder;
  const std::string out = folder.File("args.txt");
  branch_.SetSoftphonePath(WriteStandInSoftphone(folder, out));

  struct Case {
    bool startProgram;
    const char* argument;
  } cases[] = {{false, "skype:c;+4930123?call"}, {true, "skype:+4930123?call"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.startProgram);
    StartFresh(LineEnded);
    // Removes the file of the previous round, or the wait below would end at once with the old
    // argument.
    std::remove(out.c_str());
    // Leaves a ringing call behind, so the dial's reset has one to hang up; the command and timer
    // records of this preparation are cleared before MakeCall.
    Feed({"CALL 4 STATUS RINGING"});
    TakeCommands();
    host_.ClearRecords();
    host_.settings.vkscall = c.startProgram;
    host_.status.dialedNumber = "4930123";

    // MakeCall gives false in both rounds although the dial goes ahead, so the result does not
    // mean failure here.
    EXPECT_FALSE(branch_.MakeCall());
    EXPECT_EQ(host_.status.lineStatus, LineDialing);
    EXPECT_EQ(
        host_.armed,
        (std::vector<std::pair<platform::UINT_PTR, unsigned>>{{Branch::kAnswerTimer, 30000}}));
    // The hang-up from the reset and the started program are looked at once the dial thread has
    // ended, so the checks do not race with it.
    branch_.JoinDialThread();
    EXPECT_EQ(TakeCommands(), Commands{"alter call 4 hangup"});
    EXPECT_TRUE(branch_.IsIdle());
    EXPECT_EQ(branch_.StartedProgram() != 0, c.startProgram);
    ASSERT_TRUE(host_.hidden.PumpUntil([&] { return std::ifstream(out).good(); }));
    std::stringstream text;
    text << std::ifstream(out).rdbuf();
    EXPECT_EQ(text.str(), std::string(c.argument) + "\n");
  }
  // Runs on the state of the last round, with a program remembered: the answer connects the line,
  // stops the timer and forgets the program.
  branch_.MarkExternalCallAnswered();
  EXPECT_EQ(host_.status.lineStatus, LineConnected);
  EXPECT_TRUE(branch_.ExternalAnswered());
  EXPECT_EQ(branch_.StartedProgram(), 0);
  EXPECT_EQ(host_.stopped, std::vector<platform::UINT_PTR>{Branch::kAnswerTimer});
}

// Stop pressed while a dial starts: the dial's reset of the channel and the hang-up of Stop both
// go over the call table, which has no lock, so both run on the window's thread; the dial goes
// on once its reset has run.
TEST_F(BranchTest, StopRightAfterADialMeetsItsResetOnTheWindowsThread) {
  TempFolder folder;
  const std::string out = folder.File("args.txt");
  branch_.SetSoftphonePath(WriteStandInSoftphone(folder, out));
  StartFresh(LineEnded);
  Feed({"CALL 4 STATUS INPROGRESS", "CALL 5 STATUS RINGING"});
  TakeCommands();
  host_.status.dialedNumber = "4930123";

  EXPECT_FALSE(branch_.MakeCall());
  // Comes before the test pumps any message, so Stop overtakes the reset if that is still waiting
  // for the window's thread.
  branch_.EndCall();
  // Pumping lets the reset run and the dial continue; the arguments file shows that Stop did not
  // keep the softphone from being started.
  ASSERT_TRUE(host_.hidden.PumpUntil([&] { return std::ifstream(out).good(); }));
  std::stringstream text;
  text << std::ifstream(out).rdbuf();
  EXPECT_EQ(text.str(), "skype:c;+4930123?call\n");
  branch_.JoinDialThread();
  EXPECT_TRUE(branch_.IsIdle());
}

TEST_F(BranchTest, PlayedFileReportsStartProgressAndEndToTheMainWindow) {
  TempFolder folder;
  const std::string wav = folder.File("message.wav");
  WriteToneWav(wav, 16000, 1, 16, 16000);
  StartFresh(LineConnected);
  host_.settings.mutemic = true;

  // The fourth argument is false for a file of the main window, which is then told of start,
  // progress and end; the handled prompt further down passes true. The mute command comes from
  // mutemic.
  EXPECT_TRUE(branch_.PlayFile(wav, false, PromptImmediate, false, 0));
  EXPECT_EQ(TakeCommands(), Commands{"SET MUTE ON"});
  EXPECT_EQ(host_.status.purpose, PromptImmediate);
  EXPECT_EQ(host_.posted, (Messages{{WM_PLAYBACK_STARTED, 0, 0}}));
  // The finished message is awaited without being handed to the branch, so what the sender posted
  // can first be read from the recorder.
  ASSERT_TRUE(host_.hidden.PumpUntil([&] {
    const Messages& m = host_.hidden.messages_;
    return std::any_of(m.begin(), m.end(),
                       [](const RecordedMessage& r) { return r.message == WM_PLAYBACK_FINISHED; });
  }));
  // The number of progress reports is not fixed in the test: those that were recorded are taken
  // over as the expectation, between the start and the end.
  Messages expected{{WM_PLAYBACK_STARTED, 0, 0}};
  for (const RecordedMessage& m : host_.hidden.messages_)
    if (m.message == WM_PLAYBACK_PROGRESS) expected.push_back(m);
  expected.push_back({WM_PLAYBACK_FINISHED, 0, 0});
  Deliver();
  EXPECT_EQ(host_.posted, expected);  // every progress report passed on unchanged, the end last
  // Start, at least one report and the end make three; the check also protects the access to the
  // last but one entry, which must be the report of 100.
  ASSERT_GE(expected.size(), 3u);
  EXPECT_EQ(expected[expected.size() - 2], (RecordedMessage{WM_PLAYBACK_PROGRESS, 100, 0}));
  EXPECT_EQ(host_.stops, 1);
  EXPECT_EQ(host_.status.purpose, PromptMessage);
  EXPECT_EQ(TakeCommands(), Commands{"SET MUTE OFF"});  // the stop that followed the end
  EXPECT_EQ(host_.ends, 0);

  // A prompt the controller handles: no start message, no progress, and a stop ends it quietly.
  host_.ClearRecords();
  EXPECT_TRUE(branch_.PlayFile(wav, false, PromptTransferHoldOn, true, 0));
  TakeCommands();
  EXPECT_EQ(GetSkypeAudioSender()->Path(), wav);
  branch_.StopPlayback();
  EXPECT_EQ(GetSkypeAudioSender()->Path(), "");
  EXPECT_EQ(TakeCommands(), Commands{"SET MUTE OFF"});
  EXPECT_TRUE(host_.posted.empty());
}

// No sound is played: WM_PLAYBACK_FINISHED is handed in directly. For a file of the main window
// the branch reports the end, stops the playback and hangs up if hangUp is set. For a handled
// prompt it reports nothing and looks for the next one; hold-on repeats while the line is
// transferring and stops once it is transferred.
TEST_F(BranchTest, EndOfTheSingleLinesFileContinuesThePromptOrReportsIt) {
  host_.settings.enableholdon = true;
  host_.rules = {{"5", "bob"}};
  struct Case {
    const char* name;
    bool handled;
    std::int32_t purpose;
    std::int32_t lineStatus;
    std::string keys;
    bool hangUp;
    Messages posted;
    std::vector<Prompt> prompts;
    std::int32_t purposeAfter;
    int stops;
    int ends;
  } cases[] = {
      {"the main window's file",
       false,
       PromptImmediate,
       LineConnected,
       "",
       false,
       {{WM_PLAYBACK_FINISHED, 0, 0}},
       {},
       PromptMessage,
       1,
       0},
      {"the main window's file, then hang up",
       false,
       PromptImmediate,
       LineConnected,
       "",
       true,
       {{WM_PLAYBACK_FINISHED, 0, 0}},
       {},
       PromptMessage,
       1,
       1},
      {"hold-on repeats while transferring",
       true,
       PromptTransferHoldOn,
       LineTransferring,
       "",
       false,
       {},
       {{"voices/holdon.wav", PromptTransferHoldOn}},
       PromptTransferHoldOn,
       0,
       0},
      {"hold-on ends after the transfer succeeded",
       true,
       PromptTransferHoldOn,
       LineTransferred,
       "",
       false,
       {},
       {},
       PromptTransferHoldOn,
       0,
       0},
      {"start prompt without a rule for the key",
       true,
       PromptTransferStart,
       LineTransferring,
       "7",
       false,
       {},
       {},
       PromptMessage,
       0,
       0},
      {"failure prompt, then hang up",
       true,
       PromptTransferFailed,
       LineTransferFailed,
       "",
       true,
       {},
       {},
       PromptTransferFailed,
       0,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartFresh(c.lineStatus);
    host_.status.promptHandled = c.handled;
    host_.status.purpose = c.purpose;
    host_.status.keys = c.keys;
    host_.status.hangUp = c.hangUp;
    EXPECT_TRUE(branch_.HandleWindowMessage(WM_PLAYBACK_FINISHED, 0, 0));
    EXPECT_EQ(host_.posted, c.posted);
    EXPECT_EQ(host_.prompts, c.prompts);
    EXPECT_EQ(host_.status.purpose, c.purposeAfter);
    // The host sets promptHandled again when a prompt is asked for, so it is true just in the rows
    // that expect a prompt; in the others it must be cleared.
    EXPECT_EQ(host_.status.promptHandled, !c.prompts.empty());
    EXPECT_EQ(host_.stops, c.stops);
    EXPECT_EQ(host_.ends, c.ends);
  }
}

TEST_F(BranchTest, EndCallHangsUpStopsTheSenderAndClearsTheLineFlags) {
  TempFolder folder;
  const std::string wav = folder.File("long.wav");
  // Five times the length used in the playback test, so that the file is still playing when
  // EndCall comes.
  WriteToneWav(wav, 16000, 1, 16, 16000 * 5);
  StartFresh(LineConnected);
  Feed({"CALL 4 STATUS INPROGRESS"});
  TakeCommands();
  EXPECT_FALSE(branch_.IsIdle());
  EXPECT_TRUE(branch_.MuteCall(true));
  EXPECT_EQ(TakeCommands(), Commands{"SET MUTE ON"});
  ASSERT_TRUE(branch_.PlayFile(wav, true, PromptImmediate, false, 0));
  ASSERT_EQ(GetSkypeAudioSender()->Path(), wav);

  branch_.EndCall();
  // The full list is compared: the muted call is hung up and no command to lift the mute follows.
  EXPECT_EQ(TakeCommands(), Commands{"alter call 4 hangup"});
  EXPECT_EQ(GetSkypeAudioSender()->Path(), "");
  EXPECT_FALSE(host_.status.hangUp);
  EXPECT_FALSE(host_.status.promptHandled);

  // Without an answered call there is nothing to mute.
  StartFresh(LineDialing);
  Feed({"CALL 5 STATUS RINGING"});
  TakeCommands();
  EXPECT_FALSE(branch_.MuteCall(true));
  EXPECT_TRUE(TakeCommands().empty());
}

// A key that starts a transfer moves the line to LineTransferring and, as enablegreeting is on,
// asks for the start prompt. A connected line and one whose transfer failed accept it; dialing and
// transferring lines do not. The agent mode does nothing here, because the single line has no
// record.
TEST_F(BranchTest, KeysStartATransferOnlyForAnAnsweredLine) {
  struct Case {
    const char* name;
    bool specified, available, fixedNumber;
    const char* number;
    char key;
    std::int32_t statusBefore;
    std::int32_t statusAfter;
    std::vector<Prompt> prompts;
  } cases[] = {
      {"rule for the key",
       true,
       false,
       false,
       "",
       '5',
       LineConnected,
       LineTransferring,
       {{"voices/starttransferring.wav", PromptTransferStart}}},
      {"rule, after a failed transfer",
       true,
       false,
       false,
       "",
       '5',
       LineTransferFailed,
       LineTransferring,
       {{"voices/starttransferring.wav", PromptTransferStart}}},
      {"no rule for the key", true, false, false, "", '7', LineConnected, LineConnected, {}},
      {"no second transfer", true, false, false, "", '5', LineTransferring, LineTransferring, {}},
      {"still ringing", true, false, false, "", '5', LineDialing, LineDialing, {}},
      {"available agent needs a line record",
       false,
       true,
       false,
       "",
       '5',
       LineConnected,
       LineConnected,
       {}},
      {"fixed number",
       false,
       false,
       true,
       "+4930999",
       '9',
       LineConnected,
       LineTransferring,
       {{"voices/starttransferring.wav", PromptTransferStart}}},
      {"fixed number left empty", false, false, true, "", '9', LineConnected, LineConnected, {}},
      {"no mode: the rules decide",
       false,
       false,
       false,
       "",
       '5',
       LineConnected,
       LineTransferring,
       {{"voices/starttransferring.wav", PromptTransferStart}}},
  };
  host_.rules = {{"5", "bob"}};
  host_.settings.enablegreeting = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartFresh(c.statusBefore);
    host_.settings.transfercall = true;
    host_.settings.ttspecified = c.specified;
    host_.settings.ttavaiable = c.available;
    host_.settings.ttspecinum = c.fixedNumber;
    host_.settings.ttspecinumber = c.number;
    branch_.OnKeyPressed(c.key);
    EXPECT_EQ(host_.status.lineStatus, c.statusAfter);
    EXPECT_EQ(host_.prompts, c.prompts);
    // The key is remembered when it starts a transfer; a key without effect leaves keys empty.
    EXPECT_EQ(host_.status.keys, c.prompts.empty() ? "" : std::string(1, c.key));
  }
  StartFresh(LineConnected);
  host_.settings.transfercall = false;
  branch_.OnKeyPressed('5');
  EXPECT_EQ(host_.status.lineStatus, LineConnected);
}

// Codes 4, 12 and 15 turn the line to LineTransferFailed and ask for the failure prompt, with 12
// even after LineTransferred. Code 6 completes a transfer and stops the playback; 13 changes
// nothing. Code 9 ends the line each time, with the finished result after a success, the failed
// one after a transfer still open or failed, and no message from LineConnected, where 4 and 6 do
// nothing either.
TEST_F(BranchTest, TransferStatusSetsTheLineAndTellsTheMainWindow) {
  host_.settings.enablefgreeting = true;
  const Prompt failed{"voices/transferfailed.wav", PromptTransferFailed};
  struct Case {
    int code;
    std::int32_t statusBefore;
    Messages posted;
    std::int32_t statusAfter;
    std::vector<Prompt> prompts;
    int stops;
    int ends;
  } cases[] = {
      {4,
       LineTransferring,
       {{WM_CALL_ENDED, kCallResultFailed, 0}},
       LineTransferFailed,
       {failed},
       0,
       0},
      {12,
       LineTransferred,
       {{WM_CALL_ENDED, kCallResultFailed, 0}},
       LineTransferFailed,
       {failed},
       0,
       0},
      {15,
       LineTransferring,
       {{WM_CALL_ENDED, kCallResultFailed, 0}},
       LineTransferFailed,
       {failed},
       0,
       0},
      {13, LineTransferring, {}, LineTransferring, {}, 0, 0},
      {4, LineConnected, {}, LineConnected, {}, 0, 0},
      {6, LineTransferring, {}, LineTransferred, {}, 1, 0},
      {6, LineConnected, {}, LineConnected, {}, 0, 0},
      {9, LineTransferred, {{WM_CALL_ENDED, kCallResultFinished, 0}}, LineTransferred, {}, 0, 1},
      {9, LineTransferring, {{WM_CALL_ENDED, kCallResultFailed, 0}}, LineTransferring, {}, 0, 1},
      {9,
       LineTransferFailed,
       {{WM_CALL_ENDED, kCallResultFailed, 0}},
       LineTransferFailed,
       {},
       0,
       1},
      {9, LineConnected, {}, LineConnected, {}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "code " << c.code << " from " << c.statusBefore);
    StartFresh(c.statusBefore);
    branch_.OnTransferStatus(c.code, "");
    EXPECT_EQ(host_.posted, c.posted);
    EXPECT_EQ(host_.status.lineStatus, c.statusAfter);
    EXPECT_EQ(host_.prompts, c.prompts);
    EXPECT_EQ(host_.stops, c.stops);
    EXPECT_EQ(host_.ends, c.ends);
  }
}

// A key with a rule transfers the answered call by conference call; the softphone's replies are
// scripted on a window of the test thread so they arrive while the client waits.
TEST_F(BranchTest, KeyTransfersTheAnsweredCallByConferenceCall) {
  host_.rules = {{"5", "bob"}};
  host_.settings.transfercall = true;
  host_.settings.ttspecified = true;
  host_.settings.enablegreeting = false;
  host_.settings.enableholdon = true;
  StartFresh(LineConnected);
  Feed({"CALL 1 STATUS INPROGRESS", "CALL 1 PARTNER_HANDLE alice"});
  TakeCommands();
  host_.ClearRecords();

  // Plays the softphone on the test's own thread. First it confirms the hold of call 1, then it
  // reports call 2 as ringing once the client has asked for it.
  platform::HWND softphone = platform::CreateMessageWindow(
      [&](platform::HWND self, platform::UINT m, platform::WPARAM, platform::LPARAM) {
        if (m == kStandInConfirmHold) {
          client()->ParseNotification("CALL 1 STATUS ONHOLD");
          platform::PostMessage(self, kStandInAnswerCall, 0, 0);
        } else if (m == kStandInAnswerCall) {
          // Snapshot looks without emptying the queue, so TakeCommands below still finds the
          // commands. Until "CALL bob" is queued the message is posted to the window again;
          // otherwise call 2 would ring before it was asked for.
          Commands queued = GetSkypeCommandQueue()->Snapshot();
          if (std::find(queued.begin(), queued.end(), "CALL bob") != queued.end())
            client()->ParseNotification("CALL 2 STATUS RINGING");
          else
            platform::PostMessage(self, kStandInAnswerCall, 0, 0);
        }
        return platform::LRESULT(0);
      });
  // Posted before the key, because OnKeyPressed does not return until the transfer is set up; the
  // message is taken while the client waits for the hold.
  platform::PostMessage(softphone, kStandInConfirmHold, 0, 0);
  branch_.OnKeyPressed('5');
  platform::DestroyMessageWindow(softphone);
  EXPECT_EQ(host_.status.lineStatus, LineTransferring);
  EXPECT_EQ(host_.prompts, (std::vector<Prompt>{{"voices/holdon.wav", PromptTransferHoldOn}}));
  Commands commands = TakeCommands();
  EXPECT_EQ(commands.front(), "ALTER CALL 1 HOLD");
  // Call 2 joins the held call 1, which makes the conference; just the command's presence is
  // checked, not its place among the others.
  EXPECT_NE(std::find(commands.begin(), commands.end(), "set call 2 join_conference 1"),
            commands.end());
  Deliver();  // the hold and the ringing while a call is live: nothing for the main window
  EXPECT_TRUE(host_.posted.empty());

  // The agent answers: transferred, hold-on stopped; then the held call ends: finished (9).
  Feed({"CALL 2 STATUS INPROGRESS"});
  // Call 2 now connects the agent, so the line counts as transferred; that status is what makes
  // the end of call 1 report the finished result.
  EXPECT_EQ(host_.status.lineStatus, LineTransferred);
  EXPECT_EQ(host_.stops, 1);
  Feed({"CALL 1 STATUS FINISHED"});
  EXPECT_EQ(host_.posted, (Messages{{WM_CALL_ENDED, kCallResultFinished, 0}}));
  EXPECT_EQ(host_.ends, 1);

  // A transfer to the callee itself is refused at once and leaves no mark.
  StartFresh(LineConnected);
  Feed({"CALL 1 STATUS INPROGRESS", "CALL 1 PARTNER_HANDLE alice"});
  TakeCommands();
  host_.ClearRecords();
  // The partner of call 1 is alice, so the target equals the callee: no prompt, no hold and no
  // dialing command may follow.
  branch_.ExecuteTransfer("alice");
  EXPECT_TRUE(host_.prompts.empty());
  EXPECT_TRUE(TakeCommands().empty());
}

}  // namespace
