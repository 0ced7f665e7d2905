// The "Advanced Settings" dialog of the SIP account without its window: the enabled codecs in
// priority order and those offered besides, the microphone and speaker, STUN, ICE and the SIP
// port, and what Apply writes.
#pragma once

#include <string>
#include <vector>

#include "dialer/foundation/dialer_settings.h"

namespace dialer {

using foundation::DialerSettings;

// The pieces of a ';'-separated list, empty pieces left out.
std::vector<std::string> SplitList(const std::string& text);
std::string JoinList(const std::vector<std::string>& pieces);

class SipAdvancedModel {
 public:
  static constexpr const char* kRestartNotice =
      "Changing the audio device requires restarting the Tarvix software!";

  // offeredCodecs: the SIP layer's codecs joined by ';' (empty without a SIP layer).
  void Open(const DialerSettings& settings, const std::string& offeredCodecs);
  // Offered codecs that are not enabled. An offered codec whose text occurs anywhere inside the
  // enabled list's text (also inside a longer codec's) counts as enabled.
  static std::vector<std::string> AvailableCodecs(const std::string& offered,
                                                  const std::string& enabledText);
  // The entry to select for a stored device name: the last equal one (letter case not counted),
  // else the first; -1 for an empty list.
  static int DeviceIndex(const std::vector<std::string>& names, const std::string& stored);

  // Moving codecs; each answers the new position of the moved codec, -1 when nothing moved.
  int Enable(int availableIndex);
  int Disable(int enabledIndex);
  int MoveUp(int enabledIndex);
  int MoveDown(int enabledIndex);

  struct Applied {
    bool codecsChanged = false;  // hand `codecs` to the SIP layer
    std::string codecs;
    bool devicesChanged = false;  // hand the devices to the SIP layer and show kRestartNotice
    bool saveFile = false;        // write the settings file
  };
  // Writes what changed into the settings (not the file).
  Applied Apply(DialerSettings& settings) const;

  std::vector<std::string> enabled;
  std::vector<std::string> available;
  std::string microphone, speaker;  // the selected devices
  bool devicesPicked = false;       // a device was (re)selected
  std::string stunServer;
  bool iceEnabled = false;
  int sipPort = 5060;

 private:
  std::vector<std::string> m_enabledAtOpen;
  std::string m_stunAtOpen;
  bool m_iceAtOpen = false;
  int m_portAtOpen = 5060;
};

}  // namespace dialer
