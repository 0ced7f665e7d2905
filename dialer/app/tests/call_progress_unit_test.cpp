// The main window's handling of a call's answer, verdicts and end, driven by the messages the
// controller sends, without a display.
#include <cstring>

#include "call_handling_fixture.h"
#include "dialer/controller/call_messages.h"
#include "dialer/controller/speech_session.h"

namespace dialer {

using namespace ::foundation;
using namespace controller;
using testing::CallHandlingFixture;
namespace {

// Feeds controller messages to the main window's call handling and compares what reached the grid,
// contact list, store, popups, line table and the fixture's record of requested call actions. A
// test places a call, which ties a contact key to a call id, delivers messages and reads the
// results back. Progress, answer and end messages name the call by contact key, while the
// detection messages and playback progress name it by call id. The table-driven tests raise the id
// for each row, so that rows sharing one fixture do not meet each other's calls.
class CallProgressTest : public CallHandlingFixture {};

// Every message setting off, before a case sets its own.
void ClearMessageSettings() {
  // The settings object is shared, so a flag turned on by one table row would still be on for the
  // next. Only these four flags are reset; a row that depends on another setting has to set it
  // itself.
  DialerSettings& s = *GetSettings();
  for (SettingFlag* flag : {&s.leavemsgtotam, &s.hangupamline, &s.msgtohuman, &s.autohnafmsg}) {
    *flag = false;
  }
}

// One way for a call to end, with the texts and side effects expected from it. The name serves as
// trace label and as the contact's name.
struct EndCase {
  const char* name;
  // First parameter of WM_CALL_ENDED: 12 gives the busy text, 4 the failure texts and 9 the rest.
  // An answered and an unanswered call can both end with 9, so the handler needs the earlier
  // answer to tell them apart.
  int result;
  bool answered;
  // Runs after the answer and before the end message. May be null when the row needs no
  // preparation.
  std::function<void(CallHandlingFixture&, CallKey, CallId)> arrange;
  const char* expected;
  // Not the same as answered: the failed transfer and the distributed call were both answered, yet
  // their duration cell stays empty.
  bool hasDuration;
  // Whether the contact is back in the pending list afterwards. The rows ending with 12 or 4
  // expect it, the rows ending with 9 do not.
  bool waitsForRedial;
};

TEST_F(CallProgressTest, EndOfCallWritesTheResultToGridListAndStoreInThatOrder) {
  // On for every row, yet only the row that delivers playback progress expects a percentage; the
  // plain finished row must show its text without one.
  GetSettings()->msgpercent = true;
  const std::vector<EndCase> cases = {
      {"busy", 12, false, [](auto& f, CallKey, CallId c) { f.calls.reasons[c] = "Busy Here"; },
       "Line is Busy (Busy Here)", false, true},
      {"failed", 4, false, [](auto& f, CallKey, CallId c) { f.calls.reasons[c] = "Not Found"; },
       "Call Failed (Not Found)", false, true},
      {"transfer failed", 4, true,
       [](auto& f, CallKey, CallId c) {
         // The expected text is put together from all three entries: the transfer in progress
         // gives "Call Transfer Failed", the pressed key "(Pressed 1)" and the reason
         // "(Declined)".
         f.calls.transferring.insert(c);
         f.calls.pressedKeys[c] = "1";
         f.calls.reasons[c] = "Declined";
       },
       "Call Transfer Failed (Pressed 1) (Declined)", false, true},
      {"finished", 9, true, nullptr, "Call Succeeded", true, false},
      {"finished unanswered", 9, false,
       [](auto& f, CallKey, CallId c) { f.calls.reasons[c] = "Request Terminated"; },
       "No answer (Request Terminated)", false, false},
      {"message played", 9, true,
       [](auto& f, CallKey k, CallId c) {
         // The first parameter is the percentage played, and the second is the call id, not the
         // contact key.
         f.Deliver(WM_PLAYBACK_PROGRESS, 100, static_cast<platform::LPARAM>(c));
         (void)k;
       },
       "Call Succeeded (100%)", true, false},
      {"user chose Sale", 9, true, [](auto& f, CallKey k, CallId) { f.popups.chosen[k] = "Sale"; },
       "Sale", true, false},
      {"distributed", 9, true,
       [](auto& f, CallKey, CallId c) {
         f.calls.distributing.insert(c);
         f.lineTable.SetStatus(c, LineDistributed);
       },
       "Call Distribute Successed", false, false},
  };
  CallId call = 500;
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    ++call;
    const CallKey key = PlaceCall(c.name, "555" + std::to_string(call), call);
    // Skipping this is what turns result 9 into "No answer (Request Terminated)" instead of "Call
    // Succeeded".
    if (c.answered) Deliver(WM_CALL_CONNECTED, 0, key);
    // Calling an empty std::function throws, and the plain finished row has none.
    if (c.arrange) c.arrange(*this, key, call);
    // When the grid cell changes, the contact list and the store must still hold the old text.
    std::string listAtCell = "<none>", storeAtCell = "<none>";
    // Called from within Deliver at the moment a cell changes, so it sees the list and the store
    // as they are between the steps. The filter is needed because other cells, such as the
    // duration, change during the same message.
    view.onCellChanged = [&](int row, int column) {
      if (column == grid.DispositionColumn() && grid.GetRowKey(row) == key) {
        listAtCell = ListResult(key);
        storeAtCell = StoredResult(key);
      }
    };
    Deliver(WM_CALL_ENDED, c.result, key);
    // The hook holds references to this iteration's locals, so it has to go before they do; a cell
    // change in the next round would otherwise write through dead references.
    view.onCellChanged = nullptr;
    EXPECT_EQ(Cell(key, grid.DispositionColumn()), c.expected);
    EXPECT_EQ(ListResult(key), c.expected);
    EXPECT_EQ(StoredResult(key), c.expected);
    EXPECT_NE(listAtCell, c.expected) << "the contact list was written before the grid";
    EXPECT_NE(storeAtCell, c.expected) << "the store was written before the grid";
    EXPECT_EQ(!Cell(key, grid.DurationColumn()).empty(), c.hasDuration);
    EXPECT_FALSE(lineTable.HasLine(key)) << "the line is released";
    PendingCallEntry entry;
    bool waiting = false;
    // GetAt returns false past the last entry, which ends the loop. Entries queued by earlier rows
    // may still be there, so the check looks for this key and not for an empty list.
    for (int i = 0; pending.GetAt(i, entry); ++i) waiting = waiting || entry.key == key;
    EXPECT_EQ(waiting, c.waitsForRedial);
    EXPECT_EQ(popups.states[key], c.result == 12  ? ContactBusy
                                  : c.result == 4 ? ContactFailed
                                                  : ContactFinished);
  }
}

// A hand-over that fails is reported while its call stays up for the failure prompt: the result
// is written then, and the line is held (pacing counts it, its recording goes on) until the call
// ends, which does not write over the failure unless a later hand-over succeeded.
TEST_F(CallProgressTest, AFailedHandOverHoldsItsLineUntilTheCallEnds) {
  // One failed hand-over: the text expected while the call is still up, then the text expected
  // after its real end.
  struct Case {
    const char* name;
    // Also selects which set the call joins, transferring or distributing.
    std::int32_t failedStatus;
    const char* failure;
    std::function<void(CallHandlingFixture&, CallId)> before;  // what happens before the end
    int end;
    const char* result;
  };
  const std::vector<Case> cases = {
      {"transfer, the callee hangs up", LineTransferFailed,
       "Call Transfer Failed (Pressed 2) (Not Found)",
       [](auto& f, CallId c) { f.calls.reasons[c] = "Normal call clearing"; }, 4,
       "Call Transfer Failed (Pressed 2) (Not Found)"},
      {"distribution, the callee hangs up", LineDistributeFailed,
       "Call Distribute Failed (Not Found)",
       [](auto& f, CallId c) { f.calls.reasons[c] = "Normal call clearing"; }, 4,
       "Call Distribute Failed (Not Found)"},
      {"transfer, the key pressed again reaches an agent", LineTransferFailed,
       "Call Transfer Failed (Pressed 2) (Not Found)",
       [](auto& f, CallId c) { f.lineTable.SetStatus(c, LineTransferred); }, 9,
       "Call Transfer Successed (Pressed 2)"},
  };
  CallId call = 600;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++call;
    const CallKey key = PlaceCall(c.name, "555" + std::to_string(call), call);
    Deliver(WM_CALL_CONNECTED, 0, key);
    (c.failedStatus == LineTransferFailed ? calls.transferring : calls.distributing).insert(call);
    // Set for both kinds of hand-over, but only the transfer texts show the key; the distribution
    // row expects "Call Distribute Failed (Not Found)" without it.
    calls.pressedKeys[call] = "2";
    calls.reasons[call] = "Not Found";
    // Has to be in place before the end message, because the failed status together with a call
    // that is still active marks this as a failed hand-over and not as the end of the call.
    lineTable.SetStatus(call, c.failedStatus);
    // Start from nothing, so that the final comparison proves exactly one stop and that it came
    // with the real end.
    calls.recordingsStopped.clear();

    Deliver(WM_CALL_ENDED, 4, key);  // the failure, while the call is still up
    Settle();
    EXPECT_EQ(ListResult(key), c.failure);
    EXPECT_EQ(StoredResult(key), c.failure);
    EXPECT_EQ(popups.states[key], ContactFailed);
    EXPECT_TRUE(lineTable.HasLine(key)) << "the line is held while the call is up";
    EXPECT_TRUE(calls.recordingsStopped.empty());

    // In the two hang-up rows this replaces the reason with "Normal call clearing". A result
    // written again at the end would then no longer read "Not Found", which is how an overwrite
    // would show.
    c.before(*this, call);
    // The second WM_CALL_ENDED has the same form as the first; the call no longer being active is
    // what lets the handler release the line this time.
    calls.inactive.insert(call);
    Deliver(WM_CALL_ENDED, c.end, key);  // the call's own end
    Settle();
    EXPECT_EQ(Cell(key, grid.DispositionColumn()), c.result);
    EXPECT_EQ(StoredResult(key), c.result);
    EXPECT_FALSE(lineTable.HasLine(key));
    EXPECT_EQ(calls.recordingsStopped, std::vector<CallId>{call});
  }
}

