#include "sondrix/PlaybackGuard.h"

#include "sondrix/MainFrame.h"
#include "sondrix/Transport.h"

#include <cstring>

namespace sondrix {

namespace {

engine::WAVEFORMATEXTENSIBLE FormatOf(const engine::CWave* wave) {
  engine::WAVEFORMATEXTENSIBLE format{};
  if (wave && wave->GetFrameSize() != 0) wave->GetWaveFormatExtensible(format);
  return format;
}

}  // namespace

CPlaybackGuard::CPlaybackGuard(CTransport& transport, CSondrixView* view, bool restart)
    : m_transport(&transport), m_view(view) {
  Enter(restart);
}

CPlaybackGuard::CPlaybackGuard(CSondrixView* view, bool restart) : m_view(view) {
  if (CMainFrame* frame = CMainFrame::Get()) m_transport = &frame->GetTransport();
  if (m_transport) Enter(restart);
}

void CPlaybackGuard::Enter(bool restart) {
  if (m_transport->GuardDepth()++ != 0) return;
  m_wasPlaying = m_transport->Player().IsPlaying();
  // Playback of another document goes on during the edit.
  if (m_view && !m_transport->IsPlayingDocument(m_view)) return;
  if (m_view) m_format = FormatOf(m_transport->WaveOf(m_view));
  m_transport->Play(restart);
}

CPlaybackGuard::~CPlaybackGuard() {
  if (!m_transport || --m_transport->GuardDepth() != 0) return;
  CTransport& transport = *m_transport;
  engine::CWave* wave = transport.WaveOf(m_view);
  if (m_view && transport.IsPlayingDocument(m_view)) {
    // Channels, rate, sample size or channel mask changed: the player's buffer no longer fits.
    const engine::WAVEFORMATEXTENSIBLE now = FormatOf(wave);
    if (std::memcmp(&now, &m_format, sizeof now) != 0) {
      transport.ClosePlayer();
      if (wave && wave->GetFrameSize() != 0) transport.OpenPlayerWave(wave);
    }
  } else if (!transport.GetPlayerView() && wave && wave->GetFrameSize() != 0) {
    // The player held nothing (the wave had no format before the edit): it takes the new one.
    transport.OpenPlayerWave(wave);
  }
  transport.Play(m_wasPlaying);
}

}  // namespace sondrix
