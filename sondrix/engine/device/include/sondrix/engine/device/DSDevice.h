// What the players and captures need from the machine: the sound devices and their streams, and
// a millisecond clock. Tests hand in their own (a fake device driven period by period, a clock
// that jumps); members left empty are filled with the machine's own.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_device.h"
#include "sondrix/engine/device/DSError.h"

namespace sondrix::engine {

struct CDSDeviceHooks {
  using StreamOpener = std::function<std::unique_ptr<platform::audio::Stream>(
      const platform::audio::StreamConfig& config, std::string* error)>;
  using DeviceLister =
      std::function<std::vector<platform::audio::DeviceInfo>(platform::audio::Direction)>;

  StreamOpener openStream;          // default: platform::audio::OpenStream
  DeviceLister listDevices;         // default: platform::audio::ListDevices
  std::function<double()> clockMs;  // default: the monotonic clock in milliseconds

  CDSDeviceHooks WithDefaults() const;
};

// Device ids are the audio layer's stable names; the empty id is the system's default device.
std::string ResolveDeviceId(const std::string& deviceId);

// Checks that the device exists for the direction: DS_OK, or the failure's code. A listed device
// and the null device exist; the default capture device is opened once to see that it does.
HRESULT CheckDevice(const CDSDeviceHooks& hooks, platform::audio::Direction direction,
                    const std::string& deviceId);

// Opens a stream; a failure is mapped to a result code (busy device: DSERR_ALLOCATED, refused
// format: DSERR_BADFORMAT, anything else: DSERR_NODRIVER).
HRESULT OpenDeviceStream(const CDSDeviceHooks& hooks, const platform::audio::StreamConfig& config,
                         std::unique_ptr<platform::audio::Stream>& stream);

}  // namespace sondrix::engine
