// The import dialog, its preview grid and the column chooser as real windows under Xvfb: the
// guessed mapping and the phone-column mark, a header click, deleting preview rows, the warning
// without a phone column, and "fields" as the chooser saves it (screenshots kept).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <wx/listctrl.h>

#include "dialer/foundation/contact_list.h"
#include "dialer/foundation/dialer_settings.h"
#include "dialer/windows/DlgCustomizeDisplayColumn.h"
#include "dialer/windows/DlgImportContacts.h"
#include "gui_world.h"
#include "platform/dialogs.h"
#include "ui/testing.h"
#include "ui_test/activation_check.h"

using namespace foundation;

namespace dialer {
namespace {

std::string WriteCsv(const std::string& name, const std::string& text) {
  const std::string path = (GuiWorld::root / name).string();
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// Each test opens its dialog as the person's command does in the program, the dialog being the
// program's first window here.
class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override { ui_test::ActivationCheck::ProgramStarts(); }
};
class ImportContactsWindow : public DialogTest {};
class ColumnChooserWindow : public DialogTest {};

TEST_F(ImportContactsWindow, GuessesTheMappingMarksThePhoneColumnAndImportsTheKeptRows) {
  const std::string path =
      WriteCsv("contacts.csv",
               "First Name,Last Name,Phone,Mobile phone,E-mail address,Company,Notes\r\n"
               "Ann,Lee,555-0100,555-0200,ann@example.com,Acme,first\r\n"
               "Ben,Ray,555-0101,555-0201,ben@example.com,Bolt,second\r\n"
               "Cid,Oak,555-0102,555-0100,cid@example.com,Core,third\r\n"
               "Dee,Fox,555-0103,555-0203,dee@example.com,Dune,fourth\r\n");
  ContactList contacts;
  platform::ScriptedMessageBoxes boxes;
  CDlgImportContacts dialog(path, nullptr, &contacts);
  std::string withMapping;
  ui::testing::RunSoon([&] {
    ui::testing::Spin(200);
    // The later of the two phone headers wins; the hyphenated e-mail header is the email.
    EXPECT_EQ(dialog.Mapping()[ImportRole::Phone], 3);
    EXPECT_EQ(dialog.Mapping()[ImportRole::Email], 4);
    EXPECT_EQ(dialog.Mapping()[ImportRole::Street], -1);
    EXPECT_EQ(dialog.GetDlgItemText(CDlgImportContacts::IDC_PHONE_COLUMN), "3");
    EXPECT_EQ(dialog.MarkedColumn(), 3);
    wxListCtrl* list = dialog.Preview().List();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetItemCount(), 5);
    EXPECT_EQ(list->GetColumnCount(), 7);

    // A click on the third header makes it the phone column.
    dialog.OnColumnClick(2);
    EXPECT_EQ(dialog.GetDlgItemText(CDlgImportContacts::IDC_PHONE_COLUMN), "2");
    EXPECT_EQ(dialog.MarkedColumn(), 2);
    ui::testing::ClickButton(&dialog, CDlgImportContacts::IDC_SKIP_EXISTING);
    ui::testing::Spin(200);
    withMapping = ui::testing::Screenshot(&dialog, "import_contacts_dialog");

    ui::testing::ClickButton(&dialog, IDOK);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_FALSE(withMapping.empty());
  EXPECT_TRUE(boxes.Boxes().empty());

  // The header is never imported; after the click the mobile column goes to "others", so Cid's
  // mobile number, Ann's phone, does not make Cid a duplicate.
  ASSERT_EQ(contacts.GetCount(), 4);
  ContactRecord ann, cid;
  contacts.GetAt(0, ann);
  contacts.GetAt(2, cid);
  EXPECT_EQ(ann.fname, "Ann");
  EXPECT_EQ(ann.phone, "555-0100");
  EXPECT_EQ(ann.email, "ann@example.com");
  EXPECT_EQ(ann.company, "Acme");
  EXPECT_EQ(ann.note, "first");
  EXPECT_EQ(ann.others, "555-0200");
  EXPECT_EQ(cid.fname, "Cid");
}

TEST_F(ImportContactsWindow, PreviewDeletesDataRowsOnlyAfterYesAndTheHiddenMappingStillApplies) {
  const std::string path = WriteCsv("preview.csv",
                                    "First Name,Last Name,Phone,Notes,Call Disposition,Duration\r\n"
                                    "Ann,Lee,555-0100,first,Call Succeeded,00:01:05\r\n"
                                    "Ben,Ray,555-0101,second,,\r\n"
                                    "Cid,Oak,555-0102,third,Call Failed,\r\n"
                                    "Dee,Fox,555-0103,fourth,,\r\n");
  ContactList contacts;
  platform::ScriptedMessageBoxes boxes;
  CDlgImportContacts dialog(path, nullptr, &contacts);
  std::string previewOnly;
  ui::testing::RunSoon([&] {
    ui::testing::Spin(200);
    wxListCtrl* list = dialog.Preview().List();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 5);
    // The root row is never deleted; a data row only after Yes.
    auto select = [list](long item, bool on) {
      list->SetItemState(item, on ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
    };
    select(0, true);
    dialog.Preview().DeleteSelectedRows();
    EXPECT_EQ(list->GetItemCount(), 5);
    select(0, false);
    select(4, true);
    boxes.Answer(platform::IDNO);
    dialog.Preview().DeleteSelectedRows();
    EXPECT_EQ(list->GetItemCount(), 5);
    boxes.Answer(platform::IDYES);
    dialog.Preview().DeleteSelectedRows();
    EXPECT_EQ(list->GetItemCount(), 4);

    // Without the mapping rows the preview takes their place.
    ui::testing::ClickButton(&dialog, CDlgImportContacts::IDC_SHOW_MAPPING);
    EXPECT_FALSE(dialog.GetDlgItem(CDlgImportContacts::IDC_FIRST_MAPPING_EDIT)->IsWindowVisible());
    ui::testing::Spin(200);
    previewOnly = ui::testing::Screenshot(&dialog, "import_preview_grid");
    ui::testing::ClickButton(&dialog, IDOK);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_FALSE(previewOnly.empty());
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_EQ(boxes.Boxes()[0].request.text, "Are you sure you want to delete the selected item?");
  EXPECT_EQ(boxes.Boxes()[0].request.caption, "Delete contact...");
  ASSERT_EQ(contacts.GetCount(), 3);
  ContactRecord ann;
  contacts.GetAt(0, ann);
  EXPECT_EQ(ann.phone, "555-0100");
  EXPECT_EQ(ann.note, "first");
  EXPECT_EQ(ann.callresult, "Call Succeeded");
  EXPECT_EQ(ann.others, "00:01:05");  // "Duration" is no call-duration header
  ContactRecord last;
  contacts.GetAt(2, last);
  EXPECT_EQ(last.fname, "Cid");
}

// A file longer than the preview shows its first rows and imports every row; a row deleted from
// the preview stays out, and a number past the preview that repeats one in it is a duplicate.
TEST_F(ImportContactsWindow, LargeFileShowsItsFirstRowsAndImportsThemAll) {
  const int rows = static_cast<int>(kPreviewDataRows) + 5;
  std::string text = "First Name,Phone\r\n";
  for (int i = 0; i < rows; ++i)
    text += "N" + std::to_string(i) + "," + std::to_string(1000 + i) + "\r\n";
  text += "Again,1001\r\nLast,9999\r\n";
  const std::string path = WriteCsv("large.csv", text);
  ContactList contacts;
  platform::ScriptedMessageBoxes boxes;
  CDlgImportContacts dialog(path, nullptr, &contacts);
  ui::testing::RunSoon([&] {
    ui::testing::Spin(200);
    wxListCtrl* list = dialog.Preview().List();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetItemCount(), static_cast<int>(kPreviewDataRows) + 1);
    list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);  // N0
    boxes.Answer(platform::IDYES);
    dialog.Preview().DeleteSelectedRows();
    ui::testing::ClickButton(&dialog, CDlgImportContacts::IDC_SKIP_EXISTING);
    ui::testing::ClickButton(&dialog, IDOK);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  // Every row but the deleted N0 and the repeated 1001.
  ASSERT_EQ(contacts.GetCount(), rows);
  EXPECT_EQ(dialog.Appended(), rows);
  ContactRecord first, past, last;
  contacts.GetAt(0, first);
  contacts.GetAt(static_cast<int>(kPreviewDataRows), past);
  contacts.GetAt(rows - 1, last);
  EXPECT_EQ(first.fname, "N1");
  EXPECT_EQ(past.fname, "N" + std::to_string(kPreviewDataRows + 1));
  EXPECT_EQ(last.fname, "Last");
}

// The rest of a long file is read when OK is pressed: a file gone by then (a removed stick, a
// deleted share) is reported and leaves the list as it was, the preview's rows included.
TEST_F(ImportContactsWindow, AFileThatCannotBeReadToItsEndImportsNothingAndSaysWhy) {
  std::string text = "First Name,Phone\r\n";
  for (size_t i = 0; i < kPreviewDataRows + 5; ++i)
    text += "N" + std::to_string(i) + "," + std::to_string(1000 + i) + "\r\n";
  const std::string path = WriteCsv("vanishing.csv", text);
  ContactList contacts;
  ContactRecord earlier;
  earlier.phone = "42";
  contacts.Append(earlier);
  {
    platform::ScriptedMessageBoxes boxes;
    CDlgImportContacts dialog(path, nullptr, &contacts);
    ui::testing::RunSoon([&] {
      ui::testing::Spin(100);
      std::remove(path.c_str());
      ui::testing::ClickButton(&dialog, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(contacts.GetCount(), 1);
    EXPECT_EQ(dialog.Appended(), 0);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].request.text,
              std::string("The CSV file could not be read, nothing was imported.\n") + path +
                  ": No such file or directory");
    EXPECT_EQ(boxes.Boxes()[0].request.flags & platform::MB_ICONMASK, platform::MB_ICONWARNING);
  }
  // A file that cannot be read at all closes the dialog after saying so. The person opens it
  // again.
  platform::ScriptedMessageBoxes boxes;
  ui_test::ActivationCheck::ProgramStarts();
  CDlgImportContacts folder(GuiWorld::root.string(), nullptr, &contacts);
  EXPECT_EQ(folder.DoModal(), IDCANCEL);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_NE(boxes.Boxes()[0].request.text.find("Is a directory"), std::string::npos);
  EXPECT_EQ(contacts.GetCount(), 1);
}

TEST_F(ImportContactsWindow, WithoutAPhoneColumnOkWarnsAndTheDialogStays) {
  const std::string path = WriteCsv("names.csv", "First,Last\r\nAnn,Lee\r\n");
  ContactList contacts;
  platform::ScriptedMessageBoxes boxes;
  CDlgImportContacts dialog(path, nullptr, &contacts);
  bool stayed = false;
  ui::testing::RunSoon([&] {
    ui::testing::Spin(100);
    ui::testing::ClickButton(&dialog, IDOK);
    stayed = dialog.IsWindow();
    ui::testing::ClickButton(&dialog, IDCANCEL);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(stayed);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].request.text, "Please specify the phone number column index!");
  EXPECT_EQ(boxes.Boxes()[0].request.caption, "Tarvix Auto Dialer");
  EXPECT_EQ(boxes.Boxes()[0].request.flags & platform::MB_ICONMASK, platform::MB_ICONWARNING);
  EXPECT_EQ(contacts.GetCount(), 0);
}

TEST_F(ColumnChooserWindow, SavesFieldsWithThePhoneAlwaysOn) {
  DialerSettings* settings = GetSettings();
  settings->SetFile((GuiWorld::Data() / "confserver.xml").string());
  settings->customize = false;
  settings->fields = "00000000000";  // shorter than 14
  CDlgCustomizeDisplayColumn dialog;
  std::string shot;
  ui::testing::RunSoon([&] {
    ui::testing::Spin(100);
    CWnd* phone = dialog.GetDlgItem(CDlgCustomizeDisplayColumn::IDC_PHONE_FLAG);
    EXPECT_EQ(dialog.IsDlgButtonChecked(CDlgCustomizeDisplayColumn::IDC_PHONE_FLAG), 1u);
    EXPECT_FALSE(phone->IsWindowEnabled());
    EXPECT_FALSE(dialog.GetDlgItem(CDlgCustomizeDisplayColumn::IDC_FIRST_FLAG)->IsWindowEnabled());
    ui::testing::ClickButton(&dialog, CDlgCustomizeDisplayColumn::IDC_CUSTOMIZE);
    EXPECT_TRUE(dialog.GetDlgItem(CDlgCustomizeDisplayColumn::IDC_FIRST_FLAG)->IsWindowEnabled());
    EXPECT_FALSE(phone->IsWindowEnabled());
    ui::testing::ClickButton(&dialog, CDlgCustomizeDisplayColumn::IDC_FIRST_FLAG);
    ui::testing::ClickButton(&dialog, CDlgCustomizeDisplayColumn::IDC_FIRST_FLAG + 3);
    ui::testing::Spin(200);
    shot = ui::testing::Screenshot(&dialog, "column_chooser_dialog");
    ui::testing::ClickButton(&dialog, IDOK);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_FALSE(shot.empty());
  EXPECT_TRUE(settings->customize);
  EXPECT_EQ(settings->GetDisplayFields(), "10110000000000");
  std::ifstream saved(settings->GetFile());
  std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("10110000000000"), std::string::npos);
}

}  // namespace
}  // namespace dialer
