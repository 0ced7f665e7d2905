/*
 * Plays a WAVE file held in memory through a playback stream. Load reads the file and opens a
 * device in its format, and Play starts the stream, which then pulls audio through OnPeriod.
 * m_position tracks the next byte to copy, while m_stopped and m_finished record whether playback
 * has been stopped or has run out. Stop keeps the audio and the device; Close drops both.
 */
#include "dialer/audio/wave_player.h"

#include <algorithm>
#include <cstring>

#include "wave_file_reader.h"

namespace dialer::audio {

namespace pa = platform::audio;

CWave::CWave(std::string deviceId, StreamOpener opener)
    : m_deviceId(std::move(deviceId)), m_opener(std::move(opener)) {
  if (!m_opener)
    m_opener = [](const pa::StreamConfig& config, std::string* error) {
      return pa::OpenStream(config, error);
    };
}

CWave::~CWave() {
  Close();
}

bool CWave::Load(const std::string& path) {
  Close();
  WaveFileContents contents;
  if (!ReadWaveFile(path, contents)) return false;
  m_data = std::move(contents.data);
  if (!OpenDevice(contents.channels, static_cast<int>(contents.sampleRate),
                  contents.bitsPerSample)) {
    m_data.clear();  // nothing to play without a device
    return false;
  }
  return true;
}

bool CWave::OpenDevice(int channels, int sampleRate, int bits) {
  if (m_device) {
    m_device->Stop();
    m_device.reset();
  }
  if (channels <= 0 || channels > 8 || sampleRate <= 0 ||
      (bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
    return false;
  }
  m_channels = static_cast<uint16_t>(channels);
  m_sampleRate = static_cast<uint32_t>(sampleRate);
  m_bitsPerSample = static_cast<uint16_t>(bits);
  pa::StreamConfig config;
  config.deviceId = m_deviceId;
  config.direction = pa::Direction::Playback;
  config.format.sampleRate = static_cast<uint32_t>(sampleRate);
  config.format.channels = static_cast<uint16_t>(channels);
  config.format.bitsPerSample = static_cast<uint16_t>(bits);
  // At 8000 Hz this is 160 frames; the lower bound of 1 matters for rates under 50.
  config.periodFrames = std::max<uint32_t>(config.format.sampleRate / 50, 1);  // 20 ms
  // The callback holds this, so the stream must not outlive the object; the destructor calls Close
  // for that reason.
  config.onPeriod = [this](uint8_t* out, size_t bytes) { OnPeriod(out, bytes); };
  m_device = m_opener(config, nullptr);
  if (!m_device) return false;
  m_stopped = 1;
  return true;
}

bool CWave::Play() {
  // Having nothing to play, or playing already, counts as success and changes nothing.
  if (m_data.empty() || !m_device || m_stopped == 0) return true;
  // After playing to its end the stream still runs (on silence): start it again from the top.
  if (m_device->IsRunning()) m_device->Stop();
  // Reset before Start, because OnPeriod reads these once the stream runs. Play therefore begins
  // at the top even after Stop.
  m_position = 0;
  m_finished = false;
  m_stopped = 0;
  if (!m_device->Start()) {
    m_stopped = 1;
    return false;
  }
  return true;
}

bool CWave::Stop() {
  if (m_data.empty() || !m_device) return true;
  m_stopped = 1;
  if (m_device->IsRunning()) m_device->Stop();
  return true;
}

bool CWave::Close() {
  m_stopped = 1;
  if (m_device) {
    // The stream goes before m_data is cleared, since OnPeriod copies from that buffer.
    m_device->Stop();
    m_device.reset();
  }
  m_data.clear();
  m_data.shrink_to_fit();
  m_position = 0;
  m_finished = false;
  return true;
}

void CWave::WaveOutDone(pa::Stream*, uint32_t message, CWave* instance) {
  if (message != WOM_DONE || instance == nullptr) return;
  instance->m_finished = true;
  instance->m_stopped = 1;
}

void CWave::OnPeriod(uint8_t* out, size_t bytes) {
  const size_t position = m_position;
  const size_t length = m_data.size();
  // With 300 bytes left and a 320-byte period, 300 are copied and 20 become silence; past the end
  // the whole period is silence.
  const size_t n = position < length ? std::min(bytes, length - position) : 0;
  if (n > 0) std::memcpy(out, m_data.data() + position, n);
  // 8-bit samples are unsigned: their silence is 0x80.
  std::memset(out + n, m_bitsPerSample == 8 ? 0x80 : 0, bytes - n);
  m_position = position + n;
  // Signalled in the period that takes the last bytes; m_finished keeps later silent periods from
  // signalling again.
  if (position + n >= length && !m_finished) WaveOutDone(m_device.get(), WOM_DONE, this);
}

}  // namespace dialer::audio
