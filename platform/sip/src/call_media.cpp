/*
 * Negotiates the audio of one call over SDP and carries it between an RTP socket and the
 * conference bridge. Each offer or answer that CallMedia decodes ends in Negotiate, which picks
 * the codec, sets up the SDES keys and hands the result to StreamPort in one Configure call.
 * Received packets go from OnRtp into the port's jitter buffer and stay encoded until getFrame
 * needs samples; outgoing frames enter putFrame, which encodes and sends them. CallMedia keeps its
 * own copies of the negotiated values for the SIP thread, so only StreamPort's state needs the
 * lock.
 */
#include "call_media.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <netinet/in.h>

#include "audio_bridge.h"
#include "pj/media.hpp"

namespace pj::detail {

namespace {
constexpr int kTelevPt = 101;
constexpr size_t kMaxDecoded = 5760;  // 120 ms at 48 kHz: the longest Opus packet
// Holds for both directions: ParseCrypto refuses a peer key that decodes to any other length, and
// the constructor draws this many random bytes for ours.
constexpr size_t kSrtpKeyBytes = 30;  // 128-bit key + 112-bit salt
constexpr int kSrtpLayer = 20;

// A payload type the peer may send and the codec that decodes it. spec points into the static
// table of AllCodecs(), so it outlives the call.
struct PayloadMap {
  int pt;
  const CodecSpec* spec;
};
}  // namespace

// The call's conference port. The SIP thread puts received packets into the jitter buffer and
// sets the negotiated target; the media clock thread decodes, encodes and sends RTP. One mutex
// guards both sides.
class StreamPort : public AudioPort {
 public:
  StreamPort(struct rtp_sock* rtp, struct telev* tel, unsigned bridgeRate)
      : rtp_(rtp), telev_(tel), bridgeRate_(bridgeRate) {
    // The jitter buffer is sized in packets, not milliseconds: at 20 ms each, 10 packets are 200
    // ms.
    jbuf_alloc(jbuf_.out(), 1, 10);
    decoded_.resize(kMaxDecoded);
  }

  // Replaces the whole negotiated state under one lock, so the clock thread can't pair a new
  // address with an old codec or key. It runs again on each renegotiation.
  void Configure(const sa& remote, const CodecSpec* codec, int codecPt,
                 std::vector<PayloadMap> payloads, int televPt, bool send, struct srtp* txSrtp) {
    std::lock_guard<std::mutex> lock(mutex_);
    remote_ = remote;
    televPt_ = televPt;
    send_ = send;
    payloads_ = std::move(payloads);
    // Takes a reference of the port's own, because Negotiate's local one is dropped when it
    // returns. A null context means packets are sent as they are.
    txSrtp_.reset(static_cast<struct srtp*>(mem_ref(txSrtp)));
    // Specs are compared by address, which works because they come from one static table. An
    // unchanged codec keeps its encoder state and buffered samples, so a re-INVITE for hold
    // doesn't disturb the stream.
    if (codec != txSpec_) {
      txSpec_ = codec;
      txCodec_.reset();
      encRs_.reset();
      encIn_.clear();
      if (codec) {
        try {
          txCodec_ = CreateCodec(*codec, bridgeRate_);
          encRs_ = std::make_unique<Resampler>(bridgeRate_, txCodec_->PcmRate());
        } catch (const std::exception&) {
          // Also reached when only the resampler failed: a non-null txCodec_ must imply a non-null
          // encRs_, which putFrame uses unchecked.
          txCodec_.reset();
        }
      }
    }
    codecPt_ = txCodec_ ? codecPt : -1;
  }

  // Copies the packet: the jitter buffer's entries are then touched under this lock only.
  void Received(const rtp_header* hdr, mbuf* mb) {
    MemRef<mbuf> copy(mbuf_alloc(mbuf_get_left(mb)));
    if (!copy) return;
    mbuf_write_mem(copy.get(), mbuf_buf(mb), mbuf_get_left(mb));
    // Writing left the position at the end; without the rewind DecodePacket would see no bytes
    // left.
    copy.get()->pos = 0;
    std::lock_guard<std::mutex> lock(mutex_);
    rxStats_.Packet(hdr->ssrc, hdr->seq, mbuf_get_left(mb));
    if (jbuf_put(jbuf_.get(), hdr, copy.get()) == ETIMEDOUT) ++late_;
  }

