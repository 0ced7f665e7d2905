// What the main window does with the single line's outside channels: an outside partner's answer,
// ringing and voice frames, and the desktop softphone's status and finished calls. Without a
// display.
#include "call_handling_fixture.h"
#include "dialer/controller/call_messages.h"
#include "dialer/controller/session_controller.h"
#include "dialer/foundation/window_messages.h"
#include "dialer/softphone/audio_bridge.h"

namespace dialer {

using namespace ::foundation;
using namespace controller;
using testing::CallHandlingFixture;
namespace {

// The controller's single-line fields as the events see them.
class ScriptedOutsideChannel : public OutsideChannel {
 public:
  void MarkExternalCallAnswered() override {
    ++marked;
    externalAnswered = true;
  }
  bool IsExternalCallAnswered() override { return externalAnswered; }
  std::int32_t SingleLineStatus() override { return status; }
  void SetSingleLineStatus(std::int32_t value) override { status = value; }
  void VoiceFrame(int frame) override { frames.push_back(frame); }

  int marked = 0;
  bool externalAnswered = false;
  std::int32_t status = LineEnded;
  std::vector<int> frames;
};

class OutsideEventsTest : public CallHandlingFixture {
 public:
  void SetUp() override {
    CallHandlingFixture::SetUp();
    outside = std::make_unique<OutsideEvents>(progressWindow, *progress, *model, channel, view);
  }
  CallKey CallOnSingleLine(const std::string& name, const std::string& phone) {
    ContactRecord record;
    record.fname = name;
    record.phone = phone;
    model->OnCallNow(record);
    return model->CurrentRowKey();
  }
  ScriptedOutsideChannel channel;
};

TEST_F(OutsideEventsTest, APartnersAnswerAndEndBecomeTheSingleLinesCall) {
  const CallKey key = CallOnSingleLine("Ann", "2025550131");
  progress->SingleLine().extLinePlayed = true;  // left from an earlier call
  GetSettings()->msgimm = true;
  GetSettings()->msgimmfile = "now.wav";

  Deliver(WM_EXT_CALL_ANSWERED, 0, 1);
  EXPECT_EQ(channel.marked, 1);
  EXPECT_EQ(channel.status, LineConnected);
  Settle();
  EXPECT_EQ(Cell(key, grid.DispositionColumn()), "In Progress...");
  EXPECT_EQ(calls.immediatePlays.size(), 1u) << "a new answer plays the immediate message";

  Deliver(WM_EXT_CALL_ANSWERED, 0, 0);
  EXPECT_EQ(channel.status, LineEnded);
  Settle();
  EXPECT_EQ(ListResult(key), "Call Succeeded");
  EXPECT_EQ(StoredResult(key), "Call Succeeded");
  EXPECT_EQ(Cell(key, grid.DurationColumn()).size(), 8u);

  // The end of a line that is not connected is no call's end.
  const CallKey next = CallOnSingleLine("Bob", "2025550132");
  Deliver(WM_EXT_CALL_ANSWERED, 0, 0);
  Settle();
  EXPECT_EQ(ListResult(next), "");
  EXPECT_EQ(channel.status, LineEnded);
}

TEST_F(OutsideEventsTest, APartnersRingingShowsProgressAndItsEndFailsTheCall) {
  struct Case {
    const char* name;
    platform::LPARAM ringing;
    std::int32_t status;
    bool answeredOutside;
    const char* shown;   // the cell afterwards
    const char* stored;  // the result afterwards
  };
  const std::vector<Case> cases = {
      {"rings while dialing", 1, LineDialing, false, "Connecting...", ""},
      {"rings with no record", 1, LineIdle, false, "Connecting...", ""},
      {"rings after an end", 1, LineEnded, false, "Connecting...", ""},
      {"rings while connected", 1, LineConnected, false, "", ""},
      {"gone unanswered", 0, LineDialing, false, "Call Failed (Unknown)", "Call Failed (Unknown)"},
      {"gone after an outside answer", 0, LineConnected, true, "", ""},
  };
  int number = 140;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CallKey key = CallOnSingleLine(c.name, "2025550" + std::to_string(++number));
    channel.status = c.status;
    channel.externalAnswered = c.answeredOutside;
    Deliver(WM_EXT_CALL_RINGING, 0, c.ringing);
    Settle();
    EXPECT_EQ(Cell(key, grid.DispositionColumn()), c.shown);
    EXPECT_EQ(ListResult(key), c.stored);
    Deliver(WM_CALL_ENDED, 99, 0);  // lets the row go for the next case
  }
}

TEST_F(OutsideEventsTest, SoftphoneStatusSetsTheStatusLineAndReadiness) {
  struct Case {
    platform::WPARAM status;
    const char* text;  // nullptr: nothing changes
    bool ready;
  };
  const std::vector<Case> cases = {
      {0, "Skype is unavailable...", false},
      {2, "Skype is unavailable...", false},
      {3, "Connected to Skype", true},
      {8, "Connected to Skype", true},
      {9, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    view.statusLines.clear();
    Deliver(foundation::WM_SKYPE_STATUS, c.status, 0);
    if (c.text == nullptr) {
      EXPECT_TRUE(view.statusLines.empty());
    } else {
      ASSERT_EQ(view.statusLines.size(), 1u);
      EXPECT_EQ(view.statusLines[0].first, c.text);
      EXPECT_EQ(view.statusLines[0].second, c.ready) << "black when connected, red otherwise";
    }
    EXPECT_EQ(model->IsEngineReady(), c.ready);
  }
  Deliver(foundation::WM_SKYPE_AUTH_PENDING, 0, 0);
  Deliver(foundation::WM_SKYPE_ATTACHED, 0, 0);
  EXPECT_EQ(view.statusCheckShown, 1);
  EXPECT_EQ(view.statusCheckHidden, 1);
}

TEST_F(OutsideEventsTest, AFinishedSoftphoneCallIsAnInvalidNumber) {
  // With its key: the result is written and, with dialing stopped, pacing is left alone.
  const CallKey key = CallOnSingleLine("Cy", "2025550151");
  Deliver(WM_SKYPE_CALL_FINISHED, 0, static_cast<platform::LPARAM>(key));
  EXPECT_EQ(Cell(key, grid.DispositionColumn()), "Invalid Phone Number");
  EXPECT_EQ(ListResult(key), "Invalid Phone Number");
  EXPECT_EQ(StoredResult(key), "Invalid Phone Number");
  EXPECT_EQ(model->CurrentRowKey(), key);
  // Without a key: the current row's call, and pacing goes on (the one-off row is let go).
  const CallKey next = CallOnSingleLine("Di", "2025550152");
  Deliver(WM_SKYPE_CALL_FINISHED, 0, 0);
  EXPECT_EQ(ListResult(next), "Invalid Phone Number");
  EXPECT_EQ(model->CurrentRowKey(), 0u);
}

TEST_F(OutsideEventsTest, VoiceFramesReachTheRealAudioBridgeWhenThereIsOne) {
  CSessionController controller;  // unbound: the frames need only the bridge
  SessionOutsideChannel real(controller);
  outside = std::make_unique<OutsideEvents>(progressWindow, *progress, *model, real, view);
  softphone::DestroySkypeAudioBridge();
  Deliver(WM_EXT_VOICE_FRAME, 0, 1);
  EXPECT_EQ(softphone::FindSkypeAudioBridge(), nullptr) << "a frame makes no bridge";

  softphone::CSkypeAudioBridge* bridge = softphone::GetSkypeAudioBridge();
  bridge->SetVerdictState(softphone::CSkypeAudioBridge::kDetecting);
  Deliver(WM_EXT_VOICE_FRAME, 0, 1);
  Deliver(WM_EXT_VOICE_FRAME, 0, 1);
  EXPECT_EQ(bridge->VoiceFrames(), 2);
  softphone::DestroySkypeAudioBridge();

  // The controller's single line: an outside answer connects it.
  real.MarkExternalCallAnswered();
  EXPECT_EQ(controller.SingleLineStatus(), LineConnected);
  real.SetSingleLineStatus(LineEnded);
  EXPECT_EQ(real.SingleLineStatus(), LineEnded);
}

}  // namespace
}  // namespace dialer
