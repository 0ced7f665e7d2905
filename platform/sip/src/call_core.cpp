/*
 * Runs one SIP call as a state machine driven by the application's requests, libre's session
 * callbacks and two timers. An outgoing call passes through MakeCall, Connect, OnProgress and
 * OnEstablished, an incoming one through AcceptIncoming, Answer and OnEstablished, and both end in
 * Terminate. SDP goes in and out through media_, after which MediaChanged brings the bridge port
 * and the owner up to date. Owner callbacks may hang up or delete the Call, so code that goes on
 * after one checks the state again. Sessions and transfer subscriptions are released by a posted
 * task, not inside their own handlers.
 */
#include "call_core.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "account_core.h"
#include "endpoint_impl.h"

namespace pj {

// Lets the layer update the Call object's audio port id without widening its public surface.
struct CallAccess {
  static void SetPort(Call* call, int portId) {
    if (call) call->audio_.id = portId;
  }
};

namespace detail {

namespace {
// Ends in its own CRLF because it is placed directly among the headers, with more of them joined
// on behind it.
const char kAllow[] = "Allow: INVITE, ACK, BYE, CANCEL, INFO, MESSAGE, NOTIFY, REFER, OPTIONS\r\n";

const char* ReasonPhrase(int code) {
  switch (code) {
    case 180: return "Ringing";
    case 183: return "Session Progress";
    case 200: return "OK";
    case 404: return "Not Found";
    case 408: return "Request Timeout";
    case 480: return "Temporarily Unavailable";
    case 486: return "Busy Here";
    case 487: return "Request Terminated";
    case 488: return "Not Acceptable Here";
    case 500: return "Server Internal Error";
    case 603: return "Decline";
    // Unlisted codes get a generic phrase: 181 gives "OK" and 415 gives "Error".
    default: return code < 300 ? "OK" : "Error";
  }
}

const char* StateText(pjsip_inv_state s) {
  // Indexed by the enum's value, so the order must follow pjsip_inv_state, from 0 for NULL to 6
  // for DISCONNCTD.
  static const char* names[] = {"NULL",       "CALLING",   "INCOMING",  "EARLY",
                                "CONNECTING", "CONFIRMED", "DISCONNCTD"};
  return names[s];
}

Error CallError(int err, const char* title, const char* what) {
  return Error(err, title, std::string(what) + ": " + std::strerror(err));
}
}  // namespace

// The account's data is copied, so the call can go on without the AccountCore. The three functions
// given to lookup_ let it drop the present session, connect through a resolved route set, or end
// the call with 503 when no address is found.
CallCore::CallCore(int prm_id, AccountCore& acc)
    : id(prm_id),
      accId(acc.id),
      fromName_(acc.displayName),
      fromUri_(acc.aor),
      contactUser_(acc.contactUser),
      routes_(acc.routes),
      srtpUse_(acc.cfg.mediaConfig.srtpUse),
      lookup_({[this] { ReleaseSession(); },
               [this](const std::vector<std::string>& routeSet) {
                 try {
                   // This runs from the lookup, with no makeCall() left on the stack to receive an
                   // exception, so a failure becomes a disconnect with code 500.
                   Connect(routeSet);
                 } catch (const Error& e) {
                   Terminate(500, e.reason);
                 }
               },
               [this](int err, const std::string& reason) {
                 (void)err;
                 Terminate(503, reason);
               }}),
      timerCfg_(acc.cfg.callConfig) {
  creds_.reset(NewCredentials(acc.cfg.sipConfig.authCreds, 0));
  tmr_init(&sessionTmr_);
  tmr_init(&mediaTmr_);
}

CallCore::~CallCore() {
  // The timer handlers hold a bare pointer to this object, so both timers must stop before
  // anything else is torn down.
  tmr_cancel(&sessionTmr_);
  tmr_cancel(&mediaTmr_);
  media_.reset();
  refer_.reset();
  sess_.reset();
}

void CallCore::MakeCall(const std::string& dst) {
  auto& lib = Lib();
  const auto& mc = lib.cfg.medConfig;
  media_ = std::make_unique<CallMedia>(lib.localAddress, mc.rtpPortMin, mc.rtpPortMax,
                                       lib.EnabledCodecs(), srtpUse_,
                                       lib.bridge ? lib.bridge->ClockRate() : 8000);
  // Capturing this is sound because media_ belongs to this object and goes before it does. owner
  // is read when a digit arrives, so a Call that has since gone is skipped.
  media_->onDigit = [this](char d) {
    OnDtmfDigitParam prm;
    prm.method = PJSUA_DTMF_METHOD_RFC2833;
    prm.digit = std::string(1, d);
    if (owner) owner->onDtmfDigit(prm);
  };
  role_ = PJSIP_ROLE_UAC;
  remoteUri_ = dst;
  // Without name servers the INVITE waits for the system's resolver (sent by the lookup).
  if (lookup_.Begin(dst, routes_) != FirstHopLookup::Start::System) {
    try {
      Connect(routes_);
    } catch (...) {
      media_.reset();
      throw;
    }
  }
  lib.Log(4, "Calling " + dst);
  // Code 0 leaves the last status untouched, as there is no response yet. CALLING is reported even
  // while the INVITE still waits for the resolver.
  SetState(PJSIP_INV_STATE_CALLING, 0, "");
}

// Can run twice for one call: when the first session closes because the name servers failed, the
// lookup calls it again with other routes. Each run therefore encodes a new offer and clears
// inviteSent_.
void CallCore::Connect(const std::vector<std::string>& routeSet) {
  auto& lib = Lib();
  if (!media_) throw Error(PJ_EINVALIDOP, "Call::makeCall()", "the call has no media");
  MemRef<mbuf> offer;
  int err = media_->EncodeOffer(offer.out());
  if (err) throw CallError(err, "Call::makeCall()", "cannot build the SDP offer");
  std::vector<const char*> routev;
  // These pointers refer to the strings in routeSet, which must stay alive and unchanged until
  // sipsess_connect returns.
  for (const auto& r : routeSet) routev.push_back(r.c_str());
  const std::string headers = kAllow + OfferHeaders(timerCfg_);
  inviteSent_ = false;
  err = sipsess_connect(
      sess_.out(), lib.sessSock, remoteUri_.c_str(),
      fromName_.empty() ? nullptr : fromName_.c_str(), fromUri_.c_str(), contactUser_.c_str(),
      routev.empty() ? nullptr : routev.data(), static_cast<uint32_t>(routev.size()),
      "application/sdp", offer.get(), &AnswerChallenge, creds_.get(), true, &CallCore::OnOffer,
      &CallCore::OnAnswer, &CallCore::OnProgress, &CallCore::OnEstablished, &CallCore::OnInfo,
      nullptr, &CallCore::OnClose, this, "%s", headers.c_str());
  if (err) {
    lookup_.Cancel();
    throw CallError(err, "Call::makeCall()", ("cannot call " + remoteUri_).c_str());
  }
  callId_ = sip_dialog_callid(sipsess_dialog(sess_.get()));
}

// From here on, a close without a response is a real failure of the call: OnClose() no longer
// falls back to the system's resolver.
void CallCore::NoteInviteSent() {
  inviteSent_ = true;
  lookup_.Sent();
}

// sess_ is emptied at once and the reference dropped later, so a second call does nothing and
// SendNextInfo() already sees that there is no session.
void CallCore::ReleaseSession() {
  // Releasing the session is the protocol act (CANCEL or BYE); it is done from a clean stack so
  // that a handler of the session never sees it vanish under itself.
  if (sess_) Lib().thread.Post([s = sess_.release()] { mem_deref(s); });
}

// Returns an error code instead of throwing, and 0 once the 180 has been handed to libre. owner
// may still be null here; a Call attaches itself through its constructor.
int CallCore::AcceptIncoming(const sip_msg* msg) {
  auto& lib = Lib();
  const auto& mc = lib.cfg.medConfig;
  try {
    media_ = std::make_unique<CallMedia>(lib.localAddress, mc.rtpPortMin, mc.rtpPortMax,
                                         lib.EnabledCodecs(), srtpUse_,
                                         lib.bridge ? lib.bridge->ClockRate() : 8000);
  } catch (const Error& e) {
    // A status of 0 would read as success to the caller, so it is replaced by EINVAL.
    return e.status ? e.status : EINVAL;
  }
  media_->onDigit = [this](char d) {
    OnDtmfDigitParam prm;
    prm.digit = std::string(1, d);
    if (owner) owner->onDtmfDigit(prm);
  };
  // An INVITE without a body is let through; a body that does not decode as an offer fails with
  // EPROTO before any session exists.
  if (mbuf_get_left(msg->mb) && media_->DecodeOffer(msg->mb)) return EPROTO;
  // The plan is made while the INVITE is at hand, and the headers it yields are kept for the 2xx
  // that Answer() sends later.
  sessionTimer_ = PlanForIncoming(timerCfg_, msg, answerTimerHeaders_);
  role_ = PJSIP_ROLE_UAS;
  remoteUri_ = PlString(msg->from.auri);
  callId_ = PlString(msg->callid);
  int err = sipsess_accept(sess_.out(), lib.sessSock, msg, 180, "Ringing", contactUser_.c_str(),
                           "application/sdp", nullptr, &AnswerChallenge, creds_.get(), true,
                           &CallCore::OnOffer, &CallCore::OnAnswer, &CallCore::OnEstablished,
                           &CallCore::OnInfo, nullptr, &CallCore::OnClose, this, "%s", kAllow);
  if (err) return err;
  // Set directly rather than through SetState(), so no onCallState is raised for the arrival
  // itself.
  state_ = PJSIP_INV_STATE_INCOMING;
  lastCode_ = 180;
  lastReason_ = "Ringing";
  return 0;
}

// The code picks one of three paths. Below 200 it sends progress and stays INCOMING, so 183 can be
// followed by another Answer(); 300 and above goes to Hangup(), so 486 rejects the call; the rest,
// with 0 taken as 200, accepts with an SDP answer.
void CallCore::Answer(const CallOpParam& prm) {
  if (role_ != PJSIP_ROLE_UAS || state_ != PJSIP_INV_STATE_INCOMING)
    throw Error(PJ_EINVALIDOP, "Call::answer()", "not an unanswered incoming call");
  int code = prm.statusCode ? prm.statusCode : 200;
  std::string reason = prm.reason.empty() ? ReasonPhrase(code) : prm.reason;
  if (code < 200) {
    int err =
        sipsess_progress(sess_.get(), static_cast<uint16_t>(code), reason.c_str(), nullptr, "");
    if (err) throw CallError(err, "Call::answer()", "cannot send progress");
    lastCode_ = code;
    lastReason_ = reason;
    return;
  }
  if (code >= 300) {
    CallOpParam hang;
    hang.statusCode = static_cast<pjsip_status_code>(code);
    hang.reason = reason;
    Hangup(hang);
    return;
  }
  // Checked before anything is sent, so the call stays unanswered and can still be rejected.
  if (!media_ || !media_->Negotiated())
    throw Error(PJ_EINVALIDOP, "Call::answer()", "no usable media offer");
  MemRef<mbuf> answer;
  int err = media_->EncodeAnswer(answer.out());
  if (!err)
    err = sipsess_answer(sess_.get(), static_cast<uint16_t>(code), reason.c_str(), answer.get(),
                         "%s%s", kAllow, answerTimerHeaders_.c_str());
  if (err) throw CallError(err, "Call::answer()", "cannot answer");
  SetState(PJSIP_INV_STATE_CONNECTING, code, reason);
  // The handler of the CONNECTING state may have hung up, in which case media_ is gone and there
  // is nothing to report.
  if (Active()) MediaChanged();
}

// Does nothing on a call that has ended, so repeated hangups are harmless. What goes on the wire
// depends on the state: a rejection before answering, otherwise whatever releasing the session
// sends.
void CallCore::Hangup(const CallOpParam& prm) {
  if (!Active()) return;
  int code;
  std::string reason;
  if (role_ == PJSIP_ROLE_UAS && state_ == PJSIP_INV_STATE_INCOMING) {
    // A rejection needs a final failure code, so 0 or 200 from the application becomes 603, while
    // 486 is kept.
    code = prm.statusCode >= 300 ? prm.statusCode : 603;
    reason = prm.reason.empty() ? ReasonPhrase(code) : prm.reason;
    (void)sipsess_reject(sess_.get(), static_cast<uint16_t>(code), reason.c_str(), "");
  } else if (state_ < PJSIP_INV_STATE_CONNECTING) {
    code = 487;  // libre sends CANCEL when the session goes
    reason = "Request Terminated";
  } else {
    code = 200;  // BYE
    reason = "Normal call clearing";
  }
  Terminate(code, reason);
}

// The order matters. Timers and lookup stop first so that neither acts on a finished call, and
// media and port id go before SetState(), so the handler already sees a call without media. The
// core itself is released later, because callers up the stack, and the line after SetState(),
// still use it.
void CallCore::Terminate(int code, const std::string& reason) {
  auto& lib = Lib();
  tmr_cancel(&sessionTmr_);
  tmr_cancel(&mediaTmr_);
  lookup_.Cancel();
  media_.reset();
  CallAccess::SetPort(owner, PJSUA_INVALID_ID);
  ReleaseSession();
  if (refer_) lib.thread.Post([s = refer_.release()] { mem_deref(s); });
  SetState(PJSIP_INV_STATE_DISCONNECTED, code, reason);
  lib.ReleaseCallLater(id);
}

void CallCore::Reinvite(bool hold) {
  if (state_ != PJSIP_INV_STATE_CONFIRMED || !media_)
    throw Error(PJ_EINVALIDOP, hold ? "Call::setHold()" : "Call::reinvite()",
                "call is not confirmed");
  // The hold setting must be in place before EncodeOffer(), since the offer is what tells the peer
  // about it.
  media_->SetHold(hold);
  hold_ = hold;
  MemRef<mbuf> offer;
  int err = media_->EncodeOffer(offer.out());
  if (!err) err = sipsess_modify(sess_.get(), offer.get());
  if (err)
    throw CallError(err, hold ? "Call::setHold()" : "Call::reinvite()", "cannot send re-INVITE");
}

void CallCore::Xfer(const std::string& dest) {
  auto& lib = Lib();
  if (state_ != PJSIP_INV_STATE_CONFIRMED)
    throw Error(PJ_EINVALIDOP, "Call::xfer()", "call is not confirmed");
  // Lets reports of this transfer through after an earlier one has finished. Success here just
  // means the REFER was handed over; the outcome arrives in OnReferNotify() or OnReferClose().
  referFinal_ = false;
  int err = sipevent_drefer(
      refer_.out(), lib.eventSock, sipsess_dialog(sess_.get()), contactUser_.c_str(),
      &AnswerChallenge, creds_.get(), true, &CallCore::OnReferNotify, &CallCore::OnReferClose, this,
      "Refer-To: <%s>\r\nReferred-By: <%s>\r\n", dest.c_str(), fromUri_.c_str());
  if (err) throw CallError(err, "Call::xfer()", "cannot send REFER");
  lib.Log(4, "Transferring call " + std::to_string(id) + " to " + dest);
}

void CallCore::DialDtmf(const std::string& digits) {
  if (!Active() || !media_ || !media_->Negotiated())
    throw Error(PJ_EINVALIDOP, "Call::dialDtmf()", "call has no active media");
  // Has an error code of its own, so the application can tell this case apart and send the digits
  // by SIP INFO instead.
  if (!media_->HasTelephoneEvents())
    throw Error(PJMEDIA_RTP_EREMNORFC2833, "Call::dialDtmf()",
                "the peer does not take telephone events");
  // Digits go out one by one without rollback: if the third of four is refused, two have already
  // been passed on and the fourth is not tried.
  for (char d : digits) {
    if (!media_->SendDigit(d))
      throw Error(PJ_EINVAL, "Call::dialDtmf()", std::string("cannot send digit ") + d);
  }
}

void CallCore::SendInfoDtmf(const std::string& digits, unsigned durationMs) {
  if (state_ != PJSIP_INV_STATE_CONFIRMED)
    throw Error(PJ_EINVALIDOP, "Call::sendDtmf()", "call is not confirmed");
  for (char d : digits) {
    char body[64];
    // Digit 5 with 160 ms gives "Signal=5" and "Duration=160" on two lines. With the longest
    // 32-bit duration, ten digits, the text is 31 characters, well inside the 64 bytes.
    std::snprintf(body, sizeof body, "Signal=%c\r\nDuration=%u\r\n", d, durationMs);
    infoQueue_.push_back(body);
  }
  SendNextInfo();
}

void CallCore::SendNextInfo() {
  // One INFO at a time, so digits arrive in order.
  if (infoPending_ || infoQueue_.empty() || !sess_) return;
  std::string body = infoQueue_.front();
  infoQueue_.pop_front();
  MemRef<mbuf> mb(mbuf_alloc(body.size()));
  if (!mb) return;
  mbuf_write_str(mb.get(), body.c_str());
  // Writing leaves the position at the end of the buffer, and libre sends from the position
  // onwards, so without the rewind the body would be empty.
  mb.get()->pos = 0;
  if (sipsess_info(sess_.get(), "application/dtmf-relay", mb.get(), &CallCore::OnInfoResponse,
                   this) == 0)
    infoPending_ = true;
}

// Any outcome, a failure too, frees the way for the next digit; the one just sent is not repeated.
// After a hangup the rest of the queue stays unsent.
void CallCore::OnInfoResponse(int err, const sip_msg* msg, void* arg) {
  (void)err;
  (void)msg;
  auto* self = static_cast<CallCore*>(arg);
  self->infoPending_ = false;
  if (self->Active()) self->SendNextInfo();
}

CallInfo CallCore::Info() const {
  CallInfo info;
  info.id = id;
  info.role = role_;
  info.accId = accId;
  info.localUri = fromName_.empty() ? fromUri_ : "\"" + fromName_ + "\" <" + fromUri_ + ">";
  info.remoteUri = remoteUri_;
  info.callIdString = callId_;
  info.state = state_;
  info.stateText = StateText(state_);
  info.lastStatusCode = static_cast<pjsip_status_code>(lastCode_);
  info.lastReason = lastReason_;
  auto now = std::chrono::steady_clock::now();
  auto total = std::chrono::duration_cast<std::chrono::milliseconds>(now - created_).count();
  // Whole seconds and the remaining milliseconds: 12345 ms becomes 12 and 345.
  info.totalDuration = {static_cast<long>(total / 1000), static_cast<long>(total % 1000)};
  // A default time point means the call was never confirmed, and the connect duration then keeps
  // its initial value.
  if (connected_ != std::chrono::steady_clock::time_point{}) {
    auto c = std::chrono::duration_cast<std::chrono::milliseconds>(now - connected_).count();
    info.connectDuration = {static_cast<long>(c / 1000), static_cast<long>(c % 1000)};
  }
  // media_ is gone after Terminate(), so the list is then empty and callers must check its size
  // before reading entry 0.
  if (media_) {
    CallMediaInfo m;
    m.index = 0;
    m.type = PJMEDIA_TYPE_AUDIO;
    m.status = media_->Status();
    m.dir = media_->Dir();
    m.audioConfSlot = media_->PortId();
    info.media.push_back(m);
    info.codec = media_->CodecId();
  }
  return info;
}

void CallCore::SetState(pjsip_inv_state state, int code, const std::string& reason) {
  state_ = state;
  if (code) {
    lastCode_ = code;
    lastReason_ = reason;
  }
  if (state == PJSIP_INV_STATE_CONFIRMED) connected_ = std::chrono::steady_clock::now();
  Lib().Log(4, "Call " + std::to_string(id) + " state " + StateText(state) + " (" +
                   std::to_string(lastCode_) + " " + lastReason_ + ")");
  if (owner) {
    OnCallStateParam prm;
    owner->onCallState(prm);  // may delete the Call: nothing touches `owner` after this
  }
}

// The bridge port is brought in line first, so that getAudioMedia() called from the handler gives
// the new port. The port id is passed on even when nothing is negotiated, but the application is
// told about negotiated media alone.
void CallCore::MediaChanged() {
  if (!media_) return;
  media_->SyncBridgePort(Lib().bridge.get());
  CallAccess::SetPort(owner, media_->PortId());
  if (!media_->Negotiated()) return;
  reportedMedia_ = media_->Status();
  if (owner) {
    OnCallMediaStateParam prm;
    owner->onCallMediaState(prm);
  }
}

int CallCore::OnOffer(mbuf** desc, const sip_msg* msg, void* arg) {
  auto* self = static_cast<CallCore*>(arg);
  if (!self->Active() || !self->media_) return EINVAL;
  // A request with a body is an offer to be answered. Without one the peer asks us for an offer,
  // and its reply then comes to OnAnswer().
  bool gotOffer = mbuf_get_left(msg->mb) > 0;
  if (gotOffer) {
    int err = self->media_->DecodeOffer(msg->mb);
    if (err) return err;
  }
  // The answer is encoded before MediaChanged(), whose handler may hang up and destroy media_. For
  // the same reason state_ is read again before the timer is restarted.
  int err = gotOffer ? self->media_->EncodeAnswer(desc) : self->media_->EncodeOffer(desc);
  if (!err && gotOffer) self->MediaChanged();
  // A re-INVITE from the peer is its refresh of the session.
  if (self->state_ == PJSIP_INV_STATE_CONFIRMED && self->sessionTimer_.interval &&
      !self->sessionTimer_.weRefresh)
    self->StartSessionTimer();
  return err;
}

// Takes the answer to the first INVITE as well as to re-INVITEs. A message without a body changes
// nothing and is not an error.
int CallCore::OnAnswer(const sip_msg* msg, void* arg) {
  auto* self = static_cast<CallCore*>(arg);
  if (!self->Active() || !self->media_ || !mbuf_get_left(msg->mb)) return 0;
  int err = self->media_->DecodeAnswer(msg->mb);
  if (!err) self->MediaChanged();
  // Our re-INVITEs carry no Session-Expires, so a peer that was refreshing may have dropped its
  // timer on answering one: from now on we refresh.
  if (self->state_ == PJSIP_INV_STATE_CONFIRMED && self->sessionTimer_.interval &&
      !self->sessionTimer_.weRefresh) {
    self->sessionTimer_.weRefresh = true;
    // Restarted after the role has changed, so the delay is worked out from the new plan.
    self->StartSessionTimer();
  }
  return err;
}

void CallCore::OnProgress(const sip_msg* msg, void* arg) {
  auto* self = static_cast<CallCore*>(arg);
  // 100 says only that a hop has the request, so it is dropped; 180 or 183 moves the call to
  // EARLY, and each further one is reported again.
  if (!self->Active() || msg->scode <= 100) return;
  self->SetState(PJSIP_INV_STATE_EARLY, msg->scode, PlString(msg->reason));
}

void CallCore::OnEstablished(const sip_msg* msg, void* arg) {
  auto* self = static_cast<CallCore*>(arg);
  if (!self->Active()) return;
  // For an outgoing call msg is the 2xx response and supplies code and reason. For an incoming
  // call there is no response to read, a request such as the ACK at most, so 200 OK is used.
  int code = msg && !msg->req ? msg->scode : 200;
  std::string reason = msg && !msg->req ? PlString(msg->reason) : std::string("OK");
  if (self->role_ == PJSIP_ROLE_UAC) {
    if (self->timerCfg_.timerUse != PJSUA_SIP_TIMER_INACTIVE && msg && !msg->req)
      self->sessionTimer_ = PlanFromAnswer(msg);
    // The caller's side goes through CONNECTING here, just before CONFIRMED; an incoming call
    // already reported it in Answer().
    self->SetState(PJSIP_INV_STATE_CONNECTING, code, reason);
    if (!self->Active()) return;  // hung up from the callback
  }
  self->SetState(PJSIP_INV_STATE_CONFIRMED, code, reason);
  if (self->Active()) self->StartTimers();
}

void CallCore::StartTimers() {
  StartSessionTimer();
  const unsigned timeout = Lib().cfg.medConfig.rtpTimeoutSec;
  expectingMedia_ = false;
  // Checks four times per timeout, but at least once a second: a timeout of 2 s gives 500 ms, 30 s
  // gives 1000 ms. A timeout of 0 turns the watch off.
  if (timeout)
    tmr_start(&mediaTmr_, std::min(1000u, timeout * 250u), &CallCore::OnMediaWatch, this);
}

void CallCore::StartSessionTimer() {
  tmr_cancel(&sessionTmr_);
  // An interval of 0 means no session timer was agreed on.
  if (!sessionTimer_.interval) return;
  tmr_start(&sessionTmr_, sessionTimer_.DelayMs(), &CallCore::OnSessionTimer, this);
}

// What expiry means depends on the role: if the peer refreshes, it has missed its turn and the
// call ends with 408; if we do, it is time to send a re-INVITE.
void CallCore::OnSessionTimer(void* arg) {
  auto* self = static_cast<CallCore*>(arg);
  if (self->state_ != PJSIP_INV_STATE_CONFIRMED) return;
  auto& lib = Lib();
  if (!self->sessionTimer_.weRefresh) {
    lib.Log(3, "Call " + std::to_string(self->id) + ": the peer did not refresh the session");
    self->Terminate(408, "Session timer expired");
    return;
  }
  // A refresh that fails or is not answered ends the session through the close handler.
  MemRef<mbuf> offer;
  int err = self->media_ ? self->media_->EncodeOffer(offer.out()) : EINVAL;
  if (!err) err = sipsess_modify(self->sess_.get(), offer.get());
  lib.Log(4, "Call " + std::to_string(self->id) + ": session refresh" +
                 (err ? std::string(" not sent: ") + std::strerror(err) : std::string()));
  // The timer fires once per start, so it is set again, also after a refresh that could not be
  // sent, which gives another try.
  self->StartSessionTimer();
}

void CallCore::OnMediaWatch(void* arg) {
  auto* self = static_cast<CallCore*>(arg);
  if (self->state_ != PJSIP_INV_STATE_CONFIRMED || !self->media_) return;
  auto& lib = Lib();
  const unsigned timeout = lib.cfg.medConfig.rtpTimeoutSec;
  const auto now = std::chrono::steady_clock::now();
  // Held calls and a far end that only receives are not expected to send anything.
  const bool expecting = self->media_->Negotiated() && self->media_->ExpectsIncoming();
  // Silence is counted from the moment media became expected. With a 30 s timeout and a call
  // resumed after 60 s on hold, the last packet is long past, but expectingSince_ is now, so the
  // hangup comes 30 s after resuming at the earliest.
  if (expecting && !self->expectingMedia_) self->expectingSince_ = now;
  self->expectingMedia_ = expecting;
  if (expecting) {
    const auto last = std::max(self->media_->LastReceived(), self->expectingSince_);
    if (now - last >= std::chrono::seconds(timeout)) {
      lib.Log(3, "Call " + std::to_string(self->id) + ": no RTP for " + std::to_string(timeout) +
                     " s, hanging up");
      self->Terminate(408, "RTP timeout");
      return;
    }
  }
  tmr_start(&self->mediaTmr_, std::min(1000u, timeout * 250u), &CallCore::OnMediaWatch, self);
}

void CallCore::DestinationUnreachable(int err) {
  // Applies to an outgoing call that is not yet answered; once it is CONNECTING or beyond, such an
  // error does not end it here.
  if (role_ != PJSIP_ROLE_UAC || !Active() || state_ >= PJSIP_INV_STATE_CONNECTING) return;
  Lib().Log(
      3, "Call " + std::to_string(id) + ": destination unreachable (" + std::strerror(err) + ")");
  Terminate(503, "Service Unavailable");
}

StreamStat CallCore::StreamStats() const {
  StreamStat st;
  if (!media_) return st;
  const auto c = media_->Counts();
  st.rtcp.rxStat.pkt = c.rx.packets;
  st.rtcp.rxStat.bytes = c.rx.bytes;
  st.rtcp.rxStat.loss = c.rx.lost;
  st.rtcp.rxStat.reorder = c.rx.reordered;
  st.rtcp.rxStat.dup = c.rx.duplicates;
  // Counts late and stale packets together, while jbuf.discard below has the late ones alone: 3
  // late and 2 stale give 5 here and 3 there.
  st.rtcp.rxStat.discard = c.late + c.rx.stale;
  st.rtcp.txStat.pkt = c.txPackets;
  st.rtcp.txStat.bytes = c.txBytes;
  st.jbuf.lost = c.rx.lost;
  st.jbuf.discard = c.late;
  st.jbuf.empty = c.empty;
  const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now() - media_->Created())
                         .count();
  // Holds the age of the media in seconds and milliseconds, not a clock time.
  st.rtcp.start = {static_cast<long>(since / 1000), static_cast<long>(since % 1000)};
  return st;
}

void CallCore::OnInfo(struct sip* sip, const sip_msg* msg, void* arg) {
  auto* self = static_cast<CallCore*>(arg);
  std::string type = PlString(msg->ctyp.type) + "/" + PlString(msg->ctyp.subtype);
  std::string body(reinterpret_cast<const char*>(mbuf_buf(msg->mb)), mbuf_get_left(msg->mb));
  // Stays 0 when the body holds no digit; the INFO is then still answered with 200, but nothing is
  // reported.
  char digit = 0;
  if (str_casecmp(type.c_str(), "application/dtmf-relay") == 0) {
    auto pos = body.find("Signal=");
    if (pos != std::string::npos) {
      // Skips the 7 characters of "Signal=" and any spaces, so "Signal= 5" gives 5.
      pos += 7;
      while (pos < body.size() && body[pos] == ' ') ++pos;
      if (pos < body.size()) digit = body[pos];
    }
  } else if (str_casecmp(type.c_str(), "application/dtmf") == 0) {
    auto pos = body.find_first_not_of(" \r\n");
    if (pos != std::string::npos) digit = body[pos];
  } else {
    (void)sip_reply(sip, msg, 415, "Unsupported Media Type");
    return;
  }
  (void)sip_reply(sip, msg, 200, "OK");
  if (digit && self->Active() && self->owner) {
    OnDtmfDigitParam prm;
    prm.method = PJSUA_DTMF_METHOD_SIP_INFO;
    prm.digit = std::string(1, digit);
    self->owner->onDtmfDigit(prm);
  }
}

void CallCore::OnClose(int err, const sip_msg* msg, void* arg) {
  auto* self = static_cast<CallCore*>(arg);
  // After our own Terminate() the close is old news, and reporting it would raise DISCONNECTED
  // twice.
  if (!self->Active()) return;
  if (!msg && err && !self->inviteSent_ && self->lookup_.NameServersFailed()) {
    // No INVITE went out: the name servers had no address for the first hop. The system's
    // resolver is asked now, and a new session is made once it answers.
    self->ReleaseSession();
    return;
  }
  int code;
  std::string reason;
  // A final response such as 486 gives the disconnect its code and reason; a request falls to the
  // next branch.
  if (msg && !msg->req) {
    code = msg->scode;
    reason = PlString(msg->reason);
  } else if (msg || err == ECONNRESET) {
    code = 200;  // the peer sent BYE (libre reports it as ECONNRESET without a message)
    reason = "Normal call clearing";
  } else if (err == ETIMEDOUT) {
    code = 408;
    reason = "Request Timeout";
  } else if (err == ECONNREFUSED || err == EHOSTUNREACH || err == ENETUNREACH) {
    code = 503;  // a transport error, as a connection refused over TCP
    reason = "Service Unavailable";
  } else {
    code = 500;
    reason = err ? std::strerror(err) : "Session closed";
  }
  self->Terminate(code, reason);
}

void CallCore::ReportTransfer(int code, const std::string& reason, bool final) {
  OnCallTransferStatusParam prm;
  prm.statusCode = static_cast<pjsip_status_code>(code);
  prm.reason = reason;
  prm.finalNotify = final;
  if (owner) owner->onCallTransferStatus(prm);
  // The application ends the reports by clearing cont, and a final one ends them anyway.
  // referFinal_ then mutes notifications that still arrive. refer_ is tested because the handler
  // may have hung up, which has already released it.
  if ((!prm.cont || final) && refer_) {
    referFinal_ = true;
    Lib().thread.Post([s = refer_.release()] { mem_deref(s); });
  }
}

void CallCore::OnReferNotify(struct sip* sip, const sip_msg* msg, void* arg) {
  auto* self = static_cast<CallCore*>(arg);
  pl scode{}, reason{};
  // re_regex returns 0 on a match. "SIP/2.0 180 Ringing" yields 180 and "Ringing"; a body without
  // such a status line is answered with 400.
  if (re_regex(reinterpret_cast<const char*>(mbuf_buf(msg->mb)), mbuf_get_left(msg->mb),
               "SIP/2.0 [0-9]+ [^\r\n]+", &scode, &reason)) {
    (void)sip_reply(sip, msg, 400, "Bad sipfrag");
    return;
  }
  (void)sip_reply(sip, msg, 200, "OK");
  const sip_hdr* state = sip_msg_hdr(msg, SIP_HDR_SUBSCRIPTION_STATE);
  // The header value is not zero-terminated, so its length is checked first. Comparing the 10
  // letters of "terminated" also accepts a value with parameters after it.
  bool final = state && state->val.l >= 10 && !strncasecmp(state->val.p, "terminated", 10);
  // Tested after the 200 is sent, so the peer gets its answer even when the report is no longer
  // wanted.
  if (self->referFinal_) return;
  self->ReportTransfer(static_cast<int>(pl_u32(&scode)), PlString(reason), final);
}

void CallCore::OnReferClose(int err, const sip_msg* msg, const sipevent_substate* substate,
                            void* arg) {
  (void)substate;
  auto* self = static_cast<CallCore*>(arg);
  if (self->referFinal_) return;
  // A refusal such as 603 is passed on as it is; without a response a timeout becomes 408 and
  // anything else 500.
  int code = msg ? msg->scode : (err == ETIMEDOUT ? 408 : 500);
  std::string reason =
      msg ? PlString(msg->reason) : std::string(err ? std::strerror(err) : "closed");
  if (code < 300 && !err) return;  // the subscription ended without a final report: nothing to add
  self->ReportTransfer(code, reason, true);
}

}  // namespace detail
}  // namespace pj
