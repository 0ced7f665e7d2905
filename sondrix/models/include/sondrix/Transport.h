// How the editor plays the audio of one view at a time: which view the single player holds, the
// transport commands, the 50 ms position poll, and the cursor and selection changes every
// component routes through the main frame. The rules live here without a window; the frame hands
// in its player and answers for its views, the navigation bar and the panels.
//
// Views are only handles here: the transport never looks inside one, it asks the host.
#pragma once

#include "sondrix/engine/Wave.h"
#include "sondrix/engine/WaveProcess.h"

#include <cstdint>
#include <functional>

namespace sondrix {

class CSondrixView;

// The player operations the transport uses (the frame's sound-device player, or a fake one).
class ITransportPlayer {
 public:
  virtual ~ITransportPlayer() = default;
  virtual bool OpenWave(engine::CWave* wave) = 0;
  virtual bool Close() = 0;
  virtual bool IsOpen() const = 0;
  virtual engine::CWave* GetWave() const = 0;
  virtual bool Play(bool play) = 0;
  virtual bool IsPlaying() const = 0;
  virtual bool GetPosition(int32_t& frame) = 0;
  virtual bool SetPosition(int32_t frame) = 0;
  virtual bool Rewind() = 0;
  virtual bool SetLoopRange(int32_t start, int32_t end) = 0;
  virtual bool SetRepeat(bool repeat) = 0;
  virtual bool GetRepeat() const = 0;
  virtual bool SetVolume(double volume) = 0;
  virtual bool SetPitch(double octaves) = 0;
};

// Adapts any player with the same operations (the sound-device player) to the interface.
template <class Player>
class CTransportPlayerOf : public ITransportPlayer {
 public:
  explicit CTransportPlayerOf(Player& player) : m_player(player) {}
  bool OpenWave(engine::CWave* wave) override { return m_player.OpenWave(wave); }
  bool Close() override { return m_player.Close(); }
  bool IsOpen() const override { return m_player.IsOpen(); }
  engine::CWave* GetWave() const override { return m_player.GetWave(); }
  bool Play(bool play) override { return m_player.Play(play); }
  bool IsPlaying() const override { return m_player.IsPlaying(); }
  bool GetPosition(int32_t& frame) override { return m_player.GetPosition(frame); }
  bool SetPosition(int32_t frame) override { return m_player.SetPosition(frame); }
  bool Rewind() override { return m_player.Rewind(); }
  bool SetLoopRange(int32_t start, int32_t end) override {
    return m_player.SetLoopRange(start, end);
  }
  bool SetRepeat(bool repeat) override { return m_player.SetRepeat(repeat); }
  bool GetRepeat() const override { return m_player.GetRepeat(); }
  bool SetVolume(double volume) override { return m_player.SetVolume(volume); }
  bool SetPitch(double octaves) override { return m_player.SetPitch(octaves); }

 private:
  Player& m_player;
};

// What the transport asks of the editor and tells it.
class ITransportHost {
 public:
  virtual ~ITransportHost() = default;
  // The wave of the view's document; null without a view or document.
  virtual engine::CWave* WaveOf(CSondrixView* view) const = 0;
  // Whether two (non-null) views show the same document.
  virtual bool SameDocument(CSondrixView* a, CSondrixView* b) const = 0;
  virtual double CursorOf(CSondrixView* view) const = 0;
  // The cursor as a whole frame (rounded up, within the wave).
  virtual int64_t CursorFrameOf(CSondrixView* view) const = 0;
  virtual void SelectionOf(CSondrixView* view, double& start, double& end) const = 0;
  // Moves the view's cursor; with `centre` the view first scrolls the frame to its middle.
  virtual void SetViewNow(CSondrixView* view, double frame, bool centre) = 0;
  virtual void SetViewSelection(CSondrixView* view, double start, double end) = 0;
  // The navigation bar's fields.
  virtual void ShowNavPosition(double frame) = 0;
  virtual void ShowNavSelection(double start, double end) = 0;
  // The volume bar's effective volume (0 when muted) and the pitch bar's octaves.
  virtual double GetEffectiveVolume() const = 0;
  virtual double GetPitch() const = 0;
  // Playback is about to start (the meters clear their clip marks).
  virtual void OnPlayStarting() {}
  // Each poll while playing the active view (the meters and the spectrum follow the frame).
  virtual void OnPlayPosition(int32_t /*frame*/) {}
  // Each poll while stopped (the meters fall back).
  virtual void OnStoppedPoll() {}
  // Playback stopped by itself at the end of the wave (the transport buttons update at once).
  virtual void OnStoppedAtEnd() {}
};

class CTransport {
 public:
  using FindRecord = engine::CWaveProcess::FIND_SAMPLE;

