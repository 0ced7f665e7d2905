// Records a capture device into a WAV file: 16 kHz, mono, 16-bit PCM, the format the dialer
// plays into calls. The device's periods are gathered in three buffers of one second each; a full
// buffer goes into the file's "data" chunk and is used again. Stop writes what the current
// buffer holds and fills in the chunk sizes.
//
// File: "RIFF" <size> "WAVE", "fmt " 18 (tag 1, 1 channel, 16000 Hz, 32000 bytes/s, block 2,
// 16 bits, extra 0), "data" <size> and the samples.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/audio_device.h"

namespace dialer {

class WaveRecorder {
 public:
  static constexpr uint32_t kSampleRate = 16000;
  static constexpr uint32_t kBufferBytes = 32000;
  static constexpr int kBufferCount = 3;
  static constexpr uint32_t kHeaderBytes = 46;

  using StreamOpener = std::function<std::unique_ptr<platform::audio::Stream>(
      const platform::audio::StreamConfig&, std::string* error)>;

  // Opens devices with platform::audio::OpenStream unless a test gives its own opener.
  explicit WaveRecorder(StreamOpener opener = {});
  ~WaveRecorder();
  WaveRecorder(const WaveRecorder&) = delete;
  WaveRecorder& operator=(const WaveRecorder&) = delete;

  // Deletes a file at the path, writes the header and starts the device. False with LastError
  // when the device or the file cannot be opened; nothing stays open then.
  bool Start(const std::string& path, const std::string& deviceId);
  // Stops the device, writes the rest of the current buffer, completes the header and closes the
  // file. Nothing when not recording.
  void Stop();
  bool IsRecording() const { return file_ != nullptr; }
  std::string LastError() const;
  // Bytes of samples written or waiting in the buffers.
  uint64_t DataBytes() const;
  platform::audio::Stream* Device() const { return stream_.get(); }

  // The 46 header bytes of a file holding `dataBytes` bytes of samples.
  static std::vector<uint8_t> Header(uint32_t dataBytes);

 private:
  void OnPeriod(const uint8_t* data, size_t bytes);
  void WriteBuffer(int index);
  void SetError(const std::string& text);

  StreamOpener opener_;
  std::unique_ptr<platform::audio::Stream> stream_;
  std::FILE* file_ = nullptr;
  std::vector<uint8_t> buffers_[kBufferCount];
  uint32_t filled_[kBufferCount] = {};
  int current_ = 0;
  uint64_t written_ = 0;
  mutable std::mutex lock_;
  std::string lastError_;
};

}  // namespace dialer