  bool getFrame(std::int16_t* out, unsigned samples) override {
    std::lock_guard<std::mutex> lock(mutex_);
    // Decodes only as many packets as this tick needs, so the rest stay in the jitter buffer,
    // where late ones can still be put in order.
    while (rxFifo_.size() < samples) {
      rtp_header hdr{};
      void* mem = nullptr;
      int err = jbuf_get(jbuf_.get(), &hdr, &mem);
      // EAGAIN still delivers a packet and only asks for another call, so it isn't a reason to
      // stop.
      if (err && err != EAGAIN) break;
      MemRef<mbuf> mb(static_cast<mbuf*>(mem));
      if (mb) DecodePacket(hdr.pt, mb.get());
    }
    // Too few samples are kept for the next tick rather than played short. Ticks before the first
    // packet don't count as empty.
    if (rxFifo_.size() < samples) {
      if (rxStats_.Get().packets) ++empty_;
      return false;
    }
    std::copy(rxFifo_.begin(), rxFifo_.begin() + samples, out);
    rxFifo_.erase(rxFifo_.begin(), rxFifo_.begin() + samples);
    return true;
  }

  // Gathers resampled input until the codec has a full frame, so bridge ticks and codec frames
  // needn't match in length. With a 16 kHz bridge and PCMU, 320 samples become 160, which is one
  // packet; a remainder waits in encIn_.
  void putFrame(const std::int16_t* in, unsigned samples) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!send_ || codecPt_ < 0 || !txCodec_) return;
    encRs_->Process(in, samples, encIn_);
    const size_t spf = txCodec_->SamplesPerFrame();
    size_t used = 0;
    while (encIn_.size() - used >= spf) {
      MemRef<mbuf> mb(mbuf_alloc(RTP_HEADER_SIZE + 1500));
      if (!mb) return;
      int len = txCodec_->Encode(encIn_.data() + used, mbuf_buf(mb.get()) + RTP_HEADER_SIZE, 1500);
      used += spf;
      if (len > 0) {
        mb.get()->pos = RTP_HEADER_SIZE;  // rtp_send writes its header in front
        mb.get()->end = RTP_HEADER_SIZE + static_cast<size_t>(len);
        if (!rtp_send(rtp_, &remote_, false, first_, static_cast<uint8_t>(codecPt_), ts_,
                      mb.get())) {
          ++txPackets_;
          txBytes_ += static_cast<unsigned>(len);
        }
        // The marker bit belongs to the first audio packet alone, and is used up even if that send
        // failed.
        first_ = false;
      }
      SendTelephoneEvent();
      // Advances even when the encoder gave nothing, so timestamps keep following elapsed time.
      // The step is in RTP ticks, not samples: G.722 moves 160 for its 320 samples.
      ts_ += txCodec_->RtpTicksPerFrame();
    }
    encIn_.erase(encIn_.begin(), encIn_.begin() + static_cast<long>(used));
  }

  // ts_ only moves with frames that reach putFrame, so a skipped frame would be a gap in time that
  // the timestamps hide.
  bool wantsEveryFrame() const override { return true; }

  // Queues start and end together, so the caller doesn't time the key press. The packets leave
  // later, through SendTelephoneEvent.
  bool QueueDigit(int code) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (televPt_ < 0) return false;
    return telev_send(telev_, code, false) == 0 && telev_send(telev_, code, true) == 0;
  }

  bool ReceiveEvent(mbuf* mb, int* event, bool* end) {
    std::lock_guard<std::mutex> lock(mutex_);
    return telev_recv(telev_, mb, event, end) == 0;
  }

  // Runs inside rtp_send (clock thread, lock held): encrypts the packet in place.
  bool Encrypt(int* err, mbuf* mb) {
    // Takes no lock: the mutex isn't recursive and putFrame already holds it while rtp_send calls
    // back here. Returning false lets the packet go out.
    if (!txSrtp_) return false;
    *err = srtp_encrypt(txSrtp_.get(), mb);
    return *err != 0;  // true stops the send
  }

  CallMedia::StreamCounts Counts() const {
    std::lock_guard<std::mutex> lock(mutex_);
    CallMedia::StreamCounts c;
    c.rx = rxStats_.Get();
    c.late = late_;
    c.empty = empty_;
    c.txPackets = txPackets_;
    c.txBytes = txBytes_;
    return c;
  }

 private:
  // Builds the decoder on the first packet of a payload type and again whenever the type changes,
  // since the peer may switch among the negotiated codecs without a new offer. A type with no
  // usable codec leaves rxCodec_ null, and its packets are skipped without trying again for each
  // one.
  void DecodePacket(int pt, mbuf* mb) {
    if (pt != rxPt_) {
      rxPt_ = pt;
      rxCodec_.reset();
      decRs_.reset();
      for (const auto& p : payloads_) {
        if (p.pt != pt) continue;
        try {
          rxCodec_ = CreateCodec(*p.spec, bridgeRate_);
          decRs_ = std::make_unique<Resampler>(rxCodec_->PcmRate(), bridgeRate_);
        } catch (const std::exception&) {
          // Keeps the rule that a non-null rxCodec_ comes with a non-null decRs_, which the decode
          // step below relies on.
          rxCodec_.reset();
        }
      }
    }
    if (!rxCodec_) return;
    int n = rxCodec_->Decode(mbuf_buf(mb), mbuf_get_left(mb), decoded_.data(), decoded_.size());
    if (n > 0) decRs_->Process(decoded_.data(), static_cast<size_t>(n), rxFifo_);
    // A peer sending faster than the clock must not grow the delay without bound.
    const size_t limit = bridgeRate_ / 5;
    // The limit is 200 ms, 3200 samples at 16 kHz; the oldest audio goes and the newest stays.
    if (rxFifo_.size() > limit)
      rxFifo_.erase(rxFifo_.begin(), rxFifo_.end() - static_cast<long>(limit));
  }

  // Called once per encoded audio frame, so queued digits go out only while the call is sending
  // audio, paced by its frames.
  void SendTelephoneEvent() {
    if (televPt_ < 0) return;
    MemRef<mbuf> mb(mbuf_alloc(RTP_HEADER_SIZE + 16));
    if (!mb) return;
    mb.get()->pos = mb.get()->end = RTP_HEADER_SIZE;
    bool marker = false;
    // Nonzero when no event is due, which is the usual case.
    if (telev_poll(telev_, &marker, mb.get())) return;
    if (marker) televTs_ = ts_;  // all packets of one event carry the timestamp of its start
    mb.get()->pos = RTP_HEADER_SIZE;
    (void)rtp_send(rtp_, &remote_, false, marker, static_cast<uint8_t>(televPt_), televTs_,
                   mb.get());
  }

  mutable std::mutex mutex_;
  struct rtp_sock* rtp_;
  struct telev* telev_;
  const unsigned bridgeRate_;
  sa remote_{};
  int codecPt_ = -1;
  int televPt_ = -1;
  bool send_ = false;
  bool first_ = true;
  uint32_t ts_ = 0;
  uint32_t televTs_ = 0;
  std::vector<PayloadMap> payloads_;
  MemRef<struct srtp> txSrtp_;

  // Spec that txCodec_ was built from, or was tried with; Configure rebuilds only when it changes.
  const CodecSpec* txSpec_ = nullptr;
  std::unique_ptr<AudioCodec> txCodec_;
  std::unique_ptr<Resampler> encRs_;
  std::vector<std::int16_t> encIn_;

  MemRef<struct jbuf> jbuf_;
  RtpReceiveStats rxStats_;
  unsigned late_ = 0, empty_ = 0;
  unsigned txPackets_ = 0, txBytes_ = 0;
  // Payload type of the last decoded packet, kept even if no codec could be made for it.
  int rxPt_ = -1;
  std::unique_ptr<AudioCodec> rxCodec_;
  std::unique_ptr<Resampler> decRs_;
  std::vector<std::int16_t> decoded_;
  std::vector<std::int16_t> rxFifo_;  // decoded audio at the bridge's rate
};

