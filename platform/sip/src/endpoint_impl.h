// The library's private state. Every member below the thread is touched on the SIP thread only,
// except where a comment says otherwise.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio_bridge.h"
#include "call_media.h"
#include "pj/endpoint.hpp"
#include "re_wrap.h"
#include "sip_thread.h"
#include "system_resolver.h"
#include "unreachable_watch.h"

namespace pj {
class Account;
class Call;
}  // namespace pj

namespace pj::detail {
class AccountCore;
class CallCore;
}  // namespace pj::detail

namespace pj {

struct Endpoint::Impl {
  detail::SipThread thread;
  std::atomic<int> state{0};  // libGetState()

  EpConfig cfg;
  struct dnsc* dnsc = nullptr;  // null when there are no name servers to ask
  // For the host names the name servers do not know; made by libInit, gone before the thread.
  // Itself thread-safe.
  std::unique_ptr<detail::SystemResolver> resolver;
  struct sip* sip = nullptr;
  struct sipsess_sock* sessSock = nullptr;
  struct sipevent_sock* eventSock = nullptr;
  struct sip_lsnr* requestListener = nullptr;

  struct TransportRecord {
    pjsip_transport_type_e type;
    std::string localName;
    int family;  // AF_INET or AF_INET6
    struct tls* tls = nullptr;
  };
  std::vector<TransportRecord> transports;
  bool HasTransportFor(int family) const;
  sa localAddress{};  // the address of the first transport: SDP and RTP use it

  // Requests that start a transaction (REGISTER, INVITE) sent over UDP lately, so that an ICMP
  // "unreachable" answer for their destination fails them at once. Accounts hear of every
  // REGISTER sent, over any transport.
  struct SentRequest {
    sa destination;
    std::string method;
    std::string callId;
    std::chrono::steady_clock::time_point at;
  };
  std::vector<SentRequest> sentRequests;
  std::unique_ptr<detail::UnreachableWatch> unreachable;
  void NoteSent(sip_transp transport, const sa& destination, const uint8_t* pkt, size_t len);
  void DestinationUnreachable(const sa& destination, int err);

  std::map<int, std::unique_ptr<detail::AccountCore>> accounts;
  std::map<int, std::unique_ptr<detail::CallCore>> calls;

  // Codec priorities by the index of detail::AllCodecs(); 0 disables a codec. Guarded by
  // codecMutex (read on the SIP thread when an offer is built).
  mutable std::mutex codecMutex;
  std::vector<pj_uint8_t> codecPriority;
  // The enabled codecs, highest priority first (equal priorities keep the library's order).
  std::vector<detail::OfferedCodec> EnabledCodecs() const;

  // Set by libre's exit handler once the stack has finished its last transaction.
  std::mutex exitMutex;
  std::condition_variable exitCv;
  bool sipExited = false;

  std::unique_ptr<detail::AudioBridge> bridge;  // thread-safe itself
  // Selected sound devices as AudDevManager indexes (PJSUA_SND_NULL_DEV: the null device).
  std::mutex deviceMutex;
  int captureDev = -99;
  int playbackDev = -99;
  // Opens the selected devices; returns the error text ("" when both opened).
  std::string ApplySoundDevices(int capture, int playback);

  // Logging may happen on any thread.
  std::mutex logMutex;
  LogWriter* logWriter = nullptr;
  unsigned logLevel = 0;
  bool msgLogging = false;

  void Log(int level, const std::string& text);
  bool LogEnabled(int level) const { return logWriter && level <= static_cast<int>(logLevel); }

  int NewCallId() const;  // -1 when maxCalls are in use
  detail::AccountCore* FindAccount(int id);
  detail::CallCore* FindCall(int id);
  // Frees a finished call's state from a clean stack (never inside a libre handler).
  void ReleaseCallLater(int id);
};

// The running library's state; throws pj::Error when there is no Endpoint.
Endpoint::Impl& Lib();

}  // namespace pj
