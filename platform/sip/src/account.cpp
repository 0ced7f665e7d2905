/*
 * Keeps each account registered with its SIP registrar. Account is the caller's side: its methods
 * hand a lambda to lib.thread, where an AccountCore held in lib.accounts under the account's id
 * does the work. StartRegistration() leads to Register(), either at once or after the first hop's
 * host name has been looked up, and the outcome arrives in OnRegisterResponse() or FailAttempt().
 * Both store the result for Info() first and call the owner's onRegState() last.
 */
#include <algorithm>
#include <cstring>

#include "account_core.h"
#include "call_core.h"
#include "endpoint_impl.h"

namespace pj {

AuthCredInfo::AuthCredInfo(const std::string& prm_scheme, const std::string& prm_realm,
                           const std::string& user_name, const int data_type,
                           const std::string prm_data)
    : scheme(prm_scheme),
      realm(prm_realm),
      username(user_name),
      dataType(data_type),
      data(prm_data) {}

namespace detail {

// The callbacks given to lookup_ capture this, so the object must stay at one address; create()
// keeps it behind a unique_ptr. They drop the current attempt, register with the routes found, or
// fail the attempt.
AccountCore::AccountCore(int prm_id, Account* prm_owner, const AccountConfig& prm_cfg)
    : id(prm_id),
      owner(prm_owner),
      cfg(prm_cfg),
      lookup_({[this] { reg_.reset(); },
               [this](const std::vector<std::string>& routeSet) {
                 try {
                   Register(routeSet);
                 } catch (const Error& e) {
                   // No caller waits for this late Register(), so its exception becomes a failed
                   // attempt. A status of 0 is replaced by EINVAL, or the owner would see a
                   // failure reported as success.
                   FailAttempt(e.status ? e.status : EINVAL, e.reason);
                 }
               },
               [this](int err, const std::string& reason) { FailAttempt(err, reason); }}) {
  SplitNameAddr(cfg.idUri, displayName, aor);
  contactUser = UriUser(aor);
  // rfind with position 0 is a prefix test. If this throws, the destructor does not run, so the
  // timer that is not yet initialised is never cancelled.
  if (aor.rfind("sip:", 0) != 0 && aor.rfind("sips:", 0) != 0)
    throw Error(PJ_EINVAL, "Account::create()", "invalid idUri: " + cfg.idUri);
  if (contactUser.empty()) contactUser = "tarvix";
  for (const auto& proxy : cfg.sipConfig.proxies) {
    std::string route = StripAngles(proxy);
    if (!route.empty()) routes.push_back(route);
  }
  creds.reset(NewCredentials(cfg.sipConfig.authCreds, 1));
  // Must come before any tmr_cancel() or tmr_start(), both of which expect an initialised timer.
  tmr_init(&retryTmr_);
}

AccountCore::~AccountCore() {
  StopRegistration();
}

void AccountCore::NoteRegisterSent(const std::string& requestUri, const std::string& fromUri,
                                   const std::string& callId) {
  // The trace may show REGISTERs of other accounts too, so the sender and the registrar must both
  // match. Only the first match after an attempt starts is taken.
  if (!awaitingRegCallId_ || fromUri != aor || requestUri != cfg.regConfig.registrarUri) return;
  awaitingRegCallId_ = false;
  regCallId_ = callId;
  lookup_.Sent();  // the next hop's address is known
}

void AccountCore::RegistrationUnreachable(const std::string& callId, int err) {
  // A late report about an earlier attempt carries another Call-ID and must not end the current
  // one.
  if (!reg_ || callId.empty() || callId != regCallId_) return;
  FailAttempt(err, "Service Unavailable");
}

void AccountCore::FailAttempt(int err, const std::string& reason) {
  // libre would go on with the attempt until its own time-out: drop the registration and start
  // again later with a fresh one, as libre itself retries (30 s doubling up to 30 min, with
  // jitter).
  reg_.reset();
  // With the Call-ID forgotten, a further report about the dropped REGISTER is ignored by
  // RegistrationUnreachable().
  regCallId_.clear();
  awaitingRegCallId_ = false;
  lookup_.Cancel();
  // The first failure gives step 0 and a base of 30 s, the third step 2 and 120 s; step 6 would
  // give 1920 s and is cut to 1800 s. The factor of 500 to 1000 turns seconds into milliseconds
  // and adds the jitter, so the first wait is 15 to 30 s. Capping the step also keeps the shift in
  // range.
  const unsigned step = std::min(failedAttempts_++, 6u);
  const uint64_t waitMs = std::min(1800u, 30u << step) * (500ULL + rand_u16() % 501);
  tmr_start(&retryTmr_, waitMs, &AccountCore::OnRetry, this);
  regActive_ = false;
  regExpires_ = 0;
  regCode_ = PJSIP_SC_SERVICE_UNAVAILABLE;
  regReason_ = reason;
  regErr_ = err;
  Lib().Log(4, "Registration of " + aor + ": 503 " + reason + " (" + std::strerror(err) +
                   "), next try in " + std::to_string(waitMs / 1000) + " s");
  OnRegStateParam prm;
  prm.status = err;
  prm.code = regCode_;
  prm.reason = regReason_;
  if (owner) owner->onRegState(prm);  // may remove this account: nothing touches it afterwards
}

// Called from libre's timer code, which is C, so an Error must not leave this function.
void AccountCore::OnRetry(void* arg) {
  auto* self = static_cast<AccountCore*>(arg);
  try {
    self->StartRegistration();
  } catch (const Error& e) {
    Lib().Log(2, e.info());
  }
}

void AccountCore::StartRegistration() {
  auto& lib = Lib();
  // A manual start replaces a pending retry; otherwise the timer would later restart an attempt
  // already under way.
  tmr_cancel(&retryTmr_);
  reg_.reset();
  regCallId_.clear();
  awaitingRegCallId_ = true;
  creds.get()->answers = 0;
  lib.Log(4, "Registering " + aor + " at " + cfg.regConfig.registrarUri);
  // Without name servers the REGISTER waits for the system's resolver (sent by the lookup).
  if (lookup_.Begin(cfg.regConfig.registrarUri, routes) == FirstHopLookup::Start::System) return;
  Register(routes);
}

void AccountCore::Register(const std::vector<std::string>& routeSet) {
  auto& lib = Lib();
  reg_.reset();
  // Set before sipreg_register(), so that a REGISTER sent from within that call is already
  // recognised by NoteRegisterSent().
  awaitingRegCallId_ = true;
  std::vector<const char*> routev;
  for (const auto& r : routeSet) routev.push_back(r.c_str());
  int err = sipreg_register(reg_.out(), lib.sip, cfg.regConfig.registrarUri.c_str(), aor.c_str(),
                            displayName.empty() ? nullptr : displayName.c_str(), aor.c_str(),
                            cfg.regConfig.timeoutSec, contactUser.c_str(),
                            routev.empty() ? nullptr : routev.data(),
                            static_cast<uint32_t>(routev.size()), 0, &AnswerChallenge, creds.get(),
                            true, &AccountCore::OnRegisterResponse, this, nullptr, nullptr);
  // Undo the waiting state, so a later REGISTER is not taken for one of this failed attempt.
  if (err) {
    awaitingRegCallId_ = false;
    lookup_.Cancel();
    throw Error(err, "Account::setRegistration()",
                std::string("cannot register: ") + std::strerror(err));
  }
}

void AccountCore::StopRegistration() {
  tmr_cancel(&retryTmr_);
  lookup_.Cancel();
  if (reg_) Lib().Log(4, "Un-registering " + aor);
  reg_.reset();  // libre sends REGISTER with expiry 0 when it was registered
  regCallId_.clear();
  awaitingRegCallId_ = false;
  regActive_ = false;
}

AccountInfo AccountCore::Info() const {
  AccountInfo info;
  info.id = id;
  info.uri = cfg.idUri;
  info.regIsConfigured = !cfg.regConfig.registrarUri.empty();
  info.regIsActive = regActive_;
  // An expiry of -1 stands for no active registration; regCode_ and regReason_ still tell how the
  // last attempt ended.
  info.regExpiresSec = regActive_ ? regExpires_ : -1;
  info.regStatus = regCode_;
  info.regStatusText = regReason_;
  info.regLastErr = regErr_;
  info.onlineStatus = presence.status == PJSUA_BUDDY_STATUS_ONLINE;
  info.onlineStatusText =
      info.onlineStatus ? (presence.note.empty() ? "Online" : presence.note) : "Offline";
  return info;
}

void AccountCore::OnRegisterResponse(int err, const sip_msg* msg, void* arg) {
  auto* self = static_cast<AccountCore*>(arg);
  // awaitingRegCallId_ still being set means that no REGISTER was seen leaving. The owner is not
  // told here, because the attempt goes on through the lookup.
  if (!msg && (err == EDESTADDRREQ || (err && self->awaitingRegCallId_)) &&
      self->lookup_.NameServersFailed()) {
    // No REGISTER went out: the name servers had no address for the next hop (EDESTADDRREQ is
    // libre's word for no such host). The system's resolver is asked now; libre's attempt, which
    // would try the name servers again later, goes.
    self->reg_.reset();
    return;
  }
  self->lookup_.Cancel();  // the attempt has ended
  OnRegStateParam prm;
  if (msg) {
    prm.code = static_cast<pjsip_status_code>(msg->scode);
    prm.reason = PlString(msg->reason);
    prm.rdata.wholeMsg = std::string(reinterpret_cast<const char*>(msg->mb->buf), msg->mb->end);
  } else {
    // Without a SIP response a code is made up: 408 for a time-out, 503 for any other error.
    prm.code = err == ETIMEDOUT ? PJSIP_SC_REQUEST_TIMEOUT : PJSIP_SC_SERVICE_UNAVAILABLE;
    prm.reason = err == ETIMEDOUT ? "Request Timeout" : std::strerror(err);
  }
  prm.status = err;
  self->regCode_ = prm.code;
  self->regReason_ = prm.reason;
  self->regErr_ = err;
  // A 2xx answer alone is not enough: libre must also consider the registration in force.
  self->regActive_ =
      !err && prm.code >= 200 && prm.code < 300 && sipreg_registered(self->reg_.get());
  self->regExpires_ =
      self->regActive_ ? static_cast<int>(sipreg_proxy_expires(self->reg_.get())) : 0;
  prm.expiration = self->regExpires_;
  self->creds.get()->answers = 0;  // the next attempt may answer a challenge again
  if (self->regActive_) self->failedAttempts_ = 0;
  Lib().Log(4, "Registration of " + self->aor + ": " + std::to_string(prm.code) + " " + prm.reason);
  // Comes last, since the handler may remove the account and self with it.
  if (self->owner) self->owner->onRegState(prm);
}

}  // namespace detail

Account::Account() = default;

Account::~Account() {
  shutdown();
}

void Account::create(const AccountConfig& cfg, bool make_default) {
  (void)make_default;
  if (id_ != PJSUA_INVALID_ID)
    throw Error(PJ_EEXISTS, "Account::create()", "account already created");
  auto& lib = Lib();
  // The lambda uses this function's variables by reference, so it relies on Call() returning only
  // after the lambda has run.
  lib.thread.Call([&] {
    // Takes the lowest free id: with 0 and 2 in use, the new account gets 1.
    int newId = 0;
    while (lib.accounts.count(newId)) ++newId;
    auto core = std::make_unique<detail::AccountCore>(newId, this, cfg);
    auto* raw = core.get();
    lib.accounts[newId] = std::move(core);
    id_ = newId;
    if (!cfg.regConfig.registrarUri.empty() && cfg.regConfig.registerOnAdd) {
      try {
        raw->StartRegistration();
      } catch (...) {
        // Roll back fully, so that a failed create() leaves no account behind and can be called
        // again.
        lib.accounts.erase(newId);
        id_ = PJSUA_INVALID_ID;
        throw;
      }
    }
  });
}

void Account::shutdown() {
  if (id_ == PJSUA_INVALID_ID) return;
  const int id = id_;
  try {
    auto& lib = Lib();
    // The id is cleared on the SIP thread, where the callbacks that read it run.
    lib.thread.Call([&] {
      auto it = lib.accounts.find(id);
      if (it != lib.accounts.end()) {
        // Cleared before the core is destroyed, so that ending the registration cannot call back
        // into an Account that is going away.
        it->second->owner = nullptr;
        lib.accounts.erase(it);
      }
      id_ = PJSUA_INVALID_ID;
    });
  } catch (const Error&) {
    // The library is already gone; so is the registration.
    id_ = PJSUA_INVALID_ID;
  }
}

// A library that is not available counts as not valid instead of raising an error.
bool Account::isValid() const {
  if (id_ == PJSUA_INVALID_ID) return false;
  bool valid = false;
  try {
    auto& lib = Lib();
    lib.thread.Call([&] { valid = lib.FindAccount(id_) != nullptr; });
  } catch (const Error&) {
  }
  return valid;
}

Account* Account::lookup(int acc_id) {
  Account* found = nullptr;
  auto& lib = Lib();
  lib.thread.Call([&] {
    // The result is the caller's own Account object, not a copy, and null for an unknown id.
    if (auto* core = lib.FindAccount(acc_id)) found = core->owner;
  });
  return found;
}

AccountInfo Account::getInfo() const {
  AccountInfo info;
  auto& lib = Lib();
  lib.thread.Call([&] {
    auto* core = lib.FindAccount(id_);
    if (!core) throw Error(PJ_EINVALIDOP, "Account::getInfo()", "account not created");
    info = core->Info();
  });
  return info;
}

void Account::setRegistration(bool renew) {
  auto& lib = Lib();
  lib.thread.Call([&] {
    auto* core = lib.FindAccount(id_);
    if (!core) throw Error(PJ_EINVALIDOP, "Account::setRegistration()", "account not created");
    if (renew)
      core->StartRegistration();
    else
      core->StopRegistration();
  });
}

// Only stores the status, which Info() reads back; an account that does not exist is ignored.
void Account::setOnlineStatus(const PresenceStatus& pres_st) {
  auto& lib = Lib();
  lib.thread.Call([&] {
    if (auto* core = lib.FindAccount(id_)) core->presence = pres_st;
  });
}

}  // namespace pj
