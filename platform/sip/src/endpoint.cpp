/*
 * Runs the SIP layer's life cycle and its central bookkeeping. The calls go in order, libCreate,
 * libInit, libStart, with state rising from 0 to 3, and libDestroy returns it to 0. Work on the
 * SIP stack, transports, accounts and calls is handed to one SIP thread through thread.Call, while
 * codec priorities and logging have mutexes of their own. Sent packets pass through TraceSip into
 * NoteSent, whose records let DestinationUnreachable fail the right call or registration early.
 */
#include <cstring>
#include <strings.h>
#include <algorithm>
#include <future>
#include <sys/syscall.h>
#include <unistd.h>

#include "account_core.h"
#include "codecs.h"
#include "call_core.h"
#include "dns_client.h"
#include "endpoint_impl.h"
#include "incoming.h"
#include "platform/audio/audio_device.h"

namespace pj {

namespace {
// Set by the constructor and cleared by the destructor of the same object; Lib() and instance()
// throw while it is null.
Endpoint* g_instance = nullptr;  // pjsua2's one library instance (Endpoint::instance())

// How long libDestroy() waits for the last BYE and un-REGISTER transactions.
constexpr std::chrono::milliseconds kShutdownDeadline{500};

int ParseTransportAddress(const TransportConfig& cfg, sa& laddr) {
  uint16_t port = static_cast<uint16_t>(cfg.port);
  if (!cfg.boundAddress.empty()) return sa_set_str(&laddr, cfg.boundAddress.c_str(), port);
  // A transport bound to "any" would advertise 0.0.0.0 in Contact and SDP; use the host's
  // default source address instead, or loopback when it has none.
  if (net_default_source_addr_get(AF_INET, &laddr) || sa_is_any(&laddr))
    return sa_set_str(&laddr, "127.0.0.1", port);
  // The looked-up source address carries no port of the transport's, so the configured one is put
  // in afterwards.
  sa_set_port(&laddr, port);
  return 0;
}

void LogFromLibre(int level, const char* p, size_t len, void* arg) {
  (void)level;
  auto* impl = static_cast<Endpoint::Impl*>(arg);
  // The text comes with a length, so it is copied by that, and its line ends are cut because each
  // log entry is a message of its own.
  std::string text(p, len);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  impl->Log(3, "libre: " + text);
}

void TraceSip(bool tx, enum sip_transp tp, const struct sa* src, const struct sa* dst,
              const uint8_t* pkt, size_t len, void* arg) {
  auto* impl = static_cast<Endpoint::Impl*>(arg);
  // Comes before the logging test, so that sent requests are tracked even when message logging is
  // off.
  if (tx) impl->NoteSent(tp, *dst, pkt, len);
  if (!impl->msgLogging || !impl->LogEnabled(4)) return;
  char peer[64];
  re_snprintf(peer, sizeof peer, "%J", tx ? dst : src);
  impl->Log(4, std::string(tx ? "TX to " : "RX from ") + peer + ":\n" +
                   std::string(reinterpret_cast<const char*>(pkt), len));
}

void OnSipExit(void* arg) {
  auto* impl = static_cast<Endpoint::Impl*>(arg);
  {
    // The flag changes under the mutex that libDestroy() waits with, so the wake-up cannot fall
    // between its test of the flag and its sleep.
    std::lock_guard<std::mutex> lock(impl->exitMutex);
    impl->sipExited = true;
  }
  impl->exitCv.notify_all();
}
}  // namespace

Error::Error(pj_status_t prm_status, const std::string& prm_title, const std::string& prm_reason,
             const std::string& prm_src_file, int prm_src_line)
    : status(prm_status),
      title(prm_title),
      reason(prm_reason),
      srcFile(prm_src_file),
      srcLine(prm_src_line) {}

// On one line this reads "title error: reason (file:12)", and the status number appears only in
// the multi-line form. The location is left out when no source file was given.
std::string Error::info(bool multi_line) const {
  std::string out = title + " error: " + reason;
  if (multi_line)
    out = "Title:       " + title + "\nReason:      " + reason +
          "\nStatus:      " + std::to_string(status);
  if (!srcFile.empty())
    out += (multi_line ? "\nLocation:    " : " (") + srcFile + ":" + std::to_string(srcLine) +
           (multi_line ? "" : ")");
  return out;
}

Endpoint::Impl& Lib() {
  if (!g_instance) throw Error(PJ_EINVALIDOP, "SIP layer", "no Endpoint exists");
  return g_instance->impl();
}

void Endpoint::Impl::Log(int level, const std::string& text) {
  if (!LogEnabled(level)) return;
  LogEntry entry;
  entry.level = level;
  entry.msg = text;
  entry.threadId = static_cast<long>(syscall(SYS_gettid));
  entry.threadName = thread.OnThread() ? "sip" : "";
  // The writer is called with the mutex held, so entries reach it one at a time, and it must not
  // log back through this layer: the mutex is not recursive. The pointer is tested again because
  // libInit() may have changed it since LogEnabled().
  std::lock_guard<std::mutex> lock(logMutex);
  if (logWriter) logWriter->write(entry);
}

// Called for each packet sent. It tells accounts and calls that their REGISTER or INVITE has gone
// out, and remembers those sent over UDP by destination and Call-ID for DestinationUnreachable().
void Endpoint::Impl::NoteSent(sip_transp transport, const sa& destination, const uint8_t* pkt,
                              size_t len) {
  // Only requests are of interest; responses start with the version.
  if (len < 8 || !std::memcmp(pkt, "SIP/2.0 ", 8)) return;
  const bool invite = len > 7 && !std::memcmp(pkt, "INVITE ", 7);
  const bool reg = len > 9 && !std::memcmp(pkt, "REGISTER ", 9);
  // Cheap test of the method before the packet is copied and decoded; ACK, BYE and other requests
  // end here.
  if (!reg && !invite) return;
  detail::MemRef<mbuf> mb(mbuf_alloc(len));
  if (!mb) return;
  (void)mbuf_write_mem(mb.get(), pkt, len);
  // Writing moved the position to the end, and the decoder reads from the position on.
  mb.get()->pos = 0;
  detail::MemRef<sip_msg> msg;
  if (sip_msg_decode(msg.out(), mb.get())) return;
  // A tag in To means the dialog already exists, so this INVITE does not start a call.
  if (invite && pl_isset(&msg.get()->to.tag)) return;  // a re-INVITE
  const auto now = std::chrono::steady_clock::now();
  // A transaction gives up after 32 s: older entries can go.
  std::erase_if(sentRequests,
                [&](const SentRequest& r) { return now - r.at > std::chrono::seconds(40); });
  SentRequest r{destination, reg ? "REGISTER" : "INVITE", detail::PlString(msg.get()->callid), now};
  // A call is found by its Call-ID alone. For a REGISTER, each account gets the request URI and
  // the From address and decides for itself whether the request is its own.
  if (reg) {
    const std::string from = detail::PlString(msg.get()->from.auri);
    const std::string requestUri = detail::PlString(msg.get()->ruri);
    for (auto& [id, acc] : accounts) acc->NoteRegisterSent(requestUri, from, r.callId);
  } else {
    for (auto& [id, call] : calls)
      if (call->CallId() == r.callId) call->NoteInviteSent();
  }
  // Last, because the move empties r, whose Call-ID is used above. Over TCP and TLS there is no
  // ICMP answer to match, so nothing is kept for them.
  if (transport == SIP_TRANSP_UDP) sentRequests.push_back(std::move(r));
}

// Matching records are taken off the list before anyone is told. The handlers may send new
// requests, which NoteSent() adds to the same list, and a record is reported once only.
void Endpoint::Impl::DestinationUnreachable(const sa& destination, int err) {
  std::vector<SentRequest> hit;
  std::erase_if(sentRequests, [&](const SentRequest& r) {
    // Address and port must both match: another port on the same host may well be answering.
    if (!sa_cmp(&r.destination, &destination, SA_ALL)) return false;
    hit.push_back(r);
    return true;
  });
  char where[64];
  re_snprintf(where, sizeof where, "%J", &destination);
  if (!hit.empty()) Log(3, std::string("Destination unreachable: ") + where);
  // Callbacks may remove accounts and calls: look each one up again.
  for (const auto& r : hit) {
    if (r.method == "INVITE") {
      std::vector<int> ids;
      for (auto& [id, call] : calls)
        if (call->CallId() == r.callId) ids.push_back(id);
      for (int id : ids)
        if (auto* call = FindCall(id)) call->DestinationUnreachable(err);
    } else {
      // The record does not say which account sent the REGISTER, so all are asked, with the
      // Call-ID to recognise it by.
      std::vector<int> ids;
      for (auto& [id, acc] : accounts) ids.push_back(id);
      for (int id : ids)
        if (auto* acc = FindAccount(id)) acc->RegistrationUnreachable(r.callId, err);
    }
  }
}

bool Endpoint::Impl::HasTransportFor(int family) const {
  return std::any_of(transports.begin(), transports.end(),
                     [family](const TransportRecord& t) { return t.family == family; });
}

// Gives the lowest free id: with calls 0, 1 and 3 in use and maxCalls 4 it is 2. Ids are therefore
// used again once a call has been erased.
int Endpoint::Impl::NewCallId() const {
  for (int id = 0; id < static_cast<int>(cfg.uaConfig.maxCalls); ++id)
    if (!calls.count(id)) return id;
  return -1;
}

detail::AccountCore* Endpoint::Impl::FindAccount(int id) {
  auto it = accounts.find(id);
  return it == accounts.end() ? nullptr : it->second.get();
}

detail::CallCore* Endpoint::Impl::FindCall(int id) {
  auto it = calls.find(id);
  return it == calls.end() ? nullptr : it->second.get();
}

// The posted task looks the id up afresh, since by then the call may be gone or the id may belong
// to a new one. The Active() test keeps such a new call from being erased.
void Endpoint::Impl::ReleaseCallLater(int id) {
  thread.Post([this, id] {
    auto it = calls.find(id);
    if (it != calls.end() && !it->second->Active()) calls.erase(it);
  });
}

Endpoint& Endpoint::instance() {
  if (!g_instance) throw Error(PJ_EINVALIDOP, "Endpoint::instance()", "no Endpoint exists");
  return *g_instance;
}

Endpoint::Endpoint() : impl_(std::make_unique<Impl>()) {
  // A throw here leaves the existing instance registered: the destructor does not run for an
  // object whose constructor failed.
  if (g_instance) throw Error(PJ_EEXISTS, "Endpoint::Endpoint()", "an Endpoint already exists");
  g_instance = this;
  // codecs_ and codecPriority are filled in the order of AllCodecs(), and codecEnum(),
  // codecSetPriority() and EnabledCodecs() rely on one index meaning the same codec in all three.
  for (const auto& spec : detail::AllCodecs()) {
    auto* c = new CodecInfo;
    c->codecId = spec.id;
    c->priority = spec.defaultPriority;
    c->desc = spec.desc;
    codecs_.push_back(c);
    impl_->codecPriority.push_back(spec.defaultPriority);
  }
  audDevManager_ = std::make_unique<AudDevManager>();
}

Endpoint::~Endpoint() {
  // Returns at once in state 0, so an Endpoint that was never created or is already destroyed can
  // be deleted as well.
  libDestroy();
  for (auto* c : codecs_) delete c;
  if (g_instance == this) g_instance = nullptr;
}

void Endpoint::libCreate() {
  if (impl_->state != 0)
    throw Error(PJ_EINVALIDOP, "Endpoint::libCreate()", "library already created");
  impl_->thread.Start();
  impl_->state = 1;
}

int Endpoint::libGetState() const {
  return impl_->state;
}

void Endpoint::libInit(const EpConfig& prmEpConfig) {
  auto& lib = *impl_;
  if (lib.state != 1) throw Error(PJ_EINVALIDOP, "Endpoint::libInit()", "call libCreate() first");
  {
    // Logging is set up before the stack, so that messages from the start-up below, such as those
    // of the DNS client, already reach the writer.
    std::lock_guard<std::mutex> lock(lib.logMutex);
    lib.logWriter = prmEpConfig.logConfig.writer;
    lib.logLevel = prmEpConfig.logConfig.level;
    lib.msgLogging = prmEpConfig.logConfig.msgLogging != 0;
  }
  lib.thread.Call([&] {
    lib.cfg = prmEpConfig;
    dbg_init(DBG_WARNING, DBG_NONE);
    dbg_handler_set(&LogFromLibre, &lib);
    std::string software = prmEpConfig.uaConfig.userAgent.empty() ? "Tarvix SIP layer"
                                                                  : prmEpConfig.uaConfig.userAgent;
    // Must come before sip_alloc(), which takes the client; null is allowed and leaves names to
    // the system's resolver.
    lib.dnsc = detail::NewDnsClient(prmEpConfig.uaConfig.nameserver,
                                    [&lib](const std::string& text) { lib.Log(2, text); });
    lib.resolver = std::make_unique<detail::SystemResolver>(lib.thread);
    int err = sip_alloc(&lib.sip, lib.dnsc, 32, 32, 32, software.c_str(), &OnSipExit, &lib);
    // Each step runs only while err is still 0, so the error thrown below is that of the first
    // step that failed.
    if (!err) err = sipsess_listen(&lib.sessSock, lib.sip, 32, &detail::OnIncomingInvite, &lib);
    if (!err) err = sipevent_listen(&lib.eventSock, lib.sip, 32, 32, nullptr, nullptr);
    if (!err)
      err = sip_listen(&lib.requestListener, lib.sip, true, &detail::OnIncomingRequest, &lib);
    if (err)
      throw Error(err, "Endpoint::libInit()",
                  std::string("cannot start SIP: ") + std::strerror(err));
    sip_set_trace_handler(lib.sip, &TraceSip);
    lib.unreachable = std::make_unique<detail::UnreachableWatch>(
        [&lib](const sa& dst, int e) { lib.DestinationUnreachable(dst, e); });
  });
  lib.state = 2;
}

void Endpoint::libStart() {
  auto& lib = *impl_;
  if (lib.state != 2) throw Error(PJ_EINVALIDOP, "Endpoint::libStart()", "call libInit() first");
  // Zero in the configuration means the default: 16000 Hz here and 20 ms for the frame time below.
  unsigned rate = lib.cfg.medConfig.clockRate ? lib.cfg.medConfig.clockRate : 16000;
  if (rate != 8000 && rate != 16000 && rate != 32000 && rate != 48000)
    throw Error(PJ_EINVAL, "Endpoint::libStart()",
                "unsupported media clock rate " + std::to_string(rate));
  unsigned ptime = lib.cfg.medConfig.audioFramePtime ? lib.cfg.medConfig.audioFramePtime : 20;
  lib.bridge = std::make_unique<detail::AudioBridge>(rate, ptime);
  // The bridge starts on the clocked null device; selecting sound devices opens them.
  lib.bridge->Start(platform::audio::kNullDeviceId, platform::audio::kNullDeviceId);
  {
    std::lock_guard<std::mutex> lock(lib.deviceMutex);
    lib.captureDev = lib.playbackDev = PJSUA_SND_NULL_DEV;
  }
  lib.state = 3;
}

void Endpoint::libDestroy(unsigned prmFlags) {
  (void)prmFlags;
  auto& lib = *impl_;
  if (lib.state == 0) return;
  struct sip* closing = nullptr;
  // Tests the stack and not the state, because a library that was created but never initialised
  // has only its thread to stop.
  if (lib.sip) {
    // End calls and registrations first (BYE, CANCEL, un-REGISTER go out), then drop our hold on
    // the stack: libre frees it, and reports through the exit handler, once those transactions
    // are done. A registrar or peer that does not answer must not hold up the program's end:
    // what is still open after the deadline is dropped.
    lib.thread.Call([&] {
      for (auto& [id, core] : lib.calls) {
        // The core lets go of its owner first, so the hang-up cannot reach the application's
        // object through this pointer.
        core->owner = nullptr;
        core->Hangup(CallOpParam());
      }
      lib.accounts.clear();
    });
    lib.thread.Call([] {});  // the posted session releases run before this
    lib.thread.Call([&] {
      lib.calls.clear();
      lib.requestListener = static_cast<sip_lsnr*>(mem_deref(lib.requestListener));
      lib.eventSock = static_cast<sipevent_sock*>(mem_deref(lib.eventSock));
      lib.sessSock = static_cast<sipsess_sock*>(mem_deref(lib.sessSock));
      closing = lib.sip;
      // Cleared before closing, so that later code finds no stack; `closing` carries the owner's
      // reference to the final clean-up.
      lib.sip = nullptr;
      sip_close(closing, false);
    });
    std::unique_lock<std::mutex> lock(lib.exitMutex);
    // Waits on the caller's thread, which leaves the SIP thread free to finish the transactions.
    // If the exit handler has already run, the predicate is true and there is no wait.
    lib.exitCv.wait_for(lock, kShutdownDeadline, [&] { return lib.sipExited; });
  }
  if (lib.bridge) lib.bridge->Stop();
  // Lookups still under way hand nothing to the thread from now on.
  lib.resolver.reset();
  lib.thread.Stop([&lib, closing] {
    bool exited;
    {
      // Read again and not taken from the wait above, since the stack may have finished between
      // the deadline and this point.
      std::lock_guard<std::mutex> lock(lib.exitMutex);
      exited = lib.sipExited;
    }
    lib.unreachable.reset();
    lib.sentRequests.clear();
    if (closing) {
      if (!exited) sip_close(closing, true);  // transactions that did not finish in time
      mem_deref(closing);  // closing does not give up the owner's reference: free the stack
    }
    // The maps were emptied above only if there was a stack; without one this is where they are
    // cleared.
    lib.calls.clear();
    lib.accounts.clear();
    // The transports' TLS contexts and the DNS client go after the stack that was using them.
    for (auto& t : lib.transports) t.tls = static_cast<struct tls*>(mem_deref(t.tls));
    lib.dnsc = static_cast<struct dnsc*>(mem_deref(lib.dnsc));
    // The handler's argument points to this state, so libre must forget it before the state can
    // go.
    dbg_handler_set(nullptr, nullptr);
  });
  lib.bridge.reset();
  lib.transports.clear();
  // Reset for the next round: after state 0, libCreate() may be called again, and a stale true
  // would end the next shutdown's wait at once.
  lib.sipExited = false;
  lib.state = 0;
}

// Does nothing because no thread needs registering: calls from any thread hand their stack work to
// the SIP thread.
void Endpoint::libRegisterThread(const std::string& name) {
  (void)name;
}

bool Endpoint::libIsThreadRegistered() {
  return true;
}

TransportId Endpoint::transportCreate(pjsip_transport_type_e type, const TransportConfig& cfg) {
  auto& lib = *impl_;
  if (lib.state < 2)
    throw Error(PJ_EINVALIDOP, "Endpoint::transportCreate()", "call libInit() first");
  TransportId id = PJSUA_INVALID_ID;
  lib.thread.Call([&] {
    sa laddr;
    int err = ParseTransportAddress(cfg, laddr);
    if (err)
      throw Error(err, "Endpoint::transportCreate()", "invalid bound address " + cfg.boundAddress);
    struct tls* tls = nullptr;
    sip_transp tp = SIP_TRANSP_UDP;
    if (type == PJSIP_TRANSPORT_TCP) {
      tp = SIP_TRANSP_TCP;
    } else if (type == PJSIP_TRANSPORT_TLS) {
      tp = SIP_TRANSP_TLS;
      const auto& t = cfg.tlsConfig;
      err = tls_alloc(&tls, TLS_METHOD_SSLV23, t.certFile.empty() ? nullptr : t.certFile.c_str(),
                      t.password.empty() ? nullptr : t.password.c_str());
      // Without a certificate of its own the transport still makes outgoing TLS connections;
      // a self-signed one (where libre can make it) lets it accept them too.
      if (!err && t.certFile.empty() && tls_set_selfsigned(tls, "tarvix"))
        lib.Log(2, "TLS transport without a certificate: outgoing connections only");
      // An error here is kept in err, which skips adding the transport and leads to the common
      // failure path below.
      if (!err && !t.CaListFile.empty()) err = tls_add_ca(tls, t.CaListFile.c_str());
    } else if (type != PJSIP_TRANSPORT_UDP) {
      throw Error(PJ_EINVAL, "Endpoint::transportCreate()", "unsupported transport type");
    }
    // The stack does not hand out the socket it opens, so the UDP sockets are listed before and
    // after: the one that was not there before is the new transport's.
    const auto udpBefore = detail::UnreachableWatch::UdpSockets(laddr);
    if (!err)
      err = tp == SIP_TRANSP_TLS ? sip_transp_add(lib.sip, tp, &laddr, tls)
                                 : sip_transp_add(lib.sip, tp, &laddr);
    if (!err && tp == SIP_TRANSP_UDP && lib.unreachable) {
      bool watched = false;
      for (int fd : detail::UnreachableWatch::UdpSockets(laddr))
        if (!udpBefore.count(fd)) watched = lib.unreachable->Watch(fd) || watched;
      if (!watched) lib.Log(2, "UDP transport: unreachable destinations are noticed by time-out");
    }
    if (err) {
      // The TLS context is still ours on failure. On success the transport's record keeps the
      // reference, and libDestroy() releases it.
      mem_deref(tls);
      char where[64];
      re_snprintf(where, sizeof where, "%J", &laddr);
      throw Error(err, "Endpoint::transportCreate()",
                  std::string("cannot listen on ") + where + ": " + std::strerror(err));
    }
    char name[64];
    re_snprintf(name, sizeof name, "%J", &laddr);
    if (lib.transports.empty()) lib.localAddress = laddr;
    lib.transports.push_back({type, name, sa_af(&laddr), tls});
    // The id is the index in the list. It stays valid until libDestroy(), since transports are
    // only ever appended before that.
    id = static_cast<TransportId>(lib.transports.size() - 1);
    lib.Log(4, std::string("Transport ") + sip_transp_name(tp) + " listening on " + name);
  });
  return id;
}

IntVector Endpoint::transportEnum() {
  IntVector ids;
  impl_->thread.Call([&] {
    for (size_t i = 0; i < impl_->transports.size(); ++i) ids.push_back(static_cast<int>(i));
  });
  return ids;
}

TransportInfo Endpoint::transportGetInfo(TransportId id) {
  TransportInfo info;
  impl_->thread.Call([&] {
    if (id < 0 || id >= static_cast<int>(impl_->transports.size()))
      throw Error(PJ_EINVAL, "Endpoint::transportGetInfo()", "no such transport");
    const auto& t = impl_->transports[id];
    info.id = id;
    info.type = t.type;
    info.typeName = t.type == PJSIP_TRANSPORT_UDP   ? "UDP"
                    : t.type == PJSIP_TRANSPORT_TCP ? "TCP"
                                                    : "TLS";
    info.localName = t.localName;
  });
  return info;
}

void Endpoint::transportClose(TransportId id) {
  (void)id;
  // Refusing keeps the ids of the other transports equal to their indexes.
  throw Error(PJ_EINVALIDOP, "Endpoint::transportClose()",
              "transports close with the library (libDestroy)");
}

void Endpoint::hangupAllCalls() {
  auto& lib = *impl_;
  // In state 0 there is no running thread to hand the work to.
  if (lib.state == 0) return;
  lib.thread.Call([&] {
    for (auto& [id, core] : lib.calls) core->Hangup(CallOpParam());
  });
}

const CodecInfoVector& Endpoint::codecEnum() {
  std::lock_guard<std::mutex> lock(impl_->codecMutex);
  // The same CodecInfo objects are updated in place and belong to the Endpoint, so pointers from
  // an earlier call show the new priorities too and end with it.
  for (size_t i = 0; i < codecs_.size(); ++i) codecs_[i]->priority = impl_->codecPriority[i];
  return codecs_;
}

void Endpoint::codecSetPriority(const std::string& codec_id, pj_uint8_t priority) {
  auto& lib = *impl_;
  // Matches the start of the id, as pjsua does ("PCMU" selects "PCMU/8000/1").
  if (codec_id.empty()) throw Error(PJ_EINVAL, "Endpoint::codecSetPriority()", "empty codec id");
  std::lock_guard<std::mutex> lock(lib.codecMutex);
  bool found = false;
  const auto& all = detail::AllCodecs();
  for (size_t i = 0; i < all.size(); ++i) {
    // The comparison ignores case and covers only the given text, so "pcmu" matches "PCMU/8000/1".
    // A shorter prefix may match several codecs, and each of them gets the priority.
    if (codec_id.size() <= all[i].id.size() &&
        !strncasecmp(all[i].id.c_str(), codec_id.c_str(), codec_id.size())) {
      lib.codecPriority[i] = priority;
      found = true;
    }
  }
  if (!found) throw Error(PJ_ENOTFOUND, "Endpoint::codecSetPriority()", "no codec " + codec_id);
}

std::vector<detail::OfferedCodec> Endpoint::Impl::EnabledCodecs() const {
  std::lock_guard<std::mutex> lock(codecMutex);
  std::vector<detail::OfferedCodec> out;
  const auto& all = detail::AllCodecs();
  for (size_t i = 0; i < all.size(); ++i)
    if (codecPriority[i]) out.push_back({&all[i], codecPriority[i]});
  // Stability keeps the listing order among equals: priorities 128, 0, 200, 128 at indexes 0 to 3
  // give the order 2, 0, 3, with index 1 left out as disabled.
  std::stable_sort(out.begin(), out.end(),
                   [](const auto& a, const auto& b) { return a.priority > b.priority; });
  return out;
}

AudDevManager& Endpoint::audDevManager() {
  return *audDevManager_;
}

void Endpoint::utilLogWrite(int prmLevel, const std::string& prmSender, const std::string& prmMsg) {
  impl_->Log(prmLevel, prmSender + ": " + prmMsg);
}

std::string Endpoint::utilStrError(pj_status_t prmErr) {
  // Values from 1 to 4095 are read as errno numbers, which libre's functions return; others, 0
  // included, are shown as a bare number, such as "SIP layer status 4096".
  if (prmErr > 0 && prmErr < 4096) return std::strerror(prmErr);
  return "SIP layer status " + std::to_string(prmErr);
}

}  // namespace pj
