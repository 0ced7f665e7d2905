// Sound-device selection: the list of devices from the platform's audio-device layer, and the
// bridge's clock moved onto the selected playback device (or the null device).
#include <algorithm>
#include <cstring>

#include "endpoint_impl.h"
#include "pj/lowlevel.hpp"
#include "pj/media.hpp"
#include "platform/audio/audio_device.h"

namespace pj {

namespace {
namespace audio = platform::audio;

// Capture devices first, then playback-only ones, the null device ("none") last.
std::vector<AudioDevInfo> ListAllDevices() {
  std::vector<AudioDevInfo> out;
  auto add = [&](const audio::DeviceInfo& d, bool input) {
    // Skipped here because the null device is appended once, after both passes.
    if (d.id == audio::kNullDeviceId) return;
    // The platform id is the key and is stored in name. A device listed in both directions
    // therefore becomes one entry with both counts set to 1.
    auto it =
        std::find_if(out.begin(), out.end(), [&](const AudioDevInfo& i) { return i.name == d.id; });
    if (it == out.end()) {
      AudioDevInfo info;
      info.name = d.id;
      info.desc = d.name;
      out.push_back(info);
      // push_back may reallocate the vector, so the iterator has to be taken anew.
      it = out.end() - 1;
    }
    (input ? it->inputCount : it->outputCount) = 1;
  };
  // Callers use positions in this list as device indices, so the order of the two passes is part
  // of the contract. The list is rebuilt on each call, and an index fits only while the platform
  // reports the same devices.
  for (const auto& d : audio::ListDevices(audio::Direction::Capture)) add(d, true);
  for (const auto& d : audio::ListDevices(audio::Direction::Playback)) add(d, false);
  AudioDevInfo none;
  none.name = audio::kNullDeviceId;
  none.desc = "No sound device";
  // Both counts are set so that DeviceId accepts the null device's list index for either
  // direction.
  none.inputCount = none.outputCount = 1;
  none.driver = "null";
  out.push_back(none);
  return out;
}

// The device id for an index; empty when the index names no device of that direction.
std::string DeviceId(const std::vector<AudioDevInfo>& devs, int index, bool input) {
  // The named constants are handled ahead of the range test below, which turns away every negative
  // index.
  if (index == PJSUA_SND_NULL_DEV) return audio::kNullDeviceId;
  if (index == PJSUA_SND_DEFAULT_CAPTURE_DEV || index == PJSUA_SND_DEFAULT_PLAYBACK_DEV)
    return audio::kDefaultDeviceId;
  if (index < 0 || index >= static_cast<int>(devs.size())) return {};
  const auto& d = devs[static_cast<size_t>(index)];
  // A playback-only device asked for as capture ends here, although its index is in range.
  if ((input ? d.inputCount : d.outputCount) == 0) return {};
  return d.name;
}

// Throws in the name of the calling method when no bridge exists; the setters below call it for
// that check and ignore the returned reference.
detail::AudioBridge& RunningBridge(const char* title) {
  auto& lib = Lib();
  if (!lib.bridge) throw Error(PJ_EINVALIDOP, title, "the media clock is not running (libStart)");
  return *lib.bridge;
}
}  // namespace

// Returns an empty string on success, otherwise the reason. pjsua_set_snd_dev compares that text
// to choose its status code, so the wording of "no such sound device" must stay the same in both
// places.
std::string Endpoint::Impl::ApplySoundDevices(int capture, int playback) {
  if (!bridge) return "the media clock is not running (libStart)";
  // Both indices are resolved against one list, so they refer to the same set of devices.
  auto devs = ListAllDevices();
  std::string capId = DeviceId(devs, capture, true);
  std::string playId = DeviceId(devs, playback, false);
  if (capId.empty() || playId.empty()) return "no such sound device";
  // The devices are opened before deviceMutex is taken, so the getters do not wait for that; the
  // mutex covers the two stored indices.
  std::string error = bridge->Start(capId, playId);
  std::lock_guard<std::mutex> lock(deviceMutex);
  // A device that did not open counts as not selected, so selecting it again tries again.
  captureDev = bridge->CaptureDevice() == capId ? capture : PJSUA_SND_NULL_DEV;
  // Each direction is judged by what the bridge reports, so a failed capture device does not
  // discard a playback device that opened.
  playbackDev = bridge->PlaybackDevice() == playId ? playback : PJSUA_SND_NULL_DEV;
  if (!error.empty()) Log(2, "sound device: " + error + "; the null device keeps the media clock");
  return error;
}

AudDevManager::AudDevManager() {
  devMedia_.id = 0;
}

AudDevManager::~AudDevManager() {
  // The list owns its entries through raw pointers.
  for (auto* d : devices_) delete d;
}

int AudDevManager::getCaptureDev() const {
  auto& lib = Lib();
  std::lock_guard<std::mutex> lock(lib.deviceMutex);
  return lib.captureDev;
}

int AudDevManager::getPlaybackDev() const {
  auto& lib = Lib();
  std::lock_guard<std::mutex> lock(lib.deviceMutex);
  return lib.playbackDev;
}

void AudDevManager::setCaptureDev(int capture_dev) const {
  RunningBridge("AudDevManager::setCaptureDev()");
  // Both directions are set together, so the current playback index is handed back unchanged.
  pj_status_t st = pjsua_set_snd_dev(capture_dev, getPlaybackDev());
  if (st != PJ_SUCCESS)
    throw Error(st, "AudDevManager::setCaptureDev()", "cannot open the capture device");
}

void AudDevManager::setPlaybackDev(int playback_dev) const {
  RunningBridge("AudDevManager::setPlaybackDev()");
  pj_status_t st = pjsua_set_snd_dev(getCaptureDev(), playback_dev);
  if (st != PJ_SUCCESS)
    throw Error(st, "AudDevManager::setPlaybackDev()", "cannot open the playback device");
}

void AudDevManager::setNullDev() {
  pjsua_set_null_snd_dev();
}

// Capture and playback share one media object, whose id the constructor sets to 0.
AudioMedia& AudDevManager::getCaptureDevMedia() {
  return devMedia_;
}
AudioMedia& AudDevManager::getPlaybackDevMedia() {
  return devMedia_;
}

// Rebuilds the list in place: the reference stays valid for the manager's lifetime, but entries
// from an earlier call are deleted here.
const AudioDevInfoVector& AudDevManager::enumDev() {
  for (auto* d : devices_) delete d;
  devices_.clear();
  for (auto& d : ListAllDevices()) devices_.push_back(new AudioDevInfo(d));
  return devices_;
}

// Counts the null device too, so the result is at least 1.
unsigned AudDevManager::getDevCount() const {
  return static_cast<unsigned>(ListAllDevices().size());
}

AudioDevInfo AudDevManager::getDevInfo(int id) const {
  auto devs = ListAllDevices();
  // The negative default and null constants that DeviceId understands are rejected here.
  if (id < 0 || id >= static_cast<int>(devs.size()))
    throw Error(PJ_EINVAL, "AudDevManager::getDevInfo()", "no such device");
  return devs[static_cast<size_t>(id)];
}

// dev_name is compared with the platform id in name, not with the readable text in desc. An empty
// drv_name matches any driver, and the first match wins.
int AudDevManager::lookupDev(const std::string& drv_name, const std::string& dev_name) const {
  auto devs = ListAllDevices();
  for (size_t i = 0; i < devs.size(); ++i)
    if ((drv_name.empty() || devs[i].driver == drv_name) && devs[i].name == dev_name)
      return static_cast<int>(i);
  throw Error(PJ_ENOTFOUND, "AudDevManager::lookupDev()", "no device " + dev_name);
}

}  // namespace pj

