// Sound devices: enumeration and period-driven streams over ALSA, plus a clocked null device
// that keeps time without hardware (tests, headless runs, or a setting that asks for it).
//
// A stream owns one thread ("AudioDevice") that calls the period callback once per period:
// playback streams fill the buffer, capture streams receive it. A null stream created with a
// ManualClock has no thread: the test runs periods itself with RunPeriods.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::audio {

enum class Direction { Playback, Capture };

struct Format {
  uint32_t sampleRate = 8000;
  uint16_t channels = 1;
  uint16_t bitsPerSample = 16;  // 8 (unsigned), 16, 24 or 32 (signed, little-endian)
  uint32_t BytesPerFrame() const { return channels * ((bitsPerSample + 7u) / 8u); }
};

// Device ids are stable names: "none" (our clocked null device), "default", or ALSA names such as
// "null" or "hw:CARD=PCH,DEV=0".
inline constexpr const char* kNullDeviceId = "none";
inline constexpr const char* kDefaultDeviceId = "default";

struct DeviceInfo {
  std::string id;
  std::string name;  // a readable description
  bool isDefault = false;
};

// Lists the devices of one direction. The null device is always last in the list.
std::vector<DeviceInfo> ListDevices(Direction direction);

// Called once per period. `data` holds `bytes` bytes (a whole number of frames).
using PeriodCallback = std::function<void(uint8_t* data, size_t bytes)>;
using ErrorCallback = std::function<void(const std::string& message)>;

struct StreamConfig {
  std::string deviceId = kDefaultDeviceId;
  Direction direction = Direction::Playback;
  Format format;
  uint32_t periodFrames = 160;  // 20 ms at 8 kHz
  uint32_t periods = 4;         // device buffer length in periods
  PeriodCallback onPeriod;
  ErrorCallback onError;  // device failures while running (called on the stream thread)
};

class Stream {
 public:
  virtual ~Stream() = default;
  virtual bool Start() = 0;
  virtual void Stop() = 0;  // returns after the last callback finished
  virtual bool IsRunning() const = 0;
  virtual uint64_t FramesDone() const = 0;
  virtual const StreamConfig& Config() const = 0;
};

// Opens a stream. The id "none" gives the clocked null device. Returns nullptr and sets *error
// when the device cannot be opened with the format.
std::unique_ptr<Stream> OpenStream(const StreamConfig& config, std::string* error = nullptr);

// A null stream driven by hand: RunPeriods calls the callback n times on the caller's thread
// (playback data is discarded, capture data is silence).
class ManualNullStream : public Stream {
 public:
  explicit ManualNullStream(StreamConfig config);
  bool Start() override;
  void Stop() override;
  bool IsRunning() const override { return running_; }
  uint64_t FramesDone() const override { return frames_; }
  const StreamConfig& Config() const override { return config_; }
  void RunPeriods(int n);

 private:
  StreamConfig config_;
  std::vector<uint8_t> buffer_;
  std::atomic<bool> running_{false};
  std::atomic<uint64_t> frames_{0};
};

}  // namespace platform::audio
