#include "dialer/softphone/audio_sender.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "dialer/audio/buffer.h"
#include "dialer/foundation/window_messages.h"
#include "dialer/softphone/channel_blocks.h"
#include "dialer/softphone/media_file_info.h"
#include "platform/text.h"

namespace dialer::softphone {

using namespace dialer::audio;

namespace {

constexpr uint32_t kTargetRate = 16000;
constexpr size_t kBlockSamples = 160;  // 10 ms at 16 kHz
constexpr size_t kBlockBytes = kBlockSamples * 2;

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void SleepMs(int64_t ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Le16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// The 18-byte format record of a WAVE file.
struct WaveFormat {
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  uint16_t extraSize = 0;
};

struct WaveLayout {
  WaveFormat format;
  uint64_t dataOffset = 0;
  uint32_t dataSize = 0;
};

// Walks the RIFF "WAVE" form for its "fmt " and "data" chunks.
bool ReadWaveLayout(std::ifstream& in, WaveLayout& layout) {
  uint8_t header[12];
  if (!in.read(reinterpret_cast<char*>(header), 12)) return false;
  if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0) return false;
  bool haveFormat = false;
  uint8_t chunk[8];
  while (in.read(reinterpret_cast<char*>(chunk), 8)) {
    uint32_t size = Le32(chunk + 4);
    uint64_t start = static_cast<uint64_t>(in.tellg());
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      uint8_t record[18] = {};
      in.read(reinterpret_cast<char*>(record), std::min<uint32_t>(size, 18));
      if (!in) return false;
      layout.format = {Le16(record),      Le16(record + 2),  Le32(record + 4), Le32(record + 8),
                       Le16(record + 12), Le16(record + 14), Le16(record + 16)};
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) return false;
      layout.dataOffset = start;
      layout.dataSize = size;
      return true;
    }
    in.clear();
    in.seekg(static_cast<std::streamoff>(start + size + (size & 1)));
  }
  return false;
}

// The feeders treat the data as 16-bit samples: anything else would play as noise.
bool IsPlayableFormat(const WaveFormat& f) {
  return (f.formatTag == 1 || f.formatTag == 0xFFFE) && f.bitsPerSample == 16 &&
         (f.channels == 1 || f.channels == 2) && f.samplesPerSec > 0 &&
         f.blockAlign == f.channels * 2 && f.avgBytesPerSec >= 100u * f.blockAlign;
}

}  // namespace

bool IsMp3FileName(const std::string& path) {
  return path.size() >= 4 && platform::EqualsNoCase(path.substr(path.size() - 4), ".mp3");
}

bool IsPlayableWave(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  WaveLayout layout;
  return in && ReadWaveLayout(in, layout) && IsPlayableFormat(layout.format);
}

int64_t ProbeMpegFile(const std::string& path) {
  try {
    MediaFileInfo info;
    info.ReadMpegAudio(path);
    // A clip shorter than a second still plays.
    int64_t seconds = info.duration > 0 ? info.duration : 1;
    return int64_t(info.sampleRate) * info.channels * seconds * 2;
  } catch (const std::exception&) {
    return 0;
  }
}

// ---- MP3 feeder

SkypeMp3Feeder::SkypeMp3Feeder(SkypeBlockSink* sink)
    : sink_(sink), block_(new uint8_t[kMp3OutputBufferSize]) {
  resampler_.Create();
}

void SkypeMp3Feeder::Send(const uint8_t* bytes, size_t size) {
  if (sink_ && *sink_) (*sink_)(bytes, size);
}

void SkypeMp3Feeder::Pace() {
  if (blockCounter_ >= 100) {
    SleepMs(mark_ + 992 - NowMs());
    blockCounter_ = 0;
    mark_ = NowMs();
  }
}

bool SkypeMp3Feeder::Play(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error) || ProbeMpegFile(path) == 0) return false;
  std::memset(&context_, 0, sizeof context_);
  std::memset(&status_, 0, sizeof status_);
  mp3dec_init(block_.get(), &context_);
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    mp3dec_finish(&context_);
    return false;
  }
  mark_ = NowMs();
  blockCounter_ = 0;
  std::vector<uint8_t> input(kMp3InputBufferSize);
  try {
    bool done = false;
    while (!stop_ && !done) {
      int result = mp3dec_decode_step(input.data(), block_.get(), &context_, &status_);
      if (first_ && context_.synth.pcm.samplerate != 0) {
        sourceRate_ = context_.synth.pcm.samplerate;
        channels_ = context_.synth.pcm.channels;
        bits_ = 16;
        first_ = false;
      }
      switch (result) {
        case Mp3StepError: done = true; break;
        case Mp3StepNeedInput: {
          uint8_t* at = status_.readAt ? status_.readAt : input.data();
          size_t got = std::fread(at, 1, static_cast<size_t>(status_.toRead), file);
          if (got < static_cast<size_t>(status_.toRead)) {
            status_.endOfFile = 1;
            status_.toRead = static_cast<int32_t>(got);
          }
          break;
        }
        case Mp3StepBlockReady:
          ProcessBlock(block_.get(), static_cast<size_t>(status_.byteCount));
          break;
        case Mp3StepEnd:
          ProcessBlock(block_.get(), static_cast<size_t>(context_.writePos - block_.get()));
          done = true;
          break;
        default: break;
      }
    }
  } catch (...) {
    stop_ = true;
  }
  mp3dec_finish(&context_);
  std::fclose(file);
  first_ = true;
  stop_ = false;
  sourceRate_ = channels_ = bits_ = 0;
  blockCounter_ = 0;
  mark_ = 0;
  resampler_.Reset();
  ring_.Reset();
  return true;
}

