// The media of one call: its SDP offer/answer (PCMU, PCMA, telephone-event), an RTP socket, and
// the conference port through which the bridge sends G.711 at 20 ms and takes what was received.
// Created, negotiated and destroyed on the SIP thread; the port is driven by the media clock.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "pj/types.hpp"
#include "re_wrap.h"

namespace pj {
struct EndpointImplFwd;
}

namespace pj::detail {

class StreamPort;

class CallMedia {
 public:
  // Throws pj::Error when no codec is enabled or no RTP port can be bound.
  CallMedia(const sa& localAddress, unsigned rtpPortMin, unsigned rtpPortMax, pj_uint8_t pcmuPriority,
            pj_uint8_t pcmaPriority);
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

  // Queues one RFC 4733 digit ('0'-'9', '*', '#', 'A'-'D'); false when the peer takes none.
  bool SendDigit(char digit);

  // Adds or removes the conference port as negotiation allows; returns the port id or -1.
  int PortId() const { return portId_; }
  void SyncBridgePort(class AudioBridge* bridge);
  void LeaveBridge();

  std::function<void(char digit)> onDigit;  // a received telephone event (SIP thread)

 private:
  static void OnRtp(const sa* src, const rtp_header* hdr, mbuf* mb, void* arg);
  void Negotiate();

  MemRef<sdp_session> sdp_;
  sdp_media* media_ = nullptr;  // owned by sdp_
  MemRef<struct rtp_sock> rtp_;
  MemRef<struct telev> telev_;
  std::shared_ptr<StreamPort> port_;
  AudioBridge* bridge_ = nullptr;
  int portId_ = -1;
  bool hold_ = false;
  bool negotiated_ = false;
  int codecPt_ = -1;
  int televPt_ = -1;
};

}  // namespace pj::detail
