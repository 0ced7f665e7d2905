// The "Advanced" page's values: call recording and its folder, the contact window, greeting
// percentage, muting, "Dial Next", the connect beep, three-way calling and local greetings.
#pragma once

#include <string>

#include "dialer/options/options_page_model.h"

namespace dialer {

class AdvancedPageModel : public OptionsPageModel {
 public:
  void Load(const DialerSettings& settings) override;
  void Store(DialerSettings& settings) const override;
  // A folder chosen in the picker, ended by one '/' (a root keeps its single one).
  static std::string FolderWithSeparator(const std::string& folder);

  bool autoRecord = false;
  std::string recordFolder;
  bool noContactPopup = false;
  bool popupBeforeConnect = false;
  bool greetingPercent = true;
  bool muteMicOnGreeting = false;
  bool muteMicOnDetection = false;
  bool muteSpeakerOnGreeting = false;
  bool keepLineOnDialNext = false;
  bool beepOnConnect = false;
  bool threeWayCalling = true;
  bool muteOnTransfer = false;
  bool localGreeting = false;
};

}  // namespace dialer
