// The controller's decisions without a SIP peer: calls that cannot be placed, the end of calls
// by their own line status, transfer outcomes, keys during a transfer, the prompt chain and the
// waiting queues.
#include <unistd.h>

#include "controller_fixture.h"
#include "dialer/controller/call_messages.h"
#include "dialer/controller/speech_session.h"
#include "dialer/controller/window_registry.h"
#include "dialer/foundation/agent_list.h"
#include "dialer/foundation/shared_lists.h"
#include "dialer/sip/SIPClient.h"

using namespace dialer::controller;

using namespace dialer::softphone;

using namespace dialer::sip;

using namespace foundation;

using namespace dialer::audio;

namespace {

class ControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DialerSettings& s = *GetSettings();
    s.greetingpath = MakePromptFile("start.wav");
    s.holdonpath = MakePromptFile("hold.wav");
    s.fgreetingpath = MakePromptFile("tfail.wav");
    s.transferqueue = MakePromptFile("tqueue.wav");
    s.acdfailedpath = MakePromptFile("afail.wav");
    s.acdqueuepath = MakePromptFile("aqueue.wav");
    s.transfercall = s.ttspecified = s.ttavaiable = s.ttspecinum = false;
    GetAgentList()->RemoveAll();
    GetTransferRuleList()->RemoveAll();
    ASSERT_TRUE(controller.Init(sink.window()));
    table = GetLineTable();
  }
  void TearDown() override { controller.Shutdown(); }

  // A line as MakeCall leaves it once the call was answered.
  void Answered(CallKey key, CallId call) {
    table->AddLine(key, call);
    table->SetStatus(call, LineConnected);
  }

  MainWindowSink sink;
  CSessionController controller;
  CLineTable* table = nullptr;
};

}  // namespace

TEST_F(ControllerTest, InitRegistersTheHiddenWindowOnce) {
  EXPECT_TRUE(controller.IsBound());
  EXPECT_NE(controller.HiddenWindow(), 0u);
  EXPECT_EQ(controller.ClassName().rfind("TVCCtrlWnd", 0), 0u);
  EXPECT_EQ(controller.ClassName().size(), 10u + 36u);
  EXPECT_EQ(GetWindowRegistry()->Find("wnd001"), controller.HiddenWindow());
  EXPECT_TRUE(controller.Init(sink.window()));
  controller.Shutdown();
  controller.Shutdown();  // a second shutdown does nothing
  EXPECT_FALSE(platform::IsWindow(GetWindowRegistry()->Find("WND001")));
}

TEST_F(ControllerTest, MakeCallWithoutUsableAccountFailsAndAddsNoLine) {
  EXPECT_FALSE(controller.MakeCall(12, "+1 (555) 010-2000"));
  EXPECT_EQ(controller.GetDialedNumber(), "+15550102000");
  EXPECT_EQ(table->GetCount(), 0);
  EXPECT_FALSE(
      platform::KillTimer(controller.HiddenWindow(), CSessionController::kAnswerTimerBase + 1));
}

TEST_F(ControllerTest, CallStatesBecomeCallMessagesWithTheCallKey) {
  table->AddLine(31, 5);
  controller.OnSipCallState(5, 1, 0);
  controller.OnSipCallState(5, 5, 200);
  EXPECT_EQ(table->GetStatus(5), LineConnected);
  controller.OnSipCallState(5, 6, 200);
  EXPECT_EQ(table->GetStatus(5), LineEnded);
  controller.OnSipCallState(6, 6, 486);  // no record: busy is still reported, with key 0
  controller.OnSipCallState(7, 6, 200);  // no record: nothing
  sink.Pump();
  ASSERT_EQ(sink.messages.size(), 4u);
  EXPECT_EQ(sink.messages[0].message, WM_CALL_PROGRESS);
  EXPECT_EQ(sink.messages[0].lParam, 31);
  EXPECT_EQ(sink.messages[1].message, WM_CALL_CONNECTED);
  EXPECT_EQ(sink.messages[2].message, WM_CALL_ENDED);
  EXPECT_EQ(sink.messages[2].wParam, 9u);
  EXPECT_EQ(sink.messages[2].lParam, 31);
  EXPECT_FALSE(sink.messages[2].sent);
  EXPECT_EQ(sink.messages[3].wParam, 12u);
  EXPECT_EQ(sink.messages[3].lParam, 0);
}

