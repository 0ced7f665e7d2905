// The RMS statistics and spectrum dialogs under the X display on a stereo tone: each computes
// by itself once shown, the RMS dialog's tabs swap the report and the histogram, the spectrum
// dialog plots one line per channel and exports them; screenshots of both are kept.
#include "sondrix/FrequencyDlg.h"
#include "sondrix/RmsStatsDlg.h"
#include "platform/dialogs.h"
#include "test_support/temp_folder.h"
#include "ui/testing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>

namespace sondrix {

using namespace engine;
namespace {

namespace fs = std::filesystem;

// Left at full scale, right at a tenth; 1 kHz at 48 kHz for a second.
CWaveProcess StereoTone() {
  CWaveProcess wave;
  wave.SetFormat(2, 48000, 16);
  wave.SetFrameCount(48000);
  for (int32_t f = 0; f < 48000; ++f) {
    const double s = std::sin(2 * std::numbers::pi * 1000 * f / 48000);
    wave.SetSample(0, f, static_cast<int32_t>(std::lround(32767 * s)));
    wave.SetSample(1, f, static_cast<int32_t>(std::lround(3277 * s)));
  }
  return wave;
}

class AnalysisDialogsGui : public ::testing::Test {
 protected:
  void TearDown() override { ui::testing::Spin(300); }
};

TEST_F(AnalysisDialogsGui, RmsStatisticsComputesOnShowAndSwapsItsPages) {
  CWaveProcess wave = StereoTone();
  CRMSStatsDlg dialog(&wave, {0, 48000}, "tone.wav");
  dialog.m_windowSize = 50;
  dialog.m_zeroWave = 0;
  platform::ScriptedMessageBoxes boxes;  // the range message of a refused window size
  ui::testing::RunSoon([&] {
    ASSERT_TRUE(ui::testing::RunUntil([&] { return dialog.Report().GetItemCount() == 2; }));
    EXPECT_EQ(dialog.Report().GetItemText(0, 0), "Left");
    EXPECT_EQ(dialog.Report().GetItemText(1, 4), "-20.00 dB");
    EXPECT_TRUE(dialog.GetDlgItem(CRMSStatsDlg::IDC_RMS_REPORT)->IsWindowVisible());
    EXPECT_FALSE(dialog.GetDlgItem(CRMSStatsDlg::IDC_RMS_CHANNEL)->IsWindowVisible());
    ui::testing::Spin(1000);  // the screen catches up with the window
    EXPECT_FALSE(ui::testing::Screenshot(&dialog, "sondrix_rms_stats_dlg").empty());
    // The histogram page: two curves, the channel list shown.
    dialog.ShowTab(CRMSStatsDlg::TAB_HISTOGRAM);
    ui::testing::Spin(200);
    EXPECT_TRUE(dialog.Plot().IsWindowVisible());
    EXPECT_FALSE(dialog.Report().IsWindowVisible());
    EXPECT_TRUE(dialog.GetDlgItem(CRMSStatsDlg::IDC_RMS_CHANNEL)->IsWindowVisible());
    EXPECT_EQ(dialog.Plot().m_series.size(), 2u);
    EXPECT_EQ(dialog.Plot().m_series[0].name, "Left");
    // A window of 0 ms is refused: the figures stay.
    ui::testing::SetText(&dialog, CRMSStatsDlg::IDC_RMS_WINDOW, "0");
    EXPECT_FALSE(dialog.Refresh());
    EXPECT_EQ(dialog.Report().GetItemCount(), 2);
    ui::testing::SetText(&dialog, CRMSStatsDlg::IDC_RMS_WINDOW, "50");
    ui::testing::ClickButton(&dialog, IDOK);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
}

TEST_F(AnalysisDialogsGui, RmsHistogramDrawsTheChosenChannelOnTop) {
  CWaveProcess wave = StereoTone();
  CRMSStatsDlg dialog(&wave, {0, 48000}, "tone.wav");
  dialog.ShowTab(CRMSStatsDlg::TAB_HISTOGRAM);
  ui::testing::RunSoon([&] {
    ASSERT_TRUE(ui::testing::RunUntil([&] { return dialog.Plot().m_series.size() == 2; }));
    EXPECT_EQ(dialog.Plot().m_series[0].name, "Left");
    // Choosing the right channel puts its curve first, in its own colour.
    auto* channels = static_cast<CComboBox*>(dialog.GetDlgItem(CRMSStatsDlg::IDC_RMS_CHANNEL));
    channels->SetCurSel(1);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CRMSStatsDlg::IDC_RMS_CHANNEL, CBN_SELCHANGE), 0);
    ASSERT_EQ(dialog.Plot().m_series.size(), 2u);
    EXPECT_EQ(dialog.Plot().m_series[0].name, "Right");
    EXPECT_EQ(dialog.Plot().m_series[0].penColor, RmsHistogramColor(1));
    ui::testing::Spin(1000);  // the screen catches up with the window
    EXPECT_FALSE(ui::testing::Screenshot(&dialog, "sondrix_rms_histogram_dlg").empty());
    ui::testing::ClickButton(&dialog, IDOK);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
}

TEST_F(AnalysisDialogsGui, SpectrumPlotsEachChannelAndExportsTheLevels) {
  CWaveProcess wave = StereoTone();
  test_support::TempFolder folder("sondrix-spectrum");
  const fs::path out = fs::path(folder.Path()) / "tone.txt";
  CSpectrumDlg dialog(&wave, {0, 48000}, "tone.wav");
  dialog.m_channelMode = 1;
  dialog.m_freqAxis = 0;
  dialog.m_bAutoRange = 1;
  ui::testing::RunSoon([&] {
    ASSERT_TRUE(ui::testing::RunUntil([&] { return dialog.IsComputed(); }));
    ui::testing::Spin(1000);  // the screen catches up with the window
    ASSERT_EQ(dialog.Plot().m_series.size(), 2u);
    EXPECT_EQ(dialog.Plot().m_series[1].name, "Right");
    EXPECT_EQ(dialog.ProposedExportName(), "tone Hann=1024");
    EXPECT_TRUE(dialog.GetDlgItem(CSpectrumDlg::IDC_SPEC_EXPORT)->IsWindowEnabled());
    EXPECT_FALSE(dialog.GetDlgItem(CSpectrumDlg::IDC_SPEC_START)->IsWindowEnabled());
    EXPECT_FALSE(ui::testing::Screenshot(&dialog, "sondrix_spectrum_dlg").empty());
    EXPECT_TRUE(dialog.ExportTo(out.string()));
    // The View list names each channel next to a swatch of its line's colour; choosing one
    // leaves its line alone in the plot.
    auto* views = dynamic_cast<CSwatchComboBox*>(dialog.GetDlgItem(CSpectrumDlg::IDC_SPEC_VIEW));
    ASSERT_NE(views, nullptr);
    COLORREF swatch = 0;
    EXPECT_FALSE(views->GetItemSwatch(0, swatch));  // "ALL"
    for (int channel = 0; channel < 2; ++channel) {
      ASSERT_TRUE(views->GetItemSwatch(channel + 1, swatch));
      EXPECT_EQ(swatch,
                SeriesPenColor(dialog.Plot().m_series[static_cast<size_t>(channel)], channel));
    }
    views->SetCurSel(2);
    wxCommandEvent choose(wxEVT_COMBOBOX, CSpectrumDlg::IDC_SPEC_VIEW);
    choose.SetEventObject(views->GetWx());
    choose.SetInt(2);
    views->GetWx()->ProcessWindowEvent(choose);
    ASSERT_EQ(dialog.Plot().m_series.size(), 2u);
    EXPECT_EQ(dialog.Plot().m_series[0].style, 0);  // hidden
    ui::testing::Spin(500);
    EXPECT_FALSE(ui::testing::Screenshot(&dialog, "sondrix_spectrum_dlg_right").empty());
    ui::testing::ClickButton(&dialog, IDOK);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  std::ifstream file(out, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  const std::string content = text.str();
  EXPECT_EQ(content.substr(0, content.find("\r\n")), "Frequency (Hz)\tLeft\tRight");
  EXPECT_EQ(content.substr(content.find("\r\n") + 2, 9), "46.875000");
}

TEST_F(AnalysisDialogsGui, SpectrumOfASelectionShorterThanTheWindowCannotBeExported) {
  CWaveProcess wave = StereoTone();
  CSpectrumDlg dialog(&wave, {0, 500}, "tone.wav");
  dialog.m_windowSize = 1024;
  platform::ScriptedMessageBoxes boxes;
  ui::testing::RunSoon([&] {
    ui::testing::Spin(600);
    EXPECT_FALSE(dialog.IsComputed());
    EXPECT_TRUE(dialog.Plot().m_series.empty());
    EXPECT_FALSE(dialog.GetDlgItem(CSpectrumDlg::IDC_SPEC_EXPORT)->IsWindowEnabled());
    ui::testing::ClickButton(&dialog, IDOK);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
}

}  // namespace
}  // namespace sondrix
