/*
 * Mixes the audio of all ports once per period, driven by the playback stream. The device asks for
 * data through OnPeriod(), which paces the clock, runs Tick() and hands slot 0's mix to the
 * speaker. Tick() reads the sources, sums them per sink, delivers the mixes and then lets ports
 * report events. Slots, links and mix buffers are guarded by mutex_, event delivery by
 * deliverMutex_ and the streams by deviceMutex_; where the first two are both needed,
 * deliverMutex_ is taken first.
 */
#include "audio_bridge.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "platform/audio/audio_device.h"
#include "re_wrap.h"

namespace pj::detail {

namespace audio = platform::audio;

// The sound device inside the bridge: the capture stream's thread queues microphone audio that
// the clock takes as this port's frame; the mix this port hears is what the clock stream plays.
class SoundDevicePort : public AudioPort {
 public:
  explicit SoundDevicePort(unsigned spf) : spf_(spf), play_(spf) {}

  // Runs on the capture stream's thread while getFrame() runs on the clock's, hence the mutex
  // around captured_.
  void Captured(const std::int16_t* in, size_t n) {
    std::lock_guard<std::mutex> lock(mutex_);
    captured_.insert(captured_.end(), in, in + n);
    // Keep at most 200 ms: a capture clock that runs ahead must not grow the delay.
    size_t limit = static_cast<size_t>(spf_) * 10;
    // The oldest samples go first. With 160 samples per frame the limit is 1600, so a queue of
    // 1700 loses its first 100.
    if (captured_.size() > limit)
      captured_.erase(captured_.begin(), captured_.end() - static_cast<long>(limit));
  }
  bool getFrame(std::int16_t* out, unsigned samples) override {
    std::lock_guard<std::mutex> lock(mutex_);
    // A partial frame stays queued until the rest arrives; the bridge treats the microphone as
    // having nothing this tick.
    if (captured_.size() < samples) return false;
    std::copy(captured_.begin(), captured_.begin() + samples, out);
    captured_.erase(captured_.begin(), captured_.begin() + samples);
    return true;
  }
  // play_ and hasPlay_ need no lock, because OnPeriod() runs Tick() and TakePlayback() one after
  // the other on the same thread.
  void putFrame(const std::int16_t* in, unsigned samples) override {
    std::copy(in, in + std::min<unsigned>(samples, spf_), play_.begin());
    hasPlay_ = true;
  }
  // Called by the clock after each tick, on the clock thread.
  void TakePlayback(std::uint8_t* data, size_t bytes) {
    if (hasPlay_)
      std::memcpy(data, play_.data(), std::min(bytes, play_.size() * sizeof(std::int16_t)));
    else
      std::memset(data, 0, bytes);
    // Each mix is played once. Without this the speaker would repeat the last frame after its
    // final source is disconnected.
    hasPlay_ = false;
  }