namespace {

// One usable crypto line of the peer. The tag is kept because our answer has to repeat it; the key
// is raw bytes, already base64-decoded.
struct Crypto {
  std::string tag;
  std::string suite;
  std::vector<uint8_t> key;
};

// Splits at the first two spaces, then takes the key after "inline:". In "1
// AES_CM_128_HMAC_SHA1_80 inline:KEY|2^20" the spaces are at 1 and 25, the suite is the 23
// characters between them, and the key ends at the bar. out is written only on success, so a
// refused line leaves it untouched for the next.
bool ParseCrypto(const char* value, Crypto& out) {
  // "<tag> <suite> inline:<base64 key>[|lifetime][|mki]"
  std::string v = value ? value : "";
  size_t a = v.find(' ');
  if (a == std::string::npos) return false;
  size_t b = v.find(' ', a + 1);
  if (b == std::string::npos) return false;
  std::string suite = v.substr(a + 1, b - a - 1);
  if (suite != "AES_CM_128_HMAC_SHA1_80" && suite != "AES_CM_128_HMAC_SHA1_32") return false;
  size_t k = v.find("inline:", b);
  if (k == std::string::npos) return false;
  std::string key64 = v.substr(k + 7);
  key64 = key64.substr(0, key64.find_first_of("| "));
  uint8_t key[64];
  size_t len = sizeof key;
  if (base64_decode(key64.c_str(), key64.size(), key, &len) || len != kSrtpKeyBytes) return false;
  out.tag = v.substr(0, a);
  out.suite = suite;
  out.key.assign(key, key + len);
  return true;
}

bool FirstCrypto(const char* name, const char* value, void* arg) {
  (void)name;
  return ParseCrypto(value, *static_cast<Crypto*>(arg));  // true stops at the first usable line
}

// ParseCrypto lets just two suites through, so any name but the _32 one means _80.
srtp_suite SuiteOf(const std::string& name) {
  return name == "AES_CM_128_HMAC_SHA1_32" ? SRTP_AES_CM_128_HMAC_SHA1_32
                                           : SRTP_AES_CM_128_HMAC_SHA1_80;
}

}  // namespace

