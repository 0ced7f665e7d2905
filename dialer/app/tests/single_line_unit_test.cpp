// The main window's handling of the single line (the desktop softphone's one call, or a call an
// outside partner reports): its messages come with a call and key of 0 and belong to the current
// row. Without a display.
#include "call_handling_fixture.h"
#include "dialer/app/dialing_ids.h"
#include "dialer/controller/call_messages.h"

namespace dialer {

using namespace ::foundation;
using namespace controller;
using testing::CallHandlingFixture;
namespace {

// Each test plays the part of the line: it places a call, delivers the window messages that report
// its progress, and compares what was played, recorded or ended with what the grid, list and store
// hold. Settings are reached through a global pointer, so a loop over cases has to reset what an
// earlier case changed.
class SingleLineCallTest : public CallHandlingFixture {
 public:
  // A call placed on the single line for a new row, which becomes the current row.
  CallKey CallOnSingleLine(const std::string& name, const std::string& phone) {
    ContactRecord record;
    record.fname = name;
    record.phone = phone;
    // OnCallNow returns no key here, so the new row's key is read back as the current row's,
    // before anything else can move the current row.
    model->OnCallNow(record);
    return model->CurrentRowKey();
  }
  void StopDialing() { model->StopDialing(); }
  bool WaitsForRedial(CallKey key) {
    PendingCallEntry entry;
    for (int i = 0; pending.GetAt(i, entry); ++i) {
      if (entry.key == key) return true;
    }
    return false;
  }
};

TEST_F(SingleLineCallTest, AnswerPlaysTheImmediateMessageOnceAndShowsTheCall) {
  DialerSettings& s = *GetSettings();
  s.msgimm = true;
  s.msgimmfile = "now.wav";
  s.msgimmend = true;
  s.autorec = true;
  const CallKey key = CallOnSingleLine("Ann", "2025550123");
  ASSERT_NE(key, 0u);
  Deliver(WM_CALL_PROGRESS, 0, 0);
  EXPECT_EQ(Cell(key, grid.DispositionColumn()), "Connecting...");

  // With msgimm on, the answer itself starts the message, and msgimmend is what makes it hang up
  // afterwards. The recording checked below comes from autorec.
  Deliver(WM_CALL_CONNECTED, 0, 0);
  Settle();
  ASSERT_EQ(calls.immediatePlays.size(), 1u);
  EXPECT_EQ(calls.immediatePlays[0].path, "now.wav");
  EXPECT_TRUE(calls.immediatePlays[0].hangUp);
  EXPECT_TRUE(calls.played.empty()) << "the immediate message goes the single line's way";
  EXPECT_EQ(popups.greetings[0], GreetingImmediate) << "every window shows the message";
  EXPECT_EQ(Cell(key, grid.DispositionColumn()), "In Progress...");
  EXPECT_EQ(popups.states[key], ContactConnected);
  // Recording starts on the single line, named by the current row's number.
  ASSERT_EQ(calls.recordings.size(), 1u);
  EXPECT_EQ(calls.recordings[0].first, 0u);
  // The slash and underscore around the number make sure that it begins the file name and is not
  // just digits found elsewhere in the path.
  EXPECT_NE(calls.recordings[0].second.find("/2025550123_"), std::string::npos)
      << calls.recordings[0].second;
  EXPECT_EQ(popups.recordingFiles[0], calls.recordings[0].second);

  // Once the message has played, a repeated answer report plays and records nothing again.
  Deliver(WM_PLAYBACK_PROGRESS, 40, 0);
  Deliver(WM_CALL_CONNECTED, 0, 0);
  Settle();
  EXPECT_EQ(calls.immediatePlays.size(), 1u);
  EXPECT_EQ(calls.recordings.size(), 1u);
  // The map is keyed by row, so one entry means the repeated report reached no other key, 0
  // included.
  EXPECT_EQ(popups.states.size(), 1u);
}

TEST_F(SingleLineCallTest, AnswerWithDetectionArmsTheWindowTimerOnce) {
  DialerSettings& s = *GetSettings();
  s.vad = true;
  const CallKey key = CallOnSingleLine("Bob", "2025550124");
  Deliver(WM_CALL_CONNECTED, 0, 0);
  EXPECT_EQ(calls.voiceStarted, std::vector<CallId>{0});
  EXPECT_EQ(Cell(key, grid.DispositionColumn()), "Voice Activity Detecting...");
  EXPECT_TRUE(progress->SingleLine().vadTimerArmed);
  Deliver(WM_CALL_CONNECTED, 0, 0);
  EXPECT_EQ(calls.voiceStarted.size(), 1u) << "detection starts once per call";
  // One tick of the decision window (the window's timer 101) ends detection on the single line
  // once.
  Deliver(platform::WM_TIMER, kDetectionTimer, 0);
  Settle();
  // No verdict was delivered, so the tick alone is what finishes detection.
  EXPECT_EQ(calls.voiceFinished, std::vector<CallId>{0});
}

// One way for a call to end. `result` goes out as the first argument of WM_CALL_ENDED: 12 reads as
// busy, 4 and 11 as failed, 9 as finished. `arrange` runs after the answer and before the end, and
// may be null; `state` is what the contact window is told.
struct EndCase {
  const char* name;
  int result;
  std::function<void(SingleLineCallTest&, CallKey)> arrange;
  const char* expected;
  bool hasDuration;
  bool waitsForRedial;
  int state;
};

// The order is checked from inside the grid's change callback: when the result cell is written,
// list and store are read, and neither may hold the new text yet. The texts are built from parts:
// a transfer that failed after key 2 with the reason "Busy Here" gives "Call Transfer Failed
// (Pressed 2) (Busy Here)", while result 9 leaves the reason out.
TEST_F(SingleLineCallTest, EndWritesTheResultToGridListAndStoreInThatOrder) {
  // Adds how much of the message was played once playback has been reported: 100 gives "Call
  // Succeeded (100%)", while the plain finished case shows no percentage.
  GetSettings()->msgpercent = true;
  const std::vector<EndCase> cases = {
      {"busy", 12, nullptr, "Line is Busy (Busy Here)", false, true, ContactBusy},
      {"failed", 4, nullptr, "Call Failed (Busy Here)", false, true, ContactFailed},
      {"refused", 11, nullptr, "Call Failed (Busy Here)", false, true, ContactFailed},
      {"transfer failed", 4,
       [](auto& f, CallKey) {
         f.calls.transferring.insert(0);
         f.calls.pressedKeys[0] = "2";
       },
       "Call Transfer Failed (Pressed 2) (Busy Here)", false, true, ContactFailed},
      {"finished", 9, nullptr, "Call Succeeded", true, false, ContactFinished},
      {"message played", 9, [](auto& f, CallKey) { f.Deliver(WM_PLAYBACK_PROGRESS, 100, 0); },
       "Call Succeeded (100%)", true, false, ContactFinished},
      {"machine", 9, [](auto& f, CallKey) { f.Deliver(WM_VAD_VERDICT, VerdictMachine, 0); },
       "Answering Machine Succeeded", true, false, ContactFinished},
      {"transferred", 9,
       [](auto& f, CallKey) {
         f.calls.transferring.insert(0);
         f.calls.pressedKeys[0] = "1";
       },
       "Call Transfer Successed (Pressed 1)", true, false, ContactFinished},
  };
  int number = 200;
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    // `calls` lives through all the cases, so a transfer set up by one must not count in the next.
    // The pressed key may stay, because the expected texts name it only for transfers.
    calls.transferring.clear();
    calls.reasons[0] = "Busy Here";
    const CallKey key = CallOnSingleLine(c.name, "2025550" + std::to_string(++number));
    Deliver(WM_CALL_CONNECTED, 0, 0);
    // A user's choice in the contact window does not replace the single line's result.
    popups.chosen[key] = "Sale";
    if (c.arrange) c.arrange(*this, key);
    std::string listAtCell = "<none>", storeAtCell = "<none>";
    view.onCellChanged = [&](int row, int column) {
      if (column == grid.DispositionColumn() && grid.GetRowKey(row) == key) {
        listAtCell = ListResult(key);
        storeAtCell = StoredResult(key);
      }
    };
    Deliver(WM_CALL_ENDED, c.result, 0);
    // The callback holds references to this iteration's locals, so it is removed before they go
    // out of scope.
    view.onCellChanged = nullptr;
    EXPECT_EQ(Cell(key, grid.DispositionColumn()), c.expected);
    EXPECT_EQ(ListResult(key), c.expected);
    EXPECT_EQ(StoredResult(key), c.expected);
    EXPECT_NE(listAtCell, c.expected) << "the contact list was written before the grid";
    EXPECT_NE(storeAtCell, c.expected) << "the store was written before the grid";
    EXPECT_EQ(Cell(key, grid.DurationColumn()).size(), c.hasDuration ? 8u : 0u)
        << Cell(key, grid.DurationColumn());
    EXPECT_EQ(WaitsForRedial(key), c.waitsForRedial);
    EXPECT_EQ(popups.states[key], c.state);
    // The line is ready for the next call: recording stopped, detection and message forgotten.
    Settle();
    ASSERT_FALSE(calls.recordingsStopped.empty());
    EXPECT_EQ(calls.recordingsStopped.back(), 0u);
    // Emptied so that the next case has to see a stop of its own.
    calls.recordingsStopped.clear();
    EXPECT_FALSE(progress->SingleLine().answerShown);
    EXPECT_FALSE(progress->SingleLine().extLinePlayed);
    EXPECT_EQ(model->CurrentRowKey(), 0u) << "the one-off call's row is let go";
  }
}

// The same result 4 and transfer mark as in the "transfer failed" case above, but with `idle`
// false the line is still in use. The result is written all the same, while the recording, the
// answered state and the current row stay as they were. No reason was set for call 0, hence
// "(Unknown)".
TEST_F(SingleLineCallTest, AFailedTransferStillUnderWayKeepsTheLine) {
  const CallKey key = CallOnSingleLine("Cy", "2025550125");
  Deliver(WM_CALL_CONNECTED, 0, 0);
  calls.transferring.insert(0);
  calls.pressedKeys[0] = "3";
  calls.idle = false;
  Deliver(WM_CALL_ENDED, 4, 0);
  Settle();
  EXPECT_EQ(ListResult(key), "Call Transfer Failed (Pressed 3) (Unknown)");
  EXPECT_TRUE(calls.recordingsStopped.empty());
  EXPECT_TRUE(progress->SingleLine().answerShown) << "the call goes on with the agent";
  EXPECT_EQ(model->CurrentRowKey(), key);
}

// A machine's mark goes with its call, however that call ends: the row's next call, answered by
// a person, is written with the person's result.
TEST_F(SingleLineCallTest, AMachinesMarkEndsWithItsCall) {
  struct Case {
    const char* name;
    std::function<void(SingleLineCallTest&)> end;
  };
  const std::vector<Case> cases = {
      {"busy", [](auto& f) { f.Deliver(WM_CALL_ENDED, kCallResultBusy, 0); }},
      {"failed", [](auto& f) { f.Deliver(WM_CALL_ENDED, kCallResultFailed, 0); }},
      // Stop lets go of the current row first, so the call's end names no row.
      {"hung up by Stop",
       [](auto& f) {
         f.StopDialing();
         f.Deliver(WM_CALL_ENDED, kCallResultFinished, 0);
       }},
  };
  int number = 300;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CallKey key = CallOnSingleLine(c.name, "2025550" + std::to_string(++number));
    Deliver(WM_CALL_CONNECTED, 0, 0);
    // Sets the mark under test. If it outlived this call, the second one would read "Answering
    // Machine Succeeded" instead of "Call Succeeded".
    Deliver(WM_VAD_VERDICT, VerdictMachine, 0);
    c.end(*this);
    Settle();

    // The grid's "Call Phone" on the same row; a person answers.
    model->SetOneOffCall(model->CurrentRowKey());
    // Makes the earlier row current again under its old key, without OnCallNow, so that the second
    // call meets whatever the first one left on that row. SetOneOffCall comes first because its
    // argument is the current row from before this change.
    model->SetRowKeys(model->FirstRowKey(), key);
    Deliver(WM_CALL_CONNECTED, 0, 0);
    Deliver(WM_VAD_VERDICT, VerdictHuman, 0);
    Deliver(WM_CALL_ENDED, kCallResultFinished, 0);
    EXPECT_EQ(ListResult(key), "Call Succeeded");
    EXPECT_EQ(StoredResult(key), "Call Succeeded");
    Settle();
  }
}

