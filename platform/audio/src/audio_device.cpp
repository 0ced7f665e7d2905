/*
 * Lists sound devices from ALSA's name hints and opens streams on them. A listed id is what
 * OpenStream takes: "none" leads to the clocked NullStream, any other id goes to ALSA as it
 * stands.
 */
#include "platform/audio/audio_device.h"

#include <alsa/asoundlib.h>

#include "alsa_reports.h"
#include "alsa_stream.h"
#include "null_stream.h"

namespace platform::audio {

std::vector<DeviceInfo> ListDevices(Direction direction) {
  std::vector<DeviceInfo> devices;
  void** hints = nullptr;
  {
    QuietAlsaReports quiet;
    if (snd_device_name_hint(-1, "pcm", &hints) != 0) hints = nullptr;
  }
  if (hints) {
    const char* wanted = direction == Direction::Playback ? "Output" : "Input";
    for (void** h = hints; *h; ++h) {
      char* name = snd_device_name_get_hint(*h, "NAME");
      char* desc = snd_device_name_get_hint(*h, "DESC");
      char* ioid = snd_device_name_get_hint(*h, "IOID");
      // IOID is absent for devices that do both directions.
      if (name && (!ioid || std::string(ioid) == wanted)) {
        DeviceInfo info;
        info.id = name;
        info.name = desc ? desc : name;
        for (char& c : info.name) {
          if (c == '\n') c = ' ';
        }
        info.isDefault = info.id == kDefaultDeviceId;
        devices.push_back(std::move(info));
      }
      // ALSA allocates each hint string for the caller to free; an absent hint is null, which free
      // accepts.
      free(name);
      free(desc);
      free(ioid);
    }
    snd_device_name_free_hint(hints);
  }
  // The null device is the default only when ALSA listed nothing, since empty() is evaluated
  // before the entry is added.
  devices.push_back({kNullDeviceId, "No sound device", devices.empty()});
  return devices;
}

std::unique_ptr<Stream> OpenStream(const StreamConfig& config, std::string* error) {
  // A capture divides the frames it owes by periodFrames when it stops, so zero must not get
  // through.
  if (config.format.sampleRate == 0 || config.format.channels == 0 || config.periodFrames == 0) {
    if (error) *error = "invalid stream format";
    return nullptr;
  }
  if (config.deviceId == kNullDeviceId) return std::make_unique<NullStream>(config);
  return AlsaStream::Open(config, error);
}

}  // namespace platform::audio