CallMedia::CallMedia(const sa& localAddress, unsigned rtpPortMin, unsigned rtpPortMax,
                     std::vector<OfferedCodec> codecs, pjmedia_srtp_use srtp, unsigned bridgeRate)
    : codecs_(std::move(codecs)), srtpUse_(srtp), bridgeRate_(bridgeRate) {
  if (codecs_.empty()) throw Error(PJ_EINVALIDOP, "CallMedia", "no audio codec is enabled");
  int err = sdp_session_alloc(sdp_.out(), &localAddress);
  if (!err)
    err = rtp_listen(rtp_.out(), IPPROTO_UDP, &localAddress, static_cast<uint16_t>(rtpPortMin),
                     static_cast<uint16_t>(rtpPortMax), false, &CallMedia::OnRtp, nullptr, this);
  if (!err) err = telev_alloc(telev_.out(), 20);
  // Only mandatory SRTP is offered as RTP/SAVP. With optional SRTP the crypto line goes on a plain
  // RTP/AVP offer, which a peer without SRTP can still accept.
  const char* proto = srtpUse_ == PJMEDIA_SRTP_MANDATORY ? "RTP/SAVP" : sdp_proto_rtpavp;
  if (!err)
    err =
        sdp_media_add(&media_, sdp_.get(), sdp_media_audio, sa_port(rtp_local(rtp_.get())), proto);
  // Offers in either profile are matched; the SRTP setting decides below whether keys are needed.
  if (!err) err = sdp_media_set_alt_protos(media_, 2, sdp_proto_rtpavp, "RTP/SAVP");
  for (const auto& c : codecs_) {
    const CodecSpec& s = *c.spec;
    // Tests for >= 0 because 0 is a real static type, PCMU; codecs without one, such as Opus, have
    // -1 and use their dynamic number.
    std::string pt = std::to_string(s.staticPt >= 0 ? s.staticPt : s.dynamicPt);
    if (!err)
      err = sdp_format_add(nullptr, media_, false, pt.c_str(), s.sdpName.c_str(), s.rtpRate,
                           static_cast<uint8_t>(s.sdpChannels), nullptr, nullptr, nullptr, false,
                           s.fmtp);
  }
  if (!err)
    err = sdp_format_add(nullptr, media_, false, std::to_string(kTelevPt).c_str(), telev_rtpfmt,
                         TELEV_SRATE, 1, nullptr, nullptr, nullptr, false, "0-15");
  if (!err) err = sdp_media_set_lattr(media_, true, "ptime", "%u", 20u);
  if (!err && srtpUse_ != PJMEDIA_SRTP_DISABLED) {
    // The key is drawn once and serves the whole call, in every offer and answer. Its 30 bytes
    // make 40 base64 characters, which fit b64.
    uint8_t key[kSrtpKeyBytes];
    rand_bytes(key, sizeof key);
    char b64[64];
    size_t len = sizeof b64 - 1;
    err = base64_encode(key, sizeof key, b64, &len);
    if (!err) {
      localKey_.assign(b64, len);
      err = sdp_media_set_lattr(media_, true, "crypto", "1 AES_CM_128_HMAC_SHA1_80 inline:%s",
                                localKey_.c_str());
    }
  }
  // Each step above is skipped once err is set, so this reports the first failure. The destructor
  // doesn't run after a throw; the members that were set up release themselves.
  if (err)
    throw Error(err, "CallMedia",
                std::string("cannot set up the call's media: ") + std::strerror(err));
  // Created last, as the port keeps bare pointers to the RTP socket and the telephone-event state.
  port_ = std::make_shared<StreamPort>(rtp_.get(), telev_.get(), bridgeRate_);
}

