// The conference bridge and its media clock. Every period (20 ms by default) the clock takes a
// frame from each port that transmits, mixes the frames per listening port and hands each listener
// its mix; afterwards, outside the bridge lock, ports with events (end of file, a full capture
// buffer) deliver them. All ports run at the bridge's clock rate, mono, 16-bit.
//
// The clock is the playback stream of the selected sound device: a real ALSA device, or the clocked
// null device ("none") that keeps real time without hardware. Slot 0 is the sound device's port:
// what it produces is the captured microphone audio, what it hears goes to the speaker.
//
// Thread-safe: ports are added, removed and connected from any thread. RemovePort() returns only
// after the clock has stopped using the port (for ports with events, also after their delivery,
// unless called from the clock thread itself).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pj/media.hpp"

namespace platform::audio {
class Stream;
}

namespace pj::detail {

class SoundDevicePort;

struct BridgeStats {
  std::uint64_t ticks = 0;
  std::uint64_t lateTicks = 0;  // ticks whose work took longer than one period
  std::uint64_t busyNanos = 0;  // time spent inside ticks
  std::uint64_t maxTickNanos = 0;
};

class AudioBridge {
 public:
  AudioBridge(unsigned clockRate, unsigned ptimeMs);
  ~AudioBridge();  // stops the clock

  unsigned ClockRate() const { return clockRate_; }
  unsigned SamplesPerFrame() const { return spf_; }

  // Starts the clock on the given devices ("none" = the null device). When a device cannot be
  // opened the clock runs on the null device and the error text is returned (empty on success).
  std::string Start(const std::string& captureId, const std::string& playbackId);
  void Stop();
  std::string CaptureDevice() const;
  std::string PlaybackDevice() const;

  int AddPort(std::shared_ptr<AudioPort> port, const std::string& name);
  void RemovePort(int id);
  // Removes slot `id` only while it still holds `port` (the slot may have been reused).
  void RemovePortIfSame(int id, const AudioPort* port);
  bool Connect(int source, int sink, float level = 1.0f);
  bool Disconnect(int source, int sink);
  bool GetInfo(int id, ConfPortInfo& info) const;
  bool AdjustTxLevel(int id, float level);  // port → bridge
  bool AdjustRxLevel(int id, float level);  // bridge → port
  // Last frame's signal level, 0-255 (as pjmedia reports it).
  bool GetLevels(int id, unsigned& tx, unsigned& rx) const;

  // Runs one clock period now (the clock stream calls this).
  void Tick();
  BridgeStats Stats() const;

 private:
  struct Slot {
    std::shared_ptr<AudioPort> port;
    std::string name;
    std::vector<int> sinks;
    float txLevel = 1.0f, rxLevel = 1.0f;
    unsigned txSignal = 0, rxSignal = 0;
  };
  void OnPeriod(std::uint8_t* data, size_t bytes);

  const unsigned clockRate_;
  const unsigned spf_;

  mutable std::mutex mutex_;
  std::vector<Slot> slots_;           // index = port id; an empty port marks a free slot
  std::vector<std::int16_t> frames_;  // spf_ per slot
  std::vector<std::int32_t> mixes_;   // spf_ per slot
  std::vector<char> produced_, heard_, listened_;
  std::vector<std::int16_t> out_;
  std::vector<std::shared_ptr<AudioPort>> eventPorts_;

  // Held while a tick delivers its ports' events; RemovePort of an event port waits on it.
  std::recursive_mutex deliverMutex_;
  std::atomic<std::thread::id> clockThread_{};

  std::shared_ptr<SoundDevicePort> sound_;
  mutable std::mutex deviceMutex_;
  std::unique_ptr<platform::audio::Stream> clockStream_, captureStream_;
  std::string captureId_, playbackId_;

  // Pacing of the clock stream's periods (clock thread only).
  std::chrono::steady_clock::time_point clockStart_{};
  std::uint64_t periodsDone_ = 0;

  mutable std::mutex statsMutex_;
  BridgeStats stats_;
};

}  // namespace pj::detail
