// The SIP-thread side of an Account: its identity, credentials and registration.
#pragma once

#include <string>
#include <vector>

#include "first_hop_lookup.h"
#include "pj/account.hpp"
#include "re_wrap.h"
#include "sip_util.h"

namespace pj::detail {

class AccountCore {
 public:
  AccountCore(int id, Account* owner, const AccountConfig& cfg);  // throws for a bad idUri
  ~AccountCore();  // un-registers (libre finishes the REGISTER with expiry 0 on its own)

  void StartRegistration();  // throws pj::Error
  void StopRegistration();
  AccountInfo Info() const;

  // A REGISTER to `requestUri` went out from `fromUri` with `callId` (seen by the transport's
  // trace).
  void NoteRegisterSent(const std::string& requestUri, const std::string& fromUri,
                        const std::string& callId);
  // The transport reported the destination of the REGISTER with `callId` unreachable: the
  // attempt fails at once with 503 and is tried again later, backing off as the stack does.
  void RegistrationUnreachable(const std::string& callId, int err);

  int id;
  Account* owner;  // null once the Account object is gone
  AccountConfig cfg;
  std::string displayName;
  std::string aor;                  // sip:user@domain
  std::string contactUser;          // the user part, also the Contact's user
  std::vector<std::string> routes;  // outbound proxies ("sip:proxy;transport=udp", no brackets)
  MemRef<Credentials> creds;        // answers once per attempt (registration)
  PresenceStatus presence;

 private:
  static void OnRegisterResponse(int err, const sip_msg* msg, void* arg);
  static void OnRetry(void* arg);
  // Starts libre's registration with `routeSet` as its route set; throws pj::Error.
  void Register(const std::vector<std::string>& routeSet);
  // Drops the attempt in progress as failed with 503 and `reason`, tries again later (backing
  // off) and tells the owner. The owner may remove the account: nothing may touch it afterwards.
  void FailAttempt(int err, const std::string& reason);

  MemRef<sipreg> reg_;
  pjsip_status_code regCode_ = PJSIP_SC_NULL;
  std::string regReason_;
  bool regActive_ = false;
  int regExpires_ = 0;
  pj_status_t regErr_ = PJ_SUCCESS;
  bool awaitingRegCallId_ = false;  // the next REGISTER from our address is the registration's
  std::string regCallId_;
  unsigned failedAttempts_ = 0;  // dropped attempts in a row: the retry waits longer each time
  struct tmr retryTmr_;
  // The registrar's (or outbound proxy's) host name, until the attempt's REGISTER goes out.
  FirstHopLookup lookup_;
};

}  // namespace pj::detail
