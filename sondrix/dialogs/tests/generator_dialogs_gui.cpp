// The audio generator, metadata and peak statistics dialogs as real windows under the X display,
// one screenshot per test.
#include "sondrix/MetadataDlg.h"
#include "sondrix/PeakStatsDlg.h"
#include "sondrix/SweepDlg.h"
#include "sondrix/WaveGenDlg.h"

#include "platform/dialogs.h"
#include "ui/testing.h"

#include <gtest/gtest.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <cmath>

namespace sondrix {

using namespace engine;
namespace {

// Runs the generator, metadata and peak statistics dialogs through scripts that RunSoon queues and
// DoModal then executes in its event loop. Generator settings travel in a WAVEGEN_PARMS, read with
// GetParms after OK and handed to a later dialog with SetParms before it opens. The sweep test
// nests one modal dialog in another, so it queues a second script before the click that opens the
// inner one. The metadata dialog writes to the caller's vector, and the statistics dialog reports
// through a callback, so both are checked by what they leave outside.
class SondrixGeneratorGui : public ::testing::Test {
 protected:
  void TearDown() override { ui::testing::Spin(300); }
};

// The top-level dialog of that class shown now (a nested modal dialog), or null.
template <class T>
T* ShownDialog() {
  // FromWx leads from the wx window back to the dialog object, and the cast drops windows of other
  // classes. The IsShown test skips a dialog that exists but is not on screen.
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* dialog = dynamic_cast<T*>(CWnd::FromWx(window)); dialog && window->IsShown())
      return dialog;
  return nullptr;
}

TEST_F(SondrixGeneratorGui, GeneratorShowsTheDefaultsResetsAndRemembersTabAndFocus) {
  // Outlives the first dialog and carries its settings to the second.
  WAVEGEN_PARMS accepted;
  {
    CWaveGenDlg dialog;
    ui::testing::RunSoon([&] {
      ui::testing::Spin(600);
      EXPECT_EQ(dialog.GetDlgItemText(CWaveGenDlg::IDC_WG_SAMPLE_RATE), "16000");
      EXPECT_EQ(
          dialog.Page(CWaveGenDlg::TAB_MODULATOR).GetDlgItemText(CWaveGenOscDlg::IDC_OSC_FREQUENCY),
          "1");
      EXPECT_FALSE(ui::testing::Screenshot(&dialog, "sondrix_wavegen_dlg").empty());
      ui::testing::SetText(&dialog, CWaveGenDlg::IDC_WG_CHANNELS, "2");
      ui::testing::SetText(&dialog.Page(CWaveGenDlg::TAB_CARRIER),
                           CWaveGenOscDlg::IDC_OSC_FREQUENCY, "440");
      // Changes on the main dialog and on the carrier's page come first, so that the reset is seen
      // to reach both.
      ui::testing::ClickButton(&dialog, CWaveGenDlg::IDC_WG_RESET);
      EXPECT_EQ(dialog.GetDlgItemText(CWaveGenDlg::IDC_WG_CHANNELS), "1");
      EXPECT_EQ(
          dialog.Page(CWaveGenDlg::TAB_CARRIER).GetDlgItemText(CWaveGenOscDlg::IDC_OSC_FREQUENCY),
          "60");
      ui::testing::SetText(&dialog.Page(CWaveGenDlg::TAB_MODULATOR),
                           CWaveGenOscDlg::IDC_OSC_FREQUENCY, "3.5");
      // The visible page and the selected tab are set separately; both must point at the modulator
      // before OK records them.
      dialog.ShowOscPage(CWaveGenDlg::TAB_MODULATOR);
      static_cast<CTabCtrl*>(dialog.GetDlgItem(CWaveGenDlg::IDC_WG_TABS))
          ->SetCurSel(CWaveGenDlg::TAB_MODULATOR);
      // The focused control is part of what is remembered, so it is moved off its default place,
      // and the spin lets the change settle before OK.
      dialog.Page(CWaveGenDlg::TAB_MODULATOR).GetDlgItem(CWaveGenOscDlg::IDC_OSC_PHASE)->SetFocus();
      ui::testing::Spin(50);
      ui::testing::ClickButton(&dialog, IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    dialog.GetParms(accepted);
  }
  // The reset took back the 2 typed earlier, while the 3.5 typed after it was kept.
  EXPECT_EQ(accepted.Main.Channels, 1u);
  EXPECT_DOUBLE_EQ(accepted.Modulator.Frequency, 3.5);
  EXPECT_EQ(accepted.Main.SelectedTab, CWaveGenDlg::TAB_MODULATOR);
  EXPECT_EQ(accepted.Main.FocusedControl, CWaveGenOscDlg::IDC_OSC_PHASE);

  // The next time: the values accepted last, on the modulator's tab.
  CWaveGenDlg again;
  again.SetParms(accepted);
  ui::testing::RunSoon([&] {
    ui::testing::Spin(300);
    EXPECT_TRUE(again.Page(CWaveGenDlg::TAB_MODULATOR).IsWindowVisible());
    EXPECT_FALSE(again.Page(CWaveGenDlg::TAB_CARRIER).IsWindowVisible());
    // FindFocus may return null, so the pointer is tested before its id is read.
    wxWindow* focus = wxWindow::FindFocus();
    EXPECT_TRUE(focus && focus->GetId() == CWaveGenOscDlg::IDC_OSC_PHASE);
    ui::testing::ClickButton(&again, IDCANCEL);
  });
  EXPECT_EQ(again.DoModal(), IDCANCEL);
}

TEST_F(SondrixGeneratorGui, ASweepFillsTheGeneratorAndClosesIt) {
  CWaveGenDlg dialog;
  bool sweepShown = false;
  ui::testing::RunSoon([&] {
    ui::testing::Spin(300);
    ui::testing::SetText(&dialog, CWaveGenDlg::IDC_WG_DURATION, "10");
    // Queued before the sweep button is clicked, because that click does not return until the
    // nested dialog has closed; this inner script is what closes it.
    ui::testing::RunSoon([&] {
      EXPECT_TRUE(ui::testing::RunUntil([] { return ShownDialog<CSweepDlg>() != nullptr; }));
      CSweepDlg* sweep = ShownDialog<CSweepDlg>();
      if (!sweep) return;
      sweepShown = true;
      ui::testing::Spin(300);
      EXPECT_EQ(sweep->GetDlgItemText(CSweepDlg::IDC_SWEEP_START), "20");
      EXPECT_EQ(sweep->GetDlgItemText(CSweepDlg::IDC_SWEEP_DURATION), "10");
      ui::testing::ClickButton(sweep, IDOK);
    });
    ui::testing::ClickButton(&dialog, CWaveGenDlg::IDC_WG_SWEEP);
    if (dialog.GetWx()) dialog.EndDialog(IDCANCEL);  // no hang when the sweep went wrong
  });
  // The script never clicks the generator's own OK: accepting the sweep ends the generator with
  // IDOK.
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(sweepShown);
  WAVEGEN_PARMS parms;
  dialog.GetParms(parms);
  // The carrier is the geometric middle of the sweep: from 20 up to 632.46 is the same ratio as
  // from 632.46 up to about 20000.
  EXPECT_NEAR(parms.Carrier.Frequency, 632.46, 0.01);
  // That ratio is log2(632.46 / 20) = 4.9829 octaves to each side, given here times 100.
  EXPECT_NEAR(parms.Main.ModDepth, 498.29, 0.01);
  EXPECT_EQ(parms.Main.ModType, WAVEGEN_PARMS::MODULATION_FREQUENCY);
  EXPECT_EQ(parms.Modulator.Waveform, engine::COscillator::WAVE_RAMP_UP);
  // One ramp lasts the whole sound: 1 / 10 seconds = 0.1 Hz.
  EXPECT_DOUBLE_EQ(parms.Modulator.Frequency, 0.1);
  EXPECT_DOUBLE_EQ(parms.Main.Duration, 10);
}

TEST_F(SondrixGeneratorGui, LettersInAFrequencyKeepTheGeneratorOpenOnThatPage) {
  CWaveGenDlg dialog;
  platform::ScriptedMessageBoxes boxes;
  ui::testing::RunSoon([&] {
    ui::testing::Spin(300);
    ui::testing::SetText(&dialog.Page(CWaveGenDlg::TAB_MODULATOR),
                         CWaveGenOscDlg::IDC_OSC_FREQUENCY, "abc");
    ui::testing::ClickButton(&dialog, IDOK);
    ui::testing::Spin(50);
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    // The script never selects a page, so the refusal itself has to leave the page with the bad
    // field in view.
    EXPECT_TRUE(dialog.Page(CWaveGenDlg::TAB_MODULATOR).IsWindowVisible());
    ui::testing::ClickButton(&dialog, IDCANCEL);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(SondrixGeneratorGui, MetadataClearAndOKLeaveADocumentWithoutMetadata) {
  // Only four entries for ten rows: the list shows every field, and those past the vector's end
  // are simply blank.
  std::vector<std::string> metadata = {"Greeting", "", "", "Ann"};
  CMetadataDlg dialog(&metadata, "greeting.wav");
  ui::testing::RunSoon([&] {
    ui::testing::Spin(600);
    CEditSubitemListCtrl& list = dialog.List();
    EXPECT_EQ(list.GetItemCount(), 10);
    EXPECT_EQ(list.GetItemText(3, 0), "Artist");
    EXPECT_EQ(list.GetItemText(3, 1), "Ann");
    EXPECT_EQ(dialog.GetWindowText(), "Metadata - greeting.wav");
    ASSERT_TRUE(list.EditSubitem(9, 1));
    list.SetEditText("Speech");
    ui::testing::Spin(50);
    EXPECT_FALSE(ui::testing::Screenshot(&dialog, "sondrix_metadata_dlg").empty());
    // Commits the open edit, so the cell holds the new text before Clear is tried on it.
    list.EndEdit();
    EXPECT_EQ(list.GetItemText(9, 1), "Speech");
    ui::testing::ClickButton(&dialog, CMetadataDlg::IDC_METADATA_CLEAR);
    EXPECT_EQ(list.GetItemText(0, 1), "");
    ui::testing::ClickButton(&dialog, IDOK);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  // With every field blank, OK leaves an empty vector, not ten empty strings.
  EXPECT_TRUE(metadata.empty());
}

TEST_F(SondrixGeneratorGui, PeakStatisticsSortByPeakAndGoToTheMaximum) {
  engine::CWaveProcess wave;
  wave.SetFormat(2, 44100, 16);
  wave.SetFrameCount(6);
  // The extremes are placed around frame 2, where the dialog's cursor stands: the right maximum
  // occurs at frames 1 and 5, the left minimum only at frame 1.
  const int32_t left[] = {100, -200, 300, -50, 300, 0};
  const int32_t right[] = {0, 32767, -32768, 1, 0, 32767};
  for (int f = 0; f < 6; ++f) {
    wave.SetSample(0, f, left[f]);
    wave.SetSample(1, f, right[f]);
  }
  engine::CWaveProcess::CPeakStats stats;
  ASSERT_TRUE(wave.GetPeakStats({0, 6}, stats));
  std::vector<int32_t> cursor;
  CPeakStatsDlg dialog(&stats, &wave, 2, "tones.wav",
                       [&](int32_t frame) { cursor.push_back(frame); });
  ui::testing::RunSoon([&] {
    ui::testing::Spin(600);
    CReportCtrl& report = dialog.Report();
    ASSERT_EQ(report.GetItemCount(), 2);
    EXPECT_EQ(report.GetItemText(0, 0), "Left");
    EXPECT_EQ(report.GetItemText(1, 5), "0.00");
    report.SortByColumn(5);
    report.SortByColumn(5);  // the second click sorts descending: right (0 dB) on top
    EXPECT_EQ(report.GetItemText(0, 0), "Right");
    EXPECT_FALSE(ui::testing::Screenshot(&dialog, "sondrix_peak_stats_dlg").empty());
    dialog.SetMenuCell(0, 0);
    EXPECT_FALSE(dialog.IsGoToEnabled()) << "the channel's name";
    // Rows count in the sorted order, so row 0 is now the right channel. Its maximum at frame 1 is
    // passed over, and the search finds frame 5.
    dialog.SetMenuCell(0, 3);  // the right channel's maximum, searched from frame 2
    EXPECT_TRUE(dialog.IsGoToEnabled());
    dialog.OnGoTo();
    dialog.SetMenuCell(1, 1);  // the left channel's minimum -200 lies before frame 2
    dialog.OnGoTo();
    dialog.EndDialog(IDCANCEL);  // Esc or the close box
  });
  dialog.DoModal();
  // Just one entry: the search for the left minimum finds nothing from frame 2 on and does not
  // call back.
  EXPECT_EQ(cursor, std::vector<int32_t>{5});
}

}  // namespace
}  // namespace sondrix