// The order matters. The clock thread must stop using the port before the socket behind it goes,
// and the helper must go before port_, which OnSend dereferences.
CallMedia::~CallMedia() {
  LeaveBridge();
  srtpHelper_.reset();
  port_.reset();
  rtp_.reset();
}

int CallMedia::EncodeOffer(mbuf** desc) {
  sdp_media_set_ldir(media_, hold_ ? SDP_SENDONLY : SDP_SENDRECV);
  return sdp_encode(desc, sdp_.get(), true);
}

// If decoding fails, Negotiate is skipped and the port keeps its earlier codec and target.
int CallMedia::DecodeAnswer(mbuf* desc) {
  int err = sdp_decode(sdp_.get(), desc, false);
  if (!err) Negotiate(false);
  return err;
}

int CallMedia::DecodeOffer(mbuf* desc) {
  int err = sdp_decode(sdp_.get(), desc, true);
  if (!err) Negotiate(true);
  return err;
}

int CallMedia::EncodeAnswer(mbuf** desc) {
  return sdp_encode(desc, sdp_.get(), false);
}

// Only recorded here: the direction reaches the SDP in the next EncodeOffer, so holding a call
// takes a new offer.
void CallMedia::SetHold(bool hold) {
  hold_ = hold;
}

namespace {

// The names of the static RTP payload types we speak (RFC 3551), for formats without rtpmap.
const char* StaticPayloadName(int pt) {
  switch (pt) {
    case 0: return "PCMU";
    case 3: return "GSM";
    case 8: return "PCMA";
    case 9: return "G722";
    default: return nullptr;
  }
}

}  // namespace

