// The ids of the sound devices present now, for checking the devices stored in the options.
#pragma once

#include <string>
#include <vector>

namespace sondrix {

// The playback devices, or with `capture` the recording devices; the system's default device is
// the empty id. Empty when the devices cannot be listed.
std::vector<std::string> SoundDeviceIds(bool capture);

}  // namespace sondrix
