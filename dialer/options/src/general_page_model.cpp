/*
 * Moves the country code, timing and redial values between DialerSettings and the page, refusing
 * an empty country code.
 */
#include "dialer/options/general_page_model.h"

namespace dialer {

using namespace foundation;

void GeneralPageModel::Load(const DialerSettings& settings) {
  countryCode = settings.GetCountryCode();
  waitForAnswer = settings.waitforanswer;
  redialAttempts = settings.redial;
  pauseBetweenCalls = settings.callinterval;
  skypeDialPad = settings.vkscall;
  channelChoice = 0;
}

// An empty result means accepted; CommitOptionsPages stores nothing once a page refuses.
std::string GeneralPageModel::Check() const {
  return countryCode.empty() ? kEmptyCountryCode : std::string();
}

void GeneralPageModel::Store(DialerSettings& settings) const {
  settings.countrycode = countryCode;
  settings.waitforanswer = waitForAnswer;
  settings.redial = redialAttempts;
  settings.callinterval = pauseBetweenCalls;
  settings.vkscall = skypeDialPad;
  // Written as SIP whatever channelChoice holds.
  settings.conntype = kSipChannel;
}

}  // namespace dialer
