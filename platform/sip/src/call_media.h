// The media of one call: its SDP offer/answer (the enabled codecs in priority order, RFC 4733
// telephone events, SDES keys when SRTP is on), an RTP socket, and the conference port through
// which the bridge sends and receives the call's audio. Created, negotiated and destroyed on the
// SIP thread; the port is driven by the media clock.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "codecs.h"
#include "rtp_receive_stats.h"
#include "pj/types.hpp"
#include "re_wrap.h"

namespace pj::detail {

class StreamPort;
class AudioBridge;

struct OfferedCodec {
  const CodecSpec* spec;
  pj_uint8_t priority;
};

class CallMedia {
 public:
  // codecs: the enabled codecs, highest priority first. Throws pj::Error when none is enabled or
  // no RTP port can be bound.
  CallMedia(const sa& localAddress, unsigned rtpPortMin, unsigned rtpPortMax,
            std::vector<OfferedCodec> codecs, pjmedia_srtp_use srtp, unsigned bridgeRate);
  ~CallMedia();  // leaves the bridge first, then closes the socket
  CallMedia(const CallMedia&) = delete;
  CallMedia& operator=(const CallMedia&) = delete;

  int EncodeOffer(mbuf** desc);
  int DecodeAnswer(mbuf* desc);
  // Decodes a remote offer; the answer is then EncodeAnswer().
  int DecodeOffer(mbuf* desc);
  int EncodeAnswer(mbuf** desc);
  void SetHold(bool hold);  // local direction sendonly / sendrecv for the next offer

  bool Negotiated() const { return negotiated_; }
  pjsua_call_media_status Status() const;
  pjmedia_dir Dir() const;
  std::string CodecId() const;
  bool HasTelephoneEvents() const;
  bool Secure() const { return secure_; }

  // Queues one RFC 4733 digit ('0'-'9', '*', '#', 'A'-'D'); false when the peer takes none.
  bool SendDigit(char digit);

  // Adds or removes the conference port as negotiation allows; returns the port id or -1.
  int PortId() const { return portId_; }
  void SyncBridgePort(AudioBridge* bridge);
  void LeaveBridge();

  // What the stream received (by sequence number) and sent so far.
  struct StreamCounts {
    RtpReceiveStats::Counts rx;
    unsigned late = 0;   // arrived after their turn to play had passed: dropped
    unsigned empty = 0;  // clock ticks that found nothing to play once the stream had started
    unsigned txPackets = 0, txBytes = 0;
  };
  StreamCounts Counts() const;

  // When the last RTP packet arrived (SIP thread); the time media began when none did yet.
  std::chrono::steady_clock::time_point LastReceived() const { return lastReceived_; }
  std::chrono::steady_clock::time_point Created() const { return created_; }
  // Whether the far end is expected to send: neither side holds, and the negotiated direction
  // includes our receiving (a far end that answered recvonly never sends).
  bool ExpectsIncoming() const;

  std::function<void(char digit)> onDigit;  // a received telephone event (SIP thread)

 private:
  static void OnRtp(const sa* src, const rtp_header* hdr, mbuf* mb, void* arg);
  static bool OnSend(int* err, sa* dst, mbuf* mb, void* arg);
  static bool OnRecv(sa* src, mbuf* mb, void* arg);
  void Negotiate(bool offerFromPeer);

  MemRef<sdp_session> sdp_;
  sdp_media* media_ = nullptr;  // owned by sdp_
  MemRef<struct rtp_sock> rtp_;
  MemRef<struct telev> telev_;
  MemRef<struct udp_helper> srtpHelper_;
  MemRef<struct srtp> rxSrtp_;  // SIP thread only
  std::vector<OfferedCodec> codecs_;
  pjmedia_srtp_use srtpUse_;
  unsigned bridgeRate_;
  std::string localKey_;  // base64 SDES key of our sending direction
  std::shared_ptr<StreamPort> port_;
  AudioBridge* bridge_ = nullptr;
  int portId_ = -1;
  bool hold_ = false;
  bool negotiated_ = false;
  bool secure_ = false;
  const CodecSpec* codec_ = nullptr;
  int codecPt_ = -1;
  int televPt_ = -1;
  const std::chrono::steady_clock::time_point created_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point lastReceived_ = created_;
};

}  // namespace pj::detail
