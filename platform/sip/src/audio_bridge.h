// The conference bridge and its media clock: every 20 ms the clock thread takes a frame from each
// port that transmits, mixes the frames per listening port and hands each listener its mix.
// Thread-safe: ports are added, removed and connected from any thread; RemovePort() returns only
// after the clock has stopped using the port.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pj/media.hpp"

namespace pj::detail {

class AudioBridge {
 public:
  static constexpr unsigned kClockRate = 8000;
  static constexpr unsigned kSamplesPerFrame = 160;  // 20 ms

  AudioBridge();
  ~AudioBridge();  // stops the clock

  void Start();  // starts the media clock thread
  void Stop();

  int AddPort(std::shared_ptr<AudioPort> port, const std::string& name);
  void RemovePort(int id);
  bool Connect(int source, int sink);     // false for unknown ports
  bool Disconnect(int source, int sink);
  bool GetInfo(int id, ConfPortInfo& info) const;

  // Runs one clock tick now (the clock thread calls this every 20 ms).
  void Tick();

 private:
  struct Slot {
    std::shared_ptr<AudioPort> port;
    std::string name;
    std::vector<int> sinks;
  };
  void ClockMain();

  mutable std::mutex mutex_;
  std::vector<Slot> slots_;  // index = port id; an empty port marks a free slot
  std::vector<std::vector<std::int16_t>> frames_;
  std::vector<char> produced_;
  std::vector<std::int32_t> mix_;

  std::mutex runMutex_;
  std::condition_variable runCv_;
  bool running_ = false;
  std::thread clock_;
};

}  // namespace pj::detail