// Works from the SDP just decoded and starts from nothing, so a codec or event type the peer no
// longer lists is dropped. A remote port of 0 means the peer refused the stream and leaves no
// codec.
void CallMedia::Negotiate(bool offerFromPeer) {
  codec_ = nullptr;
  codecPt_ = -1;
  televPt_ = -1;
  std::vector<PayloadMap> payloads;
  const sa* remote = sdp_media_raddr(media_);
  if (remote && sa_port(remote)) {
    // Every codec both sides named can arrive; we send the one with the highest priority.
    for (le* e = list_head(sdp_media_format_lst(media_, false)); e; e = e->next) {
      auto* fmt = static_cast<sdp_format*>(e->data);
      if (!fmt->sup) continue;
      // Static payload types may come without an rtpmap line (linphone answers so).
      const char* name = fmt->name ? fmt->name : StaticPayloadName(fmt->pt);
      // 8000 suits G.722 too: its RTP clock is 8000 although it carries 16 kHz audio.
      const uint32_t srate = fmt->name ? fmt->srate : 8000;
      if (!name) continue;
      const CodecSpec* spec = FindCodec(name, srate);
      if (!spec) continue;
      auto enabled = std::find_if(codecs_.begin(), codecs_.end(),
                                  [&](const OfferedCodec& c) { return c.spec == spec; });
      if (enabled == codecs_.end()) continue;
      payloads.push_back({fmt->pt, spec});
      // codecs_ is sorted by priority, so the earlier position wins whatever order the peer used.
      // If it lists PCMA then PCMU and we rank PCMU first, PCMA is taken and then replaced. A
      // codec listed twice keeps its first payload type.
      if (!codec_ || enabled < std::find_if(
                                   codecs_.begin(), codecs_.end(),
                                   [&](const OfferedCodec& c) { return c.spec == codec_; })) {
        codec_ = spec;
        codecPt_ = fmt->pt;
      }
    }
    const sdp_format* tel = sdp_media_rformat(media_, telev_rtpfmt);
    if (tel) televPt_ = tel->pt;
  }

  // SDES: the peer's key decrypts what it sends, ours encrypts what we send.
  secure_ = false;
  MemRef<struct srtp> tx, rx;
  if (srtpUse_ != PJMEDIA_SRTP_DISABLED && codec_) {
    Crypto crypto;
    if (sdp_media_rattr_apply(media_, "crypto", &FirstCrypto, &crypto)) {
      // An answer must repeat the tag and suite of the line it accepts. When the peer is
      // answering, our own line stays as we offered it.
      if (offerFromPeer)
        sdp_media_set_lattr(media_, true, "crypto", "%s %s inline:%s", crypto.tag.c_str(),
                            crypto.suite.c_str(), localKey_.c_str());
      uint8_t local[64];
      size_t len = sizeof local;
      if (!base64_decode(localKey_.c_str(), localKey_.size(), local, &len) &&
          !srtp_alloc(tx.out(), SuiteOf(crypto.suite), local, len, 0) &&
          !srtp_alloc(rx.out(), SuiteOf(crypto.suite), crypto.key.data(), crypto.key.size(), 0)) {
        secure_ = true;
      }
    } else if (offerFromPeer) {
      // Without a usable line from the peer, the answer must not carry a key of ours.
      sdp_media_del_lattr(media_, "crypto");
    }
    if (!secure_ && srtpUse_ == PJMEDIA_SRTP_MANDATORY) {
      codec_ = nullptr;  // no keys, no media
      codecPt_ = -1;
    }
  }
  // Replaced on every negotiation; when it is null, OnRecv passes packets on unchanged.
  rxSrtp_.reset(rx.release());
  // Registered once per call. Later negotiations only swap the contexts that the two hooks look
  // up.
  if (secure_ && !srtpHelper_)
    udp_register_helper(srtpHelper_.out(), static_cast<udp_sock*>(rtp_sock(rtp_.get())), kSrtpLayer,
                        &CallMedia::OnSend, &CallMedia::OnRecv, this);

  // This one flag also decides whether SyncBridgePort puts the port into the bridge.
  negotiated_ = codec_ != nullptr;
  // A bit test, so both sendonly and sendrecv allow sending.
  bool send = negotiated_ && (sdp_media_dir(media_) & SDP_SENDONLY);
  port_->Configure(remote ? *remote : sa{}, codec_, codecPt_, std::move(payloads), televPt_, send,
                   tx.get());
}

