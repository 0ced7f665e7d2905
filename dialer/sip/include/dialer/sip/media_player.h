// MyAudioMediaPlayer: the player of a message file into one call. It remembers the file it plays,
// reports the end of the file once through the call's PlaybackEndCallback (not when stopped),
// and with "localgreeting" also plays the file on the operator's sound card (CWave).
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "dialer/sip/sip_types.h"
#include "pjsua2.hpp"

namespace dialer::audio {
class CWave;
}  // namespace dialer::audio

namespace dialer::sip {

class MyAudioMediaPlayer : public pj::AudioMediaPlayer {
 public:
  MyAudioMediaPlayer(CallId call, std::string path);
  ~MyAudioMediaPlayer() override;

  // Stores the end-of-file callback, marks the player playing and starts player -> media (and
  // the local copy when loaded).
  void StartTransmitTo(const pj::AudioMedia& media, PlaybackEndCallback endCallback);
  // Marks the player stopped, drops the callback and stops player -> media (and the local copy).
  void StopTransmitTo(const pj::AudioMedia& media);
  // Loads the same file for the operator's sound card; false when it cannot be played there.
  bool LoadLocalCopy(const std::string& path);

  // Media clock thread: reports the end once unless stopped; the player does not loop.
  bool onEof() override;

  bool IsPlaying() const { return m_playing; }
  bool IsStopped() const { return m_stopped; }
  const std::string& Path() const { return m_path; }

 private:
  // Set on the SIP thread, called on the media clock's. A plain shared pointer behind a mutex:
  // libstdc++ 12's std::atomic<std::shared_ptr> drops its lock bit with a relaxed fetch_sub after
  // a load, so a load and a later store of the pointer are not ordered (ThreadSanitizer rightly
  // reports the pair).
  std::shared_ptr<const PlaybackEndCallback> EndCallback() const;
  void SetEndCallback(std::shared_ptr<const PlaybackEndCallback> callback);
  mutable std::mutex m_endCallbackLock;
  std::shared_ptr<const PlaybackEndCallback> m_endCallback;
  std::atomic<bool> m_stopped{false};
  std::atomic<bool> m_playing{false};
  CallId m_call;
  std::atomic<bool> m_localLoaded{false};
  std::unique_ptr<dialer::audio::CWave> m_local;
  std::string m_path;
};

}  // namespace dialer::sip
