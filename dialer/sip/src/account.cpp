// MyAccount and MyBuddy: the account's registration, its calls and instant messages.
#include "dialer/sip/account.h"

#include <algorithm>

#include "dialer/foundation/agent_protocol.h"
#include "dialer/foundation/dialer_settings.h"
#include "dialer/sip/SIPClient.h"
#include "dialer/sip/call.h"
#include "sip_text.h"

using namespace dialer::audio;

namespace dialer::sip {

using namespace foundation;

MyAccount::MyAccount(CSipClient& client) : m_client(client) {}

MyAccount::~MyAccount() {
  shutdown();  // un-register first: no callback of the account may run from here on
  ForgetCalls();
}

void MyAccount::SetRegistrationCallback(SipRegistrationCallback callback) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_registrationCallback = std::move(callback);
}

void MyAccount::AddCall(std::shared_ptr<MyCall> call) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_calls.push_back(std::move(call));
}

void MyAccount::RemoveCall(const MyCall* call) {
  std::shared_ptr<MyCall> removed;  // released outside the lock
  // Locals are destroyed in reverse order, so declaring the guard after `removed` frees the mutex
  // first. If this was the last reference, the call's destructor then runs without m_lock held.
  std::lock_guard<std::mutex> hold(m_lock);
  auto it =
      std::find_if(m_calls.begin(), m_calls.end(), [&](const auto& c) { return c.get() == call; });
  // A call that is not in the list is ignored, so removing the same call twice is harmless.
  if (it == m_calls.end()) return;
  removed = std::move(*it);
  m_calls.erase(it);
}

std::shared_ptr<MyCall> MyAccount::FindCall(CallId id) const {
  std::lock_guard<std::mutex> hold(m_lock);
  if (m_calls.empty()) return nullptr;
  // AddCall appends, so the front is the oldest call still listed. With calls 4 and 7 in the list,
  // id 0 gives 4, id 7 gives 7 and id 5 gives null.
  if (id == 0) return m_calls.front();
  for (const auto& c : m_calls)
    if (c->Id() == id) return c;
  return nullptr;
}

bool MyAccount::HasCall(CallId id) const {
  // FindCall would turn 0 into the first call, but here the question is about one particular call,
  // so 0 is refused beforehand.
  if (id == 0) return false;
  auto call = FindCall(id);
  return call && call->isActive();
}

std::vector<std::shared_ptr<MyCall>> MyAccount::Calls() const {
  std::lock_guard<std::mutex> hold(m_lock);
  // The copy holds a reference to each call, so a caller can walk it without the lock while the
  // SIP thread shrinks the real list.
  return m_calls;
}

bool MyAccount::HasCalls() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return !m_calls.empty();
}

void MyAccount::HangupAllCalls() {
  for (const auto& call : Calls()) {
    // The try block sits inside the loop so that a library error on one call does not keep the
    // remaining calls from being hung up.
    try {
      if (call->isActive()) call->hangup(pj::CallOpParam());
    } catch (const pj::Error&) {
    }
  }
}

void MyAccount::ForgetCalls() {
  std::vector<std::shared_ptr<MyCall>> calls;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    // Only the swap needs the lock. The call objects are released afterwards, so a destructor that
    // reaches back into the account does not meet a mutex its own thread holds.
    calls.swap(m_calls);
  }
  calls.clear();
}

bool MyAccount::MuteCall(CallId id) {
  auto call = FindCall(id);
  if (!call || !call->isActive()) return false;
  // Both results are taken before they are combined, because `||` on the calls themselves would
  // skip the speaker once the microphone had succeeded. True therefore means that at least one
  // direction changed.
  const bool mic = call->DisconnectMicrophone();
  const bool spk = call->DisconnectSpeaker();
  return mic || spk;
}

bool MyAccount::UnmuteCall(CallId id) {
  auto call = FindCall(id);
  if (!call || !call->isActive()) return false;
  const bool mic = call->ConnectMicrophone();
  const bool spk = call->ConnectSpeaker();
  return mic || spk;
}

void MyAccount::SetPresenceOnline() {
  pj::PresenceStatus status;
  status.status = PJSUA_BUDDY_STATUS_ONLINE;
  status.note = "online";
  try {
    setOnlineStatus(status);
  } catch (const pj::Error&) {
  }
}

