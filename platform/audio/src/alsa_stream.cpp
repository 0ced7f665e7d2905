#include "alsa_stream.h"

#include <pthread.h>

#include <algorithm>
#include <cstring>

#include "alsa_reports.h"
#include "period_pacer.h"

namespace platform::audio {
namespace {

snd_pcm_format_t AlsaFormat(uint16_t bits) {
  switch (bits) {
    case 8: return SND_PCM_FORMAT_U8;
    case 16: return SND_PCM_FORMAT_S16_LE;
    case 24: return SND_PCM_FORMAT_S24_3LE;
    case 32: return SND_PCM_FORMAT_S32_LE;
    default: return SND_PCM_FORMAT_UNKNOWN;
  }
}

}  // namespace

std::unique_ptr<AlsaStream> AlsaStream::Open(const StreamConfig& config, std::string* error) {
  QuietAlsaReports quiet;
  auto fail = [&](const std::string& what, int rc, snd_pcm_t* pcm) -> std::unique_ptr<AlsaStream> {
    if (pcm) snd_pcm_close(pcm);
    if (error) {
      *error = what + ": " + snd_strerror(rc);
      if (!quiet.First().empty()) *error += " (" + quiet.First() + ")";
    }
    return nullptr;
  };
  const snd_pcm_format_t format = AlsaFormat(config.format.bitsPerSample);
  if (format == SND_PCM_FORMAT_UNKNOWN || config.format.channels == 0 ||
      config.format.sampleRate == 0) {
    if (error) *error = "unsupported sample format";
    return nullptr;
  }
  snd_pcm_t* pcm = nullptr;
  const auto stream =
      config.direction == Direction::Playback ? SND_PCM_STREAM_PLAYBACK : SND_PCM_STREAM_CAPTURE;
  int rc = snd_pcm_open(&pcm, config.deviceId.c_str(), stream, 0);
  if (rc < 0) return fail("cannot open sound device \"" + config.deviceId + "\"", rc, nullptr);
  const unsigned latencyUs =
      static_cast<unsigned>(static_cast<uint64_t>(config.periodFrames) * config.periods *
                            1000000ULL / config.format.sampleRate);
  rc = snd_pcm_set_params(pcm, format, SND_PCM_ACCESS_RW_INTERLEAVED, config.format.channels,
                          config.format.sampleRate, 1 /* allow resampling */, latencyUs);
  if (rc < 0) return fail("cannot set the sound format of \"" + config.deviceId + "\"", rc, pcm);
  // The device may have chosen a longer buffer than asked for: a real device can hold that much,
  // and the pacer must not take it for one that does not block.
  snd_pcm_uframes_t bufferFrames = 0;
  snd_pcm_uframes_t periodFrames = 0;
  if (snd_pcm_get_params(pcm, &bufferFrames, &periodFrames) < 0) bufferFrames = 0;
  const uint64_t holds =
      std::max<uint64_t>(bufferFrames,
                         static_cast<uint64_t>(config.periodFrames) * config.periods) +
      std::max<uint64_t>(periodFrames, config.periodFrames);
  return std::unique_ptr<AlsaStream>(new AlsaStream(config, pcm, holds));
}

AlsaStream::AlsaStream(StreamConfig config, snd_pcm_t* pcm, uint64_t bufferFrames)
    : config_(std::move(config)), pcm_(pcm), bufferFrames_(bufferFrames) {
  buffer_.resize(static_cast<size_t>(config_.periodFrames) * config_.format.BytesPerFrame());
}

AlsaStream::~AlsaStream() {
  Stop();
  snd_pcm_close(pcm_);
}

bool AlsaStream::Start() {
  if (running_) return true;
  stop_ = false;
  running_ = true;
  started_ = std::chrono::steady_clock::now();
  thread_ = std::thread([this] { Run(); });
  return true;
}

void AlsaStream::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  running_ = false;
}

bool AlsaStream::MovePeriod(bool stoppable, uint32_t& moved) {
  const bool playback = config_.direction == Direction::Playback;
  moved = 0;
  while (moved < config_.periodFrames && !(stoppable && stop_)) {
    uint8_t* at = buffer_.data() + static_cast<size_t>(moved) * config_.format.BytesPerFrame();
    const snd_pcm_sframes_t done = playback ? snd_pcm_writei(pcm_, at, config_.periodFrames - moved)
                                            : snd_pcm_readi(pcm_, at, config_.periodFrames - moved);
    if (done < 0) {
      // Under- and overruns are recovered; anything else ends the stream.
      if (snd_pcm_recover(pcm_, static_cast<int>(done), 1) < 0) {
        if (config_.onError) config_.onError(snd_strerror(static_cast<int>(done)));
        return false;
      }
      continue;
    }
    moved += static_cast<uint32_t>(done);
  }
  if (!playback && config_.onPeriod && moved == config_.periodFrames)
    config_.onPeriod(buffer_.data(), buffer_.size());
  frames_ += moved;
  return true;
}

void AlsaStream::Run() {
  pthread_setname_np(pthread_self(), "AudioDevice");
  const bool playback = config_.direction == Direction::Playback;
  // A playback device takes a buffer ahead at once; a capture device hands over only what it has
  // captured, so it is never ahead. After a stall either hands over what its buffer holds.
  PeriodPacer pacer(config_.format.sampleRate, config_.direction, playback ? bufferFrames_ : 0,
                    bufferFrames_);
  pacer.Start(started_);
  if (!playback) snd_pcm_start(pcm_);
  uint32_t moved = 0;
  while (!stop_) {
    if (playback && config_.onPeriod) config_.onPeriod(buffer_.data(), buffer_.size());
    if (!MovePeriod(true, moved)) {
      running_ = false;
      return;
    }
    // A device that does not block is held to real time here; a sound card never waits.
    std::this_thread::sleep_until(pacer.After(moved, PeriodPacer::Clock::now()));
  }
  // A capture on a device that does not block that a stall kept behind hands over the rest of
  // the time it ran: the recording holds that time, also when the stall came just before Stop.
  if (!playback) {
    for (uint64_t owed = pacer.Owed(PeriodPacer::Clock::now()) / config_.periodFrames; owed > 0;
         --owed) {
      if (!MovePeriod(false, moved)) {
        running_ = false;
        return;
      }
    }
  }
  snd_pcm_drop(pcm_);
}

}  // namespace platform::audio