TEST_F(CallProgressTest, ProgressAndAnswerShowTheirStatusAndStartDetection) {
  // With detection on, the answer shows "Voice Activity Detecting..." and starts the voice
  // detector; the next test expects "In Progress..." for an answer without it.
  GetSettings()->vad = true;
  const CallKey key = PlaceCall("Ann", "5551000", 31);
  Deliver(WM_CALL_PROGRESS, 0, key);
  EXPECT_EQ(Cell(key, grid.DispositionColumn()), "Connecting...");
  EXPECT_EQ(ListResult(key), "") << "a state is shown, not stored";

  Deliver(WM_CALL_CONNECTED, 0, key);
  EXPECT_EQ(Cell(key, grid.DispositionColumn()), "Voice Activity Detecting...");
  EXPECT_EQ(calls.voiceStarted, std::vector<CallId>{31});
  EXPECT_GT(lineTable.GetStartTime(key), 0);
  // The decision window ends the detection when its timer runs out, and only for its call.
  const std::uint64_t timer = lineTable.GetVadTimer(31);
  // The comparisons below mean something only if the answer really armed a timer, hence the stop
  // here on a zero id.
  ASSERT_NE(timer, 0u);
  Deliver(WM_VAD_SPEECH_BEGIN, 0, 31);
  const std::uint64_t speechTimer = lineTable.GetVadTimer(31);
  EXPECT_NE(speechTimer, timer) << "speech re-arms a shorter window";
  // Decision timer ids are offset by kDecisionTimerBase. The same number without the offset is not
  // one of them, so OnTimer must turn it down and leave the detection running.
  EXPECT_FALSE(progress->OnTimer(timer - CallProgress::kDecisionTimerBase));
  EXPECT_TRUE(progress->OnTimer(speechTimer));
  EXPECT_EQ(calls.voiceFinished, std::vector<CallId>{31});
  // A second answer report starts nothing again.
  Deliver(WM_CALL_CONNECTED, 0, key);
  EXPECT_EQ(calls.voiceStarted.size(), 1u);
}

