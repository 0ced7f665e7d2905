// Plays a greeting, prompt or key-tone file into the softphone call: names the file to the
// outside audio partner through the greeting channel and, on a thread of its own, runs it through
// a feeder that decodes it to 16-bit mono 16 kHz PCM and hands it to the block sink in 10 ms
// blocks, paced in real time, so that the thread lasts as long as the file plays.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "dialer/audio/pcm_resampler.h"
#include "dialer/audio/pcm_ring_buffer.h"
#include "dialer/softphone/mp3_decode_step.h"
#include "platform/messages.h"

namespace dialer::softphone {

// Takes each converted block; the dialer's sink accepts every block and does nothing else.
using SkypeBlockSink = std::function<bool(const uint8_t* bytes, size_t size)>;

bool IsMp3FileName(const std::string& path);
// A RIFF WAVE file with a "fmt " and a "data" chunk in a format the WAV feeder can play
// (16-bit PCM, one or two channels).
bool IsPlayableWave(const std::string& path);
// Bytes of 16-bit PCM the MPEG file decodes to (at least one second's worth for any file of
// MPEG audio); 0 when it is not MPEG audio.
int64_t ProbeMpegFile(const std::string& path);

class SkypeMp3Feeder {
 public:
  explicit SkypeMp3Feeder(SkypeBlockSink* sink);
  bool Play(const std::string& path);
  void RequestStop() { stop_ = true; }
  void ClearStop() { stop_ = false; }
  void Destroy() { resampler_.Destroy(); }
  uint32_t SourceRate() const { return sourceRate_; }

 private:
  void ProcessBlock(const uint8_t* bytes, size_t n);
  void Feed(const int16_t* samples, size_t count);
  void FeedDirect(const int16_t* samples, size_t count);
  void FeedThroughRing(const int16_t* samples, size_t count);
  void Pace();
  void Send(const uint8_t* bytes, size_t size);

  SkypeBlockSink* sink_;
  Mp3DecodeContext context_{};
  Mp3StepStatus status_{};
  std::unique_ptr<uint8_t[]> block_;
  bool first_ = true;
  uint32_t sourceRate_ = 0;
  uint32_t channels_ = 0;
  uint32_t bits_ = 0;
  std::atomic<bool> stop_{false};
  uint32_t blockCounter_ = 0;
  int64_t mark_ = 0;
  dialer::audio::PcmResampler resampler_;
  dialer::audio::PcmRingBuffer ring_;
};

class SkypeWavFeeder {
 public:
  explicit SkypeWavFeeder(SkypeBlockSink* sink);
  bool Play(const std::string& path, platform::HWND window, bool reportProgress);
  void RequestStop() { stop_ = true; }
  void ClearStop() { stop_ = false; }
  void Destroy() { resampler_.Destroy(); }

 private:
  SkypeBlockSink* sink_;
  std::atomic<bool> stop_{false};
  bool reportProgress_ = true;
  platform::HWND window_ = 0;
  dialer::audio::PcmResampler resampler_;
};

class CSkypeAudioSender {
 public:
  explicit CSkypeAudioSender(platform::HWND notifyWindow);
  ~CSkypeAudioSender();
  CSkypeAudioSender(const CSkypeAudioSender&) = delete;
  CSkypeAudioSender& operator=(const CSkypeAudioSender&) = delete;

  // Stops a file still playing (or waiting for its start), then plays `path` on the sender
  // thread. False for an empty path.
  bool Start(const std::string& path, bool reportProgress, bool startDelay);
  // False when nothing plays or waits to play; otherwise stops it without the finished message.
  bool Stop();
  bool IsRunning() const { return running_; }
  bool IsMp3() const { return isMp3_; }
  const std::string& Path() const { return path_; }
  platform::HWND NotifyWindow() const { return notifyWindow_; }
  // Replaces the block sink (the default accepts and drops every block).
  void SetBlockSink(SkypeBlockSink sink) { sink_ = std::move(sink); }
  void Destroy();

 private:
  void ThreadMain();
  bool SleepUnlessStopped(int ms);

  std::atomic<bool> running_{false};
  std::string path_;
  SkypeBlockSink sink_;
  SkypeMp3Feeder mp3_;
  SkypeWavFeeder wav_;
  std::atomic<bool> isMp3_{false};
  std::atomic<bool> notifyAtEnd_{false};
  std::thread thread_;
  platform::HWND notifyWindow_;
  bool reportProgress_ = true;
  bool startDelay_ = false;
  std::mutex stopLock_;
  std::condition_variable stopChanged_;
  bool stopRequested_ = false;
};

CSkypeAudioSender* GetSkypeAudioSender(platform::HWND notifyWindow);
CSkypeAudioSender* GetSkypeAudioSender();
void DestroySkypeAudioSender();

}  // namespace dialer::softphone