void MyAccount::onRegState(pj::OnRegStateParam& prm) {
  SipRegistrationCallback callback;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    // The callback runs from a copy, outside m_lock. The mutex is not recursive, so a callback
    // that used the call list or replaced the registration callback would otherwise deadlock.
    callback = m_registrationCallback;
  }
  pj::AccountInfo info;
  try {
    info = getInfo();
  } catch (const pj::Error&) {
    return;
  }
  // With siptrunk on and the account online, a 408 is reported as (true, "Idle", 200), while a 403
  // falls through to (false, status text, 403). Without siptrunk the 408 is reported as a failure
  // too.
  if (info.regIsActive) {
    if (callback) callback(true, info.regStatusText, prm.code);
  } else if (GetSettings()->siptrunk && info.onlineStatus && prm.code == PJSIP_SC_REQUEST_TIMEOUT) {
    // A SIP trunk that does not answer REGISTER counts as registered.
    if (callback) callback(true, "Idle", 200);
  } else if (callback) {
    callback(false, info.regStatusText, prm.code);
  }
  // Runs after failed registrations as well, which keeps onlineStatus set for the trunk test on
  // the next 408.
  SetPresenceOnline();
}

void MyAccount::onInstantMessage(pj::OnInstantMessageParam& prm) {
  // Only the sender's user name travels on; the agent protocol acts on known agents only.
  ParseAgentMessage(SenderNameFromUri(prm.fromUri), prm.msgBody);
}

MyBuddy::~MyBuddy() = default;

void MyBuddy::onBuddyState() {
  try {
    (void)getInfo();
  } catch (const pj::Error&) {
  }
}

// --- registration ---

namespace {

// The order must match the ids array in Register (UDP, TCP, TLS), since one index picks both the
// transport and its form.
const char* const kProxyForms[3] = {"<sip:%s;transport=udp>", "<sip:%s;transport=tcp>",
                                    "<sip:%s;transport=tls>"};

std::string ProxyEntry(const char* form, const std::string& host) {
  std::string entry = form;
  // Replaces the two characters of the placeholder: the tcp form with host "pbx" becomes
  // "<sip:pbx;transport=tcp>". A form without the placeholder would make replace throw
  // std::out_of_range.
  entry.replace(entry.find("%s"), 2, host);
  return entry;
}

}  // namespace

void RegisterAccount(SipErrorCallback errorCallback) {
  CSipClient* client = FindSipClient();
  if (!client) return;
  // Stored before Register runs, because a refusal can be reported before Register returns.
  client->m_errorCallback = std::move(errorCallback);
  client->Register(false);
}

void ReRegisterAccount(SipErrorCallback errorCallback) {
  CSipClient* client = FindSipClient();
  if (!client) return;
  client->m_errorCallback = std::move(errorCallback);
  client->Register(true);
}

