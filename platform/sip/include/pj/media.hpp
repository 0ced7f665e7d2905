// Conference-bridge audio: every call's audio and every source or capture is a port of one bridge
// that a 20 ms media clock drives. startTransmit(sink) connects a port to another; a sink hears
// the sum of its sources. This version runs the bridge at 8000 Hz mono, 160 samples per frame.
//
// Extension point for further port kinds (players, recorders, sound devices): derive from
// AudioMedia and register an AudioPort through registerMediaPort(). The clock calls an AudioPort
// on the media clock thread, never on the SIP thread.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "pj/types.hpp"

namespace pj {

// One participant of the bridge, called by the media clock thread each 20 ms.
class AudioPort {
 public:
  virtual ~AudioPort() = default;
  // Fills `samples` samples of what this port produces; false when it has nothing (silence).
  virtual bool getFrame(std::int16_t* out, unsigned samples) = 0;
  // Hands this port `samples` samples of what it hears (the mix of its sources).
  virtual void putFrame(const std::int16_t* in, unsigned samples) = 0;
  // True when the port wants a frame every tick even with no source (a call keeps sending).
  virtual bool wantsEveryFrame() const { return false; }
};

struct MediaFormatAudio {
  unsigned clockRate = 8000;
  unsigned channelCount = 1;
  unsigned frameTimeUsec = 20000;
  unsigned bitsPerSample = 16;
};

struct ConfPortInfo {
  int portId = PJSUA_INVALID_ID;
  std::string name;
  MediaFormatAudio format;
  float txLevelAdj = 1.0f;
  float rxLevelAdj = 1.0f;
  IntVector listeners;  // the ports this one transmits to
};

class Media {
 public:
  virtual ~Media() = default;
  pjmedia_type getType() const { return type_; }

 protected:
  explicit Media(pjmedia_type type) : type_(type) {}

 private:
  pjmedia_type type_;
};

class AudioMedia : public Media {
 public:
  AudioMedia() : Media(PJMEDIA_TYPE_AUDIO) {}
  ConfPortInfo getPortInfo() const;
  int getPortId() const { return id; }
  static ConfPortInfo getPortInfoFromId(int port_id);
  // Connects this port to `sink` (this → sink). Throws pj::Error for an unknown port.
  void startTransmit(const AudioMedia& sink) const;
  void stopTransmit(const AudioMedia& sink) const;
  static AudioMedia* typecastFromMedia(Media* media);

 protected:
  // Adds `port` to the bridge under `name` and makes this object refer to it.
  void registerMediaPort(std::shared_ptr<AudioPort> port, const std::string& name);
  void unregisterMediaPort();

  int id = PJSUA_INVALID_ID;
  friend class Call;
  friend struct CallAccess;
};

// Plays 8 kHz mono PCM held in memory into whatever it is connected to (once, or in a loop).
class PcmSourceMedia : public AudioMedia {
 public:
  PcmSourceMedia();
  ~PcmSourceMedia() override;
  void create(std::vector<std::int16_t> samples, bool loop);
  bool finished() const;

 private:
  class Port;
  std::shared_ptr<Port> port_;
};

// Collects what it hears as 8 kHz mono PCM.
class PcmCaptureMedia : public AudioMedia {
 public:
  PcmCaptureMedia();
  ~PcmCaptureMedia() override;
  void create();
  std::vector<std::int16_t> samples() const;  // a copy of everything heard so far

 private:
  class Port;
  std::shared_ptr<Port> port_;
};

}  // namespace pj
