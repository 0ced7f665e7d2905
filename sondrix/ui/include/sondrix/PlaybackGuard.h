// Stops playback around an edit that changes a document's frames, channels or format, and puts
// the player back afterwards: when the edit changed the wave's format the player reopens it,
// and playback resumes when it ran before. Guards nest (an edit made of edits); only the
// outermost one acts.
#pragma once

#include "sondrix/engine/Wave.h"

namespace sondrix {

class CSondrixView;
class CTransport;

class CPlaybackGuard {
 public:
  // `restart` true lets playback run on during the edit (it is started when it was stopped).
  CPlaybackGuard(CTransport& transport, CSondrixView* view, bool restart = false);
  // On the main frame's transport; does nothing while there is no main frame.
  explicit CPlaybackGuard(CSondrixView* view, bool restart = false);
  ~CPlaybackGuard();
  CPlaybackGuard(const CPlaybackGuard&) = delete;
  CPlaybackGuard& operator=(const CPlaybackGuard&) = delete;

 private:
  void Enter(bool restart);

  CTransport* m_transport = nullptr;
  CSondrixView* m_view = nullptr;
  bool m_wasPlaying = false;
  engine::WAVEFORMATEXTENSIBLE m_format{};
};

}  // namespace sondrix
