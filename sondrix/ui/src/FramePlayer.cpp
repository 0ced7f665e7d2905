#include "sondrix/FramePlayer.h"

namespace sondrix {

using namespace engine;

CFramePlayer::~CFramePlayer() {
  // The feeder thread may report until the player is gone: stop it while the latch exists.
  Destroy();
}

void CFramePlayer::OnDirectSoundError(HRESULT hr) {
  CDeviceFailureLatch::Setting now;
  now.device = m_options.PlayDevice;
  now.bufferMs = m_options.PlayBufferSize;
  CDSDeviceInfoArray devices;
  if (EnumDevices(devices))
    for (int i = 0; i < devices.GetSize(); ++i) now.devices.push_back(devices[i].deviceId);
  {
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_latch.ShouldReport(now)) return;
  }
  CDSPlayer::OnDirectSoundError(hr);
}

void CFramePlayer::RearmErrorReport() {
  std::lock_guard<std::mutex> hold(m_lock);
  m_latch.Rearm();
}

}  // namespace sondrix
