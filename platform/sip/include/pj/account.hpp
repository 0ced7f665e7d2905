// A SIP account (registration with digest authentication, incoming calls and messages) and the
// buddy through which instant messages are sent.
//
// Destroying an Account (or calling shutdown()) un-registers it: the REGISTER with expiry 0 goes
// out and the layer finishes it in the background. Callbacks run on the SIP thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pj/types.hpp"

namespace pj {

struct AuthCredInfo {
  std::string scheme = "digest";
  std::string realm = "*";  // "*" answers any realm
  std::string username;
  int dataType = PJSIP_CRED_DATA_PLAIN_PASSWD;
  std::string data;  // the password

  AuthCredInfo() = default;
  AuthCredInfo(const std::string& scheme, const std::string& realm, const std::string& user_name,
               const int data_type, const std::string data);
};
typedef std::vector<AuthCredInfo> AuthCredInfoVector;

struct AccountRegConfig {
  std::string registrarUri;  // empty: the account does not register
  bool registerOnAdd = true;
  unsigned timeoutSec = 300;
  unsigned retryIntervalSec = 300;
  unsigned proxyUse = 3;
};

struct AccountSipConfig {
  AuthCredInfoVector authCreds;
  StringVector proxies;  // e.g. "<sip:proxy.example;transport=udp>"; the first is the route used
  std::string contactForced;
  TransportId transportId = PJSUA_INVALID_ID;
};

struct AccountPresConfig {
  bool publishEnabled = false;  // kept; presence is not published on this layer
};

struct AccountNatConfig {
  bool iceEnabled = false;
  bool turnEnabled = false;
  std::string turnServer;
  int contactRewriteUse = 1;
  int viaRewriteUse = 1;
  int sdpNatRewriteUse = 0;
};

// RFC 4028 session timers: with OPTIONAL the INVITE asks for them and they run when the peer
// agrees; the refresher re-INVITEs at half the interval, and a session whose refresh fails or does
// not come in time ends with BYE (state DISCONNECTED, 408).
struct AccountCallConfig {
  pjsua_sip_timer_use timerUse = PJSUA_SIP_TIMER_OPTIONAL;
  unsigned timerMinSESec = 90;
  unsigned timerSessExpiresSec = 1800;
};

struct AccountMediaConfig {
  pjmedia_srtp_use srtpUse = PJMEDIA_SRTP_DISABLED;
};

struct AccountConfig {
  int priority = 0;
  std::string idUri;  // "sip:user@domain" or "\"Name\" <sip:user@domain>"
  AccountRegConfig regConfig;
  AccountSipConfig sipConfig;
  AccountPresConfig presConfig;
  AccountNatConfig natConfig;
  AccountCallConfig callConfig;
  AccountMediaConfig mediaConfig;
};

struct AccountInfo {
  int id = PJSUA_INVALID_ID;
  bool isDefault = false;
  std::string uri;
  bool regIsConfigured = false;
  bool regIsActive = false;
  int regExpiresSec = 0;
  pjsip_status_code regStatus = PJSIP_SC_NULL;
  std::string regStatusText;
  pj_status_t regLastErr = PJ_SUCCESS;
  bool onlineStatus = false;
  std::string onlineStatusText;
};

struct PresenceStatus {
  pjsua_buddy_status status = PJSUA_BUDDY_STATUS_UNKNOWN;
  int activity = 0;
  std::string note;
  std::string rpidId;
  std::string statusText;
};

struct OnIncomingCallParam {
  int callId = PJSUA_INVALID_ID;
  SipRxData rdata;
};

struct OnRegStartedParam {
  bool renew = true;
};

struct OnRegStateParam {
  pj_status_t status = PJ_SUCCESS;
  pjsip_status_code code = PJSIP_SC_NULL;  // the final reply (408 when none came)
  std::string reason;
  SipRxData rdata;
  int expiration = 0;
};

struct OnInstantMessageParam {
  std::string fromUri;  // the From address without parameters, e.g. "<sip:1003@host>"
  std::string toUri;
  std::string contactUri;
  std::string contentType;
  std::string msgBody;
  SipRxData rdata;
};

struct OnInstantMessageStatusParam {
  Token userData = nullptr;
  std::string toUri;
  std::string msgBody;
  pjsip_status_code code = PJSIP_SC_NULL;
  std::string reason;
  SipRxData rdata;
};

class Account {
 public:
  Account();
  virtual ~Account();

  // Adds the account to the library and starts registering when a registrar is configured.
  void create(const AccountConfig& cfg, bool make_default = false);
  // Un-registers and removes the account; no callback of it runs afterwards. Derived classes
  // should call it first thing in their destructor.
  void shutdown();
  bool isValid() const;
  int getId() const { return id_; }
  static Account* lookup(int acc_id);
  AccountInfo getInfo() const;
  // renew = true: register again now; false: un-register.
  void setRegistration(bool renew);
  // Kept for the account's information; not published to the server on this layer.
  void setOnlineStatus(const PresenceStatus& pres_st);

  virtual void onIncomingCall(OnIncomingCallParam& prm) { (void)prm; }
  virtual void onRegStarted(OnRegStartedParam& prm) { (void)prm; }
  virtual void onRegState(OnRegStateParam& prm) { (void)prm; }
  virtual void onInstantMessage(OnInstantMessageParam& prm) { (void)prm; }
  virtual void onInstantMessageStatus(OnInstantMessageStatusParam& prm) { (void)prm; }

 private:
  int id_ = PJSUA_INVALID_ID;
};

struct BuddyConfig {
  std::string uri;
  bool subscribe = false;
};

struct BuddyInfo {
  std::string uri;
  std::string contact;
  bool presMonitorEnabled = false;
  pjsip_evsub_state subState = PJSIP_EVSUB_STATE_NULL;
  std::string subStateName;
  PresenceStatus presStatus;
};

struct SendInstantMessageParam {
  std::string contentType = "text/plain";
  std::string content;
  SipTxOption txOption;
  Token userData = nullptr;
};

// A peer that messages are sent to. Presence is not subscribed on this layer: subscribePresence()
// records the wish and getInfo() reports an unknown status.
class Buddy {
 public:
  Buddy();
  virtual ~Buddy();
  void create(Account& acc, const BuddyConfig& cfg);
  bool isValid() const;
  BuddyInfo getInfo() const;
  void subscribePresence(bool subscribe);
  // Sends a MESSAGE to the buddy's URI through the account's proxy, answering one 401/407
  // challenge with the account's credentials. Returns once the request is out; the outcome
  // arrives in Account::onInstantMessageStatus.
  void sendInstantMessage(const SendInstantMessageParam& prm);
  virtual void onBuddyState() {}

 private:
  Account* acc_ = nullptr;
  BuddyConfig cfg_;
};

}  // namespace pj