TEST_F(CallProgressTest, AnswerWithoutDetectionPlaysTheImmediateMessageAndRecords) {
  DialerSettings& s = *GetSettings();
  s.msgimm = true;
  s.msgimmfile = "now.wav";
  // Makes the message carry the hang-up request that is checked below as hangUp.
  s.msgimmend = true;
  s.autorec = true;
  const CallKey key = PlaceCall("Bob", "5551001", 32);
  Deliver(WM_CALL_CONNECTED, 0, key);
  Settle();
  ASSERT_EQ(calls.played.size(), 1u);
  EXPECT_EQ(calls.played[0].path, "now.wav");
  EXPECT_TRUE(calls.played[0].hangUp);
  EXPECT_EQ(popups.greetings[key], GreetingImmediate);
  EXPECT_EQ(Cell(key, grid.DispositionColumn()), "In Progress...");
  ASSERT_EQ(calls.recordings.size(), 1u);
  EXPECT_EQ(calls.recordings[0].first, 32u);
}

TEST_F(CallProgressTest, MachineVerdictWaitsForTheGreetingThenPlaysTheMessageOnce) {
  DialerSettings& s = *GetSettings();
  // The machine flags pull in opposite directions: hangupamline would end the call on the verdict,
  // so it is held off for the message to be left after the greeting.
  s.leavemsgtotam = true;
  s.hangupamline = false;
  const CallKey key = PlaceCall("Cy", "5551002", 33);
  Deliver(WM_CALL_CONNECTED, 0, key);
  // This verdict only sets the status and starts listening for the end of the greeting. Playing
  // waits for WM_VAD_GREETING_END.
  Deliver(WM_VAD_VERDICT, VerdictMachine, 33);
  EXPECT_EQ(Cell(key, grid.DispositionColumn()), "Answering Machine Answered");
  EXPECT_EQ(calls.greetingEndStarted, std::vector<CallId>{33});
  EXPECT_TRUE(calls.played.empty()) << "nothing plays into the greeting";
  EXPECT_TRUE(calls.ended.empty());
  // The greeting's end may be reported twice (its beep, then its silence).
  Deliver(WM_VAD_GREETING_END, 0, 33);
  Deliver(WM_VAD_GREETING_END, 0, 33);
  Settle();
  ASSERT_EQ(calls.played.size(), 1u);
  EXPECT_EQ(calls.played[0].path, "machine.wav");
  EXPECT_TRUE(calls.played[0].hangUp);
  EXPECT_EQ(popups.greetings[key], GreetingMachine);
  // The earlier verdict still counts at the end: result 9 gives "Answering Machine Succeeded" here
  // and not "Call Succeeded".
  Deliver(WM_CALL_ENDED, 9, key);
  EXPECT_EQ(ListResult(key), "Answering Machine Succeeded");
}

