/*
 * Plays a sound file into a call, with an optional local CWave copy alongside, and reports the
 * file's end through a callback. StartTransmitTo arms the callback and clears m_stopped;
 * StopTransmitTo does the reverse, so stopped playback reports no end.
 */
#include "dialer/sip/media_player.h"

#include "dialer/audio/wave_player.h"

namespace dialer::sip {

using namespace dialer::audio;

MyAudioMediaPlayer::MyAudioMediaPlayer(CallId call, std::string path)
    : m_call(call), m_path(std::move(path)) {}

MyAudioMediaPlayer::~MyAudioMediaPlayer() {
  SetEndCallback(nullptr);
  if (m_local) m_local->Close();
}

void MyAudioMediaPlayer::StartTransmitTo(const pj::AudioMedia& media,
                                         PlaybackEndCallback endCallback) {
  SetEndCallback(endCallback ? std::make_shared<const PlaybackEndCallback>(std::move(endCallback))
                             : nullptr);
  // Set before startTransmit, since onEof would drop an end that arrived while m_stopped was still
  // true.
  m_stopped = false;
  m_playing = true;
  startTransmit(media);
  if (m_localLoaded) m_local->Play();
}

void MyAudioMediaPlayer::StopTransmitTo(const pj::AudioMedia& media) {
  m_stopped = true;
  SetEndCallback(nullptr);
  m_playing = false;
  if (m_localLoaded) m_local->Stop();
  stopTransmit(media);
}

bool MyAudioMediaPlayer::LoadLocalCopy(const std::string& path) {
  if (!m_local) m_local = std::make_unique<CWave>();
  // A failed load clears the flag, so playback goes on without the local copy.
  m_localLoaded = m_local->Load(path);
  return m_localLoaded;
}

std::shared_ptr<const PlaybackEndCallback> MyAudioMediaPlayer::EndCallback() const {
  std::lock_guard<std::mutex> hold(m_endCallbackLock);
  return m_endCallback;
}

void MyAudioMediaPlayer::SetEndCallback(std::shared_ptr<const PlaybackEndCallback> callback) {
  {
    std::lock_guard<std::mutex> hold(m_endCallbackLock);
    m_endCallback.swap(callback);
  }
  // The old callback is released here, outside the lock.
}

bool MyAudioMediaPlayer::onEof() {
  m_playing = false;
  if (!m_stopped) {
    // Works on its own shared_ptr, so the function stays alive if the callback is replaced while
    // it runs, and the lock is not held during the call.
    if (auto callback = EndCallback(); callback && *callback) (*callback)(m_call);
  }
  m_stopped = true;
  return false;
}

}  // namespace dialer::sip
