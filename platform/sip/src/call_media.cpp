#include "call_media.h"

#include <array>
#include <cstring>
#include <deque>
#include <mutex>
#include <netinet/in.h>

#include "audio_bridge.h"
#include "pj/media.hpp"

namespace pj::detail {

namespace {
constexpr unsigned kFrame = AudioBridge::kSamplesPerFrame;
constexpr size_t kMaxQueuedFrames = 10;  // 200 ms; older received audio is dropped
constexpr int kPcmu = 0;
constexpr int kPcma = 8;
constexpr int kTelevPt = 101;
}  // namespace

// The call's conference port. The SIP thread writes received audio and the negotiated target;
// the media clock thread reads audio and sends RTP. One mutex guards both sides.
class StreamPort : public AudioPort {
 public:
  StreamPort(struct rtp_sock* rtp, struct telev* tel) : rtp_(rtp), telev_(tel) {}

  void Configure(const sa& remote, int codecPt, int televPt, bool send) {
    std::lock_guard<std::mutex> lock(mutex_);
    remote_ = remote;
    codecPt_ = codecPt;
    televPt_ = televPt;
    send_ = send;
  }

  void Received(int pt, const uint8_t* data, size_t len) {
    std::array<std::int16_t, kFrame> frame{};
    size_t n = std::min<size_t>(len, kFrame);
    for (size_t i = 0; i < n; ++i) frame[i] = pt == kPcmu ? g711_ulaw2pcm(data[i]) : g711_alaw2pcm(data[i]);
    std::lock_guard<std::mutex> lock(mutex_);
    if (rx_.size() >= kMaxQueuedFrames) rx_.pop_front();
    rx_.push_back(frame);
  }

  bool getFrame(std::int16_t* out, unsigned samples) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (rx_.empty()) return false;
    std::memcpy(out, rx_.front().data(), std::min(samples, kFrame) * sizeof(std::int16_t));
    rx_.pop_front();
    return true;
  }

  void putFrame(const std::int16_t* in, unsigned samples) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!send_ || codecPt_ < 0) return;
    samples = std::min(samples, kFrame);
    MemRef<mbuf> mb(mbuf_alloc(RTP_HEADER_SIZE + samples));
    if (!mb) return;
    mb.get()->pos = mb.get()->end = RTP_HEADER_SIZE;  // rtp_send writes its header in front
    for (unsigned i = 0; i < samples; ++i)
      mbuf_write_u8(mb.get(), codecPt_ == kPcmu ? g711_pcm2ulaw(in[i]) : g711_pcm2alaw(in[i]));
    mb.get()->pos = RTP_HEADER_SIZE;
    (void)rtp_send(rtp_, &remote_, false, first_, static_cast<uint8_t>(codecPt_), ts_, mb.get());
    first_ = false;
    SendTelephoneEvent();
    ts_ += samples;
  }

  bool wantsEveryFrame() const override { return true; }

  bool QueueDigit(int code) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (televPt_ < 0) return false;
    return telev_send(telev_, code, false) == 0 && telev_send(telev_, code, true) == 0;
  }

  bool ReceiveEvent(mbuf* mb, int* event, bool* end) {
    std::lock_guard<std::mutex> lock(mutex_);
    return telev_recv(telev_, mb, event, end) == 0;
  }

 private:
  void SendTelephoneEvent() {
    if (televPt_ < 0) return;
    MemRef<mbuf> mb(mbuf_alloc(RTP_HEADER_SIZE + 16));
    if (!mb) return;
    mb.get()->pos = mb.get()->end = RTP_HEADER_SIZE;
    bool marker = false;
    if (telev_poll(telev_, &marker, mb.get())) return;
    if (marker) televTs_ = ts_;  // all packets of one event carry the timestamp of its start
    mb.get()->pos = RTP_HEADER_SIZE;
    (void)rtp_send(rtp_, &remote_, false, marker, static_cast<uint8_t>(televPt_), televTs_, mb.get());
  }

  std::mutex mutex_;
  struct rtp_sock* rtp_;
  struct telev* telev_;
  sa remote_{};
  int codecPt_ = -1;
  int televPt_ = -1;
  bool send_ = false;
  bool first_ = true;
  uint32_t ts_ = 0;
  uint32_t televTs_ = 0;
  std::deque<std::array<std::int16_t, kFrame>> rx_;
};