void SkypeMp3Feeder::ProcessBlock(const uint8_t* bytes, size_t n) {
  if (n == 0 || sourceRate_ == 0) return;
  std::vector<int16_t> samples;
  const int16_t* pcm = reinterpret_cast<const int16_t*>(bytes);
  if (channels_ == 2) {
    samples.resize(n / 4);
    samples.resize(TakeLeftChannel(pcm, n / 2, samples.data(), samples.size()));
  } else {
    samples.assign(pcm, pcm + n / 2);
  }
  if (sourceRate_ == kTargetRate) {
    Feed(samples.data(), samples.size());
    return;
  }
  double ratio = double(kTargetRate) / sourceRate_;
  std::vector<int16_t> converted(static_cast<size_t>(samples.size() * ratio + 10));
  size_t produced = resampler_.Resample(converted.data(), converted.size(), samples.data(),
                                        samples.size(), ratio);
  Feed(converted.data(), produced);
}

void SkypeMp3Feeder::Feed(const int16_t* samples, size_t count) {
  if (ring_.GetCount() == 0)
    FeedDirect(samples, count);
  else
    FeedThroughRing(samples, count);
}

void SkypeMp3Feeder::FeedDirect(const int16_t* samples, size_t count) {
  size_t whole = count / kBlockSamples;
  for (size_t i = 0; i < whole && !stop_; ++i) {
    Pace();
    Send(reinterpret_cast<const uint8_t*>(samples + i * kBlockSamples), kBlockBytes);
    ++blockCounter_;
  }
  if (!stop_ && count % kBlockSamples)
    ring_.WriteSamples(samples + whole * kBlockSamples,
                       static_cast<uint32_t>(count % kBlockSamples));
}

void SkypeMp3Feeder::FeedThroughRing(const int16_t* samples, size_t count) {
  ring_.WriteSamples(samples, static_cast<uint32_t>(count));
  CBuffer block(kBlockBytes, true);
  while (ring_.GetCount() >= kBlockBytes && !stop_) {
    Pace();
    if (!ring_.ReadBuffer(block, false)) break;
    Send(block.data, kBlockBytes);
    ++blockCounter_;
  }
}

// ---- WAV feeder

SkypeWavFeeder::SkypeWavFeeder(SkypeBlockSink* sink) : sink_(sink) {
  resampler_.Create();
}

bool SkypeWavFeeder::Play(const std::string& path, platform::HWND window, bool reportProgress) {
  reportProgress_ = reportProgress;
  std::ifstream in(path, std::ios::binary);
  WaveLayout layout;
  if (!in || !ReadWaveLayout(in, layout) || !IsPlayableFormat(layout.format)) {
    resampler_.Reset();
    return true;
  }
  const WaveFormat& f = layout.format;
  window_ = window;
  uint32_t blockCounter = 0;
  uint64_t reported = 0;
  int64_t lastPercent = 0;
  // 10 ms of source audio, in whole sample frames.
  uint32_t blockSize = f.avgBytesPerSec / 100 / f.blockAlign * f.blockAlign;
  int64_t mark = NowMs();
  in.clear();
  in.seekg(static_cast<std::streamoff>(layout.dataOffset));
  uint64_t remaining = layout.dataSize;
  std::vector<uint8_t> block(blockSize);
  std::vector<int16_t> left(blockSize / 2);
  std::vector<int16_t> converted;
  while (!stop_) {
    if (blockCounter > 101) {
      SleepMs(mark + 994 - NowMs());
      blockCounter = 0;
      mark = NowMs();
    }
    size_t want = static_cast<size_t>(std::min<uint64_t>(blockSize, remaining));
    in.read(reinterpret_cast<char*>(block.data()), static_cast<std::streamsize>(want));
    size_t got = static_cast<size_t>(in.gcount());
    got -= got % f.blockAlign;
    if (got == 0) break;
    remaining -= got;
    const int16_t* pcm = reinterpret_cast<const int16_t*>(block.data());
    size_t count = got / 2;
    if (f.channels == 2) {
      count = TakeLeftChannel(pcm, count, left.data(), left.size());
      pcm = left.data();
    }
    if (f.samplesPerSec != kTargetRate) {
      double ratio = double(kTargetRate) / f.samplesPerSec;
      converted.resize(static_cast<size_t>(count * ratio + 10));
      count = resampler_.Resample(converted.data(), converted.size(), pcm, count, ratio);
      pcm = converted.data();
    }
    if (sink_ && *sink_) (*sink_)(reinterpret_cast<const uint8_t*>(pcm), count * 2);
    ++blockCounter;
    if (reportProgress_) {
      reported += got;
      if (layout.dataSize > 0) {
        int64_t percent = static_cast<int64_t>(reported * 100 / layout.dataSize);
        if (percent != lastPercent) {
          lastPercent = percent;
          if (window_)
            platform::PostMessage(window_, foundation::WM_PLAYBACK_PROGRESS,
                                  static_cast<platform::WPARAM>(percent), 0);
        }
      }
    }
  }
  stop_ = false;
  resampler_.Reset();
  return true;
}

