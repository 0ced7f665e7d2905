/*
 * Edits codecs, sound devices and network values of the SIP phone on a working copy. Open fills
 * the copy and remembers the starting values; Enable, Disable, MoveUp and MoveDown rearrange the
 * two codec lists; Apply writes only what differs from the start. Open must therefore come first,
 * and Apply leaves the saving of the file to its caller.
 */
#include "dialer/options/sip_advanced_model.h"

#include <utility>

#include "dialer/options/options_page_model.h"

namespace dialer {

using namespace foundation;

// Empty pieces are dropped: "a;;b;" gives a and b, and an empty text gives no pieces. The loop
// ends because start always moves past the separator or the end of the text.
std::vector<std::string> SplitList(const std::string& text) {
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

std::string JoinList(const std::vector<std::string>& pieces) {
  std::string text;
  for (const std::string& piece : pieces) {
    if (!text.empty()) text += ';';
    text += piece;
  }
  return text;
}

std::vector<std::string> SipAdvancedModel::AvailableCodecs(const std::string& offered,
                                                           const std::string& enabledText) {
  std::vector<std::string> result;
  for (std::string& codec : SplitList(offered))
    if (enabledText.find(codec) == std::string::npos) result.push_back(std::move(codec));
  return result;
}

// Returns -1 only when there are no devices. An unknown stored name falls back to the first
// device, and of several matching names the last one wins.
int SipAdvancedModel::DeviceIndex(const std::vector<std::string>& names,
                                  const std::string& stored) {
  if (names.empty()) return -1;
  int found = 0;
  for (int i = 0; i < static_cast<int>(names.size()); ++i)
    if (EqualsIgnoringCase(names[static_cast<size_t>(i)], stored)) found = i;
  return found;
}

void SipAdvancedModel::Open(const DialerSettings& settings, const std::string& offeredCodecs) {
  const std::string enabledText = settings.GetAudioCodecs();
  enabled = SplitList(enabledText);
  m_enabledAtOpen = enabled;
  available = offeredCodecs.empty() ? std::vector<std::string>()
                                    : AvailableCodecs(offeredCodecs, enabledText);
  stunServer = m_stunAtOpen = settings.GetStunServers();
  iceEnabled = m_iceAtOpen = settings.ice;
  sipPort = m_portAtOpen = settings.sipport;
  devicesPicked = false;
}

namespace {

// Appends the entry to the other list and returns its new row there, so the caller can select it.
// An index outside the list, such as -1 for no selection, changes nothing and returns -1.
int MoveBetween(std::vector<std::string>& from, std::vector<std::string>& to, int index) {
  if (index < 0 || index >= static_cast<int>(from.size())) return -1;
  to.push_back(from[static_cast<size_t>(index)]);
  from.erase(from.begin() + index);
  return static_cast<int>(to.size()) - 1;
}

}  // namespace

int SipAdvancedModel::Enable(int availableIndex) {
  return MoveBetween(available, enabled, availableIndex);
}

int SipAdvancedModel::Disable(int enabledIndex) {
  return MoveBetween(enabled, available, enabledIndex);
}

// Returns the codec's new row, or -1 when it is already at the top or the index is invalid.
int SipAdvancedModel::MoveUp(int index) {
  if (index <= 0 || index >= static_cast<int>(enabled.size())) return -1;
  std::swap(enabled[static_cast<size_t>(index)], enabled[static_cast<size_t>(index - 1)]);
  return index - 1;
}

int SipAdvancedModel::MoveDown(int index) {
  if (index < 0 || index + 1 >= static_cast<int>(enabled.size())) return -1;
  std::swap(enabled[static_cast<size_t>(index)], enabled[static_cast<size_t>(index + 1)]);
  return index + 1;
}

SipAdvancedModel::Applied SipAdvancedModel::Apply(DialerSettings& settings) const {
  Applied applied;
  bool changed = false;
  // An empty list keeps the stored codecs; an unchanged order is no change.
  if (!enabled.empty() && enabled != m_enabledAtOpen) {
    applied.codecsChanged = true;
    applied.codecs = JoinList(enabled);
    settings.acodecs = applied.codecs;
    changed = true;
  }
  // The devices are written as a pair, and only after a pick, so a missing name on either side
  // leaves both stored names alone.
  if (devicesPicked && !microphone.empty() && !speaker.empty()) {
    applied.devicesChanged = true;
    settings.sipmic = microphone;
    settings.sipspk = speaker;
    changed = true;
  }
  // A difference in letter case alone does not count as a change.
  if (!EqualsIgnoringCase(stunServer, m_stunAtOpen)) {
    settings.stunserver = stunServer;
    changed = true;
  }
  if (iceEnabled != m_iceAtOpen) {
    settings.ice = iceEnabled;
    changed = true;
  }
  if (sipPort != m_portAtOpen) {
    settings.sipport = sipPort;
    changed = true;
  }
  // Tells the caller whether a save is needed; codecsChanged and devicesChanged report those two
  // parts separately.
  applied.saveFile = changed;
  return applied;
}

}  // namespace dialer