// With two lines, one call's transfer does not turn the other call's ordinary end into a
// transfer outcome.
TEST_F(ControllerTest, EachCallEndIsDecidedByItsOwnLineStatus) {
  GetSettings()->enablegreeting = true;
  Answered(1, 101);
  Answered(2, 102);
  controller.TransferCall({102, "sip:agent@host"});
  EXPECT_EQ(controller.SingleLineStatus(), LineTransferring);
  controller.OnSipCallState(101, 6, 200);
  EXPECT_TRUE(sink.messages.empty()) << "an ordinary end must not be sent";
  sink.Pump();
  ASSERT_EQ(sink.Of(WM_CALL_ENDED).size(), 1u);
  EXPECT_EQ(sink.Of(WM_CALL_ENDED)[0].wParam, 9u);
  EXPECT_EQ(sink.Of(WM_CALL_ENDED)[0].lParam, 1);
  EXPECT_FALSE(sink.Of(WM_CALL_ENDED)[0].sent);

  // The transferring call's end is sent, and decided by its own status.
  controller.OnSipCallState(102, 6, 487);
  ASSERT_EQ(sink.Of(WM_CALL_ENDED).size(), 2u);
  EXPECT_TRUE(sink.Of(WM_CALL_ENDED)[1].sent);
  EXPECT_EQ(sink.Of(WM_CALL_ENDED)[1].wParam, 4u);
  EXPECT_EQ(sink.Of(WM_CALL_ENDED)[1].lParam, 2);
}

TEST_F(ControllerTest, ReferRefusedWith603ReportsFailureAndPlaysTheFailurePrompt) {
  GetSettings()->enablefgreeting = true;
  Answered(8, 80);
  table->SetStatus(80, LineTransferring);
  controller.OnBlindTransferStatus(80, 100);
  controller.OnBlindTransferStatus(80, 180);
  controller.OnBlindTransferStatus(80, 603);
  EXPECT_EQ(table->GetStatus(80), LineTransferFailed);
  EXPECT_EQ(controller.SingleLineStatus(), LineTransferFailed);
  EXPECT_EQ(table->GetPurpose(80), PromptTransferFailed);
  EXPECT_EQ(table->IsPromptHandled(80), 1);
  sink.Pump();
  ASSERT_EQ(sink.Of(WM_CALL_ENDED).size(), 1u);
  EXPECT_EQ(sink.Of(WM_CALL_ENDED)[0].wParam, 4u);
  EXPECT_EQ(sink.Of(WM_CALL_ENDED)[0].lParam, 8);
  EXPECT_FALSE(sink.Of(WM_CALL_ENDED)[0].sent);

  // A distribution refused the same way.
  GetSettings()->acdfailed = true;
  Answered(9, 90);
  table->SetStatus(90, LineDistributing);
  controller.OnBlindTransferStatus(90, 603);
  EXPECT_EQ(table->GetStatus(90), LineDistributeFailed);
  EXPECT_EQ(table->GetPurpose(90), PromptDistributeFailed);
}

