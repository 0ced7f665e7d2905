// The options sheet and the view colours dialog as real windows under the X display: one
// screenshot per test, each of the page the test works on.
#include "sondrix/OptionsDlg.h"
#include "sondrix/OptionsDlgResources.h"
#include "sondrix/ViewColorsDlg.h"

#include "platform/dialogs.h"
#include "ui/testing.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace sondrix {
namespace {

namespace fs = std::filesystem;

// Lets a closed dialog leave the screen; restores the real colour chooser and device lists.
class SondrixOptionsGui : public ::testing::Test {
 protected:
  // Each test starts from default options and the same fake devices, two for playback and one for
  // recording, so the lists do not depend on the machine's sound hardware.
  void SetUp() override {
    options = COptionsInfo::Defaults();
    COptsAudioDlg::SetDeviceLister([](bool capture, std::vector<DeviceEntry>& devices) {
      if (capture) {
        devices.push_back({"hw:0,0", "Built-in Microphone"});
      } else {
        devices.push_back({"", "Primary Sound Driver"});
        devices.push_back({"hw:1,0", "USB Headset"});
      }
      return true;
    });
  }
  // The chooser and the lister are static, so without this reset they would outlive the test, and
  // some of the choosers refer to its local variables.
  void TearDown() override {
    CSwatchButton::SetColorChooser({});
    COptsAudioDlg::SetDeviceLister({});
    ui::testing::Spin(300);
  }
  COptionsInfo options;
};

TEST_F(SondrixOptionsGui, ViewPageStoresOnOKAndKeepsAValueOutOfRangeOnScreen) {
  COptionsDlg dialog(&options);
  platform::ScriptedMessageBoxes boxes;
  // DoModal does not return until the dialog closes, so the script is queued beforehand and plays
  // the user while the dialog is open. What reached the options is checked after DoModal has
  // returned.
  ui::testing::RunSoon([&] {
    ui::testing::Spin(600);
    EXPECT_EQ(dialog.GetCurPage(), PAGE_VIEW);
    EXPECT_FALSE(ui::testing::Screenshot(&dialog, "sondrix_options_view_page").empty());
    // 50 is below the lowest step of 101, so OK brings up one message box and the dialog stays
    // open. The script can then enter 150 and press OK again.
    ui::testing::SetText(&dialog, COptsViewDlg::IDC_ZOOM_STEP_HORZ, "50");
    ui::testing::ClickButton(&dialog, IDOK);
    ui::testing::Spin(50);
    EXPECT_EQ(boxes.Boxes().size(), 1u) << "101 to 1000 only";
    ui::testing::SetText(&dialog, COptsViewDlg::IDC_ZOOM_STEP_HORZ, "150");
    ui::testing::ClickButton(&dialog, COptsViewDlg::IDC_SHOW_CHANNEL_NAMES);
    ui::testing::ClickButton(&dialog, IDOK);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(options.ZoomStepHorz, 150);
  // The click inverts the check box, so the test compares with the default instead of expecting a
  // fixed true or false.
  EXPECT_NE(options.ShowChannelNames, COptionsInfo::Defaults().ShowChannelNames);
  EXPECT_EQ(dialog.GetCurPage(), PAGE_VIEW);
}

TEST_F(SondrixOptionsGui, EditPageUnlimitedUndoAndTheCustomFolderCheck) {
  // A limit unlike both -1 (unlimited) and 10 shows which value each click on the check box
  // writes.
  options.UndoLevels = 25;
  COptionsDlg dialog(&options, nullptr, PAGE_EDIT);
  platform::ScriptedMessageBoxes boxes;
  const std::string folder = fs::temp_directory_path().string();
  ui::testing::RunSoon([&] {
    ui::testing::Spin(600);
    COptsPage* page = dialog.GetPage(PAGE_EDIT);
    ui::testing::ClickButton(&dialog, COptsEditDlg::IDC_UNDO_UNLIMITED);
    EXPECT_EQ(options.UndoLevels, -1) << "written at once";
    EXPECT_FALSE(page->GetDlgItem(COptsEditDlg::IDC_UNDO_LEVELS)->IsWindowEnabled());
    EXPECT_EQ(page->GetDlgItemText(COptsEditDlg::IDC_UNDO_LEVELS), "");
    // Clearing the box does not bring back the earlier 25: the level becomes 10, in the options
    // and in the edit field alike.
    ui::testing::ClickButton(&dialog, COptsEditDlg::IDC_UNDO_UNLIMITED);
    EXPECT_EQ(options.UndoLevels, 10);
    EXPECT_EQ(page->GetDlgItemText(COptsEditDlg::IDC_UNDO_LEVELS), "10");
    // The third click makes undo unlimited again, which is why -1 is expected after OK.
    ui::testing::ClickButton(&dialog, COptsEditDlg::IDC_UNDO_UNLIMITED);
    ui::testing::ClickButton(&dialog, COptsEditDlg::IDC_TEMP_CUSTOM);
    EXPECT_TRUE(page->GetDlgItem(COptsEditDlg::IDC_TEMP_FOLDER)->IsWindowEnabled());
    // A custom folder is now chosen but left empty, so the first OK must be refused with a message
    // and the dialog must remain open.
    ui::testing::SetText(&dialog, COptsEditDlg::IDC_TEMP_FOLDER, "");
    ui::testing::ClickButton(&dialog, IDOK);
    ui::testing::Spin(50);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].request.text, "Folder must be specified.");
    ui::testing::SetText(&dialog, COptsEditDlg::IDC_TEMP_FOLDER, folder);
    // EN_KILLFOCUS is what an edit control sends when it loses the focus. The script sends it by
    // hand, then expects the page to show the free space for the folder just entered.
    page->SendMessage(WM_COMMAND, MAKEWPARAM(COptsEditDlg::IDC_TEMP_FOLDER, EN_KILLFOCUS), 0);
    ui::testing::Spin(100);
    EXPECT_FALSE(page->GetDlgItemText(COptsEditDlg::IDC_TEMP_FREE_SPACE).empty());
    EXPECT_FALSE(ui::testing::Screenshot(&dialog, "sondrix_options_edit_page").empty());
    ui::testing::ClickButton(&dialog, IDOK);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(options.UndoLevels, -1);
  EXPECT_TRUE(options.CustomTempFolder);
  EXPECT_EQ(options.TempFolderPath, folder);
}

TEST_F(SondrixOptionsGui, AudioPageListsTheDevicesAndStoresTheChoice) {
  options.PlayDevice = "hw:9,9";  // gone: the primary device is shown
  COptionsDlg dialog(&options, nullptr, PAGE_AUDIO);
  ui::testing::RunSoon([&] {
    ui::testing::Spin(600);
    COptsPage* page = dialog.GetPage(PAGE_AUDIO);
    auto* play = static_cast<CComboBox*>(page->GetDlgItem(COptsAudioDlg::IDC_PLAY_DEVICE));
    auto* record = static_cast<CComboBox*>(page->GetDlgItem(COptsAudioDlg::IDC_RECORD_DEVICE));
    // Both playback entries come from the lister. The saved "hw:9,9" matches neither, so the
    // selection falls on index 0.
    EXPECT_EQ(play->GetCount(), 2);
    EXPECT_EQ(play->GetCurSel(), 0);
    // The lister gives one recording device; the second entry is the "<default>" line the page
    // puts first, so the microphone is at index 1.
    ASSERT_EQ(record->GetCount(), 2);
    EXPECT_EQ(record->GetLBText(0), "<default>");
    EXPECT_FALSE(ui::testing::Screenshot(&dialog, "sondrix_options_audio_page").empty());
    play->SetCurSel(1);
    record->SetCurSel(1);
    // The quality is stored as a whole number, rounded and not cut off: 72.6 becomes 73.
    ui::testing::SetText(&dialog, COptsAudioDlg::IDC_VBR_QUALITY_EDIT, "72.6");
    ui::testing::ClickButton(&dialog, IDOK);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  // The options hold the device's identifier, not the name shown in the list: index 1 is "USB
  // Headset", stored as "hw:1,0".
  EXPECT_EQ(options.PlayDevice, "hw:1,0");
  EXPECT_EQ(options.RecordDevice, "hw:0,0");
  EXPECT_EQ(options.VBREncodingQuality, 73);
}

TEST_F(SondrixOptionsGui, SpectrumPageTakesTheListsAndTheChosenColours) {
  options.RTSA.WindowFunction = 5;
  options.RTSA.WindowSize = 4096;
  int chooserCalls = 0;
  // Stands in for the colour chooser: it counts its calls, picks a colour and changes one custom
  // colour, so that both results can be followed into the options.
  CSwatchButton::SetColorChooser([&](CWnd*, COLORREF& colour, COLORREF* custom) {
    ++chooserCalls;
    custom[3] = 0x123456;
    colour = 0x00FF00;
    return true;
  });
  COptionsDlg dialog(&options, nullptr, PAGE_RTSA);
  ui::testing::RunSoon([&] {
    ui::testing::Spin(600);
    COptsPage* page = dialog.GetPage(PAGE_RTSA);
    auto* functions = static_cast<CComboBox*>(page->GetDlgItem(COptsRTSADlg::IDC_WINDOW_FUNCTION));
    ASSERT_EQ(functions->GetCount(), 7);
    EXPECT_EQ(functions->GetLBText(functions->GetCurSel()), "Blackman");
    auto* sizes = static_cast<CComboBox*>(page->GetDlgItem(COptsRTSADlg::IDC_WINDOW_SIZE));
    EXPECT_EQ(sizes->GetLBText(sizes->GetCurSel()), "4096");
    // The sorted list: "Hann" is not at index 3 there, its item data still says 3.
    functions->SelectString(-1, "Hann");
    // The sizes are picked by their text, and the options receive the number 512, not a list
    // index.
    sizes->SelectString(-1, "512");
    ui::testing::ClickButton(&dialog, COptsRTSADlg::IDC_PLOT_GRID_COLOR);
    EXPECT_FALSE(ui::testing::Screenshot(&dialog, "sondrix_options_spectrum_page").empty());
    ui::testing::ClickButton(&dialog, IDOK);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(chooserCalls, 1);
  EXPECT_EQ(options.RTSA.WindowFunction, 3);
  EXPECT_EQ(options.RTSA.WindowSize, 512);
  EXPECT_EQ(options.RTSA.PlotGridColor, 0x00FF00u);
  // Only the grid colour's button was clicked, so the background colour must still be the default.
  EXPECT_EQ(options.RTSA.PlotBkgndColor, COptionsInfo::Defaults().RTSA.PlotBkgndColor);
  EXPECT_EQ(options.CustomColors[3], 0x123456u);
}

TEST_F(SondrixOptionsGui, RecordPageFollowsTheCheckedActivationAndStoresTheHotKeys) {
  options.Record.Activation = RECORD_OPTIONS::ACT_PROMPT;
  // With no folder set, the first OK under sound activation is bound to be refused.
  options.FolderPath.clear();
  COptionsDlg dialog(&options, nullptr, PAGE_RECORD);
  platform::ScriptedMessageBoxes boxes;
  ui::testing::RunSoon([&] {
    ui::testing::Spin(600);
    auto* page = static_cast<COptsRecordDlg*>(dialog.GetPage(PAGE_RECORD));
    EXPECT_FALSE(page->GetDlgItem(COptsRecordDlg::IDC_OUTPUT_FOLDER)->IsWindowEnabled());
    EXPECT_FALSE(page->GetDlgItem(COptsRecordDlg::IDC_START_LEVEL)->IsWindowEnabled());
    ui::testing::ClickButton(&dialog, COptsRecordDlg::IDC_ACT_SOUND);
    EXPECT_TRUE(page->GetDlgItem(COptsRecordDlg::IDC_OUTPUT_FOLDER)->IsWindowEnabled());
    EXPECT_TRUE(page->GetDlgItem(COptsRecordDlg::IDC_START_LEVEL)->IsWindowEnabled());
    // The hot key control keeps the key in the low byte and the modifiers in the next one: Control
    // is 2 and 'K' is 0x4B, giving 0x24B. The options keep the modifiers 16 bits up, so the stored
    // value is 0x2004B.
    page->m_hotKey.SetHotKey((HOTKEYF_CONTROL << 8) | 'K');
    ui::testing::ClickButton(&dialog, IDOK);
    ui::testing::Spin(50);
    ASSERT_EQ(boxes.Boxes().size(), 1u) << "sound activation needs an output folder";
    EXPECT_EQ(boxes.Boxes()[0].request.text, "Folder must be specified.");
    ui::testing::SetText(&dialog, COptsRecordDlg::IDC_OUTPUT_FOLDER,
                         fs::temp_directory_path().string());
    EXPECT_FALSE(ui::testing::Screenshot(&dialog, "sondrix_options_record_page").empty());
    ui::testing::ClickButton(&dialog, IDOK);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(options.Record.Activation, RECORD_OPTIONS::ACT_SOUND);
  EXPECT_EQ(options.Record.HotKeys[RECORD_OPTIONS::HK_START], (2u << 16) | 'K');
}

TEST_F(SondrixOptionsGui, ResetAllAsksFirstAndThenRestoresEveryDefault) {
  // One changed value at the top level and one in the nested RTSA settings show that the reset
  // reaches both.
  options.ZoomStepHorz = 500;
  options.RTSA.PlotGridColor = 0x010203;
  COptionsDlg dialog(&options);
  platform::ScriptedMessageBoxes boxes;
  // The answers are used in order: the first reset is declined, the second confirmed.
  boxes.Answer(IDNO);
  boxes.Answer(IDYES);
  ui::testing::RunSoon([&] {
    ui::testing::Spin(600);
    ui::testing::ClickButton(&dialog, IDC_RESET_ALL);
    ui::testing::Spin(50);
    EXPECT_EQ(options.ZoomStepHorz, 500) << "No changes nothing";
    ui::testing::ClickButton(&dialog, IDC_RESET_ALL);
    ui::testing::Spin(50);
    if (dialog.GetWx()) dialog.EndDialog(IDCANCEL);  // a failed reset must not hang the test
  });
  // A confirmed reset closes the dialog with IDOK by itself. Had the script needed to close it,
  // the result would be IDCANCEL and this check would fail.
  ASSERT_EQ(dialog.DoModal(), IDOK);
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_EQ(boxes.Boxes()[0].request.text, "Restore all options to default settings?");
  EXPECT_TRUE(options == COptionsInfo::Defaults());
}

TEST_F(SondrixOptionsGui, ViewColorsCancelKeepsThePaletteButNotTheCustomColours) {
  // Each choice gives the next colour, so the three buttons get 0xF0, 0xF1 and 0xF2 in click
  // order. The selected wave is second, hence 0xF1 below.
  COLORREF next = 0x0000F0;
  CSwatchButton::SetColorChooser([&](CWnd*, COLORREF& colour, COLORREF* custom) {
    custom[0] = 0xABCDEF;
    colour = next++;
    return true;
  });
  const COptionsInfo before = options;
  {
    // The inner block destroys the cancelled dialog before a second one is opened on the same
    // options.
    CViewColorsDlg dialog(&options);
    ui::testing::RunSoon([&] {
      ui::testing::Spin(600);
      for (int id : {CViewColorsDlg::IDC_CLR_BKGND, CViewColorsDlg::IDC_CLR_SEL_WAVE,
                     CViewColorsDlg::IDC_CLR_EXCLUDED_WAVE})
        ui::testing::ClickButton(&dialog, id);
      EXPECT_EQ(dialog.Swatch(OPTIONS_INFO::CLR_SEL_WAVE).GetColor(), 0x0000F1u);
      ui::testing::ClickButton(&dialog, IDCANCEL);
    });
    ASSERT_EQ(dialog.DoModal(), IDCANCEL);
  }
  for (int i = 0; i < OPTIONS_INFO::VIEW_COLORS; ++i)
    EXPECT_EQ(options.ViewPalette[i], before.ViewPalette[i]) << i;
  // Custom colours belong to the chooser, not to the palette being edited, so they are kept even
  // though the dialog was cancelled.
  EXPECT_EQ(options.CustomColors[0], 0xABCDEFu);

  // A chooser that returns false has been cancelled. The click on the wave colour must then change
  // nothing, and OK must store the palette as it was.
  CSwatchButton::SetColorChooser([](CWnd*, COLORREF&, COLORREF*) { return false; });
  CViewColorsDlg dialog(&options);
  ui::testing::RunSoon([&] {
    ui::testing::Spin(600);
    ui::testing::ClickButton(&dialog, CViewColorsDlg::IDC_CLR_WAVE);  // the chooser is cancelled
    EXPECT_FALSE(ui::testing::Screenshot(&dialog, "sondrix_view_colors_dlg").empty());
    ui::testing::ClickButton(&dialog, IDOK);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  for (int i = 0; i < OPTIONS_INFO::VIEW_COLORS; ++i)
    EXPECT_EQ(options.ViewPalette[i], before.ViewPalette[i]) << i;
}

}  // namespace
}  // namespace sondrix
