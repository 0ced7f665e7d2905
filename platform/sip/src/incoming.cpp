/*
 * Turns new INVITE, MESSAGE and OPTIONS requests into calls, messages and replies. OPTIONS is
 * answered at once; the other two need an account from AccountFor and get a 404 without one. The
 * account's owner then hears of the request through a callback. An INVITE also gets a call id and
 * a CallCore kept in lib.calls, and is refused as busy if nobody owns the call when the callback
 * returns.
 */
#include "incoming.h"

#include "account_core.h"
#include "call_core.h"
#include "endpoint_impl.h"

namespace pj::detail {

namespace {
// The account a request is for: the one whose user matches the request URI, else the first.
AccountCore* AccountFor(Endpoint::Impl& lib, const sip_msg* msg) {
  // A user that matches no account falls back to the first in lib.accounts, so the result is null
  // only when there are no accounts.
  std::string user = PlString(msg->uri.user);
  AccountCore* first = nullptr;
  for (auto& [id, core] : lib.accounts) {
    if (!first) first = core.get();
    if (core->contactUser == user) return core.get();
  }
  return first;
}

std::string WholeMessage(const sip_msg* msg) {
  // Reads from the start of the buffer, not from its current position, which OnIncomingRequest
  // uses for the body.
  return std::string(reinterpret_cast<const char*>(msg->mb->buf), msg->mb->end);
}

std::string AddressText(const sip_taddr& addr) {
  std::string uri = "<" + PlString(addr.auri) + ">";
  if (pl_isset(&addr.dname)) return "\"" + PlString(addr.dname) + "\" " + uri;
  return uri;
}
}  // namespace

void OnIncomingInvite(const sip_msg* msg, void* arg) {
  auto& lib = *static_cast<Endpoint::Impl*>(arg);
  AccountCore* acc = AccountFor(lib, msg);
  if (!acc) {
    (void)sip_treply(nullptr, lib.sip, msg, 404, "Not Found");
    return;
  }
  int id = lib.NewCallId();
  if (id < 0) {
    (void)sip_treply(nullptr, lib.sip, msg, 486, "Busy Here");
    return;
  }
  auto core = std::make_unique<CallCore>(id, *acc);
  // On failure core is destroyed on return, having never entered lib.calls.
  int err = core->AcceptIncoming(msg);
  if (err) {
    (void)sip_treply(nullptr, lib.sip, msg, err == EPROTO ? 488 : 500,
                     err == EPROTO ? "Not Acceptable Here" : "Server Internal Error");
    return;
  }
  // The callback may end the call. FindCall's result is therefore compared with raw before raw is
  // dereferenced.
  auto* raw = core.get();
  lib.calls[id] = std::move(core);
  lib.Log(4, "Incoming call " + std::to_string(id) + " from " + PlString(msg->from.auri));
  if (acc->owner) {
    OnIncomingCallParam prm;
    prm.callId = id;
    prm.rdata.wholeMsg = WholeMessage(msg);
    acc->owner->onIncomingCall(prm);
  }
  // Nobody took the call: refuse it rather than leave the caller ringing.
  if (lib.FindCall(id) == raw && !raw->owner && raw->Active()) {
    CallOpParam busy;
    busy.statusCode = PJSIP_SC_BUSY_HERE;
    raw->Hangup(busy);
  }
}

bool OnIncomingRequest(const sip_msg* msg, void* arg) {
  auto& lib = *static_cast<Endpoint::Impl*>(arg);
  if (!pl_strcmp(&msg->met, "OPTIONS")) {
    (void)sip_replyf(lib.sip, msg, 200, "OK",
                     "Allow: INVITE, ACK, BYE, CANCEL, INFO, MESSAGE, NOTIFY, REFER, "
                     "OPTIONS\r\nContent-Length: 0\r\n\r\n");
    return true;
  }
  if (pl_strcmp(&msg->met, "MESSAGE")) return false;
  AccountCore* acc = AccountFor(lib, msg);
  if (!acc) {
    (void)sip_reply(lib.sip, msg, 404, "Not Found");
    return true;
  }
  (void)sip_reply(lib.sip, msg, 200, "OK");
  // The 200 has already gone out, so the sender does not wait for the callback, and gets it even
  // when the account has no owner.
  OnInstantMessageParam prm;
  prm.fromUri = AddressText(msg->from);
  prm.toUri = AddressText(msg->to);
  const sip_hdr* contact = sip_msg_hdr(msg, SIP_HDR_CONTACT);
  if (contact) prm.contactUri = PlString(contact->val);
  prm.contentType = PlString(msg->ctyp.type) + "/" + PlString(msg->ctyp.subtype);
  prm.msgBody =
      std::string(reinterpret_cast<const char*>(mbuf_buf(msg->mb)), mbuf_get_left(msg->mb));
  prm.rdata.wholeMsg = WholeMessage(msg);
  char src[64];
  re_snprintf(src, sizeof src, "%J", &msg->src);
  prm.rdata.srcAddress = src;
  if (acc->owner) acc->owner->onInstantMessage(prm);
  return true;
}

}  // namespace pj::detail
