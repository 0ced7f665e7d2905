#pragma once

#include <alsa/asoundlib.h>

#include <chrono>
#include <thread>

#include "platform/audio/audio_device.h"

namespace platform::audio {

// A stream on an ALSA PCM device, read or written in blocking mode by its own thread. The device's
// blocking is the stream's clock; one that does not block is paced to real time (period_pacer.h).
class AlsaStream : public Stream {
 public:
  static std::unique_ptr<AlsaStream> Open(const StreamConfig& config, std::string* error);
  ~AlsaStream() override;
  bool Start() override;
  void Stop() override;
  bool IsRunning() const override { return running_; }
  uint64_t FramesDone() const override { return frames_; }
  const StreamConfig& Config() const override { return config_; }

 private:
  // `bufferFrames`: what the device holds, its buffer and a period (see period_pacer.h).
  AlsaStream(StreamConfig config, snd_pcm_t* pcm, uint64_t bufferFrames);
  void Run();
  // Moves one period between the device and buffer_ (a capture's is handed to onPeriod), counted
  // in frames_; a stoppable move ends early at Stop. False when the device failed (onError was
  // called).
  bool MovePeriod(bool stoppable, uint32_t& moved);
  StreamConfig config_;
  snd_pcm_t* pcm_;
  uint64_t bufferFrames_;
  std::vector<uint8_t> buffer_;
  std::thread thread_;
  // When Start was called: the stream has run since, however late its thread got going.
  std::chrono::steady_clock::time_point started_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> running_{false};
  std::atomic<uint64_t> frames_{0};
};

}  // namespace platform::audio
