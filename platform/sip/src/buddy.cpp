// Buddy and the outgoing MESSAGE request with its own answer to a 401/407 challenge.
#include <cstring>

#include "account_core.h"
#include "endpoint_impl.h"

namespace pj {

namespace detail {
namespace {

// One MESSAGE in flight. Lives on the SIP thread and deletes itself on its final response.
class OutgoingMessage {
 public:
  OutgoingMessage(const AccountCore& acc, const std::string& to, const SendInstantMessageParam& prm)
      : accId_(acc.id),
        to_(to),
        body_(prm.content),
        type_(prm.contentType.empty() ? "text/plain" : prm.contentType),
        userData_(prm.userData),
        callId_(RandomToken()),
        tag_(RandomToken()) {
    from_ = acc.displayName.empty() ? "<" + acc.aor + ">"
                                    : "\"" + acc.displayName + "\" <" + acc.aor + ">";
    if (!acc.routes.empty()) route_ = acc.routes.front();
    Credentials* creds = NewCredentials(acc.cfg.sipConfig.authCreds, 0);
    (void)sip_auth_alloc(auth_.out(), &AnswerChallenge, creds, true);
    // sip_auth_alloc was told to take its own reference, so this drops the local one and auth_
    // keeps the credentials alive.
    mem_deref(creds);
  }

  // Serves both the first request and the retry: Call-ID and From tag stay the same while CSeq
  // goes from 1 to 2. On an error the object still belongs to the caller, which must delete it or
  // call Finish().
  int Send() {
    auto& lib = Lib();
    uri routeUri{};
    pl routeText{};
    bool haveRoute = false;
    if (!route_.empty()) {
      // routeText and the decoded routeUri point into route_ rather than copying it, so route_
      // must stay unchanged while they are in use. A route that does not parse is passed as null.
      pl_set_str(&routeText, route_.c_str());
      haveRoute = uri_decode(&routeUri, &routeText) == 0;
    }
    ++cseq_;
    // %b takes a pointer and a length, so the body may hold zero bytes. Content-Length counts
    // bytes, not characters.
    return sip_requestf(nullptr, lib.sip, true, "MESSAGE", to_.c_str(),
                        haveRoute ? &routeUri : nullptr, auth_.get(), nullptr,
                        &OutgoingMessage::OnResponse, this,
                        "To: <%s>\r\n"
                        "From: %s;tag=%s\r\n"
                        "Call-ID: %s\r\n"
                        "CSeq: %u MESSAGE\r\n"
                        "Content-Type: %s\r\n"
                        "Content-Length: %zu\r\n"
                        "\r\n"
                        "%b",
                        to_.c_str(), from_.c_str(), tag_.c_str(), callId_.c_str(), cseq_,
                        type_.c_str(), body_.size(), body_.data(), body_.size());
  }

 private:
  static void OnResponse(int err, const sip_msg* msg, void* arg) {
    auto* self = static_cast<OutgoingMessage*>(arg);
    if (!err && msg && msg->scode < 200) return;
    if (!err && msg && (msg->scode == 401 || msg->scode == 407) && !self->retried_) {
      // The proxy wants our credentials: answer once, with a fresh CSeq.
      self->retried_ = true;
      // retried_ is already set, so a second challenge goes straight to Finish(). If the
      // credentials cannot be applied or the resend fails, the challenge itself, say 407, is what
      // gets reported.
      if (sip_auth_authenticate(self->auth_.get(), msg) == 0 && self->Send() == 0) return;
    }
    self->Finish(err, msg);
  }

  void Finish(int err, const sip_msg* msg) {
    OnInstantMessageStatusParam prm;
    prm.userData = userData_;
    prm.toUri = to_;
    prm.msgBody = body_;
    if (msg) {
      prm.code = static_cast<pjsip_status_code>(msg->scode);
      prm.reason = PlString(msg->reason);
    } else {
      prm.code = err == ETIMEDOUT ? PJSIP_SC_REQUEST_TIMEOUT : PJSIP_SC_SERVICE_UNAVAILABLE;
      prm.reason = std::strerror(err);
    }
    try {
      auto& lib = Lib();
      lib.Log(4, "MESSAGE to " + to_ + ": " + std::to_string(prm.code) + " " + prm.reason);
      // The account may have been removed while the request was in flight, so it is looked up by
      // id; without an account or owner the result is just logged.
      auto* acc = lib.FindAccount(accId_);
      if (acc && acc->owner) acc->owner->onInstantMessageStatus(prm);
    } catch (const Error&) {
    }
    // Nothing may touch the object after this, which is why OnResponse() ends with the call to
    // Finish().
    delete this;
  }

  int accId_;
  std::string to_, from_, body_, type_, route_;
  Token userData_;
  std::string callId_, tag_;
  uint32_t cseq_ = 0;
  bool retried_ = false;
  MemRef<sip_auth> auth_;
};

}  // namespace
}  // namespace detail

Buddy::Buddy() = default;
Buddy::~Buddy() = default;

void Buddy::create(Account& acc, const BuddyConfig& cfg) {
  if (!acc.isValid()) throw Error(PJ_EINVALIDOP, "Buddy::create()", "account is not valid");
  std::string display, uri;
  detail::SplitNameAddr(cfg.uri, display, uri);
  // Searching from position 0 can match only at the start, which makes this a case-sensitive
  // prefix test. It runs before any member is assigned, so a refused URI leaves the buddy as it
  // was.
  if (uri.rfind("sip:", 0) != 0 && uri.rfind("sips:", 0) != 0)
    throw Error(PJ_EINVAL, "Buddy::create()", "invalid buddy URI: " + cfg.uri);
  acc_ = &acc;
  cfg_ = cfg;
  cfg_.uri = uri;
}

bool Buddy::isValid() const {
  return acc_ && acc_->isValid();
}

BuddyInfo Buddy::getInfo() const {
  if (!acc_) throw Error(PJ_EINVALIDOP, "Buddy::getInfo()", "buddy not created");
  BuddyInfo info;
  info.uri = cfg_.uri;
  info.presMonitorEnabled = cfg_.subscribe;
  info.subStateName = "NULL";
  return info;
}

void Buddy::subscribePresence(bool subscribe) {
  if (!acc_) throw Error(PJ_EINVALIDOP, "Buddy::subscribePresence()", "buddy not created");
  cfg_.subscribe = subscribe;
}

void Buddy::sendInstantMessage(const SendInstantMessageParam& prm) {
  if (!acc_) throw Error(PJ_EINVALIDOP, "Buddy::sendInstantMessage()", "buddy not created");
  auto& lib = Lib();
  int accId = acc_->getId();
  std::string to = cfg_.uri;
  lib.thread.Call([&] {
    auto* acc = lib.FindAccount(accId);
    if (!acc) throw Error(PJ_EINVALIDOP, "Buddy::sendInstantMessage()", "account is not valid");
    if (lib.transports.empty())
      throw Error(PJ_EINVALIDOP, "Buddy::sendInstantMessage()", "no transport");
    // Once Send() succeeds the message owns itself and goes away in Finish(); until then this
    // function must free it. A later failure reaches the application through
    // onInstantMessageStatus, not as an exception.
    auto* message = new detail::OutgoingMessage(*acc, to, prm);
    int err = message->Send();
    if (err) {
      delete message;
      throw Error(err, "Buddy::sendInstantMessage()",
                  std::string("cannot send MESSAGE: ") + std::strerror(err));
    }
  });
}

}  // namespace pj
