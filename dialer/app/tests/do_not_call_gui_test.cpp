// "Do Not Call" in a contact window under Xvfb: the number goes into the Do-Not-Call file (made
// in the data folder when none is named, with the check switched on), and a restarted dialer
// knows it.
#include <gtest/gtest.h>

#include <filesystem>

#include "dialer/app/ContactPopupManager.h"
#include "dialer/app/DialerDlg.h"
#include "dialer/foundation/window_messages.h"
#include "dialer/foundation/contact_list.h"
#include "dialer/foundation/dialer_settings.h"
#include "dialer/foundation/dnc_number_list.h"
#include "dialer/foundation/shared_lists.h"
#include "main_window_fixture.h"
#include "platform/folders.h"
#include "ui/testing.h"
#include "dialer/windows/DlgContactMsg.h"
#include "free_sip_port.h"

namespace dialer {

using namespace ::foundation;
namespace {

namespace fs = std::filesystem;

TEST(DialerDoNotCallTest, ANumberAContactWindowRefusesIsStillRefusedAfterARestart) {
  const std::string campaign =
      testing::WriteCampaign("dnc.xml", {testing::Contact("Ann", "Lee", "2125557788"),
                                         testing::Contact("Ben", "Ray", "(555) 010-0101")});
  const std::string file = platform::GetUserDataFolder() + "DoNotCall.csv";
  fs::remove(platform::GetUserDataFolder() + "confserver.xml");
  fs::remove(file);

  // First run: the check is off and no file is named, as on a new dialer. Ben's call failed;
  // his contact window's "Do Not Call".
  CDialerDlg::RegisterTemplates();
  {
    testing::UseFreeSipPort();
    CDialerDlg dialog;
    bool pressed = false;
    testing::RunMainWindow(dialog, [&] {
      dialog.OpenCampaign(campaign);
      ASSERT_TRUE(ui::testing::RunUntil([&] { return !dialog.IsCampaignLoading(); }));
      ASSERT_FALSE(GetSettings()->donotcall);
      const CallKey ben = dialog.Grid().Model().GetRowKey(2);
      ContactRecord contact;
      ASSERT_TRUE(GetContactList()->FindByKey(ben, contact));
      CContactPopupManager* popups = GetPopupManager();
      popups->ShowContact(ben, contact, true, false, WindowOpening::ByItself);
      popups->SetCallState(ben, 4);  // "Call To Ben Ray Has Failed!"
      CDlgContactMsg* window = popups->FindWindow(ben);
      ASSERT_NE(window, nullptr);
      ASSERT_TRUE(window->GetDlgItem(CDlgContactMsg::IDC_DO_NOT_CALL)->IsWindowEnabled());
      ASSERT_TRUE(ui::testing::ClickButton(window, CDlgContactMsg::IDC_DO_NOT_CALL));
      pressed = true;
      EXPECT_TRUE(ui::testing::RunUntil([&] { return fs::exists(file); }, 5000));
      EXPECT_FALSE(window->GetDlgItem(CDlgContactMsg::IDC_DO_NOT_CALL)->IsWindowEnabled());
    });
    ASSERT_TRUE(pressed);
  }
  DncNumberList read;
  ASSERT_TRUE(read.LoadFile(file));
  EXPECT_EQ(read.GetCount(), 1);
  EXPECT_TRUE(read.Matches("5550100101"));

  // The restart: the settings name the file and the check is on; the list is read at start.
  {
    testing::UseFreeSipPort();
    CDialerDlg dialog;
    bool checked = false;
    testing::RunMainWindow(dialog, [&] {
      checked = true;
      EXPECT_TRUE(GetSettings()->donotcall);
      EXPECT_EQ(GetSettings()->GetDoNotCallFile(), file);
      EXPECT_TRUE(ui::testing::RunUntil([&] { return !dialog.IsDoNotCallLoading(); }, 5000));
      EXPECT_TRUE(GetDncNumberList()->Matches("555-010-0101"));
      EXPECT_FALSE(GetDncNumberList()->Matches("2125557788"));
    });
    EXPECT_TRUE(checked);
  }
  fs::remove(platform::GetUserDataFolder() + "confserver.xml");
}

}  // namespace
}  // namespace dialer
