// A call handed to an agent, on a desktop with openbox and real peers on loopback: kamailio as
// registrar and proxy, linphonec as the agent (listed in the agent accounts file, it reports
// itself available), a baresip callee that answers with a long greeting and presses 1 to reach
// an agent. The person opens the agent manager from the Tools menu and starts dialing with the
// mouse; the dialer sends the agent the contact (a SIP MESSAGE) and joins the callee with the
// agent in a consultation call, and the contact window shows the transfer for as long as it
// lasts, whatever answer detection concludes meanwhile.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include <wx/listctrl.h>
#include <wx/toplevel.h>

#include "dialer/app/ContactPopupManager.h"
#include "dialer/app/dialing_ids.h"
#include "dialer/controller/line_table.h"
#include "dialer/foundation/agent_list.h"
#include "dialer/foundation/contact_list.h"
#include "dialer/foundation/dialer_settings.h"
#include "dialer/windows/DlgAgentManager.h"
#include "dialer/windows/DlgContactMsg.h"
#include "dialer/windows/agent_manager_resources.h"
#include "dialer_desktop.h"
#include "platform/folders.h"
#include "siptest/peers.h"
#include "test_support/loopback_sip_settings.h"
#include "ui/testing.h"

namespace dialer::desktop_test {
namespace {

using namespace ::foundation;

// The image of the agent manager's row: the agent's status lamp.
int StatusLamp(CDlgAgentManager& agents, int row) {
  auto* list = dynamic_cast<wxListCtrl*>(agents.GetDlgItem(IDC_AGENT_LIST)->GetWx());
  if (list == nullptr || row >= list->GetItemCount()) return -1;
  wxListItem item;
  item.SetId(row);
  item.SetMask(wxLIST_MASK_IMAGE);
  return list->GetItem(item) ? item.GetImage() : -1;
}

TEST(AgentTransfer, TheAgentGetsTheContactAndTheContactWindowShowsTheTransfer) {
  siptest::TempDir media{"dialer-agent-transfer"};
  siptest::Kamailio kam;
  siptest::Linphonec agent(kam, "1003");
  // The callee: a second and a half of quiet (time to press 1), then a greeting long enough for
  // answer detection to judge it a machine, then quiet until it hangs up.
  const std::string raw = media.path() + "/greeting-raw.wav";
  const std::string greeting = media.path() + "/greeting.wav";
  ASSERT_EQ(siptest::Run({"espeak-ng", "-s", "150", "-w", raw,
                          "Hello, you have reached the voice mailbox of John Smith. I am not "
                          "available to take your call right now. Please leave your name and your "
                          "number after the tone and I will call you back as soon as I can."}),
            0);
  ASSERT_EQ(
      siptest::Run({"sox", raw, "-r", "8000", "-c", "1", "-b", "16", greeting, "pad", "1.5", "6"}),
      0);
  siptest::Baresip callee(kam, "1002", greeting);

  // What a person sets in the options: the account, answer detection with a message for
  // machines, and a key that hands the call to any available agent in a three-way call.
  std::filesystem::create_directories(platform::GetUserDataFolder());
  DialerSettings& s = *GetSettings();
  s.SetFile(platform::GetUserDataFolder() + "confserver.xml");
  test_support::UseLoopbackSip(s, siptest::FreePortBlock(3));
  test_support::UseLoopbackAccount(s, kam.HostPort());
  s.conntype = 2;
  s.voxtrel = false;
  s.vad = true;
  s.threshold = 2;
  s.detectbeep = false;
  s.leavemsgtotam = true;
  s.leavemsgtotamfile = siptest::MakeToneWav(media.path(), 600, 2.0);
  s.hangupamline = false;
  s.msgtohuman = false;
  s.msgimm = false;
  s.autorec = false;
  s.hangupnokey = false;
  s.popbconn = true;
  s.donotpopcinfo = false;
  s.concurr = 1;
  s.callinterval = 0;
  s.redial = 0;
  s.waitforanswer = 20;
  s.donotcall = false;
  s.countrycode = "";
  s.customize = false;
  s.transfercall = true;
  s.ttspecified = false;
  s.ttavaiable = true;
  s.ttspecinum = false;
  s.threewaycall = true;
  s.mutemstrans = false;
  s.enablegreeting = true;
  s.greetingpath = siptest::MakeToneWav(media.path(), 440, 0.8);
  s.enableholdon = true;
  s.holdonpath = siptest::MakeToneWav(media.path(), 520, 1.0);
  ASSERT_TRUE(SaveSettings());
  // The agent's account, as "Apply Settings" of the agent manager writes it.
  siptest::WriteFile(platform::GetCommonDataFolder() + "usersreg.conf",
                     "[1003]\r\npassword=secret\r\n");

  const std::string campaign = WriteCampaign("agents.tvc", {Contact("Ann", "Lee", "1002")});
  RunMainWindow(campaign, [&](CDialerDlg& dialog) {
    ui_test::RealInput input;
    ASSERT_TRUE(input.Ready());

    // Tools > Agents... opens the agent manager, docked at the main window's right side.
    CDlgAgentManager* agents = dialog.AgentManager();
    ASSERT_NE(agents, nullptr);
    ASSERT_FALSE(agents->IsWindowVisible());
    auto chooseAgents = ClickMenuItemWhenShown(input, 8, "agent_transfer_tools_menu");
    input.Key("alt+t");
    ASSERT_TRUE(ui_test::WaitFor([&] { return agents->IsWindowVisible() != FALSE; }))
        << "Tools > Agents... did not show the agent manager";
    EXPECT_TRUE(chooseAgents->Done());
    ASSERT_EQ(agents->Model().Rows(), std::vector<std::string>{"1003"});
    // Docked at the main window's right side with its top at the main window's top (over the
    // main window's edge when the screen has no room beside it).
    const ui_test::ScreenRect main = ui_test::FrameRectOf(dialog.GetWx());
    ui_test::ScreenRect docked;
    auto atRightSide = [&] {
      return std::abs(docked.y - main.y) <= 2 && docked.Right() >= main.Right() &&
             docked.x > main.x;
    };
    ui_test::WaitFor([&] {
      docked = ui_test::FrameRectOf(agents->GetWx());
      return atRightSide();
    });
    EXPECT_TRUE(atRightSide()) << "the agent manager at " << ToString(docked)
                               << " is not docked to the main window at " << ToString(main);

    // The agent reports itself available; its lamp shows it.
    ASSERT_TRUE(ui_test::WaitFor([&] { return dialog.Dialing()->IsEngineReady(); }, 20000))
        << "the account did not register";
    agent.Command("chat " + kam.Uri("1001") + " AGENTSTS=1");
    ASSERT_TRUE(ui_test::WaitFor([&] { return StatusLamp(*agents, 0) == 1; }, 15000))
        << "the agent's status did not show; status " << GetAgentList()->GetStatus("1003");
    ui::testing::Spin(300);
    ui_test::SaveScreenshot(ui_test::Union({main, ui_test::FrameRectOf(agents->GetWx())}),
                            "agent_transfer_agent_manager_" + ScreenTag());

    // Start Dialing with the pointer; the callee answers and presses 1.
    const CallKey key = dialog.Grid().Model().GetRowKey(1);
    ClickItem(input, &dialog, IDC_START_DIALING);
    controller::CLineTable& lines = *controller::GetLineTable();
    ASSERT_TRUE(ui_test::WaitFor(
        [&] { return lines.GetStatus(lines.GetCall(key)) == controller::LineConnected; }, 20000))
        << callee.Output();
    const CallId call = lines.GetCall(key);
    callee.SendKeys("1");
    ASSERT_TRUE(ui_test::WaitFor(
        [&] { return controller::IsTransferStatus(lines.GetStatus(call)); }, 10000))
        << "the key did not start a transfer: " << callee.Output();

    // The agent learns the contact.
    std::string screen;
    EXPECT_TRUE(ui_test::WaitFor(
        [&] {
          screen = agent.Screen();
          return screen.find("TARVIXTFCALL=") != std::string::npos;
        },
        10000))
        << "no MESSAGE reached the agent:\n"
        << screen;
    EXPECT_NE(screen.find("+|*1-Ann"), std::string::npos) << screen;
    EXPECT_NE(screen.find("+|*3-1002"), std::string::npos) << screen;

    // While the transfer lasts (the agent answers, callee and agent talk until the callee hangs
    // up), the contact window shows the transfer and no verdict replaces it, in the window or in
    // the grid.
    CDlgContactMsg* window = GetPopupManager()->FindWindow(key);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(ui_test::WaitFor([&] {
      return window->GetDlgItemText(CDlgContactMsg::IDC_DISPOSITION) == "Call Transferring...";
    })) << window->GetDlgItemText(CDlgContactMsg::IDC_DISPOSITION);
    std::set<std::string> statuses, dispositions, cells;
    bool agentAnswered = false, shot = false;
    const bool ended = ui_test::WaitFor(
        [&] {
          if (!lines.HasLine(key)) return true;
          const std::string status = window->GetDlgItemText(CDlgContactMsg::IDC_STATUS);
          statuses.insert(status);
          dispositions.insert(window->GetDlgItemText(CDlgContactMsg::IDC_DISPOSITION));
          std::string cell;
          dialog.Grid().Model().GetTextByKey(key, dialog.Grid().Model().DispositionColumn(), cell);
          cells.insert(cell);
          agentAnswered = agentAnswered || lines.GetStatus(call) == controller::LineTransferred;
          // The window as the operator sees it while callee and agent talk, after the verdict.
          if (agentAnswered && !shot && status == "Call Connected To Ann Lee") {
            shot = true;
            Screenshot(window->GetWx(), "agent_transfer_contact_window");
          }
          return false;
        },
        40000);
    ASSERT_TRUE(ended) << "the call did not end";
    EXPECT_TRUE(agentAnswered) << "the agent never took the call";
    EXPECT_EQ(dispositions, std::set<std::string>{"Call Transferring..."});
    for (const std::string& status : statuses) {
      EXPECT_EQ(status.find("Answering Machine"), std::string::npos) << status;
    }
    EXPECT_TRUE(statuses.count("Call Connected To Ann Lee")) << "no verdict came meanwhile";
    EXPECT_EQ(cells, std::set<std::string>{""}) << "the transfer's status text is empty";

    // The callee hung up on the agent: the transfer succeeded.
    ContactRecord record;
    ASSERT_TRUE(GetContactList()->FindByKey(key, record));
    EXPECT_EQ(record.callresult, "Call Transfer Successed (Pressed 1)");
    const std::vector<std::string> heard = callee.RecordedFiles();
    ASSERT_FALSE(heard.empty());
    EXPECT_LT(siptest::ToneShare(siptest::ReadWav(heard.back()).samples, 8000, 600), 0.2)
        << "the machine message played into the transferred call";
  });
}

}  // namespace
}  // namespace dialer::desktop_test
