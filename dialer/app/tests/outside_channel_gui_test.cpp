// The main window under Xvfb taking the desktop softphone's reports: its status shows in the
// connection status line and a call it finished shows its result in the grid (screenshot kept).
#include <gtest/gtest.h>

#include <wx/grid.h>

#include "dialer/app/DialerDlg.h"
#include "dialer/app/call_window_messages.h"
#include "dialer/foundation/contact_list.h"
#include "dialer/foundation/contact_store.h"
#include "dialer/foundation/window_messages.h"
#include "dialer/windows/DlgStatusCheck.h"
#include "main_window_fixture.h"
#include "ui/testing.h"

namespace dialer {

using namespace ::foundation;
namespace {

TEST(DialerMainWindowOutsideTest, SoftphoneStatusAndFinishedCallShowInTheWindow) {
  std::vector<ContactRecord> contacts;
  for (const char* name : {"Eve", "Fay"}) {
    contacts.push_back(
        testing::Contact(name, "", "20255502" + std::to_string(static_cast<int>(name[0]))));
  }
  const std::string campaign = testing::WriteCampaign("softphone.xml", contacts);

  EXPECT_TRUE(testing::RunMainWindowWith(campaign, [&](CDialerDlg& dialog) {
    ContactGridModel& model = dialog.Grid().Model();
    const CallKey finished = model.GetRowKey(1);

    dialog.PostMessage(WM_SKYPE_STATUS, 5, 0);
    ASSERT_TRUE(ui::testing::RunUntil(
        [&] { return dialog.GetDlgItemText(IDC_CONNECT_STATUS) == "Connected to Skype"; }, 3000));
    EXPECT_TRUE(dialog.Dialing()->IsEngineReady());
    dialog.PostMessage(WM_SKYPE_STATUS, 1, 0);
    ASSERT_TRUE(ui::testing::RunUntil(
        [&] { return dialog.GetDlgItemText(IDC_CONNECT_STATUS) == "Skype is unavailable..."; },
        3000));
    EXPECT_FALSE(dialog.Dialing()->IsEngineReady());

    // The softphone asks the user to allow access: the status-check box shows until it attaches.
    dialog.PostMessage(foundation::WM_SKYPE_AUTH_PENDING, 0, 0);
    ASSERT_TRUE(ui::testing::RunUntil([&] {
      return dialog.StatusCheckWindow() && dialog.StatusCheckWindow()->IsWindowVisible();
    }));
    dialog.PostMessage(foundation::WM_SKYPE_ATTACHED, 0, 0);
    ASSERT_TRUE(
        ui::testing::RunUntil([&] { return !dialog.StatusCheckWindow()->IsWindowVisible(); }));

    dialog.PostMessage(WM_SKYPE_CALL_FINISHED, 0, static_cast<LPARAM>(finished));
    wxGrid* grid = dialog.Grid().Grid();
    const int result = model.DispositionColumn() - 1;
    ASSERT_TRUE(ui::testing::RunUntil(
        [&] { return grid->GetCellValue(0, result).utf8_string() == "Invalid Phone Number"; },
        3000));
    ContactRecord record;
    ASSERT_TRUE(GetContactList()->FindByKey(finished, record));
    EXPECT_EQ(record.callresult, "Invalid Phone Number");
    ui::testing::Spin(300);
    EXPECT_FALSE(ui::testing::Screenshot(&dialog, "dialer_softphone_status").empty());
  }));
}

}  // namespace
}  // namespace dialer
