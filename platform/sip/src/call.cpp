/*
 * Carries the application's requests on a Call object over to the CallCore that does the
 * signalling. Work on a core runs on the SIP thread through lib.thread.Call(), and the core is
 * looked up by id there, since a finished one leaves the registry. The link goes both ways: id_
 * names the core and core->owner points back for callbacks, with the constructor, makeCall() and
 * the destructor keeping the two in step. Misuse is reported by throwing Error.
 */
#include "account_core.h"
#include "call_core.h"
#include "endpoint_impl.h"

namespace pj {

namespace {
// The reference is good only on the SIP thread and within the current operation. A disconnected
// call can still be in the registry, hence the Active() test besides the lookup.
detail::CallCore& ActiveCore(Endpoint::Impl& lib, int id, const char* title) {
  auto* core = lib.FindCall(id);
  if (!core || !core->Active()) throw Error(PJ_EINVALIDOP, title, "call is not active");
  return *core;
}
}  // namespace

Call::Call(Account& acc, int call_id) : acc_(&acc) {
  if (call_id == PJSUA_INVALID_ID) return;
  auto& lib = Lib();
  lib.thread.Call([&] {
    auto* core = lib.FindCall(call_id);
    if (!core) throw Error(PJ_EINVAL, "Call::Call()", "no such call");
    core->owner = this;
    id_ = call_id;
    // The core may have had its bridge port before this object existed, so the current id is
    // copied here; later changes come through CallAccess::SetPort.
    audio_.id = core->PortId();
  });
}

Call::~Call() {
  if (id_ == PJSUA_INVALID_ID) return;
  try {
    auto& lib = Lib();
    lib.thread.Call([&] {
      auto* core = lib.FindCall(id_);
      // Another Call may have taken the core over since, and its call must not be ended from here.
      // Clearing owner before Hangup() keeps onCallState from running on an object being
      // destroyed.
      if (!core || core->owner != this) return;
      core->owner = nullptr;
      core->Hangup(CallOpParam());  // ends an active call; nothing is reported to a gone object
    });
  } catch (const Error&) {
    // The library is gone, and the call with it.
  }
}

CallInfo Call::getInfo() const {
  CallInfo info;
  auto& lib = Lib();
  lib.thread.Call([&] {
    auto* core = lib.FindCall(id_);
    if (!core) throw Error(PJ_EINVALIDOP, "Call::getInfo()", "no such call");
    info = core->Info();
  });
  return info;
}

bool Call::isActive() const {
  if (id_ == PJSUA_INVALID_ID) return false;
  bool active = false;
  try {
    auto& lib = Lib();
    lib.thread.Call([&] {
      auto* core = lib.FindCall(id_);
      active = core && core->owner == this && core->Active();
    });
  } catch (const Error&) {
  }
  return active;
}

Call* Call::lookup(int call_id) {
  Call* found = nullptr;
  auto& lib = Lib();
  lib.thread.Call([&] {
    if (auto* core = lib.FindCall(call_id)) found = core->owner;
  });
  return found;
}

bool Call::hasMedia() const {
  return audio_.getPortId() != PJSUA_INVALID_ID;
}

Media* Call::getMedia(unsigned med_idx) const {
  if (med_idx != 0 || !hasMedia()) return nullptr;
  // Points into this Call, so it must not be used after the Call is gone.
  return const_cast<AudioMedia*>(&audio_);
}

AudioMedia Call::getAudioMedia(int med_idx) const {
  // An index of 0 or below, so -1 too, selects the single audio stream.
  if (med_idx > 0 || !hasMedia())
    throw Error(PJ_EINVALIDOP, "Call::getAudioMedia()", "no active audio");
  return audio_;
}

StreamStat Call::getStreamStat(unsigned med_idx) const {
  StreamStat st;
  auto& lib = Lib();
  lib.thread.Call([&] {
    auto* core = lib.FindCall(id_);
    if (med_idx != 0 || !core || !core->Media())
      throw Error(PJ_EINVALIDOP, "Call::getStreamStat()", "no such media");
    st = core->StreamStats();
  });
  return st;
}

void Call::makeCall(const std::string& dst_uri, const CallOpParam& prm) {
  (void)prm;
  auto& lib = Lib();
  lib.thread.Call([&] {
    // A Call can be used again once its earlier core has left the registry; until then even a
    // disconnected one blocks it.
    if (id_ != PJSUA_INVALID_ID && lib.FindCall(id_))
      throw Error(PJ_EINVALIDOP, "Call::makeCall()", "the call object is already in use");
    auto* acc = lib.FindAccount(acc_->getId());
    if (!acc) throw Error(PJ_EINVALIDOP, "Call::makeCall()", "account is not valid");
    if (lib.transports.empty()) throw Error(PJ_EINVALIDOP, "Call::makeCall()", "no transport");
    int newId = lib.NewCallId();
    if (newId < 0)
      throw Error(PJ_ETOOMANY, "Call::makeCall()", "too many calls (UaConfig::maxCalls)");
    auto core = std::make_unique<detail::CallCore>(newId, *acc);
    auto* raw = core.get();
    // Owner, registry entry and id_ are set before MakeCall(), because it reports CALLING through
    // the owner and the handler may ask for the call's info.
    raw->owner = this;
    lib.calls[newId] = std::move(core);
    id_ = newId;
    try {
      raw->MakeCall(dst_uri);
    } catch (...) {
      // Undoes the registration, which also destroys the core, so the Call object can be tried
      // again.
      lib.calls.erase(newId);
      id_ = PJSUA_INVALID_ID;
      throw;
    }
  });
}

void Call::answer(const CallOpParam& prm) {
  auto& lib = Lib();
  lib.thread.Call([&] { ActiveCore(lib, id_, "Call::answer()").Answer(prm); });
}

void Call::hangup(const CallOpParam& prm) {
  auto& lib = Lib();
  lib.thread.Call([&] { ActiveCore(lib, id_, "Call::hangup()").Hangup(prm); });
}

void Call::setHold(const CallOpParam& prm) {
  (void)prm;
  auto& lib = Lib();
  lib.thread.Call([&] { ActiveCore(lib, id_, "Call::setHold()").Reinvite(true); });
}

void Call::reinvite(const CallOpParam& prm) {
  auto& lib = Lib();
  lib.thread.Call([&] {
    auto& core = ActiveCore(lib, id_, "Call::reinvite()");
    // Without PJSUA_CALL_UNHOLD a held call stays held, as in pjsua.
    bool hold = !(prm.opt.flag & PJSUA_CALL_UNHOLD) && core.Info().media.size() &&
                core.Info().media[0].status == PJSUA_CALL_MEDIA_LOCAL_HOLD;
    core.Reinvite(hold);
  });
}

void Call::xfer(const std::string& dest, const CallOpParam& prm) {
  (void)prm;
  auto& lib = Lib();
  lib.thread.Call([&] { ActiveCore(lib, id_, "Call::xfer()").Xfer(dest); });
}

void Call::dialDtmf(const std::string& digits) {
  auto& lib = Lib();
  lib.thread.Call([&] { ActiveCore(lib, id_, "Call::dialDtmf()").DialDtmf(digits); });
}

void Call::sendDtmf(const CallSendDtmfParam& param) {
  auto& lib = Lib();
  lib.thread.Call([&] {
    auto& core = ActiveCore(lib, id_, "Call::sendDtmf()");
    // Methods other than SIP INFO go out as RTP telephone events.
    if (param.method == PJSUA_DTMF_METHOD_SIP_INFO)
      core.SendInfoDtmf(param.digits, param.duration);
    else
      core.DialDtmf(param.digits);
  });
}

}  // namespace pj
