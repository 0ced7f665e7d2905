// The "SIP Account" page's values: the account the SIP layer registers, the outbound route, the
// number of concurrent calls, SIP trunking, media encryption and IP rewrite.
#pragma once

#include <string>

#include "dialer/options/options_page_model.h"

namespace dialer {

class SipAccountModel : public OptionsPageModel {
 public:
  static constexpr int kMinConcurrentCalls = 1;
  static constexpr int kMaxConcurrentCalls = 60;

  struct Encryption {
    const char* text;
    int code;
  };
  static constexpr Encryption kEncryptions[] = {
      {"Disabled", 0}, {"Optional SRTP", 1}, {"Mandatory SRTP", 2}};
  // The position of the encryption code in kEncryptions, -1 for an unknown code.
  static int EncryptionIndex(int code);

  void Load(const DialerSettings& settings) override;
  void Store(DialerSettings& settings) const override;
  // The trunk box is written at once when clicked, before OK.
  void StoreTrunk(DialerSettings& settings) const { settings.siptrunk = sipTrunk; }
  // The proxy edit is usable only when calls go through the proxy.
  bool ProxyEditable() const { return proxyType == 1; }

  std::string displayName, userName, domain, authUser, password, proxy;
  int proxyType = 0;  // 0 via the domain, 1 via the proxy
  int concurrentCalls = 1;
  bool sipTrunk = false;
  int encryptionIndex = -1;  // position in kEncryptions, -1 when none is selected
  bool ipRewrite = false;
};

}  // namespace dialer
