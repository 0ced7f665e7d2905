#include "sondrix/engine/device/DSDevice.h"

#include <chrono>

namespace sondrix::engine {

namespace audio = platform::audio;

CDSDeviceHooks CDSDeviceHooks::WithDefaults() const {
  CDSDeviceHooks hooks = *this;
  if (!hooks.openStream)
    hooks.openStream = [](const audio::StreamConfig& config, std::string* error) {
      return audio::OpenStream(config, error);
    };
  if (!hooks.listDevices)
    hooks.listDevices = [](audio::Direction direction) { return audio::ListDevices(direction); };
  if (!hooks.clockMs)
    hooks.clockMs = [] {
      using namespace std::chrono;
      return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
    };
  return hooks;
}

std::string ResolveDeviceId(const std::string& deviceId) {
  return deviceId.empty() ? std::string(audio::kDefaultDeviceId) : deviceId;
}

HRESULT CheckDevice(const CDSDeviceHooks& hooks, audio::Direction direction,
                    const std::string& deviceId) {
  const std::string id = ResolveDeviceId(deviceId);
  if (id == audio::kNullDeviceId) return DS_OK;
  if (id == audio::kDefaultDeviceId) {
    // The default device is in no list and may lead nowhere (a machine without a sound card).
    // Playback takes it on trust: the editor starts and edits without a sound card, and the
    // player tells of the device when it first takes a wave. A capture is made as the record
    // dialog opens, and that dialog must not open without a device to record from: so the
    // capture device is tried.
    if (direction == audio::Direction::Playback) return DS_OK;
    audio::StreamConfig trial;
    trial.deviceId = id;
    trial.direction = direction;
    trial.format = {16000, 1, 16};
    std::unique_ptr<audio::Stream> stream;
    return OpenDeviceStream(hooks, trial, stream);
  }
  for (const audio::DeviceInfo& device : hooks.listDevices(direction)) {
    if (device.id == id) return DS_OK;
  }
  return DSERR_NODRIVER;
}

HRESULT OpenDeviceStream(const CDSDeviceHooks& hooks, const audio::StreamConfig& config,
                         std::unique_ptr<audio::Stream>& stream) {
  std::string error;
  stream = hooks.openStream(config, &error);
  if (stream) return DS_OK;
  if (error.find("busy") != std::string::npos) return DSERR_ALLOCATED;
  if (error.find("format") != std::string::npos) return DSERR_BADFORMAT;
  return DSERR_NODRIVER;
}

}  // namespace sondrix::engine
