// The SIP-thread side of an Account: its identity, credentials and registration.
#pragma once

#include <string>
#include <vector>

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

  // A REGISTER went out from `fromUri` with `callId` (seen by the transport's trace).
  void NoteRegisterSent(const std::string& fromUri, const std::string& callId);
  // The transport reported the destination of the REGISTER with `callId` unreachable: the
  // attempt fails at once with 503 and is tried again later, backing off as the stack does.
  void RegistrationUnreachable(const std::string& callId, int err);

  // Route set for requests outside a dialog ("sip:proxy;transport=udp" without brackets).
  std::vector<const char*> RouteVector() const;

  int id;
  Account* owner;  // null once the Account object is gone
  AccountConfig cfg;
  std::string displayName;
  std::string aor;          // sip:user@domain
  std::string contactUser;  // the user part, also the Contact's user
  std::vector<std::string> routes;
  MemRef<Credentials> creds;  // answers once per attempt (registration)
  PresenceStatus presence;

 private:
  static void OnRegisterResponse(int err, const sip_msg* msg, void* arg);
  static void OnRetry(void* arg);
  static void OnLookupDeadline(void* arg);
  // Drops the attempt in progress as failed with 503 and `reason`, tries again later (backing
  // off) and tells the owner. The owner may remove the account: nothing may touch it afterwards.
  void FailAttempt(int err, const std::string& reason);
  // The host the REGISTER goes to first: the first route's, else the registrar's.
  std::string NextHopHost() const;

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
  // Runs while libre looks the next hop's host name up, until the attempt's REGISTER goes out:
  // libre's DNS client alone would give up on a name server that never answers only after
  // minutes.
  struct tmr lookupTmr_;
};

}  // namespace pj::detail