TEST_F(ControllerTest, ReferAnswered487SendsTheEndByTheHandOverStatus) {
  const struct {
    std::int32_t status;
    int result;
  } cases[] = {{LineTransferring, 4},
               {LineTransferFailed, 4},
               {LineDistributing, 4},
               {LineTransferred, 9},
               {LineDistributed, 9}};
  CallKey key = 40;
  for (const auto& c : cases) {
    const CallId call = 400 + key;
    Answered(key, call);
    table->SetStatus(call, c.status);
    sink.messages.clear();
    controller.OnBlindTransferStatus(call, 487);
    ASSERT_EQ(sink.messages.size(), 1u) << c.status;
    EXPECT_TRUE(sink.messages[0].sent) << c.status;
    EXPECT_EQ(sink.messages[0].message, WM_CALL_ENDED);
    EXPECT_EQ(sink.messages[0].wParam, static_cast<platform::WPARAM>(c.result)) << c.status;
    EXPECT_EQ(sink.messages[0].lParam, key);
    ++key;
  }
  // Accepted: the status moves on and the result waits for the call's own end.
  Answered(60, 600);
  table->SetStatus(600, LineTransferring);
  sink.messages.clear();
  controller.OnBlindTransferStatus(600, 202);
  EXPECT_EQ(table->GetStatus(600), LineTransferred);
  sink.Pump();
  EXPECT_TRUE(sink.Of(WM_CALL_ENDED).empty());
  controller.OnSipCallState(600, 6, 200);
  ASSERT_EQ(sink.Of(WM_CALL_ENDED).size(), 1u);
  EXPECT_TRUE(sink.Of(WM_CALL_ENDED)[0].sent);
  EXPECT_EQ(sink.Of(WM_CALL_ENDED)[0].wParam, 9u);
}

TEST_F(ControllerTest, KeyDuringTransferStartsNoSecondTransfer) {
  DialerSettings& s = *GetSettings();
  s.transfercall = true;
  s.ttspecified = true;
  s.enablegreeting = true;
  GetTransferRuleList()->Add("1", "sip:agent@host");
  Answered(3, 30);
  controller.OnKeyPressed(30, '1');
  EXPECT_EQ(table->GetStatus(30), LineTransferring);
  EXPECT_EQ(table->GetPressedKeys(30), "1");
  EXPECT_EQ(table->GetPurpose(30), PromptTransferStart);
  EXPECT_EQ(controller.GetPressedKeys(0), "1");

  // While that transfer is under way another key changes nothing.
  table->SetPurpose(30, PromptTransferHoldOn);
  controller.OnKeyPressed(30, '1');
  EXPECT_EQ(table->GetStatus(30), LineTransferring);
  EXPECT_EQ(table->GetPurpose(30), PromptTransferHoldOn);

  // Another line that is still ringing ignores the key even though this line was connected.
  table->AddLine(4, 40);
  table->SetStatus(40, LineDialing);
  controller.OnKeyPressed(40, '1');
  EXPECT_EQ(table->GetStatus(40), LineDialing);
  EXPECT_EQ(table->GetPressedKeys(40), "");

  // The key arrives as WM_DTMF_DIGIT at the hidden window, too.
  Answered(5, 50);
  platform::PostMessage(controller.HiddenWindow(), WM_DTMF_DIGIT, '1', 50);
  sink.Pump();
  EXPECT_EQ(table->GetStatus(50), LineTransferring);
}

TEST_F(ControllerTest, StartPromptEndContinuesTheChainHoweverShortThePrompt) {
  DialerSettings& s = *GetSettings();
  s.enablegreeting = true;
  s.enableholdon = true;
  s.ttavaiable = true;
  Answered(6, 60);
  controller.TransferCall({60, "sip:agent@host"});
  EXPECT_EQ(table->GetPurpose(60), PromptTransferStart);
  EXPECT_EQ(table->GetTarget(60), "sip:agent@host");
  // The end comes at once after the start: the chain goes on to the hand-over and hold-on.
  controller.OnPlaybackEnd(60);
  EXPECT_EQ(table->GetPurpose(60), PromptTransferHoldOn);
  EXPECT_EQ(table->GetStatus(60), LineTransferring);
  controller.OnPlaybackEnd(60);
  EXPECT_EQ(table->GetPurpose(60), PromptTransferHoldOn) << "the hold-on prompt repeats";
  sink.Pump();
  EXPECT_TRUE(sink.Of(WM_PLAYBACK_FINISHED).empty());
  EXPECT_TRUE(sink.Of(WM_PLAYBACK_STARTED).empty());
}

