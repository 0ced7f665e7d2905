// The edit dialogs' remembered values and rules.
#include "sondrix/EditDialogValues.h"

#include "sondrix/engine/Wave.h"
#include "test_support/temp_folder.h"
#include "ui/profile.h"

#include <gtest/gtest.h>

namespace sondrix {
namespace {

// Checks the dialogs' value structs directly, without opening a window. The first test loads each
// struct from an empty profile file to pin the defaults, then saves three of them and reads them
// back through new objects, so the store is the only link between the two halves. The other tests
// call the conversion and question rules with numbers small enough to check by hand.
TEST(EditDialogValues, DefaultsFromAFreshProfileAndRememberedValues) {
  test_support::TempFolder folder("sondrix-edit-values");
  auto store = ui::ProfileStore::AtPath(folder.File("sondrix.ini"));
  AmplifyValues amplify;
  amplify.Load(*store);
  FadeValues fade;
  fade.Load(*store);
  NormalizeValues normalize;
  normalize.Load(*store);
  FindValues find;
  find.Load(*store);
  FindClippingValues clip;
  clip.Load(*store);
  InsertSilenceValues silence;
  silence.Load(*store);
  EXPECT_EQ(amplify.Gain, 3.0);
  EXPECT_EQ(fade.Type, FadeValues::FADE_IN);
  // Both normalize options are on: bit 1 normalizes and bit 2 removes DC, so 1 + 2 = 3.
  EXPECT_EQ(normalize.Flags(), 3u);
  EXPECT_EQ(normalize.PeakLevel, -1.0);
  EXPECT_TRUE(find.Wrap);
  EXPECT_EQ(find.Channel, -1);
  EXPECT_EQ(clip.StartThreshold, 3u);
  EXPECT_EQ(silence.Duration, 1.0);

  amplify.Gain = -4.5;
  amplify.Save(*store);
  fade = {FadeValues::FADE_CUSTOM, -20, -3, true};
  fade.Save(*store);
  find.Channel = -1;
  find.Unit = FindValues::UNIT_PERCENT;
  find.Save(*store);
  // Written after fade.Save, so that this 7 is what fade2 finds.
  store->WriteInt(kEditDlgSection, "FadeLog", 7);  // any stored value above 0 reads as on
  AmplifyValues amplify2;
  amplify2.Load(*store);
  FadeValues fade2;
  fade2.Load(*store);
  FindValues find2;
  find2.Load(*store);
  EXPECT_EQ(amplify2.Gain, -4.5);
  EXPECT_EQ(fade2.Type, FadeValues::FADE_CUSTOM);
  EXPECT_EQ(fade2.End, -3);
  EXPECT_TRUE(fade2.Logarithmic);
  EXPECT_EQ(find2.Channel, -1);
  EXPECT_EQ(find2.Unit, FindValues::UNIT_PERCENT);
}

TEST(EditDialogValues, AmplifyPeakAndClipping) {
  // Peak and gain are both in decibels and simply add up: -6 + 3 = -3, shown with two decimals.
  EXPECT_EQ(AmplifyValues::NewPeakText(-6, 3), "-3.00");
  EXPECT_FALSE(AmplifyValues::Clips(-6, 3));
  EXPECT_EQ(AmplifyValues::NewPeakText(-6, 7), "1.00");
  EXPECT_TRUE(AmplifyValues::Clips(-6, 7));
  EXPECT_FALSE(AmplifyValues::Clips(-6, 6));  // exactly full scale does not clip
}

TEST(EditDialogValues, FadePresetsSilenceFramesAndSpeakerQuestions) {
  EXPECT_EQ(FadeValues::PresetFor(FadeValues::FADE_IN).start, "-100");
  EXPECT_EQ(FadeValues::PresetFor(FadeValues::FADE_IN).end, "0");
  EXPECT_EQ(FadeValues::PresetFor(FadeValues::FADE_OUT).end, "-100");
  EXPECT_TRUE(FadeValues::PresetFor(FadeValues::FADE_CUSTOM).editable);

  EXPECT_EQ(InsertSilenceValues::FrameCount(1.0, 16000), 16000);
  // This pair pins the rounding: cutting off would give 2 and 3, and rounding halves up would give
  // 3 and 4.
  EXPECT_EQ(InsertSilenceValues::FrameCount(2.5 / 8000, 8000), 2);  // ties to even
  EXPECT_EQ(InsertSilenceValues::FrameCount(3.5 / 8000, 8000), 4);
  EXPECT_EQ(InsertSilenceValues::FrameCount(0, 8000), 0);

  // Check number i sets bit i, so checks 0, 1 and 3 give 1 + 2 + 8 = 11.
  EXPECT_EQ(SpeakerChecks::MaskFromChecks({true, true, false, true}), 0xBu);
  EXPECT_EQ(SpeakerChecks::Question(0x3, 6), "2 speakers for 6 channels, are you sure?");
  // Six bits for six channels match, so there is nothing to ask and the result converts to false.
  EXPECT_FALSE(SpeakerChecks::Question(0x3F, 6));
  EXPECT_FALSE(SpeakerChecks::Question(0, 6));  // no assignment is accepted as it is
}

TEST(EditDialogValues, FindUnitsConvertThroughSampleValues) {
  engine::CSampleNorm norm;
  norm.Init(2);  // 16-bit
  FindValues find;
  find.Unit = FindValues::UNIT_PERCENT;
  find.Start = 50;
  find.End = 100;
  find.ConvertUnit(FindValues::UNIT_PERCENT, FindValues::UNIT_VALUE, norm);
  EXPECT_NEAR(find.Start, 16383.5, 0.01);
  EXPECT_NEAR(find.End, 32767, 0.01);
  // The way back must not pass through whole samples: 16383.5 rounded to 16384 would return as
  // about 50.0015 percent, far outside the tolerance.
  find.ConvertUnit(FindValues::UNIT_VALUE, FindValues::UNIT_PERCENT, norm);
  EXPECT_NEAR(find.Start, 50, 1e-9);
  EXPECT_NEAR(find.End, 100, 1e-9);

  int32_t lower = 0;
  int32_t upper = 0;
  // Unit is still percent and the range is back at 50 to 100, so GetBounds does the conversion to
  // samples itself.
  find.GetBounds(norm, lower, upper);
  EXPECT_EQ(lower, 16384);  // 16383.5 rounds to even
  EXPECT_EQ(upper, 32767);
  find.Unit = FindValues::UNIT_DECIBELS;
  find.Match = 1;
  find.Direction = 1;
  find.Wrap = false;
  EXPECT_EQ(find.Flags(), 2u | 4u | 8u);
}

}  // namespace
}  // namespace sondrix