// Covers the two ways a verdict can end a call: a hang-up flag handed over with the message, which
// takes effect after playing, and an immediate end with no message. No row expects both.
TEST_F(CallProgressTest, VerdictsChooseMessageAndHangUp) {
  struct Case {
    const char* name;
    std::function<void(DialerSettings&)> set;
    int verdict;
    const char* played;  // "" for none
    bool hangUpAfter;
    bool endedAtOnce;
  };
  const std::vector<Case> cases = {
      {"human, message then hang up",
       [](DialerSettings& s) {
         // Both flags are needed for this outcome; the next row sets msgtohuman alone and gets the
         // same file without the hang-up.
         s.msgtohuman = true;
         s.autohnafmsg = true;
       },
       VerdictHuman, "human.wav", true, false},
      {"human, message only", [](DialerSettings& s) { s.msgtohuman = true; }, VerdictHuman,
       "human.wav", false, false},
      {"human, no message", [](DialerSettings&) {}, VerdictHuman, "", false, false},
      {"machine, hang up at once", [](DialerSettings& s) { s.hangupamline = true; }, VerdictMachine,
       "", false, true},
      {"voicemail leaves the message", [](DialerSettings& s) { s.leavemsgtotam = true; },
       VerdictVoicemail, "machine.wav", true, false},
      {"screening without reply file", [](DialerSettings&) {}, VerdictScreening, "", false, true},
  };
  CallId call = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clear first, then apply the row's own flags; the other way round would wipe them.
    ClearMessageSettings();
    c.set(*GetSettings());
    calls.played.clear();
    calls.ended.clear();
    ++call;
    PlaceCall(c.name, "555" + std::to_string(call), call);
    // The voicemail row gets its message from this verdict alone. A plain machine verdict would
    // first wait for the end of the greeting, as the test before this one shows.
    Deliver(WM_VAD_VERDICT, c.verdict, static_cast<platform::LPARAM>(call));
    Settle();
    // Looks at the first character, so an empty text stands for no message. The ASSERT below then
    // guards the access to element 0.
    if (*c.played) {
      ASSERT_EQ(calls.played.size(), 1u);
      EXPECT_EQ(calls.played[0].path, c.played);
      EXPECT_EQ(calls.played[0].hangUp, c.hangUpAfter);
    } else {
      EXPECT_TRUE(calls.played.empty());
    }
    EXPECT_EQ(!calls.ended.empty(), c.endedAtOnce);
  }
}