 private:
  unsigned spf_;
  std::mutex mutex_;
  std::vector<std::int16_t> captured_;
  std::vector<std::int16_t> play_;
  bool hasPlay_ = false;
};

namespace {
// The level is the mean absolute sample as a u-law code with its bits inverted: silence averages
// 0, which encodes as 0xff and gives 0. Samples are widened to int because -32768 has no positive
// 16-bit counterpart, and a frame full of them averages 32768, which the cap keeps within int16_t.
unsigned SignalLevel(const std::int16_t* s, unsigned n) {
  if (!n) return 0;
  std::uint64_t sum = 0;
  for (unsigned i = 0; i < n; ++i) sum += static_cast<unsigned>(std::abs(static_cast<int>(s[i])));
  int avg = std::min(static_cast<int>(sum / n), 32767);
  return static_cast<unsigned>(g711_pcm2ulaw(static_cast<int16_t>(avg)) ^ 0xff);
}

// Rounds and saturates, so 20000 at level 2.0 becomes 32767 and does not wrap round to a negative
// value. A level of exactly 1.0 leaves the samples untouched.
void Scale(std::int16_t* s, unsigned n, float level) {
  if (level == 1.0f) return;
  for (unsigned i = 0; i < n; ++i)
    s[i] = static_cast<std::int16_t>(
        std::clamp(static_cast<int>(std::lround(s[i] * level)), -32768, 32767));
}
}  // namespace

// At 16000 Hz and 20 ms a frame has 16000 * 20 / 1000 = 320 samples. out_ can be sized from spf_
// because spf_ is declared before it.
AudioBridge::AudioBridge(unsigned clockRate, unsigned ptimeMs)
    : clockRate_(clockRate), spf_(clockRate * ptimeMs / 1000), out_(spf_) {
  sound_ = std::make_shared<SoundDevicePort>(spf_);
  AddPort(sound_, "sound device");  // always slot 0
}

// The clock stream's callback uses this object, so the stream has to stop before the members are
// destroyed.
AudioBridge::~AudioBridge() {
  Stop();
}

std::string AudioBridge::Start(const std::string& captureId, const std::string& playbackId) {
  // Called before the lock is taken, as Stop() locks the same non-recursive mutex.
  Stop();
  std::lock_guard<std::mutex> lock(deviceMutex_);
  std::string errors;
  // Makes the first period set clockStart_ afresh; no clock is running at this point.
  periodsDone_ = 0;
  audio::StreamConfig play;
  play.deviceId = playbackId;
  play.direction = audio::Direction::Playback;
  play.format.sampleRate = clockRate_;
  play.periodFrames = spf_;
  play.onPeriod = [this](std::uint8_t* data, size_t bytes) { OnPeriod(data, bytes); };
  std::string error;
  clockStream_ = audio::OpenStream(play, &error);
  if (!clockStream_ || !clockStream_->Start()) {
    // The message is built before deviceId and error are overwritten by the switch to the null
    // device.
    errors = "playback device " + playbackId + ": " + (error.empty() ? "cannot start" : error);
    play.deviceId = audio::kNullDeviceId;
    clockStream_ = audio::OpenStream(play, &error);
    clockStream_->Start();
  }
  playbackId_ = play.deviceId;
  captureId_ = audio::kNullDeviceId;
  // Without a capture stream the sound port never has a frame, so slot 0 adds nothing to any mix.
  if (captureId != audio::kNullDeviceId) {
    audio::StreamConfig cap = play;
    cap.deviceId = captureId;
    cap.direction = audio::Direction::Capture;
    // The callback holds its own reference to the port, so it does not depend on the bridge's
    // members.
    auto port = sound_;
    cap.onPeriod = [port](std::uint8_t* data, size_t bytes) {
      port->Captured(reinterpret_cast<const std::int16_t*>(data), bytes / sizeof(std::int16_t));
    };
    error.clear();
    captureStream_ = audio::OpenStream(cap, &error);
    if (captureStream_ && captureStream_->Start()) {
      captureId_ = captureId;
    } else {
      // A failed microphone does not stop the clock: captureId_ stays the null device and the text
      // is appended to any playback error.
      captureStream_.reset();
      errors += (errors.empty() ? "" : "; ") + std::string("capture device ") + captureId + ": " +
                (error.empty() ? "cannot start" : error);
    }
  }
  return errors;
}

void AudioBridge::Stop() {
  std::lock_guard<std::mutex> lock(deviceMutex_);
  if (captureStream_) captureStream_->Stop();
  if (clockStream_) clockStream_->Stop();
  captureStream_.reset();
  clockStream_.reset();
}

std::string AudioBridge::CaptureDevice() const {
  std::lock_guard<std::mutex> lock(deviceMutex_);
  return captureId_;
}

std::string AudioBridge::PlaybackDevice() const {
  std::lock_guard<std::mutex> lock(deviceMutex_);
  return playbackId_;
}

void AudioBridge::OnPeriod(std::uint8_t* data, size_t bytes) {
  // Some devices take periods as fast as they are written (ALSA's "null" PCM): hold the clock to
  // real time, allowing the few periods ahead that a device buffer fills at its start.
  using clock = std::chrono::steady_clock;
  // 160 samples at 8000 Hz make 20,000,000 ns.
  const auto period = std::chrono::nanoseconds(1000000000ll * spf_ / clockRate_);
  const auto now = clock::now();
  if (periodsDone_ == 0) clockStart_ = now;
  auto due = clockStart_ + period * periodsDone_;
  if (now > due + period * 10) {  // after a stall, go on from now instead of racing to catch up
    // Moves the start so that the periods already done end exactly now; the missed ones are not
    // made up.
    clockStart_ = now - period * periodsDone_;
    due = now;
  }
  // With 20 ms periods the clock may run 160 ms ahead. Period 20 is due at 400 ms, so a request
  // for it at 100 ms sleeps until 240 ms.
  if (due > now + period * 8) std::this_thread::sleep_until(due - period * 8);
  ++periodsDone_;
  Tick();
  sound_->TakePlayback(data, bytes);
}

int AudioBridge::AddPort(std::shared_ptr<AudioPort> port, const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (size_t i = 0; i < slots_.size(); ++i) {
    // A freed slot is reused with default levels and no sinks, so ids stay small but may come to
    // mean another port.
    if (!slots_[i].port) {
      slots_[i] = Slot{std::move(port), name, {}};
      return static_cast<int>(i);
    }
  }
  slots_.push_back(Slot{std::move(port), name, {}});
  // Tick() indexes these buffers by slot number, so they grow together with slots_ under the same
  // lock.
  frames_.resize(slots_.size() * spf_);
  mixes_.resize(slots_.size() * spf_);
  produced_.push_back(0);
  heard_.push_back(0);
  listened_.push_back(0);
  return static_cast<int>(slots_.size() - 1);
}

void AudioBridge::RemovePort(int id) {
  bool events = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Slot 0, the sound device, cannot be removed.
    if (id <= 0 || id >= static_cast<int>(slots_.size()) || !slots_[id].port) return;
    events = slots_[id].port->hasEvents();
    slots_[id] = Slot{};
    // Otherwise the next port to get this id would receive audio meant for the old one.
    for (auto& slot : slots_) std::erase(slot.sinks, id);
  }
  // A delivery running now may still call the port's owner: wait for it, except on the clock
  // thread itself (an event handler that removes its own port).
  if (events && clockThread_.load() != std::this_thread::get_id()) {
    // mutex_ is already released here. Tick() takes deliverMutex_ and then mutex_, so waiting with
    // mutex_ held could deadlock.
    std::lock_guard<std::recursive_mutex> wait(deliverMutex_);
  }
}

