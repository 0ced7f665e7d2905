// The WAV file player: the file is read and converted to the bridge's rate when the player is
// created, so the media clock only copies samples.
#include <algorithm>
#include <mutex>

#include "codecs.h"
#include "endpoint_impl.h"
#include "pj/media.hpp"
#include "wav_file.h"

namespace pj {

// Shared by the media clock and the player's methods. mutex_ guards the position, the flags and
// owner_; info_ and samples_ do not change after construction, so Info needs no lock.
class AudioMediaPlayer::Port : public AudioPort {
 public:
  Port(AudioMediaPlayer* owner, detail::WavData wav, unsigned bridgeRate, bool loop)
      : owner_(owner), fileRate_(wav.sampleRate), bridgeRate_(bridgeRate), loop_(loop) {
    info_.payloadBitsPerSample = wav.bitsPerSample;
    info_.sizeBytes = wav.dataBytes;
    info_.sizeSamples = static_cast<std::uint32_t>(wav.mono.size());
    detail::Resampler rs(fileRate_, bridgeRate_);
    rs.Process(wav.mono.data(), wav.mono.size(), samples_);
  }

  bool getFrame(std::int16_t* out, unsigned n) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopped_ || samples_.empty()) return false;
    for (unsigned i = 0; i < n; ++i) {
      // The wrap waits until another sample is needed. With 100 samples and a frame of 160, a
      // looping player adds the first 60 again, and a player without loop adds 60 zeros.
      if (pos_ >= samples_.size()) {
        if (!loop_) {
          std::fill(out + i, out + n, 0);
          break;
        }
        pos_ = 0;
      }
      out[i] = samples_[pos_++];
      // A flag, not a count: a short file that wraps several times before deliverEvents runs is
      // reported once.
      if (pos_ == samples_.size()) pendingEof_ = true;
    }
    if (pendingEof_ && !loop_) stopped_ = true;  // plays once: silence from the next frame on
    return true;
  }
  void putFrame(const std::int16_t*, unsigned) override {}
  bool hasEvents() const override { return true; }

  void deliverEvents() override {
    AudioMediaPlayer* owner = nullptr;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!pendingEof_) return;
      pendingEof_ = false;
      owner = owner_;
    }
    // Called without the lock, because onEof may call setPos or getPos, which take the same mutex.
    bool more = owner ? owner->onEof() : true;
    // A false from onEof stops a looping player too.
    if (!more) {
      std::lock_guard<std::mutex> lock(mutex_);
      stopped_ = true;
    }
  }

  // The bridge may still hold the port when the player goes; with no owner, deliverEvents skips
  // the callback and playback goes on.
  void Detach() {
    std::lock_guard<std::mutex> lock(mutex_);
    owner_ = nullptr;
  }
  std::uint32_t Pos() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Positions are given in the file's samples: at 8000 Hz in the file and 16000 Hz on the
    // bridge, pos_ 16000 is reported as 8000. The cap covers a resampled length that does not
    // divide evenly.
    std::uint64_t pos = static_cast<std::uint64_t>(pos_) * fileRate_ / bridgeRate_;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(pos, info_.sizeSamples));
  }
  void SetPos(std::uint32_t samples) {
    std::lock_guard<std::mutex> lock(mutex_);
    pos_ = std::min<size_t>(static_cast<std::uint64_t>(samples) * bridgeRate_ / fileRate_,
                            samples_.size());
    // Seeking revives a player that had stopped and drops an end not yet reported.
    stopped_ = false;
    pendingEof_ = false;
  }
  const AudioMediaPlayerInfo& Info() const { return info_; }

 private:
  mutable std::mutex mutex_;
  AudioMediaPlayer* owner_;
  const unsigned fileRate_, bridgeRate_;
  const bool loop_;
  AudioMediaPlayerInfo info_;
  std::vector<std::int16_t> samples_;  // at the bridge's rate
  size_t pos_ = 0;
  bool pendingEof_ = false;
  bool stopped_ = false;
};

AudioMediaPlayer::AudioMediaPlayer() = default;

AudioMediaPlayer::~AudioMediaPlayer() {
  // The owner is cleared first, so a port still in use during unregistering finds no player to
  // call.
  if (port_) port_->Detach();
  unregisterMediaPort();
}

void AudioMediaPlayer::createPlayer(const std::string& file_name, unsigned options) {
  if (port_)
    throw Error(PJ_EEXISTS, "AudioMediaPlayer::createPlayer()", "the player was already created");
  auto& lib = Lib();
  if (!lib.bridge)
    throw Error(PJ_EINVALIDOP, "AudioMediaPlayer::createPlayer()",
                "the media clock is not running (libStart)");
  detail::WavData wav;
  std::string error;
  if (!detail::ReadWavFile(file_name, wav, error))
    throw Error(PJ_EINVAL, "AudioMediaPlayer::createPlayer()", error);
  if (wav.mono.empty())
    throw Error(PJ_EINVAL, "AudioMediaPlayer::createPlayer()", "the WAV file holds no audio");
  // The whole file is resampled here, in the caller's thread, so a long file makes this call slow.
  auto port = std::make_shared<Port>(this, std::move(wav), lib.bridge->ClockRate(),
                                     !(options & PJMEDIA_FILE_NO_LOOP));
  registerMediaPort(port, "player " + file_name);
  // Set last: if a step above throws, port_ stays empty and createPlayer can be called again.
  port_ = std::move(port);
}

AudioMediaPlayerInfo AudioMediaPlayer::getInfo() const {
  if (!port_) throw Error(PJ_EINVALIDOP, "AudioMediaPlayer::getInfo()", "no player was created");
  return port_->Info();
}

std::uint32_t AudioMediaPlayer::getPos() const {
  if (!port_) throw Error(PJ_EINVALIDOP, "AudioMediaPlayer::getPos()", "no player was created");
  return port_->Pos();
}

void AudioMediaPlayer::setPos(std::uint32_t samples) {
  if (!port_) throw Error(PJ_EINVALIDOP, "AudioMediaPlayer::setPos()", "no player was created");
  port_->SetPos(samples);
}

AudioMediaPlayer* AudioMediaPlayer::typecastFromAudioMedia(AudioMedia* media) {
  // Gives null when media is null or is another kind of AudioMedia.
  return dynamic_cast<AudioMediaPlayer*>(media);
}

}  // namespace pj
