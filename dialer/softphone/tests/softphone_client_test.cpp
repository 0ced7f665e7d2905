// The softphone client's notification parser, keep-alive and commands, driven through its window
// procedure and timer procedure the way the hidden window would be.
#include <gtest/gtest.h>

#include <algorithm>

#include "dialer/foundation/shared_lists.h"
#include "dialer/softphone/softphone_call_table.h"
#include "dialer/softphone/softphone_client.h"
#include "dialer/softphone/command_queue.h"
#include "dialer/foundation/window_messages.h"
#include "test_support.h"

using namespace foundation;

using namespace dialer::softphone;
using Commands = std::vector<std::string>;
using Messages = std::vector<RecordedMessage>;

namespace {

// A made-up handle that plays the softphone's API window. The client takes it from the attach
// reply and afterwards accepts data from that window alone.
constexpr platform::HWND kApiWindow = 4242;
// The slot travels in an unsigned message parameter, so a missing slot, -1, has to be widened the
// same way here to compare equal.
const platform::WPARAM kNoSlot = static_cast<platform::WPARAM>(int64_t{-1});

// A client attached to a recorder window, with its start queries and messages already taken.
class ClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    client_ = GetSkypeClientInstance();
    client_->SetApiSocketPath("");  // nothing takes the commands off the queue
    // The recorder's window is the one that receives the client's messages.
    ASSERT_TRUE(client_->Attach(recorder_.window(), false));
    // Plays the softphone's reply to the attach request: the first parameter is its window, and 0
    // in the second means success. It opens the command queue, and without it PlaceCall would be
    // refused.
    client_->SkypeClientWindowProc(client_->Window(), client_->AttachMessage(), kApiWindow, 0);
    // The timers go first, so that none can add a command or message while the start output is
    // being drained.
    StopPeriodicTimers();
    queue()->TakeAll();
    recorder_.Pump();
    recorder_.Clear();
  }
  // The client is reached through a process-wide getter, so it is destroyed after each test to
  // keep its state out of the next one.
  void TearDown() override { DestroySkypeClient(); }

  SkypeCommandQueue* queue() { return GetSkypeCommandQueue(); }
  Commands TakeCommands() { return queue()->TakeAll(); }
  Messages TakeMessages() {
    // Pumping is what lets a timer fire, so the timers are stopped again before each pump.
    StopPeriodicTimers();
    Messages m = recorder_.Pump();
    recorder_.Clear();
    return m;
  }
  // Calls the parser directly, without the window message that would carry the text; the pong test
  // covers that way in.
  void Feed(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) client_->ParseNotification(line);
  }
  // The tests call the timer procedure themselves. The real periodic timers would queue their own
  // commands once a second while messages are pumped, and on a slow machine add them to a step.
  void StopPeriodicTimers() {
    for (platform::UINT_PTR id : {CSkypeClient::kKeepAliveTimer, CSkypeClient::kStatusPollTimer,
                                  CSkypeClient::kActiveCallsTimer})
      platform::KillTimer(client_->Window(), id);
  }

  MessageRecorder recorder_;
  CSkypeClient* client_ = nullptr;
};

// One table row: the lines fed in, then the commands and messages expected from all of them
// together, in order.
struct NotificationCase {
  const char* name;
  std::vector<std::string> lines;
  Commands commands;
  Messages messages;
};

