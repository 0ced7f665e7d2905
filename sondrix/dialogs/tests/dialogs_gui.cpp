// The export format, MP3 encoder, sweep, missing-library and file search dialogs and the About box
// as real windows under the X display, each saved as a screenshot.
#include "sondrix/AboutDlg.h"
#include "sondrix/ExportDlg.h"
#include "sondrix/MP3EncoderDlg.h"
#include "sondrix/MissingLibraryDlg.h"
#include "sondrix/SweepDlg.h"

#include "platform/dialogs.h"
#include "ui/profile.h"
#include "ui/testing.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include "test_support/temp_folder.h"

namespace sondrix {
namespace {

namespace fs = std::filesystem;

// Open to group and others, as a folder a user picks from usually is.
struct TempDir {
  // The constructor body runs after the members below are initialised, so path is already set
  // here. folder has to stay ahead of path, which is built from it.
  TempDir() { ::chmod(path.c_str(), 0755); }
  test_support::TempFolder folder{"sondrix-gui"};
  fs::path path{folder.Path()};
};

// Lets a closed dialog leave the screen before the next one is photographed.
class SondrixDialogsGui : public ::testing::Test {
 protected:
  void TearDown() override { ui::testing::Spin(300); }
};

// The using lines make the two members public here, so the test can work the dialog's lists
// directly.
class ExportDlgUnderTest : public CExportDlg {
 public:
  using CExportDlg::CExportDlg;
  using CExportDlg::m_major;
  using CExportDlg::m_subtype;
};

TEST_F(SondrixDialogsGui, ExportOffersTheWavesOwnWidthAndKeepsItAcrossFormats) {
  // The arguments are two channels, 44100 Hz and 3 bytes per sample, which is why 24-bit PCM is
  // expected as the first selection.
  ExportDlgUnderTest dialog(2, 44100, 3);
  int flacCode = 0;
  // DoModal does not return until the dialog is closed, so the steps have to be queued before it
  // is called; they then run while the window is open. The other tests here work the same way.
  ui::testing::RunSoon([&] {
    ui::testing::Spin(600);
    EXPECT_EQ(dialog.GetFormat() & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_24);
    for (int i = 0; i < dialog.m_major.GetCount(); ++i) {
      if (dialog.m_major.GetLBText(i).rfind("FLAC", 0) == 0) {
        dialog.m_major.SetCurSel(i);
        // Called directly so that the list of subtypes belongs to the format just selected before
        // GetFormat reads the code.
        dialog.FillSubtypes(i);
      }
    }
    // Read while the dialog is open and compared after OK with m_formatCode, which shows that
    // closing keeps the code that was on display.
    flacCode = dialog.GetFormat();
    EXPECT_FALSE(ui::testing::Screenshot(&dialog, "sondrix_export_dlg").empty());
    ui::testing::ClickButton(&dialog, IDOK);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(flacCode, SF_FORMAT_FLAC | SF_FORMAT_PCM_24);
  EXPECT_EQ(dialog.m_formatCode, flacCode);
  EXPECT_EQ(dialog.m_defaultExt, ".flac");
  EXPECT_NE(dialog.m_filter.find("|*.flac|All Files (*.*)|*.*||"), std::string::npos);
}

TEST_F(SondrixDialogsGui, EncoderSettingsFollowTheModeAndAreRemembered) {
  TempDir dir;
  auto store = ui::ProfileStore::AtPath((dir.path / "sondrix.ini").string());
  engine::LAME_ENC_SETTINGS settings;
  {
    CMP3EncoderDlg dialog(nullptr, store.get());
    ui::testing::RunSoon([&] {
      ui::testing::Spin(600);
      // The dialog opens in variable mode, the default of an empty store. There the bit rate is
      // disabled; after the click on constant it is the quality that is disabled.
      EXPECT_FALSE(dialog.GetDlgItem(CMP3EncoderDlg::IDC_MP3_BITRATE)->IsWindowEnabled())
          << "variable mode: no bit rate";
      EXPECT_FALSE(ui::testing::Screenshot(&dialog, "sondrix_mp3_encoder_dlg").empty());
      ui::testing::ClickButton(&dialog, CMP3EncoderDlg::IDC_MP3_CONSTANT);
      ui::testing::Spin(50);
      EXPECT_TRUE(dialog.GetDlgItem(CMP3EncoderDlg::IDC_MP3_BITRATE)->IsWindowEnabled());
      EXPECT_FALSE(dialog.GetDlgItem(CMP3EncoderDlg::IDC_MP3_QUALITY)->IsWindowEnabled());
      ui::testing::ClickButton(&dialog, IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    dialog.GetSettings(settings);
  }
  EXPECT_EQ(settings.BitRateMode, CMP3EncoderSettings::MODE_CONSTANT);
  // The default of 320 is not in the list, so the first entry, 16, is displayed, and OK takes what
  // is displayed.
  EXPECT_EQ(settings.TargetBitRate, 16);
  EXPECT_EQ(settings.AlgorithmQuality, 2);
  CMP3EncoderSettings remembered;
  // Loaded afresh from the store, so this checks what was saved and not what the dialog still
  // holds.
  remembered.Load(*store);
  EXPECT_EQ(remembered.m_settings.BitRateMode, CMP3EncoderSettings::MODE_CONSTANT);
}

TEST_F(SondrixDialogsGui, SweepRefusesZeroAndAcceptsARange) {
  CSweepDlg dialog;
  dialog.m_sweep = {10, 20000, 20, 1};
  // Collects the message boxes in place of showing them; a real one would wait for a user and
  // block the test.
  platform::ScriptedMessageBoxes boxes;
  ui::testing::RunSoon([&] {
    ui::testing::Spin(600);
    EXPECT_FALSE(ui::testing::Screenshot(&dialog, "sondrix_sweep_dlg").empty());
    // The refused value must leave the dialog open, since the same window is corrected and
    // confirmed a few lines on.
    ui::testing::SetText(&dialog, CSweepDlg::IDC_SWEEP_START, "0");
    ui::testing::ClickButton(&dialog, IDOK);
    ui::testing::Spin(50);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].request.text, "Please enter a value greater than zero.");
    ui::testing::SetText(&dialog, CSweepDlg::IDC_SWEEP_START, "40");
    ui::testing::ClickButton(&dialog, IDOK);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_DOUBLE_EQ(dialog.m_sweep.StartFreq, 40);
  // The fields that were not touched come back as they were set before the dialog opened.
  EXPECT_DOUBLE_EQ(dialog.m_sweep.EndFreq, 20000);
  EXPECT_EQ(dialog.m_sweep.Waveform, 1);
}

// A library tree: a matching file in upper case that another user can change, then a good one.
TEST_F(SondrixDialogsGui, SearchOffersOnlyTrustedCandidatesAndTakesTheOneAccepted) {
  TempDir dir;
  fs::create_directories(dir.path / "a");
  fs::create_directories(dir.path / "b");
  const fs::path unsafe = dir.path / "a" / "libmp3lame.so.0.0.0";
  std::ofstream(unsafe) << "x";
  ::chmod(unsafe.c_str(), 0666);
  // The name differs in case from the one searched for, so this candidate is found only if case is
  // ignored. Its target is writable by everybody, so it must be refused and not offered.
  fs::create_symlink(unsafe, dir.path / "a" / "LibMp3Lame.so.0");
  const fs::path good = dir.path / "b" / "libmp3lame.so.0.0.0";
  std::ofstream(good) << "x";
  ::chmod(good.c_str(), 0644);
  fs::create_symlink(good, dir.path / "b" / "libmp3lame.so.0");

  CMissingLibraryDlg dialog("LAME", "libmp3lame.so.0", 0, 0, "https://lame.sourceforge.io/");
  dialog.m_searchFolder = dir.path.string();
  // Answers by the question, whatever order the folders are listed in.
  std::vector<std::string> shown;
  platform::SetMessageBoxPresenter(
      [&shown](const platform::MessageBoxRequest& box) {
        // The question whether to use a file is answered with Yes, and any other box is just
        // closed with OK.
        shown.push_back(box.text);
        return box.text.find("OK to use") != std::string::npos ? IDYES : IDOK;
      },
      platform::PresenterThread::Calling);
  ui::testing::RunSoon([&] {
    ui::testing::Spin(600);
    EXPECT_FALSE(ui::testing::Screenshot(&dialog, "sondrix_missing_library_dlg").empty());
    ui::testing::ClickButton(&dialog, CMissingLibraryDlg::IDC_MISSING_SEARCH);
    // The path is examined right after the click, so this relies on the search having finished by
    // the time ClickButton returns.
    if (dialog.GetPath().empty()) dialog.EndDialog(IDCANCEL);  // the search failed: no hang
  });
  const INT_PTR result = dialog.DoModal();
  // The presenter refers to the local variable shown, so it is removed before the first assertion
  // that could leave the function.
  platform::SetMessageBoxPresenter({});
  ASSERT_EQ(result, IDOK);
  // The path handed back is the link that was found, not the file it points to.
  EXPECT_EQ(dialog.GetPath(), (dir.path / "b" / "libmp3lame.so.0").string());
  // The folders come in any order: the changeable copy is refused whenever it is met first.
  ASSERT_FALSE(shown.empty());
  EXPECT_NE(shown.back().find("OK to use"), std::string::npos);
  // The last box is the question that was accepted. If folder "b" is met first there is just that
  // one, and this loop has nothing to check.
  for (size_t i = 0; i + 1 < shown.size(); ++i)
    EXPECT_NE(shown[i].find("can be changed by another user"), std::string::npos) << shown[i];
}

TEST_F(SondrixDialogsGui, TheSearchWindowShowsWhereItIsAndCancelEndsIt) {
  class EndlessSearch : public CFileSearchDlg {
   public:
    using CFileSearchDlg::CFileSearchDlg;
    // Atomic so that the count can be read here whichever thread OnFile runs on.
    std::atomic<int> calls{0};

   protected:
    bool OnFile(const std::string&) override {
      // The short sleep slows the walk down and the true result keeps it going, so it should still
      // be running when Cancel is clicked.
      ++calls;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      return true;
    }
  };
  EndlessSearch dialog("/usr");
  ui::testing::RunSoon([&] {
    // Text in the status field shows that the walk has begun, so Cancel meets a running search and
    // not one that is about to start.
    EXPECT_TRUE(ui::testing::RunUntil(
        [&] { return !dialog.GetDlgItemText(CFileSearchDlg::IDC_FILE_SEARCH_STATUS).empty(); }));
    ui::testing::Spin(600);
    EXPECT_FALSE(ui::testing::Screenshot(&dialog, "sondrix_file_search_dlg").empty());
    ui::testing::ClickButton(&dialog, IDCANCEL);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_GT(dialog.calls.load(), 0);
}

TEST(SondrixAboutGui, AboutBoxShowsTheProductLineAndOk) {
  CAboutDlg about;
  ui::testing::RunSoon([&] {
    EXPECT_EQ(about.GetWindowText(), "About Sondrix");
    EXPECT_TRUE(about.m_product.IsWindowVisible());
    EXPECT_EQ(about.m_product.GetWindowText().rfind("Sondrix Version 1.0\n", 0), 0u);
    // The credits and the license are hidden when the box opens, but the credits already carry
    // their names and links, as the checks below show.
    for (CHyperlink& credit : about.m_credits) EXPECT_FALSE(credit.IsWindowVisible());
    EXPECT_FALSE(about.m_license.IsWindowVisible());
    EXPECT_EQ(about.m_credits[0].GetWindowText(), "libsndfile");
    EXPECT_TRUE(about.m_credits[0].m_link.starts_with("https://"));
    ui::testing::Spin(600);
    ui::testing::Screenshot(&about, "sondrix_about");
    ui::testing::ClickButton(&about, IDOK);
  });
  EXPECT_EQ(about.DoModal(), IDOK);
}

}  // namespace
}  // namespace sondrix
