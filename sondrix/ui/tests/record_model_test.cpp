// The record dialog's decisions: its states, the sound-activated trigger, the names of
// time-stamped recordings, the meter level of a block and the elapsed time.
#include "sondrix/PitchVolumeBars.h"
#include "sondrix/RecordModel.h"
#include "sondrix/engine/Wave.h"
#include "test_support/temp_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace sondrix {
namespace {

namespace fs = std::filesystem;

TEST(RecordModel, StateFollowsTheCaptureAndShowsItsLook) {
  EXPECT_EQ(RecordStateOf(false, false), RecordState::Idle);
  EXPECT_EQ(RecordStateOf(false, true), RecordState::Idle);
  EXPECT_EQ(RecordStateOf(true, true), RecordState::Recording);
  EXPECT_EQ(RecordStateOf(true, false), RecordState::Paused);
  const struct {
    RecordState state;
    std::string status, second, first;
    unsigned secondId;
    long colour, text;
  } cases[] = {{RecordState::Idle, "STOP", "Cancel", "Start", 1124, -1, -1},
               {RecordState::Recording, "RECORD", "&Pause", "&Stop", 1131, 0x0000FF, 0xFFFFFF},
               {RecordState::Paused, "PAUSE", "&Resume", "&Stop", 1133, 0x00FFFF, 0x000000}};
  for (const auto& c : cases) {
    const RecordStateLook& look = LookOf(c.state);
    EXPECT_EQ(look.statusText, c.status);
    EXPECT_EQ(look.secondButtonText, c.second);
    EXPECT_EQ(look.firstButtonText, c.first);
    EXPECT_EQ(look.secondButtonId, c.secondId);
    EXPECT_EQ(look.statusColour, c.colour);
    EXPECT_EQ(look.textColour, c.text);
  }
}

// Ticks until the trigger acts; the number of the tick that acted, 0 when none did.
int TicksUntil(CSoundTrigger& trigger, double level, bool recording, int most) {
  for (int tick = 1; tick <= most; ++tick)
    if (trigger.Tick(level, recording) != CSoundTrigger::NONE) return tick;
  return 0;
}

TEST(RecordModel, SoundTriggerStartsAndStopsAfterStrictDurations) {
  CSoundTrigger trigger(-12, 0, -36, 1);
  // A start duration of 0: the first loud tick starts; a quiet one does nothing.
  EXPECT_EQ(trigger.Tick(-40, false), CSoundTrigger::NONE);
  EXPECT_EQ(trigger.Tick(-12, false), CSoundTrigger::START);
  // A stop duration of 1 s: the eleventh quiet tick stops.
  EXPECT_EQ(TicksUntil(trigger, -40, true, 20), 11);
  // A loud tick in between starts the count again.
  for (int i = 0; i < 8; ++i) trigger.Tick(-40, true);
  EXPECT_EQ(trigger.Tick(-20, true), CSoundTrigger::NONE);
  EXPECT_EQ(trigger.GetTriggerTime(), 0u);
  EXPECT_EQ(TicksUntil(trigger, -40, true, 20), 11);
  // With a start duration of 0.5 s, the sixth loud tick starts.
  trigger.Configure(-12, 0.5f, -36, 1);
  EXPECT_EQ(TicksUntil(trigger, -6, false, 20), 6);
  // The meter's scale: full scale is 0 dB, silence -48 dB.
  EXPECT_EQ(CSoundTrigger::LevelFromMeter(1), 0);
  EXPECT_EQ(CSoundTrigger::LevelFromMeter(0), -48);
}

TEST(RecordModel, MeterLevelOfABlock) {
  engine::CWave wave(2, 16000, 16);
  wave.SetFrameCount(160);
  wave.SetSample(0, 10, 32767);  // left at full scale
  wave.SetSample(1, 20, -4096);  // right at -18 dB
  const std::vector<double> levels = PeakMeterLevels(wave);
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_NEAR(levels[0], 1.0, 1e-3);
  EXPECT_NEAR(CSoundTrigger::LevelFromMeter(levels[1]), -18.06, 0.01);
  wave.SetFrameCount(0);
  EXPECT_EQ(PeakMeterLevels(wave), std::vector<double>(2, 0.0));
}

TEST(RecordModel, RecordingsInTheSameSecondAllGetTheirOwnFile) {
  const test_support::TempFolder folder("sondrix-names");
  const fs::path dir = folder.Path();
  std::tm local{};
  local.tm_year = 126;
  local.tm_mon = 11;
  local.tm_mday = 13;
  local.tm_hour = 8;
  local.tm_min = 30;
  local.tm_sec = 5;
  local.tm_isdst = -1;
  EXPECT_EQ(RecordingFileName(local), "2026-12-13_08-30-05.wav");
  const std::time_t when = std::mktime(&local);

  const std::string first = CreateUniqueRecordingFile(dir.string(), when);
  ASSERT_EQ(first, (dir / "2026-12-13_08-30-05.wav").string());
  // The first recording writes its audio; the second, in the same second, must not touch it.
  std::ofstream(first) << "first recording";
  const std::string second = CreateUniqueRecordingFile(dir.string(), when);
  const std::string third = CreateUniqueRecordingFile(dir.string(), when);
  EXPECT_EQ(second, (dir / "2026-12-13_08-30-05_2.wav").string());
  EXPECT_EQ(third, (dir / "2026-12-13_08-30-05_3.wav").string());
  std::string content;
  std::getline(std::ifstream(first), content);
  EXPECT_EQ(content, "first recording");
  struct stat info {};
  ASSERT_EQ(::stat(second.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(info.st_size, 0);

  // A folder that does not exist: no file, no name.
  EXPECT_EQ(CreateUniqueRecordingFile((dir / "missing").string(), when), "");
}

TEST(RecordModel, ElapsedTimeCountsWholeFrames) {
  EXPECT_EQ(RecordElapsedText(0, 2, 16000), "0:00:00");
  EXPECT_EQ(RecordElapsedText(48001, 2, 16000), "0:00:01.5");
  EXPECT_EQ(RecordElapsedText(16000 * 2 * 3661, 2, 16000), "1:01:01");
  EXPECT_EQ(RecordElapsedText(100, 0, 16000), "0:00:00");
}

TEST(VolumeSetting, MuteSendsZeroAndKeepsTheVolume) {
  CVolumeSetting setting;
  setting.volume = 0.004;
  // The slider shows whole percents; the stored value stays until the slider moves.
  EXPECT_EQ(setting.SliderPos(), 0);
  EXPECT_EQ(setting.GetEffectiveVolume(), 0.004);
  setting.mute = true;
  EXPECT_EQ(setting.GetEffectiveVolume(), 0);
  EXPECT_EQ(setting.volume, 0.004);
  setting.mute = false;
  setting.FromSlider(57);
  EXPECT_EQ(setting.GetEffectiveVolume(), 0.57);
}

}  // namespace
}  // namespace sondrix
