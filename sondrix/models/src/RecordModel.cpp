/*
 * Supplies the logic of a recorder: its state and how that looks, a trigger that starts and stops
 * by sound level, the file to record into, the elapsed time and the meter levels. CSoundTrigger
 * keeps a running time between calls, so Tick has to be called once every kTickMs.
 * CreateUniqueRecordingFile returns the path of an empty file it has already created, which
 * reserves the name.
 */
#include "sondrix/RecordModel.h"

#include "sondrix/TimeFormat.h"
#include "sondrix/engine/Wave.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>

namespace sondrix {

RecordState RecordStateOf(bool hasBuffer, bool capturing) {
  // Without a buffer the state is Idle, whatever capturing says.
  if (!hasBuffer) return RecordState::Idle;
  return capturing ? RecordState::Recording : RecordState::Paused;
}

const RecordStateLook& LookOf(RecordState state) {
  static const RecordStateLook looks[] = {
      // White reads on the bright red, black on the yellow.
      {317, "STOP", 1124, "Cancel", "Start", -1, -1},
      {316, "RECORD", 1131, "&Pause", "&Stop", 0x0000FF, 0xFFFFFF},
      {315, "PAUSE", 1133, "&Resume", "&Stop", 0x00FFFF, 0x000000},
  };
  // The state is the index, so the table must stay in the order of the RecordState values.
  return looks[static_cast<int>(state)];
}

CSoundTrigger::CSoundTrigger(float startLevel, float startDuration, float stopLevel,
                             float stopDuration)
    : m_startLevel(startLevel),
      m_startDuration(startDuration),
      m_stopLevel(stopLevel),
      m_stopDuration(stopDuration) {}

// The time already counted is kept, so a run in progress goes on against the new limits.
void CSoundTrigger::Configure(float startLevel, float startDuration, float stopLevel,
                              float stopDuration) {
  m_startLevel = startLevel;
  m_startDuration = startDuration;
  m_stopLevel = stopLevel;
  m_stopDuration = stopDuration;
}

CSoundTrigger::Action CSoundTrigger::Tick(double levelDb, bool recording) {
  const bool counts = recording ? levelDb < m_stopLevel : levelDb >= m_startLevel;
  if (!counts) {
    // One tick on the wrong side of the level starts the count again: the run must be unbroken.
    m_triggerMs = 0;
    return NONE;
  }
  m_triggerMs += kTickMs;
  const double limitMs = (recording ? m_stopDuration : m_startDuration) * 1000.0;
  // The time must exceed the limit, not just reach it. A duration of 0 therefore acts on the first
  // tick that counts.
  if (m_triggerMs <= limitMs) return NONE;
  m_triggerMs = 0;
  return recording ? STOP : START;
}

std::string RecordingFileName(const std::tm& local) {
  char text[128];
  if (std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &local) == 0) return {};
  return std::string(text) + ".wav";
}

std::string CreateUniqueRecordingFile(const std::string& folder, std::time_t when) {
  std::tm local{};
  if (!localtime_r(&when, &local)) return {};
  const std::string name = RecordingFileName(local);
  if (name.empty()) return {};
  // 4 is the length of ".wav"; a second file within the same second gets "_2" before it.
  const std::string stem = name.substr(0, name.size() - 4);
  const std::filesystem::path dir(folder);
  for (int n = 1; n < 10000; ++n) {
    const std::string file = n == 1 ? name : stem + "_" + std::to_string(n) + ".wav";
    const std::string path = (dir / file).string();
    // O_EXCL makes the check for an existing file and its creation one step, so two recorders
    // cannot be given the same name.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    // Only a taken name is worth another try; a missing folder, say, would fail for each number.
    if (errno != EEXIST) return {};
  }
  errno = EEXIST;
  return {};
}

std::string RecordElapsedText(uint64_t bytesWritten, uint32_t frameSize, uint32_t sampleRate) {
  if (frameSize == 0 || sampleRate == 0) return FormatTime(0);
  // Integer division leaves out a frame that is not yet completely written.
  const uint64_t frames = bytesWritten / frameSize;
  return FormatTime(static_cast<double>(frames) / sampleRate);
}

std::vector<double> PeakMeterLevels(const engine::CWave& wave) {
  const uint32_t channels = wave.GetChannels();
  std::vector<double> levels(channels, 0.0);
  if (!wave.HasFormat()) return levels;
  int32_t lowest = 0;
  int32_t highest = 0;
  wave.GetSampleRange(lowest, highest);
  // For 16-bit samples this is 32768, so the lowest sample, -32768, is exactly full scale.
  const double fullScale = static_cast<double>(highest) + 1;
  for (uint32_t c = 0; c < channels; ++c) {
    double peak = 0;
    for (int32_t f = 0; f < wave.GetFrameCount(); ++f)
      peak = std::max(peak, std::fabs(static_cast<double>(wave.GetSample(c, f))));
    // Silence keeps the level 0, as its logarithm would be minus infinity.
    if (peak <= 0) continue;
    const double db = 20 * std::log10(std::min(peak / fullScale, 1.0));
    // The meter covers 48 dB: full scale gives 1, -24 dB gives 0.5, and -48 dB or less gives 0.
    levels[c] = std::clamp(1 + db / 48, 0.0, 1.0);
  }
  return levels;
}

}  // namespace sondrix