TEST_F(ControllerTest, PlaybackEndsOfMessagesAndSpeechPlaybacks) {
  const std::string file = MakePromptFile("message.wav");
  Answered(7, 70);
  controller.PlayFile({70, file, true, PromptImmediate, false, 0});
  EXPECT_EQ(table->GetHangUpAfterPlayback(70), 1);
  controller.OnPlaybackEnd(70);
  sink.Pump();
  ASSERT_EQ(sink.Of(WM_PLAYBACK_FINISHED).size(), 1u);
  EXPECT_EQ(sink.Of(WM_PLAYBACK_FINISHED)[0].lParam, 70);
  EXPECT_EQ(table->GetPurpose(70), PromptMessage);
  // The whole message played: 100 % reaches the window before the end and the hang-up.
  {
    std::vector<platform::UINT> order;
    for (const auto& m : sink.messages)
      if (m.message == WM_PLAYBACK_PROGRESS || m.message == WM_PLAYBACK_FINISHED)
        order.push_back(m.message);
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], WM_PLAYBACK_PROGRESS);
    EXPECT_EQ(sink.Of(WM_PLAYBACK_PROGRESS)[0].wParam, 100u);
    EXPECT_EQ(sink.Of(WM_PLAYBACK_PROGRESS)[0].lParam, 70);
  }

  controller.AddSpeechPlayback(70);
  controller.OnPlaybackEnd(70);
  sink.Pump();
  EXPECT_EQ(sink.Of(WM_SPEECH_PLAYBACK_DONE).size(), 1u);
  EXPECT_EQ(sink.Of(WM_PLAYBACK_FINISHED).size(), 1u);
  EXPECT_FALSE(controller.RemoveSpeechPlayback(70));

  // A missing file: no change to the line.
  EXPECT_FALSE(
      controller.PlayFile({70, "/nonexistent/x.wav", false, PromptTransferStart, true, 0}));
  EXPECT_EQ(table->GetPurpose(70), PromptMessage);
}

TEST_F(ControllerTest, EndedCallLeavesTheWaitingQueuesAndItsTimersStop) {
  Answered(11, 110);
  Answered(12, 120);
  controller.QueueForTransfer(110);
  controller.QueueForTransfer(110);
  controller.QueueForDistribution(120);
  EXPECT_EQ(GetTransferQueue()->GetCount(), 1);
  EXPECT_EQ(table->GetPurpose(110), PromptTransferQueue);
  EXPECT_EQ(table->GetStatus(120), LineDistributing);
  controller.StartKeyWaitTimer(110);
  const auto keyTimer = table->GetKeyWaitTimer(110);
  EXPECT_GE(keyTimer, CSessionController::kKeyWaitTimerBase);

  controller.OnSipCallState(110, 6, 200);
  controller.OnSipCallState(120, 6, 200);
  EXPECT_EQ(GetTransferQueue()->GetCount(), 0);
  EXPECT_EQ(GetDistributionQueue()->GetCount(), 0);
  EXPECT_FALSE(platform::KillTimer(controller.HiddenWindow(), keyTimer));

  // A poll with a free agent and an empty queue stops polling; nothing reaches the main window.
  GetAgentList()->AddAgent("Agent", "1003", "secret", 1);
  controller.OnTimer(CSessionController::kTransferQueueTimer);
  EXPECT_FALSE(
      platform::KillTimer(controller.HiddenWindow(), CSessionController::kTransferQueueTimer));
  sink.Pump();
  EXPECT_TRUE(sink.Of(WM_TRANSFER_QUEUED_CALL).empty());
}

TEST_F(ControllerTest, QueuePollHandsTheFirstCallToTheMainWindowWhenAnAgentIsFree) {
  Answered(13, 130);
  Answered(14, 140);
  controller.QueueForTransfer(130);
  controller.QueueForTransfer(140);
  controller.OnTimer(CSessionController::kTransferQueueTimer);  // nobody free: keeps waiting
  sink.Pump();
  EXPECT_TRUE(sink.Of(WM_TRANSFER_QUEUED_CALL).empty());
  EXPECT_EQ(GetTransferQueue()->GetCount(), 2);
  GetAgentList()->AddAgent("Agent", "1003", "secret", 1);
  controller.OnTimer(CSessionController::kTransferQueueTimer);
  sink.Pump();
  ASSERT_EQ(sink.Of(WM_TRANSFER_QUEUED_CALL).size(), 1u);
  EXPECT_EQ(sink.Of(WM_TRANSFER_QUEUED_CALL)[0].lParam, 130);
  EXPECT_EQ(table->GetPurpose(130), PromptMessage);
  EXPECT_TRUE(
      platform::KillTimer(controller.HiddenWindow(), CSessionController::kTransferQueueTimer));
}