  CTransport(ITransportPlayer& player, ITransportHost& host);

  ITransportPlayer& Player() { return m_player; }
  CSondrixView* GetActiveView() const { return m_activeView; }
  CSondrixView* GetPlayerView() const { return m_playerView; }

  // --- binding -----------------------------------------------------------------------------
  // Makes the active view the player's view, opens its wave and gives the player the bars'
  // volume and pitch, the view's selection as loop range and its cursor as position. Stops at
  // the first failing step and answers that step's result.
  bool BindPlayer();
  void ClosePlayer();
  bool OpenPlayerWave(engine::CWave* wave);
  engine::CWave* WaveOf(CSondrixView* view) const { return m_host.WaveOf(view); }
  // True when both views exist and show the player's document.
  bool IsPlayingDocument(CSondrixView* view) const;

  // --- player settings ---------------------------------------------------------------------
  bool SetVolume(double volume) { return m_player.SetVolume(volume); }
  bool SetPitch(double octaves) { return m_player.SetPitch(octaves); }
  // The frame rounded to the nearest whole frame.
  bool SetPlayPosition(double frame);
  // An empty selection loops over the whole wave of the active document.
  bool SetLoopRange(double start, double end);
  // The loop switch.
  void ToggleRepeat() { m_player.SetRepeat(!m_player.GetRepeat()); }

  // --- transport ---------------------------------------------------------------------------
  // Starts or stops playback. Starting binds the active view first when the player holds
  // another one or could not open its wave, and rewinds when the cursor is at the end of the
  // wave.
  bool Play(bool play);
  // Stops and returns to the start (the cursor and the navigation bar show frame 0).
  bool Stop();
  // While another view than the active one plays, only the player moves; otherwise SetNow.
  bool SetPosition(double frame);
  // The 50 ms poll of the play position.
  void OnTimer();

  // --- cursor and selection (clamped to the active document's frames; NaN counts as 0) ----
  void SetNow(double frame, bool centre);
  void SetSelection(double start, double end);
  // A view was activated (or none is active): a stopped player follows it.
  void OnActivateView(CSondrixView* view);
  // A view is going away: the player lets go of it.
  void OnDestroyView(CSondrixView* view);

  // --- search --------------------------------------------------------------------------------
  // The sample search on the active document. `ask` (Find) fills the record's bounds, channel and
  // flags and answers false on Cancel; without it (Find Next) the last record is searched again
  // from the cursor, one frame past the last match so that it is not found twice.
  bool Find(FindRecord& result, const std::function<bool(FindRecord&)>& ask);
  const FindRecord& GetFindRecord() const { return m_find; }
  static int32_t FindNextStart(int32_t cursorFrame, int32_t lastMatch, bool backward);

  // --- edit guard ----------------------------------------------------------------------------
  // Nesting depth of the playback guards (only the outermost acts).
  int& GuardDepth() { return m_guardDepth; }

 private:
  double ClampToActive(double frame) const;

  ITransportPlayer& m_player;
  ITransportHost& m_host;
  CSondrixView* m_activeView = nullptr;
  CSondrixView* m_playerView = nullptr;
  FindRecord m_find;
  int m_guardDepth = 0;
};

}  // namespace sondrix