bool CallMedia::OnSend(int* err, sa* dst, mbuf* mb, void* arg) {
  (void)dst;
  return static_cast<CallMedia*>(arg)->port_->Encrypt(err, mb);
}

bool CallMedia::OnRecv(sa* src, mbuf* mb, void* arg) {
  (void)src;
  auto* self = static_cast<CallMedia*>(arg);
  if (!self->rxSrtp_) return false;
  return srtp_decrypt(self->rxSrtp_.get(), mb) != 0;  // true drops a packet that fails its check
}

// Our own hold is tested first, so a call held by both sides reports local hold.
pjsua_call_media_status CallMedia::Status() const {
  if (!negotiated_) return PJSUA_CALL_MEDIA_NONE;
  if (sdp_media_ldir(media_) == SDP_SENDONLY || sdp_media_ldir(media_) == SDP_INACTIVE)
    return PJSUA_CALL_MEDIA_LOCAL_HOLD;
  sdp_dir rdir = sdp_media_rdir(media_);
  // libre stores the remote direction as seen from here: a peer's "sendonly" reads RECVONLY.
  if (rdir == SDP_RECVONLY || rdir == SDP_INACTIVE) return PJSUA_CALL_MEDIA_REMOTE_HOLD;
  return PJSUA_CALL_MEDIA_ACTIVE;
}

pjmedia_dir CallMedia::Dir() const {
  if (!negotiated_) return PJMEDIA_DIR_NONE;
  int dir = sdp_media_dir(media_);
  int out = ((dir & SDP_SENDONLY) ? PJMEDIA_DIR_ENCODING : 0) |
            ((dir & SDP_RECVONLY) ? PJMEDIA_DIR_DECODING : 0);
  return static_cast<pjmedia_dir>(out);
}

bool CallMedia::ExpectsIncoming() const {
  return Status() == PJSUA_CALL_MEDIA_ACTIVE && (sdp_media_dir(media_) & SDP_RECVONLY);
}

std::string CallMedia::CodecId() const {
  return codec_ ? codec_->id : std::string();
}

bool CallMedia::HasTelephoneEvents() const {
  return negotiated_ && televPt_ >= 0;
}

bool CallMedia::SendDigit(char digit) {
  int code = telev_digit2code(digit);
  if (code < 0 || !HasTelephoneEvents()) return false;
  return port_->QueueDigit(code);
}

void CallMedia::SyncBridgePort(AudioBridge* bridge) {
  if (!negotiated_ || !bridge) {
    LeaveBridge();
    return;
  }
  // Renegotiating leaves a joined port where it is, so its id stays the same; Configure has
  // already changed what it does.
  if (portId_ >= 0) return;
  bridge_ = bridge;
  portId_ = bridge->AddPort(port_, "call");
}

// May be called repeatedly: the id is cleared, so a second call, such as the destructor's, does
// nothing.
void CallMedia::LeaveBridge() {
  if (bridge_ && portId_ >= 0) bridge_->RemovePort(portId_);
  portId_ = -1;
  bridge_ = nullptr;
}

CallMedia::StreamCounts CallMedia::Counts() const {
  return port_->Counts();
}

void CallMedia::OnRtp(const sa* src, const rtp_header* hdr, mbuf* mb, void* arg) {
  (void)src;
  auto* self = static_cast<CallMedia*>(arg);
  if (!hdr || !mb) return;
  // Set before events are told apart from audio, so a peer sending only digits still counts as
  // alive.
  self->lastReceived_ = std::chrono::steady_clock::now();
  if (self->televPt_ >= 0 && hdr->pt == self->televPt_) {
    int event = 0;
    bool end = false;
    // Digits are reported from the start of an event, not its end. Event packets stay out of the
    // jitter buffer and of the receive statistics.
    if (self->port_->ReceiveEvent(mb, &event, &end) && !end) {
      int digit = telev_code2digit(event);
      if (digit >= 0 && self->onDigit) self->onDigit(static_cast<char>(digit));
    }
    return;
  }
  self->port_->Received(hdr, mb);
}

}  // namespace pj::detail
