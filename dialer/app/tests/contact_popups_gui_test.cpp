// The contact windows from the main window under Xvfb: the grid's right-click menu opens a row's
// contact window, Save Info writes its edits into the grid, the contact list and the campaign and
// then closes the window, and choosing other columns keeps every row's key, so an open contact
// window still saves into its own row. Screenshot of the grid's menu kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "dialer/app/ContactPopupManager.h"
#include "dialer/app/DialerDlg.h"
#include "main_window_fixture.h"
#include "dialer/foundation/contact_list.h"
#include "dialer/foundation/contact_store.h"
#include "dialer/foundation/cppsqlite3.h"
#include "dialer/foundation/dialer_settings.h"
#include "dialer/foundation/window_messages.h"
#include "dialer/windows/DlgContactMsg.h"
#include "dialer/windows/DlgCustomizeDisplayColumn.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "ui/menu.h"
#include "ui/shell.h"
#include "ui/testing.h"
#include "ui_test/activation_check.h"
#include "free_sip_port.h"

namespace dialer {

using namespace ::foundation;
namespace {

namespace fs = std::filesystem;

// Answers the next grid menu by clicking the item at `position` (separators count).
void ChooseFromNextMenu(int position, const std::string& screenshot = {}) {
  ui::testing::RunSoon([position, screenshot] {
    ui::PopupMenuSession* menu = nullptr;
    ui::testing::RunUntil([&] { return (menu = ui::ActivePopupMenu()) != nullptr; }, 10000);
    if (!menu) return;
    ui::testing::Spin(600);
    if (!screenshot.empty()) ui::testing::Screenshot(menu->Window(), screenshot);
    menu->ClickItem(position);
  });
}

TEST(DialerContactPopupsTest, GridMenuContactWindowSaveInfoAndColumnsKeepKeys) {
  const std::string work = platform::GetDocumentsDataFolder() + "popups/";
  fs::create_directories(work);
  const std::string csv = work + "people.csv";
  std::ofstream(csv, std::ios::binary)
      << "First Name,Last Name,Phone,Notes\r\nAnn,Lee,5550100,vip\r\nBen,Ray,5550101,\r\n";

  CDialerDlg::RegisterTemplates();
  testing::UseFreeSipPort();
  CDialerDlg dialog;
  dialog.SetFileChooser([](const CDialerDlg::FileRequest&) { return std::string(); });
  bool ran = false;
  testing::RunMainWindow(dialog, [&] {
    ran = true;
    // The import dialog: its OK as soon as it shows.
    ui::testing::RunSoon([] {
      CWnd* import = nullptr;
      ui::testing::RunUntil([&] { return (import = FindTopLevelWindow("Import Contacts")); },
                            10000);
      if (import) ui::testing::ClickButton(import, IDOK);
    });
    // The person's choice of a file.
    ui_test::ActivationCheck::PersonActs(dialog.GetWx());
    ASSERT_TRUE(dialog.ImportCsvFile(csv));
    ASSERT_TRUE(ui::testing::RunUntil([&] { return !dialog.IsSavingCampaign(); }));
    ContactGridModel& grid = dialog.Grid().Model();
    ASSERT_EQ(grid.GetRowCount(), 3);
    const CallKey ben = grid.GetRowKey(2);
    CContactPopupManager* popups = GetPopupManager();
    ASSERT_NE(popups, nullptr);

    // Dialing is stopped: the full menu; its second item opens Ben's contact window.
    ChooseFromNextMenu(1, "contact_grid_menu");
    ui_test::ActivationCheck::PersonActs(dialog.GetWx());  // the person's right click on the grid
    dialog.SendMessage(WM_GRID_RCLICK, 2, 1);
    ASSERT_TRUE(popups->HasPopup(ben));
    CDlgContactMsg* window = popups->FindWindow(ben);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsWindowVisible());
    EXPECT_EQ(window->GetDlgItemText(CDlgContactMsg::IDC_STATUS), "Edit Contact 'Ben Ray'");
    EXPECT_FALSE(window->GetDlgItem(CDlgContactMsg::IDC_END_CALL)->IsWindowEnabled());

    // Other columns: every row keeps its key, the window still belongs to Ben's row.
    const bool customize = GetSettings()->customize;
    ui::testing::RunSoon([customize] {
      CWnd* chooser = nullptr;
      ui::testing::RunUntil(
          [&] { return (chooser = FindTopLevelWindow("Customize display of columns ")); }, 10000);
      if (!chooser) return;
      ui_test::ActivationCheck::PersonActs(chooser->GetWx());
      ui::testing::ClickButton(chooser, CDlgCustomizeDisplayColumn::IDC_CUSTOMIZE);
      ui::testing::ClickButton(chooser, IDOK);
    });
    ui_test::ActivationCheck::PersonActs(dialog.GetWx());
    dialog.OnCustomizeColumns();
    ASSERT_NE(static_cast<bool>(GetSettings()->customize), customize);
    ASSERT_EQ(grid.GetRowCount(), 3);
    EXPECT_EQ(grid.GetRowKey(2), ben);

    // Save Info: the notes go into the row, the list and the campaign; without a call the
    // window closes three seconds later, once the person has gone back to the main window (while
    // it holds the keyboard it stays).
    ui::testing::SetText(window, CDlgContactMsg::IDC_NOTES, "call after lunch");
    ui::testing::ClickButton(window, CDlgContactMsg::IDC_SAVE_INFO);
    ASSERT_TRUE(ui::testing::RunUntil([&] {
      ContactRecord saved;
      return GetContactList()->FindByKey(ben, saved) && saved.note == "call after lunch";
    }));
    int row = 0;
    ASSERT_TRUE(grid.FindRowByKey(ben, row));
    EXPECT_EQ(grid.GetCellText(row, grid.NotesColumn()), "call after lunch");
    {
      CppSQLite3DB db;
      db.open(GetContactStore()->GetDatabasePath());
      EXPECT_EQ(db.execScalar("select count(*) from contacts where note = 'call after lunch';"), 1);
    }
    ui_test::ActivationCheck::PersonActs(dialog.GetWx());
    dialog.SetForegroundWindow();
    EXPECT_TRUE(ui::testing::RunUntil([&] { return !popups->HasPopup(ben); }, 10000));

    // "Start Dialing From Here" on row 1: the picker begins with the first contact.
    ChooseFromNextMenu(3);
    ui_test::ActivationCheck::PersonActs(dialog.GetWx());
    dialog.SendMessage(WM_GRID_RCLICK, 1, 1);
    EXPECT_EQ(dialog.Dialing()->CurrentRowKey(), grid.GetRowKey(0));
    EXPECT_EQ(dialog.Dialing()->FirstRowKey(), grid.GetRowKey(0));
  });
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace dialer