// ---- sender

CSkypeAudioSender::CSkypeAudioSender(platform::HWND notifyWindow)
    : sink_([](const uint8_t*, size_t) { return true; }),
      mp3_(&sink_),
      wav_(&sink_),
      notifyWindow_(notifyWindow) {}

CSkypeAudioSender::~CSkypeAudioSender() {
  Stop();
  if (thread_.joinable()) thread_.join();
  Destroy();
}

void CSkypeAudioSender::Destroy() {
  mp3_.Destroy();
  wav_.Destroy();
}

bool CSkypeAudioSender::Start(const std::string& path, bool reportProgress, bool startDelay) {
  if (running_ || thread_.joinable()) {
    GetGreetingChannel()->Stop();
    Stop();
  }
  if (path.empty()) return false;
  path_ = path;
  reportProgress_ = reportProgress;
  startDelay_ = startDelay;
  notifyAtEnd_ = true;
  {
    std::lock_guard hold(stopLock_);
    stopRequested_ = false;
  }
  mp3_.ClearStop();
  wav_.ClearStop();
  thread_ = std::thread([this] { ThreadMain(); });
  return true;
}

bool CSkypeAudioSender::Stop() {
  if (!running_ && !thread_.joinable()) return false;
  GetGreetingChannel()->Stop();
  notifyAtEnd_ = false;
  {
    std::lock_guard hold(stopLock_);
    stopRequested_ = true;
  }
  stopChanged_.notify_all();
  if (isMp3_)
    mp3_.RequestStop();
  else
    wav_.RequestStop();
  // The thread may not have picked its feeder yet: stop both.
  mp3_.RequestStop();
  wav_.RequestStop();
  if (thread_.joinable()) thread_.join();
  mp3_.ClearStop();
  wav_.ClearStop();
  running_ = false;
  path_.clear();
  isMp3_ = false;
  return true;
}

bool CSkypeAudioSender::SleepUnlessStopped(int ms) {
  std::unique_lock hold(stopLock_);
  return !stopChanged_.wait_for(hold, std::chrono::milliseconds(ms),
                                [this] { return stopRequested_; });
}

void CSkypeAudioSender::ThreadMain() {
  if (startDelay_) {
    startDelay_ = false;
    if (!SleepUnlessStopped(800)) return;
  }
  {
    std::lock_guard hold(stopLock_);
    if (stopRequested_) return;
  }
  GetGreetingChannel()->PlayFile(path_);
  if (IsMp3FileName(path_)) {
    isMp3_ = true;
    running_ = true;
    mp3_.Play(path_);
    SleepMs(500);
  } else if (IsPlayableWave(path_)) {
    isMp3_ = false;
    running_ = true;
    wav_.Play(path_, notifyWindow_, reportProgress_);
    SleepMs(500);
  }
  if (notifyAtEnd_ && notifyWindow_)
    platform::PostMessage(notifyWindow_, foundation::WM_PLAYBACK_FINISHED, 0, 0);
}

namespace {
std::mutex g_senderLock;
CSkypeAudioSender* g_sender = nullptr;
}  // namespace

CSkypeAudioSender* GetSkypeAudioSender(platform::HWND notifyWindow) {
  std::lock_guard hold(g_senderLock);
  if (!g_sender) g_sender = new CSkypeAudioSender(notifyWindow);
  return g_sender;
}

CSkypeAudioSender* GetSkypeAudioSender() {
  return GetSkypeAudioSender(0);
}

void DestroySkypeAudioSender() {
  std::lock_guard hold(g_senderLock);
  if (!g_sender) return;
  g_sender->Stop();
  delete g_sender;
  g_sender = nullptr;
}

}  // namespace dialer::softphone