// Each case turns on some flags, delivers a verdict and follows the message to its end. For a
// person it plays right after the verdict and hangs up only with autohnafmsg; for a machine or
// voicemail with leavemsgtotam it waits for WM_VAD_GREETING_END, then hangs up even though
// autohnafmsg is off. With hangupamline the call is ended and nothing plays.
TEST_F(SingleLineCallTest, VerdictsChooseTheMessageOnTheSingleLine) {
  struct Case {
    const char* name;
    std::function<void(DialerSettings&)> set;
    int verdict;
    const char* shown;
    const char* played;  // "" for none
    bool hangUpAfter;
    int greeting;  // -1 for none
    bool endedAtOnce;
  };
  const std::vector<Case> cases = {
      {"human, message then hang up",
       [](DialerSettings& s) {
         s.msgtohuman = true;
         s.autohnafmsg = true;
       },
       VerdictHuman, "In Progress...", "human.wav", true, GreetingHuman, false},
      {"human, message only", [](DialerSettings& s) { s.msgtohuman = true; }, VerdictHuman,
       "In Progress...", "human.wav", false, GreetingHuman, false},
      {"human, no message", [](DialerSettings&) {}, VerdictHuman, "In Progress...", "", false, -1,
       false},
      {"machine waits for its greeting", [](DialerSettings& s) { s.leavemsgtotam = true; },
       VerdictMachine, "Answering Machine Answered", "machine.wav", true, GreetingMachine, false},
      {"voicemail is a machine here", [](DialerSettings& s) { s.leavemsgtotam = true; },
       VerdictVoicemail, "Answering Machine Answered", "machine.wav", true, GreetingMachine, false},
      {"machine, hang up at once", [](DialerSettings& s) { s.hangupamline = true; }, VerdictMachine,
       "Answering Machine Answered", "", false, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialerSettings& s = *GetSettings();
    // Settings outlast a case, so the flags are cleared first; otherwise leavemsgtotam from one
    // case would still be on in the hang-up case.
    for (SettingFlag* flag : {&s.leavemsgtotam, &s.hangupamline, &s.msgtohuman, &s.autohnafmsg}) {
      *flag = false;
    }
    // On for every case, so that the effect on the microphone depends on the verdict alone: a
    // person's unmutes it, a machine's leaves it untouched.
    s.vadmutemic = true;
    c.set(s);
    calls.played.clear();
    calls.ended.clear();
    calls.greetingEndStarted.clear();
    calls.microphoneMutes.clear();
    popups.greetings.clear();
    const CallKey key = CallOnSingleLine(c.name, "2025550126");
    Deliver(WM_VAD_VERDICT, c.verdict, 0);
    Settle();
    EXPECT_EQ(Cell(key, grid.DispositionColumn()), c.shown);
    EXPECT_EQ(calls.microphoneMutes,
              c.verdict == VerdictHuman ? std::vector<bool>{false} : std::vector<bool>{});
    if (c.verdict != VerdictHuman && s.leavemsgtotam) {
      EXPECT_EQ(calls.greetingEndStarted, std::vector<CallId>{0});
      EXPECT_TRUE(calls.played.empty()) << "nothing plays into the greeting";
      // The greeting's end may be reported twice: the message starts once.
      Deliver(WM_VAD_GREETING_END, 0, 0);
      Deliver(WM_VAD_GREETING_END, 0, 0);
      Settle();
    }
    if (*c.played) {
      ASSERT_EQ(calls.played.size(), 1u);
      EXPECT_EQ(calls.played[0].call, 0u);
      EXPECT_EQ(calls.played[0].path, c.played);
      EXPECT_EQ(calls.played[0].hangUp, c.hangUpAfter);
      EXPECT_EQ(popups.greetings[0], c.greeting);
    } else {
      EXPECT_TRUE(calls.played.empty());
    }
    // Compared before the end is delivered below, so an entry here can only come from the
    // verdict's own hang-up.
    EXPECT_EQ(calls.ended, c.endedAtOnce ? std::vector<CallId>{0} : std::vector<CallId>{});
    Deliver(WM_CALL_ENDED, 9, 0);
  }
}

// SIP calls count from 1, as do CallKeys: the single line's messages are never taken for SIP
// call 1 or 2 while those are up, and a SIP call's own message still reaches that call.
TEST_F(SingleLineCallTest, MessagesOfTheSingleLineNeverReachSipCallsOneAndTwo) {
  DialerSettings& s = *GetSettings();
  s.msgtohuman = true;
  s.leavemsgtotam = true;
  s.msgimmfile = "now.wav";
  // Both SIP calls are placed before the cases run, so a message misread as theirs has a call to
  // land on.
  const CallKey first = PlaceCall("Sip", "2025550130", 1);
  const CallKey second = PlaceCall("Sip", "2025550131", 2);
  struct Case {
    const char* name;
    int greetingEnd;  // WPARAM of WM_VAD_GREETING_END on the single line
    bool hangUpAfterHuman;
    const char* played;
    bool hangUp;
  };
  // The human cases pass 1 as the first argument, which is also the first SIP call's number: read
  // as a call, it would play on call 1. No verdict is delivered, so this argument alone picks
  // human.wav or machine.wav.
  const std::vector<Case> cases = {
      {"human", 1, false, "human.wav", false},
      {"human, then hang up", 1, true, "human.wav", true},
      {"machine", 0, false, "machine.wav", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s.autohnafmsg = c.hangUpAfterHuman;
    calls.played.clear();
    CallOnSingleLine(c.name, "2025550132");
    Deliver(WM_VAD_GREETING_END, c.greetingEnd, 0);
    Settle();
    ASSERT_EQ(calls.played.size(), 1u);
    EXPECT_EQ(calls.played[0].call, 0u) << "played on SIP call " << calls.played[0].call;
    EXPECT_EQ(calls.played[0].path, c.played);
    EXPECT_EQ(calls.played[0].hangUp, c.hangUp);
    Deliver(WM_CALL_ENDED, 9, 0);
    Settle();
  }
  // The SIP calls' own messages: by call and by key.
  calls.played.clear();
  Deliver(WM_PLAY_MESSAGE, MessageHuman, 1);
  // Named by its key, the second row's message plays on call 2, and this kind hangs up although
  // the last case left autohnafmsg off.
  Deliver(WM_PLAY_MESSAGE, MessageHumanThenHangUp, static_cast<platform::LPARAM>(second));
  ASSERT_EQ(calls.played.size(), 2u);
  EXPECT_EQ(calls.played[0].call, 1u);
  EXPECT_EQ(calls.played[0].path, "human.wav");
  EXPECT_FALSE(calls.played[0].hangUp);
  EXPECT_EQ(calls.played[1].call, 2u);
  EXPECT_TRUE(calls.played[1].hangUp);
  EXPECT_EQ(popups.greetings[first], GreetingHuman);
}

// The message names no file: the greeting list's current index picks one of the three, with
// msgimmfile behind the immediate one. The row's own key is passed, not 0, and still has to lead
// to call 0. Even the machine greeting does not hang up here, unlike the one a machine verdict
// starts.
TEST_F(SingleLineCallTest, ContactWindowPlaysTheChosenGreetingWithoutHangingUp) {
  GetSettings()->msgimmfile = "now.wav";
  const CallKey key = CallOnSingleLine("Di", "2025550127");
  GreetingFileList& greetings = *GetGreetingFileList();
  const int before = greetings.GetCurrentIndex();
  for (const auto& [index, file] :
       std::vector<std::pair<int, std::string>>{{GreetingMachine, "machine.wav"},
                                                {GreetingHuman, "human.wav"},
                                                {GreetingImmediate, "now.wav"}}) {
    SCOPED_TRACE(file);
    greetings.SetCurrentIndex(index);
    calls.played.clear();
    Deliver(WM_PLAY_MESSAGE, MessageContactWindow, static_cast<platform::LPARAM>(key));
    ASSERT_EQ(calls.played.size(), 1u);
    EXPECT_EQ(calls.played[0].call, 0u);
    EXPECT_EQ(calls.played[0].path, file);
    EXPECT_FALSE(calls.played[0].hangUp);
  }
  // The greeting list is reached through a global accessor, so its index is put back for whoever
  // uses it next.
  greetings.SetCurrentIndex(before);
}

}  // namespace
}  // namespace dialer