TEST_F(ClientTest, NotificationsQueueTheseCommandsAndPostTheseMessages) {
  // In a call-changed message the first parameter is the slot, or kNoSlot, and the second is 2 for
  // a status and 1 for a partner. The lower-case "get call N partner_handle" comes when a call
  // first gets a slot, so the ringing call asks it once and not again when answered. "5, 7" is
  // split at the comma and keeps its blank, hence the two blanks before 7. A key press counts only
  // as a single character, so "55" posts nothing.
  const NotificationCase cases[] = {
      {"connection online", {"CONNSTATUS ONLINE"}, {}, {{WM_SKYPE_STATUS, 3, 0}}},
      {"user logged out", {"USERSTATUS LOGGEDOUT"}, {}, {{WM_SKYPE_STATUS, 1, 0}}},
      {"unknown status word", {"connstatus SLEEPING"}, {}, {{WM_SKYPE_STATUS, 0, 0}}},
      {"pong with a blank", {"PONG "}, {}, {}},
      {"error 96 is ignored", {"ERROR 96 not now"}, {}, {}},
      {"error with text", {"ERROR 68 access denied"}, {}, {{WM_SKYPE_ERROR, 68, 0}}},
      {"error without text", {"ERROR 68"}, {}, {}},
      {"user handle", {"CURRENTUSERHANDLE echo123"}, {}, {{WM_SKYPE_USER_HANDLE, 0, 0}}},
      {"version", {"SKYPEVERSION 7.9.0.101"}, {}, {{WM_SKYPE_VERSION, 0, 0}}},
      {"silent mode",
       {"SILENT_MODE ON", "SILENT_MODE off"},
       {},
       {{WM_SKYPE_SILENT_MODE_ON, 0, 0}, {WM_SKYPE_SILENT_MODE_OFF, 0, 0}}},
      {"call in progress",
       {"CALL 17 STATUS INPROGRESS"},
       {"ALTER CALL 17 SET_INPUT SOUNDCARD=\"default\"",
        "ALTER CALL 17 SET_CAPTURE_MIC PORT=\"56127\"",
        "ALTER CALL 17 SET_OUTPUT SOUNDCARD=\"default\"  PORT=\"56126\"", "GET CALL 17 TYPE",
        "GET CALL 17 TARGET_IDENTITY", "GET CALL 17 PARTNER_HANDLE", "get call 17 partner_handle"},
       {{WM_SKYPE_CALL_CHANGED, 0, 2}}},
      {"the same calls list twice",
       {"CALLS 5, 7", "calls 5, 7"},
       {"GET CALL 5 STATUS", "GET CALL  7 STATUS"},
       {}},
      {"one key, then two",
       {"CALL 3 DTMF 5", "CALL 3 DTMF 55"},
       {"get call 3 partner_handle"},
       {{WM_SKYPE_DTMF, 0, '5'}}},
      {"end of a call without a slot",
       {"CALL 9 STATUS FINISHED"},
       {},
       {{WM_SKYPE_CALL_CHANGED, kNoSlot, 2}}},
      {"partner handle",
       {"CALL 8 PARTNER_HANDLE +4930123"},
       {"get call 8 partner_handle", "GET USER +4930123 FULLNAME"},
       {{WM_SKYPE_CALL_CHANGED, 0, 1}}},
      {"incoming PSTN call", {"CALL 12 TYPE incoming_pstn"}, {}, {{WM_SKYPE_INCOMING_PSTN, 0, 0}}},
      {"PSTN failure of an unknown call",
       {"CALL 6 PSTN_STATUS 10404 Number failure"},
       {},
       {{WM_SKYPE_CALL_CHANGED, kNoSlot, 2}}},
      {"missing parts", {"CALL 6", "CALL 6 STATUS", "HELLO", "   "}, {}, {}},
      {"ringing, answered, finished",
       {"CALL 4 STATUS RINGING", "CALL 4 STATUS INPROGRESS", "CALL 4 STATUS FINISHED"},
       {"GET CALL 4 TYPE", "get call 4 partner_handle",
        "ALTER CALL 4 SET_INPUT SOUNDCARD=\"default\"",
        "ALTER CALL 4 SET_CAPTURE_MIC PORT=\"56127\"",
        "ALTER CALL 4 SET_OUTPUT SOUNDCARD=\"default\"  PORT=\"56126\"", "GET CALL 4 TYPE",
        "GET CALL 4 TARGET_IDENTITY", "GET CALL 4 PARTNER_HANDLE"},
       {{WM_SKYPE_CALL_CHANGED, 0, 2},
        {WM_SKYPE_CALL_CHANGED, 0, 2},
        {WM_SKYPE_CALL_CHANGED, 0, 2}}},
  };
  for (const NotificationCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The reset has to come before the two drains: it queues a hangup for calls left live by the
    // previous row, which would otherwise show up among this row's commands.
    client_->ResetCallState();
    TakeCommands();
    TakeMessages();
    Feed(c.lines);
    EXPECT_EQ(TakeCommands(), c.commands);
    EXPECT_EQ(TakeMessages(), c.messages);
  }
  // The last case: a call that was in progress ends as finished (9), not failed (4).
  EXPECT_EQ(GetSkypeCallTable()->StatusAt(0), SkypeStatusFinished);
}