void CSipClient::Register(bool reRegister) {
  if (!Start() || !m_started) return;
  DialerSettings& settings = *m_settings;
  if (reRegister) {
    m_codecText = settings.acodecs.Get();
    ApplyCodecPriorities(m_codecText);
  }
  const std::string user = settings.sipuser.Get();
  const std::string domain = settings.sipdomain.Get();
  if (domain.empty()) return;

  std::string identity = BuildSipUri(domain, user);
  const std::string display = settings.sipdisplay.Get();
  if (!display.empty()) identity = "\"" + display + "\" <" + identity + ">";
  const std::string registrar = BuildSipUri(domain, "");

  pj::AccountConfig cfg;
  // When this returns false the refusal has already been reported and the old account dropped, so
  // the caller only has to return. The `||` chains below stop at the first text that does not fit,
  // so one attempt reports one refusal.
  auto fit = [&](const std::string& text, const char* what, std::string& out) {
    if (sip_text::Fit(text, kSipTextLimit, out)) return true;
    const std::string refusal = sip_text::TooLong(what, kSipTextLimit);
    RefuseRegistration(refusal, refusal);
    return false;
  };
  if (!fit(identity, "account identity", cfg.idUri) ||
      !fit(registrar, "registrar address", cfg.regConfig.registrarUri))
    return;
  cfg.regConfig.timeoutSec = 300;
  const bool useProxy = reRegister || settings.sippxtype == 1;
  if (useProxy) cfg.regConfig.proxyUse = 3;
  std::string proxyHost = settings.sipproxy.Get();
  // The domain was checked above, so the proxy host is not empty after this fallback.
  if (proxyHost.empty()) proxyHost = domain;
  if (useProxy && !proxyHost.empty()) {
    const int ids[3] = {m_udpTransport, m_tcpTransport, m_tlsTransport};
    for (int i = 0; i < 3; ++i) {
      if (ids[i] != 0) continue;
      std::string entry;
      if (!fit(ProxyEntry(kProxyForms[i], proxyHost), "proxy address", entry)) return;
      cfg.sipConfig.proxies.push_back(entry);
    }
  }
  pj::AuthCredInfo cred;
  cred.scheme = "digest";
  // The realm "*" lets this credential answer a digest challenge from any realm.
  cred.realm = "*";
  cred.dataType = PJSIP_CRED_DATA_PLAIN_PASSWD;
  if (!fit(settings.sipauthoruser.Get(), "authorisation user name", cred.username) ||
      !fit(settings.sippsd.Get(), "password", cred.data))
    return;
  cfg.sipConfig.authCreds.push_back(cred);
  cfg.presConfig.publishEnabled = true;
  // ICE follows the "ice" setting; the STUN server was given to the library at start.
  cfg.natConfig.iceEnabled = settings.ice;
  cfg.natConfig.turnEnabled = false;
  const bool rewrite = settings.iprewrite;
  cfg.natConfig.contactRewriteUse = rewrite ? 2 : 0;
  cfg.natConfig.viaRewriteUse = rewrite ? 1 : 0;
  cfg.natConfig.sdpNatRewriteUse = rewrite ? 1 : 0;
  const int mediaenc = settings.mediaenc;
  // Any value other than 1 or 2, including 0 and negative ones, turns SRTP off.
  cfg.mediaConfig.srtpUse = mediaenc == 1   ? PJMEDIA_SRTP_OPTIONAL
                            : mediaenc == 2 ? PJMEDIA_SRTP_MANDATORY
                                            : PJMEDIA_SRTP_DISABLED;

  // The old account's destructor un-registers it and drops its calls, so this happens before the
  // new account is created in the library.
  m_account.reset();
  try {
    m_account = std::make_unique<MyAccount>(*this);
    // Installed before create and the first REGISTER, so that even an immediate answer finds the
    // callback.
    m_account->SetRegistrationCallback(m_callbacks.registration);
    // The presence is set before the first REGISTER goes out, so that a trunk's 408 that comes
    // back at once already finds the account online.
    cfg.regConfig.registerOnAdd = false;
    m_account->create(cfg, false);
    pj::PresenceStatus online;
    online.status = PJSUA_BUDDY_STATUS_ONLINE;
    online.note = "online";
    m_account->setOnlineStatus(online);
    // Sends the REGISTER that registerOnAdd held back. The registrar's answer arrives later in
    // onRegState; only an error raised on the spot reaches the catch below.
    m_account->setRegistration(true);
  } catch (const pj::Error& e) {
    RefuseRegistration(e.info(), e.reason);
  }
}

// The account the settings describe cannot register and nothing was sent for it: the error goes
// to the error callback, and the registration's state (not registered, with the reason) to the
// registration callback, as a registrar's refusal does. The account registered before, if any,
// is dropped: it no longer belongs to the settings, and its next refresh would report it
// registered again.
void CSipClient::RefuseRegistration(const std::string& error, const std::string& reason) {
  // Dropped before the callbacks run, so they already find the client without an account.
  m_account.reset();
  ReportError(error, 0);
  // Code 0 marks a refusal that came from no SIP response.
  if (m_callbacks.registration) m_callbacks.registration(false, reason, 0);
}

// --- instant messages ---

bool CSipClient::SendInstantMessage(const std::string& target, const std::string& body) {
  if (!m_account || !m_account->isValid() || !m_settings) return false;
  std::string uri = sip_text::Lower(target);
  // The lower-cased copy is kept only when it already holds a scheme: "SIP:Bob@Host" is sent to
  // "sip:bob@host", while plain "Bob" is built into a URI from the original spelling.
  if (!sip_text::Contains(uri, "sip:")) uri = BuildSipUri(m_settings->sipdomain.Get(), target);
  pj::BuddyConfig buddyConfig;
  pj::SendInstantMessageParam message;
  message.contentType = "text/plain";
  if (!sip_text::Fit(uri, kSipTextLimit, buddyConfig.uri)) {
    ReportError(sip_text::TooLong("message's destination", kSipTextLimit), 0);
    return false;
  }
  if (!sip_text::Fit(body, kSipBodyLimit, message.content)) {
    ReportError(sip_text::TooLong("message", kSipBodyLimit), 0);
    return false;
  }
  try {
    // The buddy lives only for this one send and is destroyed on leaving the block. True means
    // that the library accepted the message, not that it was delivered.
    MyBuddy buddy;
    buddy.create(*m_account, buddyConfig);
    buddy.subscribePresence(true);
    buddy.sendInstantMessage(message);
    return true;
  } catch (const pj::Error&) {
    return false;  // a failed message is silent
  }
}

}  // namespace dialer::sip
