// Codec priorities and sound devices, shared by the start and the SIP options page.
#include <vector>

#include "dialer/sip/SIPClient.h"
#include "platform/text.h"
#include "sip_text.h"

using namespace dialer::audio;

using namespace foundation;

namespace dialer::sip {

namespace {

constexpr size_t kMaxListed = 64;
constexpr size_t kMaxNameChars = 260;

// The options page shows the two G.711 codecs by these names.
struct DisplayName {
  const char* display;
  const char* id;
};
constexpr DisplayName kDisplayNames[] = {{"G711 aLaw/8000/1", "PCMA/8000/1"},
                                         {"G711 uLaw/8000/1", "PCMU/8000/1"}};

pj::Endpoint* RunningEndpoint() {
  CSipClient* client = FindSipClient();
  pj::Endpoint* ep = client ? client->Endpoint() : nullptr;
  return ep && ep->libGetState() == 3 ? ep : nullptr;
}

// Splits at ';' and drops empty pieces, so "a;;b;" gives "a" and "b". A last piece without a ';'
// ends at the text's end, and start then moves one past it, which ends the loop.
std::vector<std::string> SplitCodecs(const std::string& text) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

}  // namespace

// Rebuilds the order of codecs from the ';' list: the enumerated codecs first drop to priority 0,
// which disables them in the library, then the listed ones are raised again. An empty list changes
// nothing, so the library keeps its current priorities.
void ApplyCodecPriorities(const std::string& codecs) {
  pj::Endpoint* ep = RunningEndpoint();
  if (!ep || codecs.empty()) return;
  std::vector<std::string> ids;
  for (const pj::CodecInfo* info : ep->codecEnum()) {
    if (ids.size() == kMaxListed) break;
    ids.push_back(info->codecId);
  }
  for (const auto& id : ids) {
    // Caught per codec, so that one refused change does not keep the rest from being set.
    try {
      ep->codecSetPriority(id, 0);
    } catch (const pj::Error&) {
    }
  }
  // Earlier pieces win: "G711 aLaw/8000/1;x;PCMU/8000/1" gives PCMA/8000/1 255, tries x with 254
  // and gives PCMU/8000/1 253. A codec listed twice ends with the lower, later value.
  int priority = 255;
  for (const std::string& piece : SplitCodecs(codecs)) {
    std::string id = piece;
    for (const auto& name : kDisplayNames)
      if (platform::EqualsNoCase(piece, name.display)) id = name.id;
    // One step per piece, whether or not the library knows the codec.
    const int mine = priority > 0 ? priority : 0;
    // Stops at 0, so pieces after the 255th get 0 instead of wrapping round in the cast to
    // pj_uint8_t.
    if (priority > 0) --priority;
    std::string fitted;
    if (!sip_text::Fit(id, kSipTextLimit, fitted)) continue;
    try {
      ep->codecSetPriority(fitted, static_cast<pj_uint8_t>(mine));
    } catch (const pj::Error&) {
    }
  }
}

// Appends to out without clearing it, and returns true even when there is no endpoint to ask,
// leaving out as it was.
bool CSipClient::GetCodecList(std::string& out) {
  pj::Endpoint* ep = RunningEndpoint();
  if (!ep) return true;
  std::string list;
  size_t listed = 0;
  for (const pj::CodecInfo* info : ep->codecEnum()) {
    // Counts the codecs looked at, including those skipped below for a long name.
    if (listed++ == kMaxListed) break;
    std::string id = info->codecId;
    if (id.size() > kMaxNameChars) continue;
    for (const auto& name : kDisplayNames)
      if (id == name.id) id = name.display;
    if (!list.empty()) list += ';';
    list += id;
  }
  out += list;
  return true;
}

// Appends to both texts. A device with inputs and outputs goes into both, and each name is
// followed by ';', also the last, unlike in GetCodecList.
void AppendSoundDeviceNames(const pjmedia_aud_dev_info* devices, unsigned count,
                            std::string& capture, std::string& playback) {
  for (unsigned i = 0; i < count; ++i) {
    const std::string name = devices[i].name;
    if (name.size() > kMaxNameChars) continue;
    if (devices[i].input_count > 0) capture += name + ";";
    if (devices[i].output_count > 0) playback += name + ";";
  }
}

bool ListSoundDevices(std::string& capture, std::string& playback) {
  pj::Endpoint* ep = RunningEndpoint();
  if (!ep) return true;
  pjmedia_aud_dev_info devices[kMaxListed];
  // Goes in as the room in the array and comes back as the number of devices filled in.
  unsigned count = kMaxListed;
  if (pjsua_enum_aud_devs(devices, &count) != PJ_SUCCESS) return true;
  AppendSoundDeviceNames(devices, count, capture, playback);
  return true;
}

// Finds devices by exact, case-sensitive name. A name that matches nothing, such as that of an
// unplugged headset, falls back to the default device and is not reported as an error.
int SelectSoundDevices(const std::string& captureName, const std::string& playbackName) {
  if (!RunningEndpoint()) return PJ_EINVALIDOP;
  pjmedia_aud_dev_info devices[kMaxListed];
  unsigned count = kMaxListed;
  pj_status_t status = pjsua_enum_aud_devs(devices, &count);
  if (status != PJ_SUCCESS) return status;
  int capture = pj::PJSUA_SND_DEFAULT_CAPTURE_DEV, playback = pj::PJSUA_SND_DEFAULT_PLAYBACK_DEV;
  for (unsigned i = 0; i < count; ++i) {
    // The search does not stop at a match, so the last of several devices with the same name is
    // chosen.
    if (devices[i].input_count > 0 && captureName == devices[i].name) capture = static_cast<int>(i);
    if (devices[i].output_count > 0 && playbackName == devices[i].name)
      playback = static_cast<int>(i);
  }
  int currentCapture = 0, currentPlayback = 0;
  // Leaves the sound device alone when both ids already match.
  if (pjsua_get_snd_dev(&currentCapture, &currentPlayback) == PJ_SUCCESS &&
      currentCapture == capture && currentPlayback == playback)
    return PJ_SUCCESS;
  return pjsua_set_snd_dev(capture, playback);
}

}  // namespace dialer::sip