TEST_F(ClientTest, PongInAnyCaseOnlyMarksTheKeepAliveAnswered) {
  std::string text = "pOnG";
  // The data carries its length without a closing zero and points into text, which must live until
  // the call returns.
  CopyData data{0, static_cast<platform::UINT>(text.size()), text.data()};
  client_->SkypeClientTimerProc(
      CSkypeClient::kKeepAliveTimer);  // takes the attach's pong, sends PING
  EXPECT_FALSE(client_->PongReceived());
  // The window procedure returns 1 for data it took and 0 for data it left alone.
  EXPECT_EQ(client_->SkypeClientWindowProc(client_->Window(), WM_COPYDATA, kApiWindow,
                                           reinterpret_cast<platform::LPARAM>(&data)),
            1);
  EXPECT_TRUE(client_->PongReceived());
  // Data from any other window is not looked at.
  std::string status = "CONNSTATUS ONLINE";
  CopyData other{0, static_cast<platform::UINT>(status.size()), status.data()};
  // The handle differs by one from the attached window. From the right window the same line would
  // have posted a status message with 3.
  EXPECT_EQ(client_->SkypeClientWindowProc(client_->Window(), WM_COPYDATA, kApiWindow + 1,
                                           reinterpret_cast<platform::LPARAM>(&other)),
            0);
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(ClientTest, AttachReplyStartsTheQueriesAndKeepAliveLossComesOnTheFourthTickWithoutPong) {
  // SetUp has already drained the first attach reply, so a second one is sent to see what it
  // brings.
  client_->SkypeClientWindowProc(client_->Window(), client_->AttachMessage(), kApiWindow, 0);
  EXPECT_EQ(TakeCommands(), (Commands{"GET SKYPEVERSION", "GET CONNSTATUS", "GET USERSTATUS",
                                      "GET CURRENTUSERHANDLE"}));
  EXPECT_EQ(TakeMessages(), (Messages{{WM_SKYPE_CONNECTED, 0, 0}, {WM_SKYPE_ATTACHED, 0, 0}}));

  // The attach counts as an answered pong, so this tick uses it up and sends the first PING.
  client_->SkypeClientTimerProc(CSkypeClient::kKeepAliveTimer);
  EXPECT_EQ(TakeCommands(), Commands{"PING"});
  // Three ticks without a pong stay silent, which leaves the softphone some time to answer late.
  for (int tick = 1; tick <= 3; ++tick) {
    client_->SkypeClientTimerProc(CSkypeClient::kKeepAliveTimer);
    EXPECT_TRUE(TakeMessages().empty()) << "tick " << tick;
  }
  // The fourth unanswered tick reports status 2 and closes the queue, and with the queue closed
  // PlaceCall is refused.
  client_->SkypeClientTimerProc(CSkypeClient::kKeepAliveTimer);
  EXPECT_EQ(TakeMessages(), (Messages{{WM_SKYPE_STATUS, 2, 0}}));
  EXPECT_FALSE(queue()->IsAccepting());
  EXPECT_FALSE(client_->PlaceCall("+4930123"));
}

TEST_F(ClientTest, AttachRepliesForAuthorisationAndRefusal) {
  // No API window comes with these replies: 1 means that authorisation is pending and 2 that it
  // was refused. The value is also kept in the shared attach state.
  client_->SkypeClientWindowProc(client_->Window(), client_->AttachMessage(), 0, 1);
  EXPECT_EQ(GetSoftphoneAttachState()->load(), 1);
  client_->SkypeClientWindowProc(client_->Window(), client_->AttachMessage(), 0, 2);
  EXPECT_EQ(GetSoftphoneAttachState()->load(), 2);
  EXPECT_EQ(TakeMessages(),
            (Messages{{WM_SKYPE_AUTH_PENDING, 0, 0}, {WM_SKYPE_ATTACH_REFUSED, 0, 0}}));
  // SetUp left the queue accepting, so these replies are what closed it.
  EXPECT_FALSE(queue()->IsAccepting());
}

TEST_F(ClientTest, VersionSetsStatusPollingAndRedialOnMissed) {
  // The rows pin down the version ranges. 6.21 and 5.99 leave polling as it was, 6.22 and 7.0 turn
  // it on, 7.5 turns it off, 7.9 keeps it off and turns redialling on, and 8.0 has both on.
  struct Case {
    const char* version;
    bool pollingBefore;
    bool polling;
    bool redial;
  } cases[] = {{"6.21.0.104", false, false, false}, {"6.21.0.104", true, true, false},
               {"6.22.0.107", false, true, false},  {"7.0.0.102", false, true, false},
               {"7.5.0.101", true, false, false},   {"7.9.0.101", false, false, true},
               {"8.0.0.1", false, true, true},      {"5.99.0.1", false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    // Both switches are set before each row, so a result cannot be left over from the version
    // before.
    client_->SetStatusPolling(c.pollingBefore);
    client_->SetRedialOnMissed(false);
    client_->ParseNotification(std::string("SKYPEVERSION ") + c.version);
    EXPECT_EQ(client_->StatusPolling(), c.polling);
    EXPECT_EQ(client_->RedialOnMissed(), c.redial);
    EXPECT_EQ(client_->VersionText(), c.version);
  }
}

TEST_F(ClientTest, WithStatusPollingARepeatedStatusPostsNothing) {
  // With polling the same status comes back again and again, so a repeat must not set the sound
  // devices or post a message a second time.
  client_->SetStatusPolling(true);
  Feed({"CALL 17 STATUS INPROGRESS"});
  TakeCommands();
  EXPECT_EQ(TakeMessages().size(), 1u);
  Feed({"CALL 17 STATUS INPROGRESS"});
  EXPECT_TRUE(TakeCommands().empty());
  EXPECT_TRUE(TakeMessages().empty());
  // The one-second poll asks for the status of every call being set up or running.
  client_->SkypeClientTimerProc(CSkypeClient::kStatusPollTimer);
  // Calls the timer procedure by hand, and the call in progress is the one it asks about.
  EXPECT_EQ(TakeCommands(), Commands{"GET CALL 17 STATUS"});
}

TEST_F(ClientTest, MissedCallRightAfterDialIsRedialledOnce) {
  client_->SetRedialOnMissed(true);
  // The client has to remember this target, because the notification that the call was missed does
  // not contain the number.
  ASSERT_TRUE(client_->PlaceCall("+4930123"));
  Feed({"CALL 5 STATUS ROUTING"});
  TakeCommands();
  TakeMessages();
  Feed({"CALL 5 STATUS MISSED"});
  // The number is dialled again in place of any message, so the window does not learn of the miss,
  // and the slot of call 5 is freed.
  EXPECT_EQ(TakeCommands(), Commands{"CALL +4930123"});
  EXPECT_TRUE(TakeMessages().empty());
  EXPECT_EQ(GetSkypeCallTable()->IndexOf("5"), -1);

  client_->SetRedialOnMissed(false);
  Feed({"CALL 6 STATUS RINGING", "CALL 6 STATUS MISSED"});
  TakeCommands();
  Messages m = TakeMessages();
  // Without redialling, both the ringing and the missed status are posted, and the table keeps the
  // call as missed.
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(GetSkypeCallTable()->StatusOf("6"), SkypeStatusMissed);
}

TEST_F(ClientTest, CallTargetsWithBlanksOrControlCharactersAreRefused) {
  // The target becomes part of a command line. A line break in it would start a second command,
  // and a blank would split the argument, so both are refused along with an empty target, a tab
  // and the delete character.
  for (const char* target : {"", "+49 30", "echo123\nSET MUTE ON", "a\tb", "x\x7f"}) {
    SCOPED_TRACE(target);
    EXPECT_FALSE(client_->PlaceCall(target));
  }
  EXPECT_TRUE(TakeCommands().empty());
  EXPECT_TRUE(client_->PlaceCall("skype.user_1"));
  EXPECT_EQ(TakeCommands(), Commands{"CALL skype.user_1"});
}

TEST_F(ClientTest, ApiErrorEndsAPendingConferenceCallWithCode15) {
  Feed({"CALL 1 STATUS INPROGRESS", "CALL 1 PARTNER_HANDLE alice"});
  TakeCommands();
  TakeMessages();
  // Replies the softphone gives while the client waits: the hold, then an error for the new call.
  platform::HWND softphone = platform::CreateMessageWindow(
      [&](platform::HWND self, platform::UINT m, platform::WPARAM, platform::LPARAM) {
        // Runs while ConferenceCall waits, which works only because that wait handles window
        // messages. The hold is confirmed first, and a second message then takes care of the new
        // call.
        if (m == kStandInConfirmHold) {
          client_->ParseNotification("CALL 1 STATUS ONHOLD");
          platform::PostMessage(self, kStandInAnswerCall, 0, 0);
        } else if (m == kStandInAnswerCall) {
          // Snapshot looks at the queue without emptying it, so the commands are still there for
          // the final check. Until "CALL bob" is queued, the window posts the message to itself
          // again; an error sent earlier would not belong to the new call.
          Commands queued = GetSkypeCommandQueue()->Snapshot();
          if (std::find(queued.begin(), queued.end(), "CALL bob") != queued.end())
            client_->ParseNotification("ERROR 92 call failed");
          else
            platform::PostMessage(self, kStandInAnswerCall, 0, 0);
        }
        return platform::LRESULT(0);
      });
  // Posted before ConferenceCall is entered, because that call does not return until the attempt
  // is over.
  platform::PostMessage(softphone, kStandInConfirmHold, 0, 0);
  std::vector<int> codes;
  EXPECT_FALSE(
      client_->ConferenceCall("bob", [&](int code, const std::string&) { codes.push_back(code); }));
  platform::DestroyMessageWindow(softphone);
  EXPECT_EQ(codes, std::vector<int>{15});
  // After the failed call the client takes the held call 1 back, so the user is not left on hold.
  EXPECT_EQ(TakeCommands(),
            (Commands{"ALTER CALL 1 HOLD", "CALL bob", "set call 1 status inprogress"}));
}

TEST_F(ClientTest, ResetCallStateHangsUpLiveCallsAndEmptiesTheTable) {
  // Call 3 is refused and so not live, which is why the reset hangs up call 2 alone.
  Feed({"CALL 2 STATUS RINGING", "CALL 3 STATUS REFUSED", "CALL 2 VIDEO_STATUS running"});
  TakeCommands();
  EXPECT_EQ(client_->RunningVideoStreams(), 1);
  // One reset has to clear the calls, the count of running video streams and the duration text,
  // because the next call starts from all of them.
  client_->ResetCallState();
  EXPECT_EQ(TakeCommands(), Commands{"alter call 2 hangup"});
  EXPECT_FALSE(GetSkypeCallTable()->AnyLive());
  EXPECT_EQ(GetSkypeCallTable()->LiveCount(), 0);
  EXPECT_EQ(client_->RunningVideoStreams(), 0);
  EXPECT_EQ(client_->DurationText(), "0");
}

}  // namespace
