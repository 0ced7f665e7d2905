// The voice activity detection, call transfer, preset and call script pages and the dialogs they
// open, as real windows under Xvfb: the clicks users make, what reaches the settings and the
// shared lists, what OK writes, and a screenshot of each dialog.
#include <gtest/gtest.h>
#include <unistd.h>

#include <wx/event.h>
#include <wx/listctrl.h>
#include <wx/toplevel.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "dialer/options/DlgAddEditGreeting.h"
#include "dialer/options/DlgCallScript.h"
#include "dialer/options/DlgCallTransferSettings.h"
#include "dialer/options/DlgOptions.h"
#include "dialer/options/DlgPresetSettings.h"
#include "dialer/options/DlgVADValueConfig.h"
#include "dialer/options/DlgVADsettings.h"
#include "dialer/options/DlgWhisperSettings.h"
#include "dialer/options/answer_pages_ids.h"
#include "dialer/options/options_resources.h"
#include "options_test_support.h"
#include "platform/dialogs.h"
#include "test_support/temp_folder.h"
#include "ui/controls.h"
#include "ui/testing.h"

namespace dialer {
namespace {

using namespace foundation;
using options_test::SettingsFixtureFile;

// Opens the options dialog on one tab.
class CDlgOptionsAt : public CDlgOptions {
 public:
  explicit CDlgOptionsAt(int tab) : m_tab(tab) {}
  // The tab is changed once the base class has set the dialog up, and before the modal loop runs
  // the queued test steps.
  BOOL OnInitDialog() override {
    const BOOL result = CDlgOptions::OnInitDialog();
    ShowPage(m_tab);
    return result;
  }

