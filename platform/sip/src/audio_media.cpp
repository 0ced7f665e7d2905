/*
 * Gives applications handles to ports on the conference bridge, plus two in-memory ports: one
 * plays samples, the other records them. An AudioMedia holds little more than its port id:
 * registerMediaPort() obtains it, the other calls pass it to the bridge, and a refusal by the
 * bridge becomes an Error. The bridge's clock thread then calls the ports' getFrame() and
 * putFrame(), so their samples are guarded by a mutex.
 */
#include <algorithm>

#include "endpoint_impl.h"
#include "pj/media.hpp"

namespace pj {

namespace {
// The bridge belongs to the library object; the reference is meant for the current call and should
// not be stored. title names the public method in the error.
detail::AudioBridge& Bridge(const char* title) {
  auto& lib = Lib();
  if (!lib.bridge) throw Error(PJ_EINVALIDOP, title, "the media clock is not running (libStart)");
  return *lib.bridge;
}
}  // namespace

ConfPortInfo AudioMedia::getPortInfo() const {
  return getPortInfoFromId(id);
}

ConfPortInfo AudioMedia::getPortInfoFromId(int port_id) {
  ConfPortInfo info;
  if (!Bridge("AudioMedia::getPortInfo()").GetInfo(port_id, info))
    throw Error(PJ_EINVAL, "AudioMedia::getPortInfo()", "no such conference port");
  return info;
}

// Connects one direction only; a two-way conversation needs a second call with the roles swapped.
void AudioMedia::startTransmit(const AudioMedia& sink) const {
  if (!Bridge("AudioMedia::startTransmit()").Connect(id, sink.id))
    throw Error(PJ_EINVAL, "AudioMedia::startTransmit()", "no such conference port");
}

void AudioMedia::stopTransmit(const AudioMedia& sink) const {
  if (!Bridge("AudioMedia::stopTransmit()").Disconnect(id, sink.id))
    throw Error(PJ_EINVAL, "AudioMedia::stopTransmit()", "no such conference port");
}

// Scales the mix this port hears: 2.0 doubles it, 0 mutes it. adjustTxLevel() scales what the port
// produces.
void AudioMedia::adjustRxLevel(float level) {
  if (!Bridge("AudioMedia::adjustRxLevel()").AdjustRxLevel(id, level))
    throw Error(PJ_EINVAL, "AudioMedia::adjustRxLevel()", "no such conference port");
}

void AudioMedia::adjustTxLevel(float level) {
  if (!Bridge("AudioMedia::adjustTxLevel()").AdjustTxLevel(id, level))
    throw Error(PJ_EINVAL, "AudioMedia::adjustTxLevel()", "no such conference port");
}

unsigned AudioMedia::getRxLevel() const {
  unsigned tx = 0, rx = 0;
  if (!Bridge("AudioMedia::getRxLevel()").GetLevels(id, tx, rx))
    throw Error(PJ_EINVAL, "AudioMedia::getRxLevel()", "no such conference port");
  return rx;
}

unsigned AudioMedia::getTxLevel() const {
  unsigned tx = 0, rx = 0;
  if (!Bridge("AudioMedia::getTxLevel()").GetLevels(id, tx, rx))
    throw Error(PJ_EINVAL, "AudioMedia::getTxLevel()", "no such conference port");
  return tx;
}

AudioMedia* AudioMedia::typecastFromMedia(Media* media) {
  // static_cast checks nothing itself, so the type must be tested first.
  if (!media || media->getType() != PJMEDIA_TYPE_AUDIO) return nullptr;
  return static_cast<AudioMedia*>(media);
}

void AudioMedia::registerMediaPort(std::shared_ptr<AudioPort> port, const std::string& name) {
  // Gives up any earlier slot, so one object never holds two. If the bridge is not running, the id
  // stays invalid.
  unregisterMediaPort();
  id = Bridge("AudioMedia::registerMediaPort()").AddPort(std::move(port), name);
}

// Can be called repeatedly. Destructors use it, so the Error from Bridge() must not escape.
void AudioMedia::unregisterMediaPort() {
  if (id == PJSUA_INVALID_ID) return;
  try {
    Bridge("AudioMedia::unregisterMediaPort()").RemovePort(id);
  } catch (const Error&) {
    // The library is gone and its bridge with it.
  }
  id = PJSUA_INVALID_ID;
}

class PcmSourceMedia::Port : public AudioPort {
 public:
  Port(std::vector<std::int16_t> samples, bool loop) : samples_(std::move(samples)), loop_(loop) {}
  bool getFrame(std::int16_t* out, unsigned n) override {
    std::lock_guard<std::mutex> lock(mutex_);
    // The check for no samples also protects looping, which would otherwise read element 0 of an
    // empty vector.
    if (samples_.empty() || (!loop_ && pos_ >= samples_.size())) return false;
    // With 5 samples and n = 4, the second frame holds the fifth sample and three zeros, and the
    // third call returns false. When looping, the second frame is the fifth sample followed by the
    // first three.
    for (unsigned i = 0; i < n; ++i) {
      if (pos_ >= samples_.size()) {
        if (!loop_) {
          out[i] = 0;
          continue;
        }
        pos_ = 0;
      }
      out[i] = samples_[pos_++];
    }
    return true;
  }
  void putFrame(const std::int16_t*, unsigned) override {}
  // True once the last sample has been handed to the bridge, which can be before it is heard; a
  // looping source never finishes.
  bool finished() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !loop_ && pos_ >= samples_.size();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::int16_t> samples_;
  size_t pos_ = 0;
  bool loop_;
};

PcmSourceMedia::PcmSourceMedia() = default;
PcmSourceMedia::~PcmSourceMedia() {
  // The bridge shares ownership of the port, so without this it could go on playing after this
  // object is gone.
  unregisterMediaPort();
}

void PcmSourceMedia::create(std::vector<std::int16_t> samples, bool loop) {
  port_ = std::make_shared<Port>(std::move(samples), loop);
  // On a second create() this takes the previous port off the bridge before adding the new one.
  registerMediaPort(port_, "pcm-source");
}

bool PcmSourceMedia::finished() const {
  return port_ && port_->finished();
}

class PcmCaptureMedia::Port : public AudioPort {
 public:
  bool getFrame(std::int16_t*, unsigned) override { return false; }
  // Appends each mix as it arrives, so the recording grows for as long as the bridge delivers
  // frames.
  void putFrame(const std::int16_t* in, unsigned n) override {
    std::lock_guard<std::mutex> lock(mutex_);
    samples_.insert(samples_.end(), in, in + n);
  }
  // Returns a copy made under the lock, because the clock thread may reallocate the vector at the
  // next frame.
  std::vector<std::int16_t> samples() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return samples_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::int16_t> samples_;
};

PcmCaptureMedia::PcmCaptureMedia() = default;
PcmCaptureMedia::~PcmCaptureMedia() {
  unregisterMediaPort();
}

void PcmCaptureMedia::create() {
  port_ = std::make_shared<Port>();
  registerMediaPort(port_, "pcm-capture");
}

std::vector<std::int16_t> PcmCaptureMedia::samples() const {
  return port_ ? port_->samples() : std::vector<std::int16_t>{};
}

}  // namespace pj
