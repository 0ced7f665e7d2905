/*
 * Lists the ids of the capture or playback devices in the order the engine enumerates them, and
 * gives an empty list when the enumeration fails.
 */
#include "sondrix/SoundDeviceIds.h"

#include "sondrix/engine/device/DSCapture.h"
#include "sondrix/engine/device/DSPlayer.h"

namespace sondrix {

std::vector<std::string> SoundDeviceIds(bool capture) {
  engine::CDSPlayer::CDSDeviceInfoArray devices;
  const bool listed =
      capture ? engine::CDSCapture::EnumDevices(devices) : engine::CDSPlayer::EnumDevices(devices);
  std::vector<std::string> ids;
  if (!listed) return ids;
  for (int i = 0; i < devices.GetSize(); ++i) ids.push_back(devices[i].deviceId);
  return ids;
}

}  // namespace sondrix
