// The record dialog's decisions without a window: its state and what each state shows, the
// sound-activated start and stop, the names of time-stamped recordings, and the texts of its
// elapsed-time and size displays.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace sondrix {

// The dialog's state follows from its recording capture: idle without a capture buffer,
// recording while the buffer captures, paused while it holds a buffer that does not.
enum class RecordState { Idle, Recording, Paused };
RecordState RecordStateOf(bool hasBuffer, bool capturing);

// What a state shows: the status text, the second button (its command and text), the first
// button's text, and the status background (a 0x00BBGGRR colour; -1 keeps the default).
struct RecordStateLook {
  unsigned statusTextId;
  const char* statusText;
  unsigned secondButtonId;
  const char* secondButtonText;
  const char* firstButtonText;
  long statusColour;  // COLORREF of the status background, -1 the dialog's own
  long textColour;    // COLORREF of the status text on it, -1 the dialog's own
};
const RecordStateLook& LookOf(RecordState state);

// Sound activation: each 100 ms tick brings the input level in dB (0 at full scale). While
// idle, a level at or above the start level for longer than the start duration starts a
// recording; while recording, a level below the stop level for longer than the stop duration
// stops it. The comparison with the duration is strict, so a start duration of 0 starts at the
// first loud tick and a stop duration of 1 s stops at the eleventh quiet one.
class CSoundTrigger {
 public:
  enum Action { NONE, START, STOP };
  static constexpr unsigned kTickMs = 100;

  CSoundTrigger(float startLevel, float startDuration, float stopLevel, float stopDuration);
  // New levels and durations (the options may change between ticks); the time counted stays.
  void Configure(float startLevel, float startDuration, float stopLevel, float stopDuration);
  Action Tick(double levelDb, bool recording);
  unsigned GetTriggerTime() const { return m_triggerMs; }
  void Reset() { m_triggerMs = 0; }

  // The meter's peak (0 silent ... 1 full scale, on its 48 dB scale) as decibels.
  static double LevelFromMeter(double maxLevel) { return 48 * (maxLevel - 1); }

 private:
  float m_startLevel, m_startDuration, m_stopLevel, m_stopDuration;
  unsigned m_triggerMs = 0;
};

// "YYYY-MM-DD_HH-MM-SS.wav" of a local time.
std::string RecordingFileName(const std::tm& local);

// Creates a new, empty recording file in `folder` named after the local time `when`. When the
// name is taken (two recordings in one second), "_2", "_3"... go before the extension; the file
// is created exclusively, so no earlier recording is ever opened again. The file is owner-only.
// Answers the path, or empty (with errno set) when no file could be made.
std::string CreateUniqueRecordingFile(const std::string& folder, std::time_t when);

// The displays while recording: the elapsed time (clock time of the frames written) and the
// frame count behind it.
std::string RecordElapsedText(uint64_t bytesWritten, uint32_t frameSize, uint32_t sampleRate);

}  // namespace sondrix

namespace sondrix::engine {
class CWave;
}  // namespace sondrix::engine

namespace sondrix {

// The peak of each channel of `wave` as a meter level: 0 at -48 dB or below, 1 at full scale.
std::vector<double> PeakMeterLevels(const engine::CWave& wave);

}  // namespace sondrix
