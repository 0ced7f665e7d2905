// The import program's windows under Xvfb: the main dialog as it opens from "morvane.xml", the
// selection dialogs and the group check box.
#include <gtest/gtest.h>

#include <cstdlib>

#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/window.h>

#include "lumtrex/DialogSelect.h"
#include "lumtrex/LumtrexDlg.h"
#include "list_clicks.h"
#include "lumtrex/resource.h"
#include "test_folder.h"
#include "ui/testing.h"

using namespace foundation;

using namespace dialer::controls;

namespace {

using lumtrex_test::ClickRow;
using lumtrex_test::Rows;
using lumtrex_test::TestFolder;
using lumtrex_test::WriteFile;

// Drives the import program's real dialogs and checks what they show, what they return and what
// they write into the caller's variables. DoModal blocks until its dialog closes, so each test
// first queues a function with RunSoon; that function runs inside the modal loop, fills in and
// clicks, and at last presses the button that ends the dialog. The checks after DoModal then look
// at the result.
class LumtrexWindows : public ::testing::Test {
 protected:
  // Runs once before the suite's first test, since the dialogs are built from these resources.
  static void SetUpTestSuite() { RegisterLumtrexResources(); }
};

TEST_F(LumtrexWindows, MainDialogOpensWithTheSavedFieldsAndOnlyCancelEndsIt) {
  TestFolder folder;
  // Set before the dialog is constructed, so that it finds this folder's "morvane.xml". The path
  // ends with a slash.
  setenv("TARVIX_COMMON_DATA", (folder.Path() + "/").c_str(), 1);
  WriteFile(folder.File("morvane.xml"),
            "<dialer><conf><PARENTWND>0</PARENTWND><HOST>db.example:3307</HOST><DB>crm</"
            "DB><USER>importer</USER>"
            "<PSD>secret</PSD><CAMP></CAMP></conf></dialer>");
  CLumtrexDlg dialog;
  // Becomes true only when the queued function reaches its end. Without it a dialog that closed
  // early would skip the checks unnoticed.
  bool checked = false;
  ui::testing::RunSoon([&] {
    // Lets pending events run, so that the dialog is built and filled before it is looked at.
    ui::testing::Spin(200);
    EXPECT_EQ(dialog.GetDlgItemText(IDC_EDIT_SERVER), "db.example:3307");
    EXPECT_EQ(dialog.GetDlgItemText(IDC_EDIT_DATABASE), "crm");
    EXPECT_EQ(dialog.GetDlgItemText(IDC_EDIT_USER), "importer");
    EXPECT_EQ(dialog.GetDlgItemText(IDC_EDIT_PASSWORD), "secret");
    EXPECT_EQ(dialog.StatusText(), "");
    EXPECT_FALSE(ui::testing::Screenshot(&dialog, "lumtrex_main_dialog").empty());

    // Enter does nothing.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_TRUE(dialog.IsWindowVisible());

    // Typing updates every member; an empty password is not accepted and gets the focus.
    ui::testing::SetText(&dialog, IDC_EDIT_DATABASE, "");
    ui::testing::SetText(&dialog, IDC_EDIT_PASSWORD, "");
    EXPECT_EQ(dialog.Fields().database, "");
    EXPECT_EQ(dialog.Fields().password, "");
    // The server was not typed into, so it must still hold the value loaded from the file.
    EXPECT_EQ(dialog.Fields().server, "db.example:3307");
    EXPECT_TRUE(ui::testing::ClickButton(&dialog, IDC_BUTTON_CONNECT));
    ui::testing::Spin(50);
    // (Without a window manager the dialog may hold no focus at all.)
    if (CWnd* focus = CWnd::GetFocus()) {
      EXPECT_EQ(focus->GetDlgCtrlID(), IDC_EDIT_PASSWORD);
    }
    EXPECT_EQ(dialog.StatusText(), "");
    checked = true;
    EXPECT_TRUE(ui::testing::ClickButton(&dialog, IDC_BUTTON_CANCEL));
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(checked);
  unsetenv("TARVIX_COMMON_DATA");
}

TEST_F(LumtrexWindows, NameDialogsTakeOnlyAClickedRow) {
  const std::vector<std::string> tables = {"contacts_src", "odd `name` t", "empty_t"};
  struct Case {
    int clickRow;  // -1: no click
    int button;
    INT_PTR result;
    const char* choice;
  };
  // The second case shows that OK without a click leaves the choice empty. The third shows that a
  // click fills the choice at once and Cancel does not clear it, so a caller must go by DoModal's
  // result and not by the text.
  for (const Case& c : {Case{1, IDOK, IDOK, "odd `name` t"}, Case{-1, IDOK, IDOK, ""},
                        Case{0, IDCANCEL, IDCANCEL, "contacts_src"}}) {
    std::string table;
    CDialogSelectTable dialog(tables, table);
    ui::testing::RunSoon([&] {
      ui::testing::Spin(50);
      EXPECT_EQ(Rows(dialog.List()), tables);
      if (c.clickRow >= 0) ClickRow(dialog.List(), c.clickRow);
      ui::testing::ClickButton(&dialog, c.button);
    });
    EXPECT_EQ(dialog.DoModal(), c.result);
    EXPECT_EQ(table, c.choice);
  }

  // The database dialog has its own button ids: 1007 is OK, 1005 is Cancel.
  const std::vector<std::string> databases = {"crm", "sales db"};
  for (int button : {IDC_DATABASE_OK, IDC_DATABASE_CANCEL}) {
    std::string database;
    CDialogSelectDatabase dialog(databases, database);
    ui::testing::RunSoon([&] {
      ui::testing::Spin(50);
      ClickRow(dialog.List(), 1);
      if (button == IDC_DATABASE_OK) {
        EXPECT_FALSE(ui::testing::Screenshot(&dialog, "lumtrex_select_database").empty());
      }
      ui::testing::ClickButton(&dialog, button);
    });
    // The dialog's own button ids are not passed on: callers get the usual IDOK or IDCANCEL.
    EXPECT_EQ(dialog.DoModal(), button == IDC_DATABASE_OK ? IDOK : IDCANCEL);
    EXPECT_EQ(database, "sales db");
  }
}

TEST_F(LumtrexWindows, ColumnDialogPairsFieldsAndTakesSqlOnlyWhenAdvancedIsChecked) {
  const std::vector<std::string> columns = {"FName", "hmPhone", "city"};
  struct Case {
    bool check;
    const char* extra;
  };
  // Both cases type the same SQL and differ only in the check box, so the box alone decides what
  // the caller gets.
  for (const Case& c : {Case{true, "LIMIT 500;"}, Case{false, "LIMIT 500;"}}) {
    lumtrex::ColumnMap map;
    std::string extra;
    CDialogSelectColumn dialog(columns, map, extra);
    ui::testing::RunSoon([&] {
      ui::testing::Spin(100);
      wxWindow* edit = dialog.GetWx()->FindWindow(IDC_EDIT_EXTRA_SQL);
      wxWindow* help = dialog.GetWx()->FindWindow(IDC_STATIC_SQL_HELP);
      ASSERT_TRUE(edit && help);
      // The box sits on the group's caption and starts unchecked, the group's controls disabled.
      EXPECT_EQ(dialog.GetDlgItemText(IDC_GROUP_ADVANCED), "");
      EXPECT_FALSE(edit->IsEnabled());
      EXPECT_FALSE(help->IsEnabled());
      EXPECT_TRUE(dialog.GetWx()->FindWindow(IDOK)->IsEnabled());
      EXPECT_EQ(Rows(dialog.Predefined()).size(), 16u);

      // A mapped field leaves its list and the rows below move up, so row 0 is a new table field
      // each time. City is clicked at row 7 because First Name and Phone Number, which stood above
      // it, are gone by then.
      ClickRow(dialog.TableFields(), 0);  // FName
      ClickRow(dialog.Predefined(), 0);   // First Name
      ui::testing::ClickButton(&dialog, IDC_BUTTON_MAP);
      ClickRow(dialog.TableFields(), 0);  // hmPhone
      ClickRow(dialog.Predefined(), 1);   // Phone Number (after First Name left)
      ui::testing::ClickButton(&dialog, IDC_BUTTON_MAP);
      ClickRow(dialog.TableFields(), 0);  // city
      ClickRow(dialog.Predefined(), 7);   // City
      ui::testing::ClickButton(&dialog, IDC_BUTTON_MAP);
      EXPECT_EQ(Rows(dialog.Pairs(), 1),
                (std::vector<std::string>{"First Name", "Phone Number", "City"}));
      EXPECT_EQ(dialog.TableFields().GetItemCount(), 0);

      // "<<" puts the pair's fields back at the end of their lists.
      ClickRow(dialog.Pairs(), 2);
      ui::testing::ClickButton(&dialog, IDC_BUTTON_UNMAP);
      // The returned field goes to the end, not to its old place. Row numbers used before an unmap
      // therefore no longer hold after it.
      EXPECT_EQ(Rows(dialog.TableFields()), (std::vector<std::string>{"city"}));
      EXPECT_EQ(Rows(dialog.Predefined()).back(), "City");
      // ">>" without a predefined field chosen does nothing.
      for (int i = 0; i < dialog.Predefined().GetItemCount(); ++i)
        dialog.Predefined().SetItemState(i, 0, LVIS_SELECTED);
      ClickRow(dialog.TableFields(), 0);
      ui::testing::ClickButton(&dialog, IDC_BUTTON_MAP);
      // Still the two pairs left after the unmap: city stayed where it was.
      EXPECT_EQ(dialog.Pairs().GetItemCount(), 2);

      if (c.check) {
        EXPECT_TRUE(ui::testing::ClickButton(&dialog, IDC_CHECK_ADVANCED));
        EXPECT_TRUE(edit->IsEnabled());
        EXPECT_TRUE(help->IsEnabled());
      }
      // Typing is possible only in the enabled edit; the test types either way to show the rule.
      edit->Enable(true);
      ui::testing::SetText(&dialog, IDC_EDIT_EXTRA_SQL, c.extra);
      if (c.check) {
        EXPECT_FALSE(ui::testing::Screenshot(&dialog, "lumtrex_select_column").empty());
      }
      ui::testing::ClickButton(&dialog, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // City was unmapped again, so the caller gets the other two pairs only.
    EXPECT_EQ(map, (lumtrex::ColumnMap{{"FName", "First Name"}, {"hmPhone", "Phone Number"}}));
    EXPECT_EQ(extra, c.check ? c.extra : "");
  }
}

}  // namespace
