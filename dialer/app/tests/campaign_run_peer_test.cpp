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
#include "dialing_fixture.h"
#include "peer_registration.h"
#include "siptest/peers.h"
#include "test_support/loopback_sip_settings.h"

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

  DialerSettings& s = *GetSettings();
  test_support::UseLoopbackSip(s, siptest::FreePortBlock(3));
  test_support::UseLoopbackAccount(s, kam.HostPort());
  s.voxtrel = false;
  s.vad = false;
  s.waitforanswer = 20;
  s.conntype = 2;
  s.concurr = 2;
  s.callinterval = 0;
  s.redial = 1;
  s.donotcall = true;
  s.countrycode = "";
  s.customize = false;

  testing::TempFolder folder;
  ContactGridModel grid;
  grid.SetupColumns(false, "");
  ContactList contacts;
  ContactStore store;
  store.Open(folder.File("peers.xml"));
  PendingCallList pending;
  DncNumberList dnc;
  dnc.AddNumber("2025550111");
  auto add = [&](const std::string& name, const std::string& phone, const std::string& result) {
    ContactRecord record;
    record.fname = name;
    record.phone = phone;
    record.callresult = result;
    record.key = grid.AddContactRow(record);
    contacts.Append(record);
    store.Insert(record);
    return record.key;
  };
  add("empty", "", "");
  CallKey listed = add("listed", "2025550111", "");
  add("done", "1002", "Busy");
  CallKey d = add("nobody", "1090", "");
  CallKey e = add("answers", "1002", "");
  CallKey f = add("nobody either", "1091", "");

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
  model = std::make_unique<DialingModel>(
      window, DialingShared{&grid, &contacts, &store, &pending, &dnc, GetSettings()}, lines, view);
  model->SetEngineReady(true);
  model->OnStartDialing();
  ASSERT_EQ(model->GetState(), DialingAutoRunning);

  bool sawRedial = false;
  bool stopped = siptest::WaitFor(
      [&] {
        platform::PumpMessagesFor(5);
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
  EXPECT_EQ(grid.GetCellText(2, grid.DispositionColumn()), "DNC Number");
  ContactRecord record;
  ASSERT_TRUE(contacts.FindByKey(listed, record));
  EXPECT_EQ(record.callresult, "DNC Number");
  ASSERT_TRUE(contacts.FindByKey(e, record));
  EXPECT_EQ(record.callresult, BuiltInDisposition(CallSucceeded).title);
  EXPECT_EQ(pending.GetCount(), 0);
  EXPECT_EQ(std::count(ends.begin(), ends.end(), kCallResultFinished), 1);

  model.reset();
  controller.Shutdown();
  platform::DestroyMessageWindow(window);
}

}  // namespace
}  // namespace dialer
