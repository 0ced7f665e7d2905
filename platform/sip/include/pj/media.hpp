// Conference-bridge audio: every call's audio, the sound device, players, recorders, captures and
// test sources are ports of one bridge that a 20 ms media clock drives. startTransmit(sink)
// connects a port to another; a sink hears the sum of its sources. The bridge runs at
// MediaConfig::clockRate (8000, 16000, 32000 or 48000 Hz), mono, 16-bit; calls convert between
// that rate and their codec's.
//
// Further port kinds: derive from AudioMedia and register an AudioPort through
// registerMediaPort(). The clock calls an AudioPort on the media clock thread, never on the SIP
// thread.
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
  // Ports with events (end of file, a full buffer) deliver them in deliverEvents(), which the
  // clock calls after each tick outside the bridge lock: handlers may use the bridge again.
  virtual bool hasEvents() const { return false; }
  virtual void deliverEvents() {}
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
  // Level of the signal this port sends into the bridge (tx) / receives from it (rx); 1.0 keeps it.
  void adjustRxLevel(float level);
  void adjustTxLevel(float level);
  // Last frame's signal level, 0 (silence) to 255.
  unsigned getRxLevel() const;
  unsigned getTxLevel() const;
  static AudioMedia* typecastFromMedia(Media* media);

 protected:
  // Adds `port` to the bridge under `name` and makes this object refer to it.
  void registerMediaPort(std::shared_ptr<AudioPort> port, const std::string& name);
  void unregisterMediaPort();

  int id = PJSUA_INVALID_ID;
  friend class Call;
  friend struct CallAccess;
  friend class AudDevManager;
};

enum { PJMEDIA_FILE_NO_LOOP = 1 };

struct AudioMediaPlayerInfo {
  int formatId = 0;
  unsigned payloadBitsPerSample = 16;
  std::uint32_t sizeBytes = 0;    // of the PCM data
  std::uint32_t sizeSamples = 0;  // per channel, at the file's rate
};

// Plays a WAV file (PCM 8 or 16 bit, mono or stereo, any rate) into the ports it transmits to.
// With PJMEDIA_FILE_NO_LOOP it plays once: onEof() is called once on the media clock thread when
// the end is reached, then the player gives silence. Without it the file repeats and onEof() is
// called at each end (return false there to stop).
class AudioMediaPlayer : public AudioMedia {
 public:
  AudioMediaPlayer();
  ~AudioMediaPlayer() override;
  // Throws pj::Error when the file cannot be opened or is not a WAV file this player can play.
  void createPlayer(const std::string& file_name, unsigned options = 0);
  AudioMediaPlayerInfo getInfo() const;
  std::uint32_t getPos() const;  // in samples at the file's rate
  void setPos(std::uint32_t samples);
  static AudioMediaPlayer* typecastFromAudioMedia(AudioMedia* media);
  // Runs on the media clock thread; must not delete the player.
  virtual bool onEof() { return true; }

  class Port;

 private:
  std::shared_ptr<Port> port_;
};

// Records what it hears into a 16-bit mono WAV file at the bridge's rate. The file is complete
// when the recorder is destroyed.
class AudioMediaRecorder : public AudioMedia {
 public:
  AudioMediaRecorder();
  ~AudioMediaRecorder() override;
  // enc_type, max_size and options are accepted for pjsua2's signature; WAV is always written.
  void createRecorder(const std::string& file_name, unsigned enc_type = 0, long max_size = 0,
                      unsigned options = 0);
  static AudioMediaRecorder* typecastFromAudioMedia(AudioMedia* media);

  class Port;

 private:
  std::shared_ptr<Port> port_;
};

// Sound devices. Indexes follow the list of enumDev(); -1 is the default capture device, -2 the
// default playback device, PJSUA_SND_NULL_DEV the clocked null device (no hardware).
enum {
  PJSUA_SND_DEFAULT_CAPTURE_DEV = -1,
  PJSUA_SND_DEFAULT_PLAYBACK_DEV = -2,
  PJSUA_SND_NULL_DEV = -99
};

struct AudioDevInfo {
  std::string name;  // the device id: "default", "null", "hw:CARD=...", "none" (no hardware)
  std::string desc;  // a readable description
  unsigned inputCount = 0;
  unsigned outputCount = 0;
  unsigned defaultSamplesPerSec = 16000;
  std::string driver = "ALSA";
};
typedef std::vector<AudioDevInfo*> AudioDevInfoVector;

class AudDevManager {
 public:
  AudDevManager();
  ~AudDevManager();
  int getCaptureDev() const;
  int getPlaybackDev() const;
  // Opening a device that fails leaves the bridge clocked by the null device and throws.
  void setCaptureDev(int capture_dev) const;
  void setPlaybackDev(int playback_dev) const;
  void setNullDev();
  // The sound device's conference port (slot 0): microphone as source, speaker as sink.
  AudioMedia& getCaptureDevMedia();
  AudioMedia& getPlaybackDevMedia();
  const AudioDevInfoVector& enumDev();
  unsigned getDevCount() const;
  AudioDevInfo getDevInfo(int id) const;
  int lookupDev(const std::string& drv_name, const std::string& dev_name) const;

 private:
  AudioMedia devMedia_;
  AudioDevInfoVector devices_;
};

// Plays mono PCM at the bridge's clock rate held in memory into whatever it is connected to (once,
// or in a loop).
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

// Collects what it hears as mono PCM at the bridge's clock rate.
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
