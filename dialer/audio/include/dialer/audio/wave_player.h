// CWave: plays a PCM WAVE file once on the operator's sound device, so that the operator hears
// the message that plays into a call. The whole file is loaded into memory and handed to one
// playback stream of the platform's sound-device layer.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/audio_device.h"

namespace dialer::audio {

class CWave {
 public:
  using StreamOpener = std::function<std::unique_ptr<platform::audio::Stream>(
      const platform::audio::StreamConfig& config, std::string* error)>;

  // The device's message for a finished buffer.
  static constexpr uint32_t WOM_DONE = 0x3BD;

  // `deviceId`: a device of platform::audio ("default", "none" for the clocked null device...).
  // `opener` replaces platform::audio::OpenStream (tests drive a manual stream with it).
  explicit CWave(std::string deviceId = platform::audio::kDefaultDeviceId,
                 StreamOpener opener = {});
  virtual ~CWave();
  CWave(const CWave&) = delete;
  CWave& operator=(const CWave&) = delete;

  // Drops any earlier file, reads the file (every "data" chunk joined, other chunks skipped) and
  // opens the device for its format. False for a file that is not a PCM WAVE file or a format
  // the device refuses; nothing is then left to play.
  bool Load(const std::string& path);
  // Opens the device for 16-bit style PCM of the given layout; the player is then stopped.
  bool OpenDevice(int channels, int sampleRate, int bits);
  // Plays the whole data once from the start; does nothing while already playing.
  bool Play();
  // Stops playback; does nothing when already stopped.
  bool Stop();
  // Stops, closes the device and frees the data. Also done by the destructor.
  bool Close();
  // The device's notification: on WOM_DONE the buffer has been played to its end.
  static void WaveOutDone(platform::audio::Stream* device, uint32_t message, CWave* instance);

  const std::vector<uint8_t>& Data() const { return m_data; }
  uint32_t DataLength() const { return static_cast<uint32_t>(m_data.size()); }
  uint16_t Channels() const { return m_channels; }
  uint32_t SampleRate() const { return m_sampleRate; }
  uint16_t BitsPerSample() const { return m_bitsPerSample; }
  bool IsDeviceOpen() const { return m_device != nullptr; }
  bool IsStopped() const { return m_stopped != 0; }
  // True once the data has been played to its end (until the next Play).
  bool HasFinished() const { return m_finished; }

 private:
  void OnPeriod(uint8_t* out, size_t bytes);

  std::string m_deviceId;
  StreamOpener m_opener;
  uint16_t m_channels = 0;
  uint32_t m_sampleRate = 0;
  uint16_t m_bitsPerSample = 0;
  std::vector<uint8_t> m_data;
  std::unique_ptr<platform::audio::Stream> m_device;
  std::atomic<size_t> m_position{0};
  std::atomic<bool> m_finished{false};
  std::atomic<int> m_stopped{1};
};

}  // namespace dialer::audio
