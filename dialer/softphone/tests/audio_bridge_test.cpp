/*
 * Feeds hand-made voice and silence frames to the audio bridge and checks the frame at which it
 * reaches a verdict, the counters it keeps and the message it posts. Frames go in by direct calls,
 * while results come back through the recorder's window. The threshold lives in the shared
 * settings, so tests that depend on it set their own value first, and those that change it from 2
 * put 2 back at the end.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "dialer/foundation/dialer_settings.h"
#include "dialer/foundation/window_messages.h"
#include "dialer/softphone/audio_bridge.h"
#include "platform/named_objects.h"
#include "test_support.h"

using namespace dialer::audio;

using namespace foundation;

using namespace dialer::softphone;

namespace {

struct VerdictCase {
  int threshold;
  int voiceFrames;       // voice frames first, then silence until the verdict
  int verdictAtSilence;  // the silence frame that brings the human verdict
  float adjustment;
};

TEST(AudioBridge, HumanVerdictAfterSpeechAndPauseComesAtTheseFrames) {
  // In each row the verdict frame is the limit named beside it plus four: 56 + 4 = 60, 72 + 4 =
  // 76, 50 + 4 = 54 and 125 + 4 = 129.
  const VerdictCase cases[] = {
      {2, 20, 60, -0.09375f},  // limit 56 after four pause frames
      {2, 40, 76, 0.15625f},   // chosen on the 38th voice frame: limit 72
      {2, 10, 60, -0.09375f},
      {1, 20, 54, -0.09375f},   // threshold 1: limit 50 whatever the adjustment
      {3, 20, 129, -0.09375f},  // threshold 3: limit 125
  };
  MessageRecorder recorder;
  for (const VerdictCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "threshold " << c.threshold << ", voice " << c.voiceFrames);
    GetSettings()->threshold = c.threshold;
    CSkypeAudioBridge bridge;
    bridge.SetNotifyWindow(recorder.window());
    // Frames count only once a detecting state is set; an idle bridge ignores them.
    bridge.SetVerdictState(CSkypeAudioBridge::kDetecting);
    for (int i = 0; i < c.voiceFrames; ++i) bridge.OnVoiceFrame(1);
    int verdictAt = 0;
    // The bound of 400 lies far above the largest expected frame, 129. If no verdict comes,
    // verdictAt stays 0 and the comparison fails instead of the loop running on.
    for (int i = 1; i <= 400 && verdictAt == 0; ++i) {
      bridge.OnVoiceFrame(0);
      // The bridge falls back to idle with its verdict, so the first idle frame is the verdict
      // frame.
      if (bridge.VerdictState() == CSkypeAudioBridge::kIdle) verdictAt = i;
    }
    EXPECT_EQ(verdictAt, c.verdictAtSilence);
    EXPECT_FLOAT_EQ(bridge.PauseAdjust(), c.adjustment);
    // Clear drops what is already recorded; the verdict message is still expected from the Pump
    // after it.
    recorder.Clear();
    EXPECT_EQ(recorder.Pump(), (std::vector<RecordedMessage>{{WM_VAD_VERDICT, 1, 0}}));
    recorder.Clear();
  }
  GetSettings()->threshold = 2;
}

TEST(AudioBridge, NoVerdictWithoutVoiceAndOddFramesChangeNothing) {
  MessageRecorder recorder;
  GetSettings()->threshold = 2;
  CSkypeAudioBridge bridge;
  bridge.SetNotifyWindow(recorder.window());
  bridge.SetVerdictState(CSkypeAudioBridge::kDetecting);
  // 300 frames is far beyond the limit of 56 for threshold 2, so only the missing voice holds the
  // verdict back.
  for (int i = 0; i < 300; ++i) bridge.OnVoiceFrame(0);
  EXPECT_EQ(bridge.PauseFrames(), 300);
  EXPECT_EQ(bridge.VerdictCount(), 0);
  EXPECT_FLOAT_EQ(bridge.PauseAdjust(), -0.09375f);
  // Values other than 0 and 1 count neither as voice nor as silence.
  bridge.OnVoiceFrame(2);
  bridge.OnVoiceFrame(-1);
  EXPECT_EQ(bridge.VoiceFrames(), 0);
  EXPECT_EQ(bridge.PauseFrames(), 300);
  EXPECT_TRUE(recorder.Pump().empty());
  // Idle ignores every frame.
  bridge.Reset();
  bridge.OnVoiceFrame(1);
  EXPECT_EQ(bridge.VoiceFrames(), 0);
}

TEST(AudioBridge, GreetingEndsAfterTheSilenceLimitAndVoiceStartsTheCountAgain) {
  MessageRecorder recorder;
  GetSettings()->threshold = 1;
  CSkypeAudioBridge bridge;
  bridge.SetNotifyWindow(recorder.window());
  bridge.SetVerdictState(CSkypeAudioBridge::kGreetingEndWatch);
  // 61 silent frames are one short of the end. The voice frame then sets the count to 0, so
  // another 61 still post nothing.
  for (int i = 0; i < 61; ++i) bridge.OnVoiceFrame(0);
  bridge.OnVoiceFrame(1);
  EXPECT_EQ(bridge.GreetingSilence(), 0);
  for (int i = 0; i < 61; ++i) bridge.OnVoiceFrame(0);
  EXPECT_TRUE(recorder.Pump().empty());
  bridge.OnVoiceFrame(0);  // the 62nd in a row
  EXPECT_EQ(bridge.VerdictState(), CSkypeAudioBridge::kIdle);
  EXPECT_EQ(recorder.Pump(), (std::vector<RecordedMessage>{{WM_VAD_GREETING_END, 0, 0}}));
  GetSettings()->threshold = 2;
}

TEST(AudioBridge, BuildsBothStatusBlocksAndThePortPair) {
  CSkypeAudioBridge bridge;
  for (const char* id : {"TRV_ASTATUS", "TRV_VADSTATUS"}) {
    // Open finds only a block that exists, so this shows that building the bridge created both.
    auto mapping = platform::FileMapping::Open(StatusChannel::MappingName(id));
    ASSERT_TRUE(mapping) << id;
    EXPECT_EQ(mapping->Size(), 1u);
  }
  EXPECT_EQ(GetSkypePortPair()->CaptureMicPort(), "56127");
  EXPECT_EQ(GetSkypePortPair()->OutputPort(), "56126");
  ASSERT_NE(bridge.EnergyDetector(), nullptr);
  EXPECT_FLOAT_EQ(bridge.EnergyDetector()->speechLevel, 2050.0f);
  EXPECT_FLOAT_EQ(bridge.EnergyDetector()->backgroundNoise[11], 1500.0f);
  EXPECT_EQ(bridge.CaptureSockets().Stop(), SkypeSocketSet::kNotConnected);
  EXPECT_EQ(SubbandVadInit(nullptr), -1);
  EXPECT_EQ(SubbandVadReset(nullptr), -1);
}

}  // namespace