SpeechResultMessage SpeechResult(CallId call, int action, const char* disposition) {
  SpeechResultMessage result;
  result.call = call;
  result.event.action = action;
  // Copies at most one byte less than the buffer holds and fills the rest of that range with
  // zeros, so a text shorter than the limit arrives terminated.
  std::strncpy(result.event.disposition, disposition, sizeof result.event.disposition - 1);
  return result;
}

// WM_SPEECH_RESULT lends the result to its handler.
platform::LPARAM Lent(const SpeechResultMessage& result) {
  // Only the address travels in the message. The callers pass a temporary, which lives until the
  // full Deliver expression ends, so this works for a handler that finishes within Deliver and not
  // for a posted message.
  return reinterpret_cast<platform::LPARAM>(&result);
}

// A callee who pressed a key to reach an agent is a person: a verdict that comes during the
// hand-over, or after it failed, shows the answered call but judges and acts on nothing.
TEST_F(CallProgressTest, AVerdictDuringAHandOverNeitherJudgesNorActs) {
  DialerSettings& s = *GetSettings();
  // With these settings on, a machine or human verdict on an ordinary call leads to a message. The
  // empty lists below can therefore be put down to the hand-over and not to features being off.
  s.leavemsgtotam = true;
  s.msgtohuman = true;
  s.hangupnokey = true;
  CallId call = 700;
  // Six line statuses times four verdicts give 24 calls, with ids 701 to 724.
  for (std::int32_t status : {LineTransferring, LineTransferred, LineTransferFailed,
                              LineDistributing, LineDistributed, LineDistributeFailed}) {
    for (int verdict : {VerdictMachine, VerdictHuman, VerdictScreening, VerdictVoicemail}) {
      SCOPED_TRACE(std::to_string(status) + " verdict " + std::to_string(verdict));
      calls.played.clear();
      calls.ended.clear();
      calls.greetingEndStarted.clear();
      calls.keyWaits.clear();
      ++call;
      const CallKey key = PlaceCall("Ed", "555" + std::to_string(call), call);
      // Set after PlaceCall, since the line must exist, and before the verdict, which has to find
      // the hand-over already under way.
      lineTable.SetStatus(call, status);
      Deliver(WM_VAD_VERDICT, verdict, static_cast<platform::LPARAM>(call));
      Settle();
      EXPECT_EQ(popups.states[key], ContactConnected);
      EXPECT_EQ(Cell(key, grid.DispositionColumn()), "");
      EXPECT_FALSE(model->IsMachineAnswered(key));
      EXPECT_TRUE(calls.played.empty());
      EXPECT_TRUE(calls.ended.empty());
      EXPECT_TRUE(calls.greetingEndStarted.empty());
      EXPECT_TRUE(calls.keyWaits.empty());
      // Nor does the speech library's screening verdict take the call from its hand-over.
      Deliver(WM_SPEECH_RESULT, 0, Lent(SpeechResult(call, 1, "")));
      Settle();
      EXPECT_EQ(lineTable.GetStatus(call), status);
      EXPECT_TRUE(calls.ended.empty());
    }
  }
}