// The end of a playback that a newer one replaced is ignored; the end of the current one,
// however soon after its start, goes on.
TEST_F(ControllerTest, EndOfASupersededPlaybackIsIgnored) {
  controller.InstallSipCallbacks({});
  const SipCallbacks& fromSip = GetSipClient()->Callbacks();
  ASSERT_TRUE(fromSip.playbackEnd);
  const std::string file = MakePromptFile("message.wav");
  GetSettings()->enablegreeting = true;
  GetSettings()->enableholdon = true;
  GetSettings()->ttavaiable = true;
  Answered(7, 70);
  controller.PlayFile({70, file, false, PromptImmediate, false, 0});
  fromSip.playbackEnd(70);  // the message's end, still queued when the transfer starts
  controller.TransferCall({70, "sip:agent@host"});
  sink.Pump();
  EXPECT_TRUE(sink.Of(WM_PLAYBACK_FINISHED).empty());
  EXPECT_EQ(table->GetPurpose(70), PromptTransferStart);

  fromSip.playbackEnd(70);  // the start prompt's own end
  sink.Pump();
  EXPECT_EQ(table->GetPurpose(70), PromptTransferHoldOn);
}

TEST_F(ControllerTest, SpeechResultsPassThroughTheHiddenWindow) {
  std::vector<SpeechResultMessage> results;  // copied while the main window's handler runs
  sink.onMessage = [&](const ReceivedMessage& m) {
    if (m.message == WM_SPEECH_RESULT) results.push_back(*SpeechResultOf(m.lParam));
  };
  SpeechResultMessage block;
  block.call = 77;
  block.event.label = VX_LABEL_HUMAN;
  ASSERT_TRUE(PostSpeechResult(controller.HiddenWindow(), block));
  sink.Pump();
  sink.Pump();
  sink.onMessage = {};
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].call, 77u);
  EXPECT_EQ(results[0].event.label, VX_LABEL_HUMAN);

  // Progress and detector verdicts reach the main window with the call.
  controller.OnPlaybackProgress(70, 40);
  controller.OnVadResult(70, VadHuman);
  controller.OnVadResult(70, VadGreetingEnd);
  controller.OnVadResult(70, 9);
  sink.Pump();
  ASSERT_EQ(sink.Of(WM_PLAYBACK_PROGRESS).size(), 1u);
  EXPECT_EQ(sink.Of(WM_PLAYBACK_PROGRESS)[0].wParam, 40u);
  ASSERT_EQ(sink.Of(WM_VAD_VERDICT).size(), 1u);
  EXPECT_EQ(sink.Of(WM_VAD_VERDICT)[0].wParam, 1u);
  EXPECT_EQ(sink.Of(WM_VAD_VERDICT)[0].lParam, 70);
  EXPECT_EQ(sink.Of(WM_VAD_GREETING_END).size(), 1u);
}

TEST_F(ControllerTest, ConsultCallOutcomes) {
  GetSettings()->enableholdon = true;
  GetSettings()->enablefgreeting = true;
  Answered(15, 150);
  table->SetStatus(150, LineTransferring);
  table->SetPurpose(150, PromptTransferHoldOn);
  controller.OnConsultCallStatus(150, 151, 3, 180);  // ringing: nothing
  EXPECT_EQ(table->GetStatus(150), LineTransferring);
  controller.OnConsultCallStatus(150, 151, 5, 200);  // answered: done, the hold-on prompt stops
  EXPECT_EQ(table->GetStatus(150), LineTransferred);
  EXPECT_EQ(table->GetPurpose(150), PromptMessage);
  EXPECT_TRUE(sink.messages.empty());
  controller.OnConsultCallStatus(150, 151, 6, 200);
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_TRUE(sink.messages[0].sent);
  EXPECT_EQ(sink.messages[0].wParam, 9u);
  EXPECT_EQ(sink.messages[0].lParam, 15);

  // The agent never answers: failure posted, the first call stays with the failure prompt.
  Answered(16, 160);
  table->SetStatus(160, LineTransferring);
  sink.messages.clear();
  controller.OnConsultCallStatus(160, 161, 6, 486);
  EXPECT_EQ(table->GetStatus(160), LineTransferFailed);
  EXPECT_EQ(table->GetPurpose(160), PromptTransferFailed);
  sink.Pump();
  ASSERT_EQ(sink.Of(WM_CALL_ENDED).size(), 1u);
  EXPECT_FALSE(sink.Of(WM_CALL_ENDED)[0].sent);
  EXPECT_EQ(sink.Of(WM_CALL_ENDED)[0].wParam, 4u);
}

