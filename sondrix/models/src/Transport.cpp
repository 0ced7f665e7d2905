/*
 * Drives one player on behalf of several views and keeps cursor, selection and loop range in step
 * with it. Two pointers hold the state: the active view, and the view whose wave the player was
 * last bound to. They may differ while sound plays, because activating another view rebinds only a
 * stopped player. OnTimer carries the play position back to the host and ends playback at the end
 * of the wave; Find searches the active wave from its cursor.
 */
#include "sondrix/Transport.h"

#include <algorithm>
#include <cmath>

namespace sondrix {

CTransport::CTransport(ITransportPlayer& player, ITransportHost& host)
    : m_player(player), m_host(host) {}

// --- binding ---------------------------------------------------------------------------------

bool CTransport::BindPlayer() {
  // Stays set when the wave cannot be opened, which is why Play also asks IsOpen before it trusts
  // the binding.
  m_playerView = m_activeView;
  if (!m_activeView) return false;
  engine::CWave* wave = m_host.WaveOf(m_activeView);
  if (!wave || wave->GetFrameSize() == 0) {
    ClosePlayer();
    return false;
  }
  if (!OpenPlayerWave(wave)) return false;
  if (!SetVolume(m_host.GetEffectiveVolume())) return false;
  if (!SetPitch(m_host.GetPitch())) return false;
  double start = 0;
  double end = 0;
  m_host.SelectionOf(m_activeView, start, end);
  if (!SetLoopRange(start, end)) return false;
  return SetPlayPosition(m_host.CursorOf(m_activeView));
}

void CTransport::ClosePlayer() {
  m_playerView = nullptr;
  m_player.Close();
}

bool CTransport::OpenPlayerWave(engine::CWave* wave) {
  return m_player.OpenWave(wave);
}

// Compares documents, not views, so a second window of the same document counts. It tells what the
// player is bound to, even while stopped.
bool CTransport::IsPlayingDocument(CSondrixView* view) const {
  return view && m_playerView && m_host.SameDocument(view, m_playerView);
}

bool CTransport::SetPlayPosition(double frame) {
  return m_player.SetPosition(static_cast<int32_t>(std::lround(frame)));
}

bool CTransport::SetLoopRange(double start, double end) {
  // An empty or reversed range stands for the whole wave. Its length comes from the active view,
  // which both callers here have made sure is the player's view.
  if (end <= start) {
    const engine::CWave* wave = m_host.WaveOf(m_activeView);
    return m_player.SetLoopRange(0, wave ? wave->GetFrameCount() : 0);
  }
  return m_player.SetLoopRange(static_cast<int32_t>(std::lround(start)),
                               static_cast<int32_t>(std::lround(end)));
}

// --- transport -------------------------------------------------------------------------------

bool CTransport::Play(bool play) {
  if (play == m_player.IsPlaying()) return true;
  // Stopping needs no active view: playback must be able to end after the last window closed.
  if (play) {
    if (!m_activeView) return false;
    // A player that could not take the wave (its device failed) tries again.
    if ((m_activeView != m_playerView || !m_player.IsOpen()) && !BindPlayer()) return false;
    const engine::CWave* wave = m_host.WaveOf(m_activeView);
    // With the cursor at the end there is nothing left to play, so playback starts from the
    // beginning.
    if (wave && m_host.CursorFrameOf(m_activeView) >= wave->GetFrameCount()) m_player.Rewind();
    m_host.OnPlayStarting();
  }
  return m_player.Play(play);
}

// Also rewinds a player that is already stopped, since Play(false) then succeeds at once. The
// rewind is tried even if stopping failed.
bool CTransport::Stop() {
  const bool stopped = Play(false);
  const bool rewound = m_player.Rewind();
  if (!stopped || !rewound) return false;
  if (m_activeView && m_activeView == m_playerView) m_host.ShowNavPosition(0);
  if (m_playerView) m_host.SetViewNow(m_playerView, 0, false);
  return true;
}

bool CTransport::SetPosition(double frame) {
  // While another view's wave is playing, only the player moves and the active view keeps its
  // cursor.
  if (m_player.IsPlaying() && m_playerView != m_activeView) return SetPlayPosition(frame);
  SetNow(frame, false);
  return true;
}

void CTransport::OnTimer() {
  if (!m_player.IsPlaying()) {
    m_host.OnStoppedPoll();
    return;
  }
  int32_t frame = 0;
  // A player that cannot tell its position is closed, which also ends its tie to the view.
  if (!m_player.GetPosition(frame)) {
    ClosePlayer();
    return;
  }
  // The position display belongs to the active view, so it follows only when that view is the one
  // playing; the playing view's own cursor moves in either case.
  if (m_activeView && m_activeView == m_playerView) {
    m_host.ShowNavPosition(frame);
    m_host.OnPlayPosition(frame);
  }
  if (m_playerView) m_host.SetViewNow(m_playerView, frame, false);
  const engine::CWave* wave = m_player.GetWave();
  // With repeat off, reaching the last frame stops and rewinds, and the host hears of it after the
  // cursor is back at 0.
  if (!m_player.GetRepeat() && wave && frame >= wave->GetFrameCount()) {
    Stop();
    m_host.OnStoppedAtEnd();
  }
}

// --- cursor and selection --------------------------------------------------------------------

double CTransport::ClampToActive(double frame) const {
  // std::clamp would let NaN through, as every comparison with it is false.
  if (std::isnan(frame)) return 0;
  const engine::CWave* wave = m_host.WaveOf(m_activeView);
  const double frames = wave ? static_cast<double>(wave->GetFrameCount()) : 0;
  return std::clamp(frame, 0.0, frames);
}

void CTransport::SetNow(double frame, bool centre) {
  if (!m_activeView) return;
  frame = ClampToActive(frame);
  if (m_activeView == m_playerView) SetPlayPosition(frame);
  m_host.SetViewNow(m_activeView, frame, centre);
  m_host.ShowNavPosition(frame);
}

void CTransport::SetSelection(double start, double end) {
  if (!m_activeView) return;
  start = ClampToActive(start);
  end = ClampToActive(end);
  if (m_activeView == m_playerView) SetLoopRange(start, end);
  m_host.SetViewSelection(m_activeView, start, end);
  m_host.ShowNavSelection(start, end);
}

void CTransport::OnActivateView(CSondrixView* view) {
  m_activeView = view;
  // A stopped player follows the active view; a playing one keeps playing its own.
  if (!m_player.IsPlaying()) BindPlayer();
}

void CTransport::OnDestroyView(CSondrixView* view) {
  // Both pointers must let go of the view here, or the next timer call would reach a destroyed
  // one.
  if (view && m_playerView == view) ClosePlayer();
  if (m_activeView == view) m_activeView = nullptr;
}

// --- search ----------------------------------------------------------------------------------

int32_t CTransport::FindNextStart(int32_t cursorFrame, int32_t lastMatch, bool backward) {
  // Starting on the last match would find it again. With cursor and match both at 100 the search
  // goes on from 101, or from 99 backward; a moved cursor is used as it stands.
  if (cursorFrame != lastMatch) return cursorFrame;
  return backward ? cursorFrame - 1 : cursorFrame + 1;
}

bool CTransport::Find(FindRecord& result, const std::function<bool(FindRecord&)>& ask) {
  if (!m_activeView) return false;
  auto* wave = dynamic_cast<engine::CWaveProcess*>(m_host.WaveOf(m_activeView));
  if (!wave) return false;
  const auto cursor = static_cast<int32_t>(m_host.CursorFrameOf(m_activeView));
  // The caller's question edits a copy, so a cancelled one leaves the criteria for the next search
  // unchanged.
  FindRecord find = m_find;
  if (ask) {
    if (!ask(find)) return false;
    find.StartFrame = cursor;
  } else {
    find.StartFrame =
        FindNextStart(cursor, m_find.MatchFrame, (find.Flags & FindRecord::BACKWARD) != 0);
  }
  m_find = find;
  if (!wave->FindSample(m_find)) return false;
  result = m_find;
  return true;
}

}  // namespace sondrix
