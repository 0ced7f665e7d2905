// A campaign dialled over SIP with real peers on loopback: kamailio as registrar and proxy,
// baresip answering one number, two numbers nobody has (the proxy refuses them). A stand-in main
// window hands the controller's messages and the pacing timers to DialingModel, as the dialer's
// main window does, and hangs an answered call up at once.
#include <gtest/gtest.h>

#include "dialer/app/session_dialing_lines.h"
#include "dialer/controller/call_messages.h"
#include "dialer/controller/line_table.h"
#include "dialer/controller/session_controller.h"
#include "dialer/foundation/window_messages.h"
#include "peer_campaign.h"
#include "siptest/peers.h"

namespace dialer {

using namespace ::foundation;
using namespace controller;
using namespace sip;
namespace {

// The session's lines, with the numbers dialled kept in order. The test machine has no sound
// card: the controller's own check must find the null device for both directions.
class RecordedSessionLines : public SessionDialingLines {
 public:
  using SessionDialingLines::SessionDialingLines;
  std::vector<std::pair<CallKey, std::string>> dialled;
  bool MakeCall(CallKey key, const std::string& dialString) override {
    dialled.emplace_back(key, dialString);
    return SessionDialingLines::MakeCall(key, dialString);
  }
};

TEST(CampaignRunPeerTest, SixRowsTwoLinesOneRedial) {
  siptest::TempDir media{"dialer-campaign"};
  siptest::Kamailio kam;
  const std::string wav = siptest::MakeToneWav(media.path(), 440, 3.0);
  siptest::Baresip callee(kam, "1002", wav);

  testing::DialThroughTestProxy(kam);
  DialerSettings& s = *GetSettings();
  s.vad = false;
  s.waitforanswer = 20;
  s.concurr = 2;
  s.redial = 1;
  s.donotcall = true;

  testing::PeerCampaign campaign("peers.xml");
  campaign.dnc.AddNumber("2025550111");
  campaign.AddContact("empty", "");
  CallKey listed = campaign.AddContact("listed", "2025550111");
  campaign.AddContact("done", "1002", "Busy");
  CallKey d = campaign.AddContact("nobody", "1090");
  CallKey e = campaign.AddContact("answers", "1002");
  CallKey f = campaign.AddContact("nobody either", "1091");

  CSessionController controller;
  std::unique_ptr<DialingModel> model;
  std::vector<int> ends;
  platform::HWND window = platform::CreateMessageWindow(
      [&](platform::HWND, platform::UINT message, platform::WPARAM w, platform::LPARAM l) {
        if (message == platform::WM_TIMER && model) {
          model->OnTimer(w);
        } else if (message == WM_CALL_CONNECTED) {
          controller.EndCall(GetLineTable()->GetCall(static_cast<CallKey>(l)));
        } else if (message == WM_CALL_ENDED && model) {
          ends.push_back(static_cast<int>(w));
          model->OnCallEnded(static_cast<int>(w), static_cast<CallKey>(l));
        }
        return platform::LRESULT{0};
      });
  ASSERT_TRUE(controller.Init(window));
  ASSERT_TRUE(testing::RegisterAtTestProxy(controller));

  RecordedSessionLines lines(controller, *GetLineTable());
  testing::RecordingView view;
  model = std::make_unique<DialingModel>(window, campaign.Shared(), lines, view);
  model->SetEngineReady(true);
  model->OnStartDialing();
  ASSERT_EQ(model->GetState(), DialingAutoRunning);

  bool sawRedial = false;
  bool stopped = testing::PumpUntil(
      [&] {
        sawRedial = sawRedial || model->GetState() == DialingRedial;
        return model->GetState() == DialingStopped;
      },
      60000);
  ASSERT_TRUE(stopped) << "dialled " << lines.dialled.size();
  EXPECT_TRUE(sawRedial);

  std::vector<CallKey> order;
  for (const auto& call : lines.dialled) order.push_back(call.first);
  EXPECT_EQ(order, (std::vector<CallKey>{d, e, f, d, f}));
  EXPECT_EQ(lines.dialled[1].second, "1002");
  EXPECT_EQ(campaign.grid.GetCellText(2, campaign.grid.DispositionColumn()), "DNC Number");
  ContactRecord record;
  ASSERT_TRUE(campaign.contacts.FindByKey(listed, record));
  EXPECT_EQ(record.callresult, "DNC Number");
  ASSERT_TRUE(campaign.contacts.FindByKey(e, record));
  EXPECT_EQ(record.callresult, BuiltInDisposition(CallSucceeded).title);
  EXPECT_EQ(campaign.pending.GetCount(), 0);
  EXPECT_EQ(std::count(ends.begin(), ends.end(), kCallResultFinished), 1);

  model.reset();
  controller.Shutdown();
  platform::DestroyMessageWindow(window);
}

}  // namespace
}  // namespace dialer
