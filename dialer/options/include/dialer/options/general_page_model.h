// The "General" page's values: dial prefix, answer wait, redial attempts, pause between calls.
// Storing always selects the SIP channel (connection type 2).
#pragma once

#include <string>

#include "dialer/options/options_page_model.h"

namespace dialer {

class GeneralPageModel : public OptionsPageModel {
 public:
  static constexpr int kSipChannel = 2;
  static constexpr int kMaxRedialAttempts = 10000;
  static constexpr const char* kEmptyCountryCode =
      "Please specify the \"Country/Region Code\" at \"General\" tab!";

  void Load(const DialerSettings& settings) override;
  // Refuses an empty country code (a blank is a code).
  std::string Check() const override;
  void Store(DialerSettings& settings) const override;

  std::string countryCode = "1";
  int waitForAnswer = 0;
  int redialAttempts = 0;
  int pauseBetweenCalls = 0;
  int channelChoice = 0;  // shown nowhere: the dialer always uses SIP
  bool skypeDialPad = true;
};

}  // namespace dialer