 private:
  int m_tab;
};

// Runs the options dialog on a tab, calls body with the page inside its loop, then presses the
// button `close` (IDOK or IDCANCEL) and answers what DoModal answered.
template <class Page>
INT_PTR WithPage(int tab, const std::function<void(CDlgOptions&, Page&)>& body, int close) {
  // The caller must name the Page class that belongs to the tab: the cast below is unchecked.
  CDlgOptionsAt dialog(tab);
  // Queued before DoModal, which does not return until the dialog closes. Capturing by reference
  // works because dialog and body both outlive that call.
  ui::testing::RunSoon([&] {
    ui::testing::Spin(100);
    body(dialog, *static_cast<Page*>(dialog.GetPage(static_cast<CDlgOptions::Tab>(tab))));
    // Runs even when an ASSERT in body fails, as that leaves only body; without this click the
    // modal loop would go on and the test would hang.
    ui::testing::ClickButton(&dialog, close);
  });
  return dialog.DoModal();
}

// The dialog shown last (a modal one opened from a page).
CDialog* NewestDialog() {
  // Goes from the newest top-level window back, passing over hidden windows and those that are not
  // a CDialog. Answers null when none is left, which callers check before use.
  for (auto node = wxTopLevelWindows.GetLast(); node; node = node->GetPrevious()) {
    wxWindow* window = node->GetData();
    if (window->IsShown())
      if (auto* dialog = dynamic_cast<CDialog*>(CWnd::FromWx(window))) return dialog;
  }
  return nullptr;
}

// The id must belong to a control of the page, as the result of GetDlgItem is used directly.
bool Enabled(CWnd* page, int id) {
  return page->GetDlgItem(id)->IsWindowEnabled() != FALSE;
}
bool Checked(CWnd* page, int id) {
  return page->IsDlgButtonChecked(id) == BST_CHECKED;
}

// Selects a list row as a click does (the list tells its parent).
void SelectRow(CWnd* page, int listId, int row) {
  auto* list = static_cast<CListCtrl*>(page->GetDlgItem(listId));
  // Selected and focused are both the new state and the mask, so the row's other state bits stay
  // as they are.
  list->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  // The event is built by hand with the row and the list as its source. ProcessEvent runs the
  // handlers before it returns, so a test can check the page's buttons right after SelectRow.
  wxListEvent event(wxEVT_LIST_ITEM_SELECTED, listId);
  event.m_itemIndex = row;
  event.SetEventObject(list->GetWx());
  list->GetWx()->GetEventHandler()->ProcessEvent(event);
}

// A static text as written, without the line breaks the toolkit put in to wrap it.
std::string Unwrapped(std::string text) {
  // Each break becomes one space, so the length stays the same and a text wrapped between words
  // compares equal to the unwrapped one.
  for (char& c : text)
    if (c == '\n') c = ' ';
  return text;
}

std::string ReadFile(const std::string& path) {
  // Binary mode keeps the line ends as they are in the file. A file that cannot be opened gives an
  // empty string.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Follows one path through the page: detection is switched on, the two exclusive machine options
// are clicked in turn, and the last state of each box must be what OK stores.
TEST(DetectionPageWindow, ClicksEnableTheRowsAndOkStoresTheValues) {
  using namespace detection_ids;
  SettingsFixtureFile file;
  // Leaving a message is on while detection is off, so the page opens with a checked row that must
  // still be disabled.
  file.StartWith(
      "<vad>false</vad><leavemsgtotam>true</leavemsgtotam><threshold>1</threshold>"
      "<hangupamline>false</hangupamline><voxtrel>true</voxtrel>");
  const INT_PTR answer = WithPage<CDlgVADsettings>(
      CDlgOptions::kDetection,
      [](CDlgOptions&, CDlgVADsettings& page) {
        // Filling the wait edit must not read the boxes after it before they are filled.
        EXPECT_TRUE(Checked(&page, kAiDetection));
        EXPECT_FALSE(Enabled(&page, kLeaveMessage));
        EXPECT_FALSE(Enabled(&page, kMachineRecord));
        // Level 1 gives a silence of 1.2 seconds in this text.
        EXPECT_NE(page.GetDlgItemText(kAfterBeep).find(" 1.2 seconds"), std::string::npos);
        ui::testing::ClickButton(&page, kDetectionOn);
        EXPECT_TRUE(Enabled(&page, kLeaveMessage));
        EXPECT_TRUE(Enabled(&page, kMachineRecord));
        EXPECT_TRUE(Enabled(&page, kAfterBeep));
        // Hanging up on a machine unchecks leaving a message and disables its row. The click on
        // kLeaveMessage below reverses that, which is why the saved values end as leavemsgtotam
        // true and hangupamline false.
        ui::testing::ClickButton(&page, kHangUpOnMachine);
        EXPECT_FALSE(Checked(&page, kLeaveMessage));
        EXPECT_FALSE(Enabled(&page, kMachineRecord));
        ui::testing::ClickButton(&page, kLeaveMessage);
        EXPECT_FALSE(Checked(&page, kHangUpOnMachine));
        ui::testing::ClickButton(&page, kHangUpWithoutKey);
        EXPECT_TRUE(Enabled(&page, kKeyWaitSeconds));
        // The edit can be used only after the box above was checked; its text "12" must come back
        // as the number 12.
        ui::testing::SetText(&page, kKeyWaitSeconds, "12");
      },
      IDOK);
  ASSERT_EQ(answer, IDOK);
  DialerSettings& saved = file.Start();
  EXPECT_TRUE(saved.vad);
  EXPECT_TRUE(saved.leavemsgtotam);
  EXPECT_FALSE(saved.hangupamline);
  EXPECT_TRUE(saved.hangupnokey);
  EXPECT_EQ(saved.waitpkeysec, 12);
  // No step clicked this box, so the value given at the start must pass through OK unchanged.
  EXPECT_TRUE(saved.voxtrel);
}

TEST(DetectionPageWindow, TheThresholdDialogChangesTheAfterBeepText) {
  using namespace detection_ids;
  SettingsFixtureFile file;
  DialerSettings& settings = file.StartWith("<vad>true</vad><threshold>2</threshold>");
  std::string before, afterOk, afterCancel, note;
  WithPage<CDlgVADsettings>(
      CDlgOptions::kDetection,
      [&](CDlgOptions&, CDlgVADsettings& page) {
        before = page.GetDlgItemText(kAfterBeep);
        // Has to be queued before the message below is sent: the link opens a modal dialog, and
        // SendMessage does not return until that dialog is closed.
        ui::testing::RunSoon([&] {
          auto* dialog = NewestDialog();
          ASSERT_NE(dialog, nullptr);
          auto* slider = static_cast<CSliderCtrl*>(dialog->GetDlgItem(IDC_THRESHOLD_SLIDER));
          slider->SetPos(3);
          // The handler is called directly with the position just set, as a drag of the slider
          // would do, so that the note follows the new level.
          dialog->OnHScroll(SB_THUMBPOSITION, 3, slider);
          note = Unwrapped(dialog->GetDlgItemText(IDC_THRESHOLD_NOTE));
          ui::testing::ClickButton(dialog, IDOK);
        });
        page.SendMessage(WM_COMMAND, kThresholdLink, 0);  // the link's click
        afterOk = page.GetDlgItemText(kAfterBeep);
        // The second round opens the same dialog from the button and cancels it, so the text must
        // stay at the level accepted in the first round.
        ui::testing::RunSoon([&] {
          auto* dialog = NewestDialog();
          ASSERT_NE(dialog, nullptr);
          ui::testing::ClickButton(dialog, IDCANCEL);
        });
        page.SendMessage(WM_COMMAND, kThresholdButton, 0);
        afterCancel = page.GetDlgItemText(kAfterBeep);
      },
      IDCANCEL);
  // Level 2 reads 2.2 seconds; after the slider goes to 3 and OK is pressed, the text reads 3.2.
  EXPECT_NE(before.find(" 2.2 seconds"), std::string::npos) << before;
  EXPECT_EQ(note, "This value is usually used to detect the answering machine.");
  EXPECT_NE(afterOk.find(" 3.2 seconds"), std::string::npos) << afterOk;
  EXPECT_EQ(afterCancel, afterOk);
  // The level is in memory at once, though the options were cancelled.
  EXPECT_EQ(settings.threshold, 3);
}

TEST(ThresholdDialog, ShowsTheLevelAndItsNote) {
  SettingsFixtureFile file;
  file.StartWith("<threshold>1</threshold>");
  CDlgVADValueConfig dialog;
  int level = 0;
  std::string note;
  // The checks run inside the dialog's loop, and the values are copied to locals because the
  // controls are read while the dialog is open.
  ui::testing::RunSoon([&] {
    ui::testing::Spin(100);
    level = dialog.GetLevel();
    note = Unwrapped(dialog.GetDlgItemText(IDC_THRESHOLD_NOTE));
    EXPECT_FALSE(ui::testing::Screenshot(&dialog, "options_threshold_dialog").empty());
    ui::testing::ClickButton(&dialog, IDCANCEL);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(level, 1);
  EXPECT_EQ(note, "This value to make the system more responsive to human pick up.");
  // Cancel must leave the stored level as it was.
  EXPECT_EQ(GetSettings()->threshold, 1);
}

TEST(SpeechSettingsDialog, RefusesAnIncompleteModelFolderAndCancelStoresNothing) {
  SettingsFixtureFile file;
  DialerSettings& settings = file.StartWith(
      "<vxmoonshinemodel>/nowhere/moonshine-base-es</vxmoonshinemodel><vxthreads>3</vxthreads>");
  // Must be alive while the dialog runs: it collects the message boxes, so the refused OK does not
  // wait for a user.
  platform::ScriptedMessageBoxes boxes;
  CDlgWhisperSettings dialog(nullptr, &settings);
  std::string language, status;
  ui::testing::RunSoon([&] {
    ui::testing::Spin(100);
    language = dialog.GetDlgItemText(IDC_AI_LANGUAGE);
    status = dialog.GetDlgItemText(IDC_AI_STATUS);
    EXPECT_FALSE(ui::testing::Screenshot(&dialog, "options_ai_settings").empty());
    ui::testing::ClickButton(&dialog, IDOK);  // refused: the folder has no model
    // This click works only because the refused OK left the dialog open. Restoring changes the
    // edits alone: they show 2 workers and no folder, while the settings still hold 3 and the old
    // path.
    ui::testing::ClickButton(&dialog, IDC_AI_RESTORE);
    EXPECT_EQ(dialog.GetDlgItemText(IDC_AI_WORKERS), "2");
    EXPECT_EQ(dialog.GetDlgItemText(IDC_AI_MODEL_FOLDER), "");
    ui::testing::ClickButton(&dialog, IDCANCEL);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // The language comes from the "es" at the end of the folder's name, not from a setting given
  // above.
  EXPECT_EQ(language, "Spanish");
  EXPECT_NE(status.find("missing in /nowhere/moonshine-base-es"), std::string::npos) << status;
  // One box in all: neither restoring the defaults nor Cancel shows one.
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].request.text,
            "The Moonshine model folder must contain encoder_model.ort, decoder_model_merged.ort "
            "and tokens.txt.");
  EXPECT_EQ(settings.GetSpeechModelFolder(), "/nowhere/moonshine-base-es");
  EXPECT_EQ(settings.vxthreads, 3);
}

TEST(TransferPageWindow, RulesChangeTheSharedListAtOnce) {
  using namespace transfer_ids;
  SettingsFixtureFile file;
  // The agent option starts on so that the end of the test can tell whether the page switched it
  // off; connection type 2 selects the SIP help text.
  DialerSettings& settings = file.StartWith(
      "<transfercall>true</transfercall><ttspecified>true</ttspecified>"
      "<ttavaiable>true</ttavaiable><conntype>2</conntype>");
  // Added before the page opens, so key "5" takes row 0 and the rule added by the test comes after
  // it.
  GetTransferRuleList()->Add("5", "sip:sales@pbx.example");
  platform::ScriptedMessageBoxes boxes;
  std::string howTo;
  WithPage<CDlgCallTransferSettings>(
      CDlgOptions::kTransfer,
      [&](CDlgOptions&, CDlgCallTransferSettings& page) {
        EXPECT_FALSE(page.GetDlgItem(kAnyKeyToAgent)->IsWindowVisible());
        EXPECT_FALSE(Enabled(&page, kDelete));
        howTo = page.HowToText();
        ui::testing::ClickButton(&page, kAdd);  // no destination yet
        // Three presses of Add make one rule: the first is refused for the empty destination, the
        // second adds key "0", the third is refused because "0" is now taken. With "5" that makes
        // two rows.
        ui::testing::SetText(&page, kDestination, "15551234");
        ui::testing::ClickButton(&page, kAdd);  // key "0"
        ui::testing::ClickButton(&page, kAdd);  // "0" again
        auto* list = static_cast<CListCtrl*>(page.GetDlgItem(kRuleList));
        EXPECT_EQ(list->GetItemCount(), 2);
        SelectRow(&page, kRuleList, 0);
        EXPECT_EQ(page.SelectedRule(), 0);
        EXPECT_TRUE(Enabled(&page, kDelete));
        // The answer has to be ready before the click, as the question is asked while the click is
        // being handled.
        boxes.Answer(IDYES);
        ui::testing::ClickButton(&page, kDelete);
        EXPECT_EQ(list->GetItemCount(), 1);
        ui::testing::ClickButton(&page, kAnyKeyToNumber);
        EXPECT_FALSE(Checked(&page, kByKeyRules));
        EXPECT_FALSE(Enabled(&page, kRuleList));
        EXPECT_TRUE(Enabled(&page, kAnyKeyNumber));
      },
      IDCANCEL);
  // In order: no destination, key taken, and the question before deleting.
  ASSERT_EQ(boxes.Boxes().size(), 3u);
  EXPECT_EQ(boxes.Boxes()[0].request.text,
            "Please input a SIP user id or a phone number(e.g. 1987654321 [phone number format: "
            "country code + phone number])!");
  EXPECT_EQ(boxes.Boxes()[0].request.caption, "Tarvix Auto Dialer");
  EXPECT_EQ(boxes.Boxes()[1].request.text, "The key has already exist! Please choose another key!");
  EXPECT_EQ(boxes.Boxes()[2].request.text, "Are you sure you want to delete the item?");
  // Cancel left the rule changes in memory and switched the agent option off in the settings.
  std::string agents;
  EXPECT_FALSE(GetTransferRuleList()->FindAgents("5", agents));
  EXPECT_TRUE(GetTransferRuleList()->FindAgents("0", agents));
  EXPECT_EQ(agents, "15551234");
  EXPECT_FALSE(settings.ttavaiable);
  EXPECT_TRUE(settings.ttspecified);  // the page's other values wait for OK
  EXPECT_NE(howTo.find("REFER"), std::string::npos);
}

// Codes and rows agree at the start, so row 10 stands for the last protected code and row 11 for
// the first that can be deleted.
TEST(PresetPageWindow, DispositionsUpToTenCannotBeDeletedAndNewOnesGetAFreeCode) {
  SettingsFixtureFile file;
  file.StartWith("<notes>Busy;Call later</notes>");
  DispositionList& dispositions = *GetDispositionList();
  const int builtIns = dispositions.GetCount();
  // Rows 10 and 11 must both exist for the steps below.
  ASSERT_GT(builtIns, 11);
  platform::ScriptedMessageBoxes boxes;
  const INT_PTR answer = WithPage<CDlgPresetSettings>(
      CDlgOptions::kPreset,
      [&](CDlgOptions&, CDlgPresetSettings& page) {
        SelectRow(&page, IDC_DISPOSITION_LIST, 10);
        EXPECT_TRUE(Enabled(&page, IDC_DISPOSITION_EDIT));
        EXPECT_FALSE(Enabled(&page, IDC_DISPOSITION_DELETE));
        SelectRow(&page, IDC_DISPOSITION_LIST, 11);
        EXPECT_TRUE(Enabled(&page, IDC_DISPOSITION_DELETE));
        boxes.Answer(IDYES);
        ui::testing::ClickButton(&page, IDC_DISPOSITION_DELETE);  // code 11 goes

        // Add one: the first Save is refused for a blank description.
        ui::testing::RunSoon([&] {
          auto* entry = NewestDialog();
          ASSERT_NE(entry, nullptr);
          EXPECT_EQ(entry->GetWindowText(), "Add New Call Disposition");
          ui::testing::SetText(entry, IDC_ENTRY_FIRST, "Sale");
          ui::testing::SetText(entry, IDC_ENTRY_SECOND, "   ");
          ui::testing::ClickButton(entry, IDC_ENTRY_SAVE);
          ui::testing::SetText(entry, IDC_ENTRY_SECOND, "  Closed a sale ");
          ui::testing::ClickButton(entry, IDC_ENTRY_SAVE);
        });
        ui::testing::ClickButton(&page, IDC_DISPOSITION_ADD);
        ui::testing::SetText(&page, IDC_PRESET_NOTES, "Busy;Call later;Wrong number");
      },
      IDOK);
  ASSERT_EQ(answer, IDOK);
  // The first box is the question before deleting, the second the refusal of the blank
  // description.
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_EQ(boxes.Boxes()[1].request.text, "The description can not be empty!");
  std::string title;
  EXPECT_FALSE(dispositions.FindTitle(11, title));
  // The row count after the deletion is the code of the last built-in: the new one gets a free
  // code instead.
  const int count = dispositions.GetCount();
  ASSERT_EQ(count, builtIns);
  DispositionEntry added;
  // A new entry goes to the end of the list, so it is read from the last row; its description has
  // lost the blanks typed around it.
  dispositions.GetAt(count - 1, added);
  EXPECT_EQ(added.title, "Sale");
  EXPECT_EQ(added.description, "Closed a sale");
  // Were there 25 built-ins with codes 0 to 24, deleting one would leave 24 rows. Code 24 is still
  // held by the last of them, so the new entry must get 25.
  EXPECT_EQ(added.code, builtIns);
  EXPECT_EQ(file.Start().GetPresetNotes(), "Busy;Call later;Wrong number");
}

TEST(GreetingEntryDialog, EditingADispositionHidesBrowse) {
  SettingsFixtureFile file;
  file.Start();
  std::string title = "Sale", description = "Closed a sale";
  CDlgAddEditGreeting dialog(nullptr, title, description, GreetingEntryMode::kDisposition, true);
  ui::testing::RunSoon([&] {
    ui::testing::Spin(100);
    EXPECT_EQ(dialog.GetWindowText(), "Edit Call Disposition");
    EXPECT_FALSE(dialog.GetDlgItem(IDC_ENTRY_BROWSE)->IsWindowVisible());
    EXPECT_EQ(dialog.GetDlgItemText(IDC_ENTRY_FIRST_LABEL), "Call Disposition:");
    // Both texts are shown: filling the first must not read the second before it is filled.
    EXPECT_EQ(dialog.GetDlgItemText(IDC_ENTRY_FIRST), "Sale");
    EXPECT_EQ(dialog.GetDlgItemText(IDC_ENTRY_SECOND), "Closed a sale");
    EXPECT_FALSE(ui::testing::Screenshot(&dialog, "options_greeting_entry").empty());
    ui::testing::SetText(&dialog, IDC_ENTRY_FIRST, "Big sale");
    ui::testing::ClickButton(&dialog, IDC_ENTRY_CANCEL);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // The edit already held "Big sale" when Cancel was pressed; the caller's string must not have
  // taken it.
  EXPECT_EQ(title, "Sale");
}

class CallScriptTest : public ::testing::Test {
 protected:
  // Stops the test when no temporary folder could be made, before any script path is built from an
  // empty one.
  void SetUp() override { ASSERT_FALSE(scratch_.Path().empty()); }
  test_support::TempFolder scratch_{"tarvix-script"};
  // Must be declared after scratch_, as members are initialised in the order of their declaration.
  // File names are appended to it directly, so it has to end with a separator.
  std::string folder_ = scratch_.Dir();
  SettingsFixtureFile file_;
};

TEST_F(CallScriptTest, AScriptThatCouldNotBeLoadedIsNotOverwritten) {
  // A missing file and a folder fail to load; OK must not put the empty editor in their place.
  std::filesystem::create_directory(folder_ + "folder.rtf");
  for (const std::string& path : {folder_ + "missing.rtf", folder_ + "folder.rtf"}) {
    file_.StartWith("<enscript>true</enscript><callscript>" + path + "</callscript>");
    platform::ScriptedMessageBoxes boxes;
    // The body does nothing: pressing OK on the untouched page is enough to reach the code that
    // would write the file.
    const INT_PTR answer = WithPage<CDlgCallScript>(
        CDlgOptions::kScript, [](CDlgOptions&, CDlgCallScript&) {}, IDOK);
    ASSERT_EQ(answer, IDOK);
    ASSERT_GE(boxes.Boxes().size(), 1u) << path;
    EXPECT_EQ(boxes.Boxes()[0].request.text, "Incorrect filename.");
    // Holds for both paths in its own way: the missing file was not created, and the folder is
    // still a folder. The setting must keep the path too, though it could not be read.
    EXPECT_FALSE(std::filesystem::is_regular_file(path)) << path;
    EXPECT_EQ(file_.Start().GetCallScriptFile(), path);
  }
}

TEST_F(CallScriptTest, OkWritesTheEditedScriptIntoItsFile) {
  const std::string path = folder_ + "script.rtf";
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the page loads it. Only "World" is bold.
  std::ofstream(path) << "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard Hello {\\b World}\\par}";
  file_.StartWith("<enscript>false</enscript><callscript>" + path + "</callscript>");
  bool editorEnabled = true;
  std::string loaded;
  const INT_PTR answer = WithPage<CDlgCallScript>(
      CDlgOptions::kScript,
      [&](CDlgOptions&, CDlgCallScript& page) {
        editorEnabled = page.Editor().IsWindowEnabled() != FALSE;
        loaded = page.Editor().GetPlainText();
        ui::testing::ClickButton(&page, IDC_SCRIPT_SHOW);
        EXPECT_TRUE(page.Editor().IsWindowEnabled());
        // Characters 0 to 5 are "Hello", so italic applies to that word alone, while centring
        // applies to the whole paragraph.
        page.Editor().SetSel(0, 5);
        page.SendMessage(WM_COMMAND, ID_SCRIPT_ITALIC, 0);  // as the toolbar sends it
        page.SendMessage(WM_COMMAND, ID_SCRIPT_CENTER, 0);
        EXPECT_EQ(page.Editor().IsItalic(), 1);
      },
      IDOK);
  ASSERT_EQ(answer, IDOK);
  // With the script switched off the editor opens disabled, yet its text must have been loaded.
  EXPECT_FALSE(editorEnabled);
  EXPECT_EQ(loaded, "Hello World");
  // The file is parsed again instead of compared as text, since the same content can be written as
  // RTF in more than one way.
  const controls::RtfDocument saved = controls::ParseRtf(ReadFile(path));
  ASSERT_EQ(saved.paragraphs.size(), 1u);
  EXPECT_EQ(saved.paragraphs[0].Text(), "Hello World");
  EXPECT_EQ(saved.paragraphs[0].alignment, controls::RtfAlignment::kCenter);
  EXPECT_TRUE(saved.paragraphs[0].runs[0].style.italic);
  // The last run is "World": making the first word italic must not cost the second its bold style.
  EXPECT_TRUE(saved.paragraphs[0].runs.back().style.bold);
  EXPECT_TRUE(file_.Start().enscript);
}

}  // namespace
}  // namespace dialer
