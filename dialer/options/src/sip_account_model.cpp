/*
 * Moves the SIP account values between DialerSettings and the page. They are copied as they are,
 * except for media encryption: the settings hold a code, the model a position in kEncryptions, and
 * Load and Store translate between them.
 */
#include "dialer/options/sip_account_model.h"

namespace dialer {

using namespace foundation;

// The first entry with the code wins; a code that is not in the table gives -1.
int SipAccountModel::EncryptionIndex(int code) {
  for (int i = 0; i < static_cast<int>(std::size(kEncryptions)); ++i)
    if (kEncryptions[i].code == code) return i;
  return -1;
}

void SipAccountModel::Load(const DialerSettings& settings) {
  displayName = settings.GetSipDisplayName();
  userName = settings.GetSipUser();
  domain = settings.GetSipDomain();
  authUser = settings.GetSipAuthUser();
  password = settings.GetSipPassword();
  proxy = settings.GetSipProxy();
  proxyType = settings.sippxtype;
  concurrentCalls = settings.concurr;
  sipTrunk = settings.siptrunk;
  ipRewrite = settings.iprewrite;
  // An unknown code becomes -1, which Store skips, so opening and saving the page does not
  // overwrite it.
  encryptionIndex = EncryptionIndex(settings.mediaenc);
}

void SipAccountModel::Store(DialerSettings& settings) const {
  settings.sipdisplay = displayName;
  settings.sipuser = userName;
  settings.sipdomain = domain;
  settings.sipauthoruser = authUser;
  settings.sippsd = password;
  settings.sipproxy = proxy;
  settings.sippxtype = proxyType;
  settings.concurr = concurrentCalls;
  settings.siptrunk = sipTrunk;
  settings.iprewrite = ipRewrite;
  // With no entry selected the stored code stays as it was.
  if (encryptionIndex >= 0 && encryptionIndex < static_cast<int>(std::size(kEncryptions)))
    settings.mediaenc = kEncryptions[encryptionIndex].code;
}

}  // namespace dialer