CallMedia::CallMedia(const sa& localAddress, unsigned rtpPortMin, unsigned rtpPortMax,
                     pj_uint8_t pcmuPriority, pj_uint8_t pcmaPriority) {
  if (!pcmuPriority && !pcmaPriority) throw Error(PJ_EINVALIDOP, "CallMedia", "no audio codec is enabled");
  int err = sdp_session_alloc(sdp_.out(), &localAddress);
  if (!err)
    err = rtp_listen(rtp_.out(), IPPROTO_UDP, &localAddress, static_cast<uint16_t>(rtpPortMin),
                     static_cast<uint16_t>(rtpPortMax), false, &CallMedia::OnRtp, nullptr, this);
  if (!err) err = telev_alloc(telev_.out(), 20);
  if (!err)
    err = sdp_media_add(&media_, sdp_.get(), sdp_media_audio, sa_port(rtp_local(rtp_.get())),
                        sdp_proto_rtpavp);
  struct Codec {
    const char* id;
    const char* name;
    pj_uint8_t prio;
  };
  Codec codecs[2] = {{"0", "PCMU", pcmuPriority}, {"8", "PCMA", pcmaPriority}};
  if (pcmaPriority > pcmuPriority) std::swap(codecs[0], codecs[1]);
  for (const auto& c : codecs) {
    if (!err && c.prio)
      err = sdp_format_add(nullptr, media_, false, c.id, c.name, 8000, 1, nullptr, nullptr, nullptr,
                           false, nullptr);
  }
  if (!err)
    err = sdp_format_add(nullptr, media_, false, "101", telev_rtpfmt, TELEV_SRATE, 1, nullptr, nullptr,
                         nullptr, false, "0-15");
  if (!err) err = sdp_media_set_lattr(media_, true, "ptime", "%u", 20u);
  if (err) throw Error(err, "CallMedia", std::string("cannot set up the call's media: ") + std::strerror(err));
  port_ = std::make_shared<StreamPort>(rtp_.get(), telev_.get());
}

CallMedia::~CallMedia() {
  LeaveBridge();
  port_.reset();
  rtp_.reset();
}

int CallMedia::EncodeOffer(mbuf** desc) {
  sdp_media_set_ldir(media_, hold_ ? SDP_SENDONLY : SDP_SENDRECV);
  return sdp_encode(desc, sdp_.get(), true);
}

int CallMedia::DecodeAnswer(mbuf* desc) {
  int err = sdp_decode(sdp_.get(), desc, false);
  if (!err) Negotiate();
  return err;
}

int CallMedia::DecodeOffer(mbuf* desc) {
  int err = sdp_decode(sdp_.get(), desc, true);
  if (!err) Negotiate();
  return err;
}

int CallMedia::EncodeAnswer(mbuf** desc) { return sdp_encode(desc, sdp_.get(), false); }

void CallMedia::SetHold(bool hold) { hold_ = hold; }

void CallMedia::Negotiate() {
  codecPt_ = -1;
  televPt_ = -1;
  const sa* remote = sdp_media_raddr(media_);
  if (remote && sa_port(remote)) {
    for (le* e = list_head(sdp_media_format_lst(media_, false)); e; e = e->next) {
      auto* fmt = static_cast<sdp_format*>(e->data);
      if (fmt->sup && (fmt->pt == kPcmu || fmt->pt == kPcma)) {
        codecPt_ = fmt->pt;
        break;
      }
    }
    const sdp_format* tel = sdp_media_rformat(media_, telev_rtpfmt);
    if (tel) televPt_ = tel->pt;
  }
  negotiated_ = codecPt_ >= 0;
  bool send = negotiated_ && (sdp_media_dir(media_) & SDP_SENDONLY);
  port_->Configure(remote ? *remote : sa{}, codecPt_, televPt_, send);
}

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
  int out = ((dir & SDP_SENDONLY) ? PJMEDIA_DIR_ENCODING : 0) | ((dir & SDP_RECVONLY) ? PJMEDIA_DIR_DECODING : 0);
  return static_cast<pjmedia_dir>(out);
}

std::string CallMedia::CodecId() const {
  if (codecPt_ == kPcmu) return "PCMU/8000/1";
  if (codecPt_ == kPcma) return "PCMA/8000/1";
  return {};
}

bool CallMedia::HasTelephoneEvents() const { return negotiated_ && televPt_ >= 0; }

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
  if (portId_ >= 0) return;
  bridge_ = bridge;
  portId_ = bridge->AddPort(port_, "call");
}

void CallMedia::LeaveBridge() {
  if (bridge_ && portId_ >= 0) bridge_->RemovePort(portId_);
  portId_ = -1;
  bridge_ = nullptr;
}

void CallMedia::OnRtp(const sa* src, const rtp_header* hdr, mbuf* mb, void* arg) {
  (void)src;
  auto* self = static_cast<CallMedia*>(arg);
  if (!hdr || !mb) return;
  if (self->televPt_ >= 0 && hdr->pt == self->televPt_) {
    int event = 0;
    bool end = false;
    if (self->port_->ReceiveEvent(mb, &event, &end) && !end) {
      int digit = telev_code2digit(event);
      if (digit >= 0 && self->onDigit) self->onDigit(static_cast<char>(digit));
    }
    return;
  }
  if (hdr->pt == kPcmu || hdr->pt == kPcma) self->port_->Received(hdr->pt, mbuf_buf(mb), mbuf_get_left(mb));
}

}  // namespace pj::detail
