#include "sip/media_player.h"

#include "audio/wave_player.h"

namespace dialer::sip {

using namespace dialer::audio;

MyAudioMediaPlayer::MyAudioMediaPlayer(CallId call, std::string path)
    : m_call(call), m_path(std::move(path)) {}

MyAudioMediaPlayer::~MyAudioMediaPlayer() {
  m_endCallback.store(nullptr);
  if (m_local) m_local->Close();
}

void MyAudioMediaPlayer::StartTransmitTo(const pj::AudioMedia& media,
                                         PlaybackEndCallback endCallback) {
  m_endCallback.store(
      endCallback ? std::make_shared<const PlaybackEndCallback>(std::move(endCallback)) : nullptr);
  m_stopped = false;
  m_playing = true;
  startTransmit(media);
  if (m_localLoaded) m_local->Play();
}

void MyAudioMediaPlayer::StopTransmitTo(const pj::AudioMedia& media) {
  m_stopped = true;
  m_endCallback.store(nullptr);
  m_playing = false;
  if (m_localLoaded) m_local->Stop();
  stopTransmit(media);
}

bool MyAudioMediaPlayer::LoadLocalCopy(const std::string& path) {
  if (!m_local) m_local = std::make_unique<CWave>();
  m_localLoaded = m_local->Load(path);
  return m_localLoaded;
}

bool MyAudioMediaPlayer::onEof() {
  m_playing = false;
  if (!m_stopped) {
    if (auto callback = m_endCallback.load(); callback && *callback) (*callback)(m_call);
  }
  m_stopped = true;
  return false;
}

}  // namespace dialer::sip