pj_status_t pjsua_enum_aud_devs(pjmedia_aud_dev_info info[], unsigned* count) {
  if (!count) return PJ_EINVAL;
  auto devs = pj::ListAllDevices();
  // On entry count is the capacity of info; on return it is the number filled. With room for 2 and
  // 5 devices, the first 2 are written.
  unsigned n = std::min<unsigned>(*count, static_cast<unsigned>(devs.size()));
  for (unsigned i = 0; i < n; ++i) {
    // Clearing the entry first supplies the terminator, since strncpy writes none when a name
    // fills the size - 1 characters it may copy.
    info[i] = pjmedia_aud_dev_info{};
    std::strncpy(info[i].name, devs[i].name.c_str(), sizeof info[i].name - 1);
    std::strncpy(info[i].driver, devs[i].driver.c_str(), sizeof info[i].driver - 1);
    info[i].input_count = devs[i].inputCount;
    info[i].output_count = devs[i].outputCount;
    info[i].default_samples_per_sec = devs[i].defaultSamplesPerSec;
  }
  *count = n;
  return PJ_SUCCESS;
}

// Reports a pj::Error as its status code instead of letting it reach the caller.
pj_status_t pjsua_set_snd_dev(int capture_dev, int playback_dev) {
  try {
    auto& lib = pj::Lib();
    if (!lib.bridge) return PJ_EINVALIDOP;
    std::string error = lib.ApplySoundDevices(capture_dev, playback_dev);
    if (error == "no such sound device") return PJ_EINVAL;
    return error.empty() ? static_cast<pj_status_t>(PJ_SUCCESS)
                         : static_cast<pj_status_t>(PJMEDIA_EAUD_SYSERR);
  } catch (const pj::Error& e) {
    return e.status;
  }
}

pj_status_t pjsua_get_snd_dev(int* capture_dev, int* playback_dev) {
  try {
    auto& lib = pj::Lib();
    if (!lib.bridge) return PJ_EINVALIDOP;
    // One lock covers both reads, so the pair comes from the same selection. Either pointer may be
    // null to skip that value.
    std::lock_guard<std::mutex> lock(lib.deviceMutex);
    if (capture_dev) *capture_dev = lib.captureDev;
    if (playback_dev) *playback_dev = lib.playbackDev;
    return PJ_SUCCESS;
  } catch (const pj::Error& e) {
    return e.status;
  }
}

// Takes the ordinary selection path, so it too needs a running bridge and updates both stored
// indices.
pj_status_t pjsua_set_null_snd_dev() {
  return pjsua_set_snd_dev(pj::PJSUA_SND_NULL_DEV, pj::PJSUA_SND_NULL_DEV);
}