void AudioBridge::RemovePortIfSame(int id, const AudioPort* port) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (id <= 0 || id >= static_cast<int>(slots_.size()) || slots_[id].port.get() != port) return;
  }
  RemovePort(id);
}

bool AudioBridge::Connect(int source, int sink, float level) {
  (void)level;
  std::lock_guard<std::mutex> lock(mutex_);
  int n = static_cast<int>(slots_.size());
  if (source < 0 || sink < 0 || source >= n || sink >= n) return false;
  if (!slots_[source].port || !slots_[sink].port) return false;
  auto& sinks = slots_[source].sinks;
  // A repeated connect must not add the sink twice, or the source would be mixed in at double
  // strength. A port may be its own sink.
  if (std::find(sinks.begin(), sinks.end(), sink) == sinks.end()) sinks.push_back(sink);
  return true;
}

// Succeeds even if the two were not connected; only a missing source gives false.
bool AudioBridge::Disconnect(int source, int sink) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (source < 0 || source >= static_cast<int>(slots_.size()) || !slots_[source].port) return false;
  std::erase(slots_[source].sinks, sink);
  return true;
}

bool AudioBridge::GetInfo(int id, ConfPortInfo& info) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (id < 0 || id >= static_cast<int>(slots_.size()) || !slots_[id].port) return false;
  info = ConfPortInfo{};
  info.portId = id;
  info.name = slots_[id].name;
  info.format.clockRate = clockRate_;
  info.format.channelCount = 1;
  info.format.bitsPerSample = 16;
  info.format.frameTimeUsec = static_cast<unsigned>(1000000ull * spf_ / clockRate_);
  info.txLevelAdj = slots_[id].txLevel;
  info.rxLevelAdj = slots_[id].rxLevel;
  info.listeners.assign(slots_[id].sinks.begin(), slots_[id].sinks.end());
  return true;
}

bool AudioBridge::AdjustTxLevel(int id, float level) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (id < 0 || id >= static_cast<int>(slots_.size()) || !slots_[id].port) return false;
  slots_[id].txLevel = level;
  return true;
}

bool AudioBridge::AdjustRxLevel(int id, float level) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (id < 0 || id >= static_cast<int>(slots_.size()) || !slots_[id].port) return false;
  slots_[id].rxLevel = level;
  return true;
}