TEST(SessionControllerSingleton, BoundOnceAndDestroyedWithItsSubObjects) {
  MainWindowSink sink;
  CSessionController* unbound = GetSessionControllerInstance();
  EXPECT_FALSE(unbound->IsBound());
  CSessionController* controller = GetSessionController(sink.window());
  EXPECT_EQ(controller, unbound);
  EXPECT_TRUE(controller->IsBound());
  EXPECT_EQ(controller->MainWindow(), sink.window());
  const platform::HWND hidden = controller->HiddenWindow();
  EXPECT_EQ(GetSessionController(0)->MainWindow(), sink.window()) << "bound once";
  DestroySessionController();
  EXPECT_FALSE(platform::IsWindow(hidden));
  EXPECT_EQ(FindSipClient(), nullptr);
  DestroySessionController();  // nothing left
  EXPECT_FALSE(GetSessionControllerInstance()->IsBound());
  DestroySessionController();
}

// The main window makes its controller and destroys it at its end; a main window opened later in
// the same process makes a new one. Keys and speech results, which threads of the SIP stack send
// to the controller window named in the registry, must then reach the new controller, not the
// window of the one that ended.
TEST(SessionControllerRestart, TheNextControllerGetsWhatIsSentToTheControllerWindow) {
  MainWindowSink firstMain;
  {
    CSessionController first;
    ASSERT_TRUE(first.Init(firstMain.window()));
    first.Shutdown();
  }
  MainWindowSink main;
  CSessionController next;
  ASSERT_TRUE(next.Init(main.window()));
  const platform::HWND named = GetWindowRegistry()->Find(kControllerWindowName);
  EXPECT_EQ(named, next.HiddenWindow());
  ASSERT_NE(FindSipClient(), nullptr);
  EXPECT_EQ(FindSipClient()->ControllerWindow(), next.HiddenWindow()) << "where keys are sent";

  std::vector<CallId> results;
  main.onMessage = [&](const ReceivedMessage& m) {
    if (m.message == WM_SPEECH_RESULT) results.push_back(SpeechResultOf(m.lParam)->call);
  };
  SpeechResultMessage block;
  block.call = 31;
  block.event.label = VX_LABEL_HUMAN;
  EXPECT_TRUE(PostSpeechResult(named, block));
  main.Pump();
  main.Pump();
  main.onMessage = {};
  EXPECT_EQ(results, std::vector<CallId>{31});

  next.Shutdown();
  EXPECT_EQ(GetWindowRegistry()->Find(kControllerWindowName), 0u) << "no window of an ended one";
}

TEST_F(ControllerTest, DesktopSoftphoneTakesTheSingleLineWhenSelected) {
  GetSettings()->conntype = 1;
  // Its client's events reach the hidden window and are passed on to the main window.
  ASSERT_TRUE(platform::PostMessage(controller.HiddenWindow(), WM_SKYPE_STATUS, 7, 0));
  EXPECT_TRUE(sink.PumpUntil(
      [](const ReceivedMessage& m) { return m.message == WM_SKYPE_STATUS && m.wParam == 7; },
      2000));
  EXPECT_TRUE(controller.IsIdle()) << "no softphone call is live";
  EXPECT_FALSE(controller.MuteCall(true, 0)) << "nothing to mute without a softphone call";
  GetSettings()->conntype = 2;
}
