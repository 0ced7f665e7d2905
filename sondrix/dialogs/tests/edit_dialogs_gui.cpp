// The edit parameter dialogs and the plug-in parameter dialog as real windows under the X
// display, with screenshots; a real LADSPA plug-in set up in its dialog is applied and undone.
#include "sondrix/EditDialogs.h"
#include "sondrix/FindDlg.h"
#include "sondrix/PluginParamDlg.h"
#include "sondrix/WaveEditor.h"

#include "platform/dialogs.h"
#include "ui/testing.h"

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace sondrix {

using namespace engine;
namespace {

// Drives each dialog from inside its own modal loop. A test builds the dialog on the stack, sets
// its starting members, queues a script with RunSoon and then calls DoModal, which blocks while
// the script types, clicks and finally closes the window. Results are read from the dialog's
// members, or from the vector handed to it, after DoModal returns. Where a dialog may complain, a
// ScriptedMessageBoxes object records the boxes and supplies the answers, so it has to exist
// before the click that raises one.
class SondrixEditDialogsGui : public ::testing::Test {
 protected:
  void TearDown() override { ui::testing::Spin(300); }
};

TEST_F(SondrixEditDialogsGui, PluginDialogShowsRowsAndReturnsTheValues) {
  // A plug-in with several controls, for the picture.
  {
    // Declared before the dialog, which keeps a pointer to it, so the vector is destroyed after
    // the dialog.
    std::vector<float> values;
    CPluginParamDlg dialog("/usr/lib/ladspa/dj_eq_1901.so", 44100, &values);
    // Queued before DoModal because that call does not return until the dialog ends; the captured
    // references stay valid since the script runs inside it.
    ui::testing::RunSoon([&] {
      dialog.GetWx()->Raise();
      dialog.GetWx()->Refresh();
      ui::testing::Spin(1000);
      EXPECT_GE(dialog.View().GetRowCount(), 3);
      EXPECT_TRUE(dialog.View().Row(0).Slider->IsShownOnScreen());
      EXPECT_GT(dialog.View().Row(0).Slider->GetSize().x, 100);
      EXPECT_FALSE(ui::testing::Screenshot(&dialog, "sondrix_plugin_param_dlg").empty());
      // The script has to end the dialog itself, or DoModal would go on waiting.
      ui::testing::ClickButton(&dialog, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  }

  // The low-pass filter's cutoff: 0..22050 Hz at 44.1 kHz, starting at 440.
  std::vector<float> values;
  CPluginParamDlg dialog("/usr/lib/ladspa/filter.so", 44100, &values);
  ui::testing::RunSoon([&] {
    ui::testing::Spin(300);
    ASSERT_EQ(dialog.View().GetRowCount(), 1);
    CPluginParamRow& row = dialog.View().Row(0);
    EXPECT_EQ(row.Value->GetValue(), "440");
    EXPECT_EQ(row.Upper->GetLabel(), "22050");
    // Position 50 stands for half of the range: 0.5 * 22050 = 11025.
    row.Slider->SetValue(50);
    // wxSlider::SetValue sends no event, so the move is announced by hand as a user's drag would
    // do; without it the value field would keep 440.
    wxCommandEvent moved(wxEVT_SLIDER, row.Slider->GetId());
    moved.SetEventObject(row.Slider);
    row.Slider->GetEventHandler()->ProcessEvent(moved);
    EXPECT_EQ(row.Value->GetValue(), "11025");
    ui::testing::ClickButton(&dialog, IDOK);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(values, std::vector<float>{11025.0f});
}

// Empty when every row of the dialog keeps a slider a person can work and a name that reads
// (whole, or shortened after a word with an ellipsis, the whole name in its tip), else what is
// wrong.
std::string RowProblems(CPluginParamDlg& dialog) {
  constexpr int kUsableTrack = 100;
  const std::string ellipsis = "\u2026";
  std::string problems;
  // Problems from all rows are collected instead of stopping at the first, so that one failed
  // expectation lists every bad row with its measurements.
  for (int r = 0; r < dialog.View().GetRowCount(); ++r) {
    const CPluginParamRow& row = dialog.View().Row(r);
    const std::string full = row.Model.GetLabel();
    const std::string shown = row.Name->GetLabelText().utf8_string();
    const std::string where = "row " + std::to_string(r) + " \"" + full + "\": ";
    if (row.Slider->GetSize().x < kUsableTrack)
      problems += where + "slider " + std::to_string(row.Slider->GetSize().x) + " px\n";
    // GetRight is the last pixel inside the rectangle, so a name ending at 99 beside a value
    // starting at 100 passes, while sharing one pixel fails.
    if (row.Name->GetRect().GetRight() >= row.Value->GetRect().GetLeft())
      problems += where + "the name runs into the value\n";
    // The text is measured in the label's own font, since the width of the control alone does not
    // tell whether the text fits in it.
    wxClientDC dc(row.Name);
    dc.SetFont(row.Name->GetFont());
    const int textWidth = dc.GetTextExtent(row.Name->GetLabelText()).x;
    if (textWidth > row.Name->GetSize().x)
      problems += where + "\"" + shown + "\" is " + std::to_string(textWidth) + " px in " +
                  std::to_string(row.Name->GetSize().x) + "\n";
    // A name shown whole needs neither the shortening checks nor a tip.
    if (shown == full) continue;
    // Sizes count UTF-8 bytes, of which the ellipsis takes three. Requiring a longer text rejects
    // a lone ellipsis and keeps the subtraction from going below zero.
    const bool shortened =
        shown.size() > ellipsis.size() &&
        shown.compare(shown.size() - ellipsis.size(), ellipsis.size(), ellipsis) == 0;
    const std::string kept = shortened ? shown.substr(0, shown.size() - ellipsis.size()) : shown;
    // The kept part must be a true beginning of the full name and stop at a space. For "LFO1 wave
    // (0 = sin", keeping "LFO1 wave" passes because a space follows, while "LFO1 wa" fails because
    // "v" does. The length test comes before full[kept.size()] so that the index stays inside the
    // name.
    const bool afterAWord = full.compare(0, kept.size(), kept) == 0 && kept.size() < full.size() &&
                            (full[kept.size()] == ' ' || kept.back() == ' ');
    if (!shortened || !afterAWord) problems += where + "shown as \"" + shown + "\"\n";
    const std::string name = full.substr(0, full.size() - 1);  // without its ":"
    if (row.Name->GetToolTipText().utf8_string() != name)
      problems += where + "no tip with the whole name\n";
  }
  return problems;
}

// A plug-in whose control names are long sentences (Hermes Filter: "LFO1 wave (0 = sin, 1 = tri,
// ...)") at the dialog's first size, which is also its smallest, and at a wider one.
TEST_F(SondrixEditDialogsGui, LongControlNamesLeaveEverySliderAUsableTrack) {
  std::vector<float> values;
  CPluginParamDlg dialog("/usr/lib/ladspa/hermes_filter_1200.so", 44100, &values);
  ui::testing::RunSoon([&] {
    dialog.GetWx()->Raise();
    ui::testing::Spin(500);
    // Guards the test's premise: a plug-in with few controls would not put the layout under this
    // strain.
    ASSERT_GT(dialog.View().GetRowCount(), 40);
    const wxSize first = dialog.GetWx()->GetSize();
    // With the minimum equal to the first size, the rows checked next are at the tightest layout a
    // user can reach by resizing.
    EXPECT_EQ(dialog.GetWx()->GetMinSize(), first);
    EXPECT_EQ(RowProblems(dialog), "") << "at the first size " << first.x << "x" << first.y;
    EXPECT_FALSE(ui::testing::Screenshot(&dialog, "sondrix_plugin_param_long_names").empty());
    dialog.GetWx()->SetSize(1100, 500);
    ui::testing::Spin(300);
    EXPECT_EQ(RowProblems(dialog), "") << "at 1100x500";
    // Wide enough for every name: none is shortened.
    EXPECT_EQ(dialog.View().Row(2).Name->GetLabelText().utf8_string(),
              dialog.View().Row(2).Model.GetLabel());
    // Shrinking again shows that names are shortened anew after having been shown whole, and that
    // the sliders get their track back.
    dialog.GetWx()->SetSize(first);
    ui::testing::Spin(300);
    EXPECT_EQ(RowProblems(dialog), "") << "back at the first size";
    ui::testing::ClickButton(&dialog, IDCANCEL);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(SondrixEditDialogsGui, AmplifyShowsTheNewPeakAndAsksBeforeClipping) {
  CAmplifyDlg dialog(-6.0);
  // Set before DoModal so that the dialog opens with this gain: -6 + 3 gives the -3.00 expected
  // below.
  dialog.m_Gain = 3;
  platform::ScriptedMessageBoxes boxes;
  ui::testing::RunSoon([&] {
    ui::testing::Spin(300);
    EXPECT_EQ(dialog.GetDlgItemText(CAmplifyDlg::IDC_AMP_NEW_PEAK), "-3.00");
    EXPECT_FALSE(dialog.GetDlgItem(CAmplifyDlg::IDC_AMP_CLIP)->IsWindowVisible());
    // Calls the update directly with 7, so the new peak is -6 + 7 = 1 dB, above full scale, and
    // the clip notice has to appear.
    dialog.UpdatePeak(7);
    ui::testing::Spin(100);
    EXPECT_EQ(dialog.GetDlgItemText(CAmplifyDlg::IDC_AMP_NEW_PEAK), "1.00");
    EXPECT_TRUE(dialog.GetDlgItem(CAmplifyDlg::IDC_AMP_CLIP)->IsWindowVisible());
    ui::testing::SetText(&dialog, CAmplifyDlg::IDC_AMP_GAIN, "7");
    EXPECT_FALSE(ui::testing::Screenshot(&dialog, "sondrix_amplify_dlg").empty());
    // Gain 0 is refused; a clipping gain is asked about.
    ui::testing::SetText(&dialog, CAmplifyDlg::IDC_AMP_GAIN, "0");
    ui::testing::ClickButton(&dialog, IDOK);
    ui::testing::Spin(50);
    // Only the refusal has been recorded so far, and the dialog is still open for the next try.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].request.text, "Gain must be non-zero.");
    ui::testing::SetText(&dialog, CAmplifyDlg::IDC_AMP_GAIN, "7");
    // The answer is queued before the click, because the question comes up while the click is
    // being handled. OK accepts the clipping and lets the dialog close.
    boxes.Answer(IDOK);
    ui::testing::ClickButton(&dialog, IDOK);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  // One box for the zero gain and one for the clipping; the accepted gain is the 7 typed last.
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_EQ(boxes.Boxes()[1].request.text, "Audio will be clipped.");
  EXPECT_EQ(dialog.m_Gain, 7);
}

TEST_F(SondrixEditDialogsGui, AmplifyCancelKeepsTheGainItStartedWith) {
  CAmplifyDlg dialog(-20.0);
  const double initial = dialog.m_Gain;  // what the settings held, the value written back
  platform::ScriptedMessageBoxes boxes;
  ui::testing::RunSoon([&] {
    ui::testing::Spin(300);
    // The refused OK is the point of this test: the dialog has already looked at the typed 0 when
    // Cancel comes, and that 0 must not be left in m_Gain.
    ui::testing::SetText(&dialog, CAmplifyDlg::IDC_AMP_GAIN, "0");
    ui::testing::ClickButton(&dialog, IDOK);  // refused
    ui::testing::Spin(50);
    ui::testing::ClickButton(&dialog, IDCANCEL);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.m_Gain, initial);
  EXPECT_EQ(boxes.Boxes().size(), 1u);
}

TEST_F(SondrixEditDialogsGui, FormatRefusesASampleSizeOutOfRange) {
  CChangeFormatDlg dialog;
  dialog.m_Channels = 2;
  dialog.m_SampleRate = 44100;
  dialog.m_SampleSize = 16;
  platform::ScriptedMessageBoxes boxes;
  ui::testing::RunSoon([&] {
    ui::testing::Spin(300);
    // One above the upper limit of 32. The field still holds 33 at the end, so the script leaves
    // through Cancel.
    ui::testing::SetText(&dialog, CChangeFormatDlg::IDC_FMT_SAMPLE_SIZE, "33");
    ui::testing::ClickButton(&dialog, IDOK);
    ui::testing::Spin(50);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].request.text, "Enter an integer between 1 and 32.");
    EXPECT_FALSE(ui::testing::Screenshot(&dialog, "sondrix_change_format_dlg").empty());
    ui::testing::ClickButton(&dialog, IDCANCEL);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(SondrixEditDialogsGui, APluginSetInItsDialogChangesTheWaveAndUndoes) {
  // The least view the editor can work with: it stores a selection and ignores the rest. The
  // selection starts empty at 0 and no channel flags are given, yet the test expects frame 50 to
  // change, so the plug-in is not limited to a selected range here.
  class View : public IWaveEditView {
   public:
    double start = 0;
    double end = 0;
    double GetCursor() const override { return 0; }
    void GetSelection(double& a, double& b) const override {
      a = start;
      b = end;
    }
    std::vector<uint8_t> GetChannelFlags() const override { return {}; }
    void SetNow(double, bool) override {}
    void SetSelection(double a, double b) override {
      start = a;
      end = b;
    }
    void SetChannelSelection(const std::vector<uint8_t>*) override {}
    void UpdateViews(int) override {}
  } view;
  CWaveProcess wave(1, 8000, 16);
  wave.SetFrameCount(100);
  // Every frame holds the same value, so any one of them shows the effect of the gain.
  for (int f = 0; f < 100; ++f) wave.SetSample(0, f, 1000);
  CStringArray metadata;
  // The undo manager and the editor need each other. The manager is built without an owner, the
  // editor takes it by reference, and SetOwner closes the circle before the first edit.
  CUndoManager undo(nullptr);
  CWaveEdit clipboard;
  CWaveEditor editor(wave, metadata, undo, clipboard, view);
  undo.SetOwner(&editor);

  std::vector<float> values;
  const std::string amp = "/usr/lib/ladspa/amp.so";
  CPluginParamDlg dialog(amp, wave.GetSampleRate(), &values);
  ui::testing::RunSoon([&] {
    ui::testing::Spin(300);
    // ChangeValue sends no text event, unlike typing, so the 0.5 reaches the result only because
    // OK reads the field itself.
    dialog.View().Row(0).Value->ChangeValue("0.5");
    ui::testing::ClickButton(&dialog, IDOK);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  // ApplyPlugin takes its control values in this array type, so the dialog's vector is copied over
  // in the same order.
  CArrayEx<float, float> gain;
  for (float v : values) gain.Add(v);
  ASSERT_TRUE(editor.ApplyPlugin(0, amp, gain));
  // 1000 * 0.5 = 500; the undo then has to bring back exactly 1000.
  EXPECT_EQ(wave.GetSample(0, 50), 500);
  undo.Undo();
  EXPECT_EQ(wave.GetSample(0, 50), 1000);
}

TEST_F(SondrixEditDialogsGui, FindConvertsTheRangeWhenTheUnitChanges) {
  CWave wave(2, 44100, 16);
  CFindDlg dialog(wave);
  // Replaces whatever values the dialog was built with, so the outcome does not depend on
  // remembered settings.
  dialog.m_Values = FindValues{};
  dialog.m_Values.Unit = FindValues::UNIT_PERCENT;
  dialog.m_Values.Start = 50;
  dialog.m_Values.End = 100;
  ui::testing::RunSoon([&] {
    ui::testing::Spin(300);
    EXPECT_FALSE(ui::testing::Screenshot(&dialog, "sondrix_find_dlg").empty());
    // Choosing a unit rewrites both fields at once: 50 percent of the 16-bit maximum 32767 is
    // 16383.5, and the half is kept in the text so that the way back gives 50 again.
    ui::testing::ClickButton(&dialog, CFindDlg::IDC_FIND_UNIT_VALUE);
    EXPECT_EQ(dialog.GetDlgItemText(CFindDlg::IDC_FIND_START), "16383.5");
    EXPECT_EQ(dialog.GetDlgItemText(CFindDlg::IDC_FIND_END), "32767");
    ui::testing::ClickButton(&dialog, CFindDlg::IDC_FIND_UNIT_PERCENT);
    EXPECT_EQ(dialog.GetDlgItemText(CFindDlg::IDC_FIND_START), "50");
    ui::testing::ClickButton(&dialog, IDOK);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.m_Values.Channel, -1);  // "ALL"
  int32_t lower = 0;
  int32_t upper = 0;
  // Only here does the range become whole samples: 16383.5 is a tie and goes to the even 16384.
  dialog.GetBounds(lower, upper);
  EXPECT_EQ(lower, 16384);
  EXPECT_EQ(upper, 32767);
}

TEST_F(SondrixEditDialogsGui, FindClippingRefusesAZeroThreshold) {
  CFindClippingDlg dialog;
  platform::ScriptedMessageBoxes boxes;
  ui::testing::RunSoon([&] {
    ui::testing::Spin(300);
    ui::testing::SetText(&dialog, CFindClippingDlg::IDC_FCLIP_STOP, "0");
    ui::testing::ClickButton(&dialog, IDOK);
    ui::testing::Spin(50);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].request.text, "Enter an integer between 1 and 4294967295.");
    // Mends the threshold first, so that the level is the only field left to refuse and the second
    // box must come from it.
    ui::testing::SetText(&dialog, CFindClippingDlg::IDC_FCLIP_STOP, "2");
    ui::testing::SetText(&dialog, CFindClippingDlg::IDC_FCLIP_LEVEL, "0.5");
    ui::testing::ClickButton(&dialog, IDOK);
    ui::testing::Spin(50);
    EXPECT_EQ(boxes.Boxes().size(), 2u);  // above 0 dB
    ui::testing::SetText(&dialog, CFindClippingDlg::IDC_FCLIP_LEVEL, "-100");
    // Accepted without a further box, which also shows that a level as low as -100 is in range.
    ui::testing::ClickButton(&dialog, IDOK);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.GetParms().StopThreshold, 2u);
  EXPECT_EQ(dialog.GetParms().LevelDecibels, -100);
}

TEST_F(SondrixEditDialogsGui, FadePresetsAndCustomLevels) {
  CFadeDlg dialog;
  dialog.m_Values = FadeValues{};  // fade in
  ui::testing::RunSoon([&] {
    ui::testing::Spin(300);
    EXPECT_EQ(dialog.GetDlgItemText(CFadeDlg::IDC_FADE_START), "-100");
    EXPECT_FALSE(dialog.GetDlgItem(CFadeDlg::IDC_FADE_START)->IsWindowEnabled());
    // Custom unlocks the fields but keeps the numbers the preset had put there. That is why the
    // end still reads 0, and why Start comes out as -100 below without being typed.
    ui::testing::ClickButton(&dialog, CFadeDlg::IDC_FADE_CUSTOM);
    EXPECT_TRUE(dialog.GetDlgItem(CFadeDlg::IDC_FADE_START)->IsWindowEnabled());
    EXPECT_EQ(dialog.GetDlgItemText(CFadeDlg::IDC_FADE_END), "0");
    ui::testing::SetText(&dialog, CFadeDlg::IDC_FADE_END, "-6");
    ui::testing::ClickButton(&dialog, IDOK);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.m_Values.Type, FadeValues::FADE_CUSTOM);
  EXPECT_EQ(dialog.m_Values.Start, -100);
  EXPECT_EQ(dialog.m_Values.End, -6);
}

TEST_F(SondrixEditDialogsGui, InsertSilenceResampleAndNormalizeCheckTheirFields) {
  // Shared by the three dialogs below, so the recorded boxes stand in the order of the blocks.
  platform::ScriptedMessageBoxes boxes;
  {
    CInsertSilenceDlg dialog(16000);
    dialog.m_Duration = 1.0;
    ui::testing::RunSoon([&] {
      ui::testing::Spin(300);
      EXPECT_EQ(dialog.GetDlgItemText(CInsertSilenceDlg::IDC_SILENCE_UNIT), "seconds");
      // The empty length is refused and the dialog stays open; the same run then types a valid
      // one. 1 second at 16000 frames per second gives the 16000 expected below.
      ui::testing::SetText(&dialog, CInsertSilenceDlg::IDC_SILENCE_LENGTH, "");
      ui::testing::ClickButton(&dialog, IDOK);
      ui::testing::SetText(&dialog, CInsertSilenceDlg::IDC_SILENCE_LENGTH, "1");
      ui::testing::ClickButton(&dialog, IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetFrameCount(), 16000);
  }
  {
    CResampleDlg dialog(44100);
    ui::testing::RunSoon([&] {
      ui::testing::Spin(300);
      ui::testing::ClickButton(&dialog, IDOK);  // the same rate
      ui::testing::SetText(&dialog, CResampleDlg::IDC_RESAMPLE_RATE, "48000");
      ui::testing::ClickButton(&dialog, IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_SampleRate, 48000u);
  }
  {
    CNormalizeDlg dialog;
    dialog.m_Values = NormalizeValues{};
    ui::testing::RunSoon([&] {
      ui::testing::Spin(300);
      EXPECT_TRUE(dialog.GetDlgItem(CNormalizeDlg::IDC_NORM_LEVEL)->IsWindowEnabled());
      // The click switches normalizing off, which makes the level meaningless and disables its
      // field.
      ui::testing::ClickButton(&dialog, CNormalizeDlg::IDC_NORM_NORMALIZE);
      EXPECT_FALSE(dialog.GetDlgItem(CNormalizeDlg::IDC_NORM_LEVEL)->IsWindowEnabled());
      ui::testing::ClickButton(&dialog, IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // From the default 3, bit 1 is gone and bit 2 remains.
    EXPECT_EQ(dialog.m_Values.Flags(), 2u);  // remove DC only
  }
  const auto boxes_ = boxes.Boxes();
  // One box from the silence dialog and one from the resample dialog; the normalize dialog adds
  // none.
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[0].request.text, "Invalid length.");
  EXPECT_EQ(boxes_[1].request.text, "Enter a different sample rate.");
}

TEST_F(SondrixEditDialogsGui, SwapAndSpeakersGuardTheirOk) {
  CWave wave(4, 44100, 16);
  {
    CSwapChannelsDlg dialog(wave);
    ui::testing::RunSoon([&] {
      ui::testing::Spin(300);
      // The dialog opens with two different channels chosen, 0 and 1, so OK is available without
      // any input.
      EXPECT_TRUE(dialog.GetDlgItem(IDOK)->IsWindowEnabled());
      ui::testing::ClickButton(&dialog, IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_First, 0);
    EXPECT_EQ(dialog.m_Second, 1);
  }
  platform::ScriptedMessageBoxes boxes;
  CSpeakersDlg dialog;
  // Six channels with six bits set, so item 5, the last one, starts checked.
  dialog.SetChannels(6, 0x3F);
  ui::testing::RunSoon([&] {
    ui::testing::Spin(300);
    EXPECT_TRUE(dialog.List().GetCheck(5));
    // Reset has to clear the whole list first: with only items 0 and 1 checked afterwards, the
    // mask is 1 + 2 = 0x3.
    ui::testing::ClickButton(&dialog, CSpeakersDlg::IDC_SPEAKERS_RESET);
    dialog.List().SetCheck(0, TRUE);
    dialog.List().SetCheck(1, TRUE);
    boxes.Answer(IDNO);
    ui::testing::ClickButton(&dialog, IDOK);  // 2 speakers for 6 channels: No keeps it open
    ui::testing::Spin(50);
    EXPECT_TRUE(dialog.GetWx() && dialog.GetWx()->IsShown());
    EXPECT_TRUE(dialog.List().GetCheck(1));
    // The same question comes up again for the unchanged checks, and this time Yes lets the dialog
    // close.
    boxes.Answer(IDYES);
    ui::testing::ClickButton(&dialog, IDOK);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.m_ChannelMask, 0x3u);
  // Two clicks on OK asked twice; a first answer of No is not remembered.
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_EQ(boxes.Boxes()[0].request.text, "2 speakers for 6 channels, are you sure?");
}

}  // namespace
}  // namespace sondrix