// The values come from the last tick that measured the port, so they do not fall to 0 merely
// because it was skipped.
bool AudioBridge::GetLevels(int id, unsigned& tx, unsigned& rx) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (id < 0 || id >= static_cast<int>(slots_.size()) || !slots_[id].port) return false;
  tx = slots_[id].txSignal;
  rx = slots_[id].rxSignal;
  return true;
}

void AudioBridge::Tick() {
  using clock = std::chrono::steady_clock;
  const auto start = clock::now();
  // Lets RemovePort() recognise a call made from an event handler on this thread.
  clockThread_.store(std::this_thread::get_id());
  std::lock_guard<std::recursive_mutex> delivering(deliverMutex_);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const size_t n = slots_.size();
    std::fill(heard_.begin(), heard_.end(), 0);
    std::fill(listened_.begin(), listened_.end(), 0);
    eventPorts_.clear();
    for (size_t i = 0; i < n; ++i) {
      if (slots_[i].port)
        for (int s : slots_[i].sinks) listened_[s] = 1;
    }
    for (size_t i = 0; i < n; ++i) {
      produced_[i] = 0;
      auto& slot = slots_[i];
      if (!slot.port) continue;
      // The list holds references of its own, so a port removed during delivery lives until the
      // list is cleared.
      if (slot.port->hasEvents()) eventPorts_.push_back(slot.port);
      // Calls are read every tick so their receive buffers never grow stale.
      if (slot.sinks.empty() && !slot.port->wantsEveryFrame()) continue;
      std::int16_t* frame = &frames_[i * spf_];
      if (!slot.port->getFrame(frame, spf_)) {
        slot.txSignal = 0;
        continue;
      }
      Scale(frame, spf_, slot.txLevel);
      slot.txSignal = SignalLevel(frame, spf_);
      // A frame read only to drain a port without sinks is measured but not mixed.
      produced_[i] = !slot.sinks.empty();
    }
    // Sum each producing source into its sinks' mixes.
    for (size_t src = 0; src < n; ++src) {
      if (!produced_[src]) continue;
      const std::int16_t* frame = &frames_[src * spf_];
      for (int sink : slots_[src].sinks) {
        std::int32_t* mix = &mixes_[static_cast<size_t>(sink) * spf_];
        // The first source overwrites what the last tick left, which saves clearing every mix;
        // later sources add to it.
        if (!heard_[sink]) {
          for (unsigned k = 0; k < spf_; ++k) mix[k] = frame[k];
          heard_[sink] = 1;
        } else {
          for (unsigned k = 0; k < spf_; ++k) mix[k] += frame[k];
        }
      }
    }
    for (size_t sink = 0; sink < n; ++sink) {
      auto& slot = slots_[sink];
      if (!slot.port) continue;
      if (!heard_[sink]) {
        // Connected sources that had nothing give silence (a recorder keeps time); a port nobody
        // transmits to hears nothing unless it asks for every frame.
        if (!listened_[sink] && !slot.port->wantsEveryFrame()) continue;
        std::fill(out_.begin(), out_.end(), 0);
      } else {
        const std::int32_t* mix = &mixes_[sink * spf_];
        // Clamping waits until the sum is complete: 30000 + 10000 - 15000 gives 25000, while
        // clamping after each step would give 17767.
        for (unsigned k = 0; k < spf_; ++k)
          out_[k] = static_cast<std::int16_t>(std::clamp<std::int32_t>(mix[k], -32768, 32767));
      }
      Scale(out_.data(), spf_, slot.rxLevel);
      slot.rxSignal = SignalLevel(out_.data(), spf_);
      // out_ is reused for the next listener, so a port must copy the samples before it returns.
      slot.port->putFrame(out_.data(), spf_);
    }
  }
  // mutex_ is free by now, so a handler may connect or remove ports.
  for (auto& port : eventPorts_) port->deliverEvents();
  eventPorts_.clear();
  const auto took = static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(clock::now() - start).count());
  std::lock_guard<std::mutex> lock(statsMutex_);
  stats_.ticks++;
  stats_.busyNanos += took;
  stats_.maxTickNanos = std::max(stats_.maxTickNanos, took);
  // The time includes event delivery, so a slow handler also makes a tick late.
  if (took > 1000000000ull * spf_ / clockRate_) stats_.lateTicks++;
}

BridgeStats AudioBridge::Stats() const {
  std::lock_guard<std::mutex> lock(statsMutex_);
  return stats_;
}

}  // namespace pj::detail
