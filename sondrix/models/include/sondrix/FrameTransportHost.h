// The main frame's answers to the transport: its views' documents, cursors and selections, its
// navigation, volume and pitch bars.
#pragma once

#include "sondrix/Transport.h"

namespace sondrix {

class CMainFrame;

class CFrameTransportHost : public ITransportHost {
 public:
  explicit CFrameTransportHost(CMainFrame& frame) : m_frame(frame) {}

  engine::CWave* WaveOf(CSondrixView* view) const override;
  bool SameDocument(CSondrixView* a, CSondrixView* b) const override;
  double CursorOf(CSondrixView* view) const override;
  int64_t CursorFrameOf(CSondrixView* view) const override;
  void SelectionOf(CSondrixView* view, double& start, double& end) const override;
  void SetViewNow(CSondrixView* view, double frame, bool centre) override;
  void SetViewSelection(CSondrixView* view, double start, double end) override;
  void ShowNavPosition(double frame) override;
  void ShowNavSelection(double start, double end) override;
  double GetEffectiveVolume() const override;
  double GetPitch() const override;
  void OnStoppedAtEnd() override;

 private:
  CMainFrame& m_frame;
};

}  // namespace sondrix
