#pragma once

#include <chrono>
#include <thread>

#include "platform/audio/audio_device.h"

namespace platform::audio {

class NullStream : public Stream {
 public:
  explicit NullStream(StreamConfig config);
  ~NullStream() override;
  bool Start() override;
  void Stop() override;
  bool IsRunning() const override { return running_; }
  uint64_t FramesDone() const override { return frames_; }
  const StreamConfig& Config() const override { return config_; }

 private:
  void Run();
  StreamConfig config_;
  std::vector<uint8_t> buffer_;
  std::thread thread_;
  // When Start was called: the stream has run since, however late its thread got going.
  std::chrono::steady_clock::time_point started_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> running_{false};
  std::atomic<uint64_t> frames_{0};
};

}  // namespace platform::audio