TEST_F(CallProgressTest, SpeechResultsWithADispositionHangUpUnlessTheyMayNot) {
  struct Case {
    const char* disposition;
    std::int32_t statusBefore;
    bool autoHangUpIvr;
    const char* stored;  // "" when nothing is stored
    std::int32_t statusAfter;
    bool hungUp;
  };
  // The rows fix these rules: names match whatever their letter case ("ivr" and "IVR" both store
  // "IVR"); an IVR result ends the call only with the auto hang-up setting; an unknown name stores
  // nothing and leaves the status but still hangs up; and a line in transfer ignores the result
  // altogether.
  const std::vector<Case> cases = {
      {"ivr", LineConnected, false, "IVR", LineIvr, false},
      {"IVR", LineConnected, true, "IVR", LineIvr, true},
      {"Screened_No_Transfer", LineConnected, false, "Screened No Transfer", LineScreenedNoTransfer,
       true},
      {"NO_HUMAN", LineConnected, false, "No Human", LineNoHuman, true},
      {"PLAYBACK_TIMEOUT", LineConnected, false, "Playback Timeout", LinePlaybackTimeout, true},
      {"SOMETHING_ELSE", LineConnected, false, "", LineConnected, true},
      {"NO_HUMAN", LineTransferring, false, "", LineTransferring, false},
  };
  CallId call = 60;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.disposition) + " " + std::to_string(c.statusBefore));
    GetSettings()->sautohangupivr = c.autoHangUpIvr;
    calls.ended.clear();
    ++call;
    const CallKey key = PlaceCall(c.disposition, "555" + std::to_string(call), call);
    lineTable.SetStatus(call, c.statusBefore);
    Deliver(WM_SPEECH_RESULT, 0, Lent(SpeechResult(call, 5, c.disposition)));
    // No Settle comes before these checks, so the handler must have stored the result, set the
    // status and asked for the hang-up by the time Deliver returns.
    EXPECT_EQ(ListResult(key), c.stored);
    EXPECT_EQ(StoredResult(key), c.stored);
    EXPECT_EQ(lineTable.GetStatus(call), c.statusAfter);
    EXPECT_EQ(!calls.ended.empty(), c.hungUp);
  }
  // A result for a call that is no longer active is dropped.
  calls.ended.clear();
  ++call;
  PlaceCall("gone", "5559999", call);
  // The line still exists at this point; only the call is down. That alone must be enough to drop
  // the result.
  calls.inactive.insert(call);
  Deliver(WM_SPEECH_RESULT, 0, Lent(SpeechResult(call, 5, "NO_HUMAN")));
  EXPECT_TRUE(calls.ended.empty());
}

TEST_F(CallProgressTest, RecordingsAreNamedPerCallInsideTheRecordingsFolder) {
  std::tm local{};
  // tm_year counts from 1900 and tm_mon from 0, so month 11 is December and appears as 12 in the
  // file name.
  local.tm_year = 2026 - 1900;
  local.tm_mon = 11;
  local.tm_mday = 13;
  local.tm_hour = 14;
  local.tm_min = 3;
  local.tm_sec = 7;
  // A negative value lets mktime work out daylight saving for the local zone. A fixed value could
  // shift the hour, and the name would no longer contain 14-03-07.
  local.tm_isdst = -1;
  const std::time_t when = std::mktime(&local);
  RecordingNamer namer;
  const std::string records = folder.Path() + "records";
  // The colon becomes a space, followed by month-day-year and the time in 24-hour form.
  EXPECT_EQ(namer.PathFor(records, "555:12", when), records + "/555 12_12-13-2026_14-03-07.wav");
  // A number that tries to leave the folder stays a plain name inside it.
  const std::string odd = namer.PathFor(records, "1:2/../x", when);
  EXPECT_EQ(odd, records + "/1 2____x_12-13-2026_14-03-07.wav");
  // Two calls to one number in the same second get two files.
  const std::string again = namer.PathFor(records, "1:2/../x", when);
  EXPECT_NE(again, odd);
  // A match at position 0 means the second name starts with the folder as well.
  EXPECT_EQ(again.rfind(records + "/", 0), 0u);

  // Through the window's request: the call's own number, not the last one dialled.
  const CallKey first = PlaceCall("one", "2025550101", 71);
  PlaceCall("two", "2025550102", 72);
  Deliver(WM_START_CALL_RECORDING, 2, first);
  ASSERT_EQ(calls.recordings.size(), 1u);
  EXPECT_EQ(calls.recordings[0].first, 71u);
  EXPECT_NE(calls.recordings[0].second.find("/2025550101_"), std::string::npos)
      << calls.recordings[0].second;
}

TEST_F(CallProgressTest, ContactWindowRequestsReachTheirCall) {
  const CallKey key = PlaceCall("Di", "5551003", 81);
  Deliver(WM_POPUP_END_CALL, 0, key);
  EXPECT_EQ(calls.ended, std::vector<CallId>{81});
  Deliver(WM_POPUP_END_CALL, 0, key + 1000);
  EXPECT_EQ(calls.ended.size(), 1u) << "a key without a line changes nothing";
  // With 2 the second parameter is a contact key, with 1 it is a call id. Both requests reach call
  // 81, which is why it is listed twice.
  Deliver(WM_STOP_CALL_RECORDING, 2, key);
  Deliver(WM_STOP_CALL_RECORDING, 1, 81);
  EXPECT_EQ(calls.recordingsStopped, (std::vector<CallId>{81, 81}));
}

}  // namespace
}  // namespace dialer
