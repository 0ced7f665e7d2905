// The main frame's player: the sound-device player whose failures are shown once (see
// CDeviceFailureLatch) instead of at every edit that hands it the changed wave.
#pragma once

#include "sondrix/DeviceFailureLatch.h"
#include "sondrix/OptionsInfo.h"
#include "sondrix/engine/device/DSPlayer.h"

#include <mutex>

namespace sondrix {

class CFramePlayer : public engine::CDSPlayer {
 public:
  // `options` are the frame's live options, read at each failure.
  explicit CFramePlayer(const COptionsInfo& options) : m_options(options) {}
  ~CFramePlayer() override;

  void OnDirectSoundError(engine::HRESULT hr) override;
  // The next failure is shown again (Play was pressed, the options were applied).
  void RearmErrorReport();

 private:
  const COptionsInfo& m_options;
  // Failures of the feeder thread meet those of the user-interface thread here.
  std::mutex m_lock;
  CDeviceFailureLatch m_latch;
};

}  // namespace sondrix
