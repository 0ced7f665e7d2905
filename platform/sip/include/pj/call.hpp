// A SIP call: placing, answering, hanging up, hold, transfer by REFER and DTMF.
//
// Callbacks run on the SIP thread. A Call may delete itself in onCallState with state
// PJSIP_INV_STATE_DISCONNECTED; nothing of the layer touches the object afterwards. Deleting a Call
// that is still active ends it (CANCEL, BYE or a rejection, as its state asks).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pj/account.hpp"
#include "pj/media.hpp"
#include "pj/types.hpp"

namespace pj {

struct CallSetting {
  unsigned flag = 0;  // PJSUA_CALL_UNHOLD for reinvite() after setHold()
  unsigned reqKeyframeMethod = 0;
  unsigned audioCount = 1;
  unsigned videoCount = 0;
  explicit CallSetting(bool useDefaultValues = false) { (void)useDefaultValues; }
};

struct CallOpParam {
  CallSetting opt;
  pjsip_status_code statusCode = PJSIP_SC_NULL;  // answer()/hangup(): the code to send
  std::string reason;
  unsigned options = 0;
  SipTxOption txOption;
  explicit CallOpParam(bool useDefaultCallSetting = false) : opt(useDefaultCallSetting) {}
};

struct CallSendDtmfParam {
  pjsua_dtmf_method method = PJSUA_DTMF_METHOD_RFC2833;
  unsigned duration = 160;  // ms per digit
  std::string digits;
};

struct CallMediaInfo {
  unsigned index = 0;
  pjmedia_type type = PJMEDIA_TYPE_AUDIO;
  pjmedia_dir dir = PJMEDIA_DIR_NONE;
  pjsua_call_media_status status = PJSUA_CALL_MEDIA_NONE;
  int audioConfSlot = PJSUA_INVALID_ID;
};
typedef std::vector<CallMediaInfo> CallMediaInfoVector;

struct CallInfo {
  int id = PJSUA_INVALID_ID;
  pjsip_role_e role = PJSIP_ROLE_UAC;
  int accId = PJSUA_INVALID_ID;
  std::string localUri;
  std::string localContact;
  std::string remoteUri;
  std::string remoteContact;
  std::string callIdString;
  CallSetting setting;
  pjsip_inv_state state = PJSIP_INV_STATE_NULL;
  std::string stateText;  // "NULL", "CALLING", ..., "DISCONNCTD" as pjsua spells them
  pjsip_status_code lastStatusCode = PJSIP_SC_NULL;
  std::string lastReason;
  CallMediaInfoVector media;
  TimeVal connectDuration;
  TimeVal totalDuration;
  std::string codec;  // negotiated audio codec, e.g. "PCMU/8000/1"
};

// Counters of one direction of a call's RTP stream.
struct RtcpStreamStat {
  unsigned pkt = 0;    // packets
  unsigned bytes = 0;  // payload bytes
  unsigned discard =
      0;              // received but dropped: too late to play, or older than the stream's window
  unsigned loss = 0;  // sequence numbers that never arrived
  unsigned reorder = 0;  // arrived after a later packet
  unsigned dup = 0;      // arrived twice
};

struct RtcpStat {
  TimeVal start;  // how long ago the stream began
  RtcpStreamStat txStat;
  RtcpStreamStat rxStat;
};

struct JbufState {
  unsigned lost = 0;     // frames missing when their turn to play came (= rxStat.loss)
  unsigned discard = 0;  // frames that came after their turn to play
  unsigned empty = 0;    // media clock ticks that found nothing to play
};

struct StreamStat {
  RtcpStat rtcp;
  JbufState jbuf;
};

struct OnCallStateParam {
  SipEvent e;
};
struct OnCallMediaStateParam {};

struct OnDtmfDigitParam {
  pjsua_dtmf_method method = PJSUA_DTMF_METHOD_RFC2833;
  std::string digit;
  unsigned duration = 0;
};

struct OnCallTransferStatusParam {
  pjsip_status_code statusCode = PJSIP_SC_NULL;  // from the NOTIFY's status line
  std::string reason;
  bool finalNotify = false;
  bool cont = true;  // set false to stop receiving further progress
};

class Call {
 public:
  // call_id: PJSUA_INVALID_ID for a new outgoing call, or the id given to onIncomingCall.
  Call(Account& acc, int call_id = PJSUA_INVALID_ID);
  virtual ~Call();

  CallInfo getInfo() const;
  bool isActive() const;
  int getId() const { return id_; }
  static Call* lookup(int call_id);
  bool hasMedia() const;
  // The call's audio (index 0) while media is active; null otherwise.
  Media* getMedia(unsigned med_idx) const;
  AudioMedia getAudioMedia(int med_idx) const;
  // Counters of the call's audio stream (index 0); throws while the call has no media.
  StreamStat getStreamStat(unsigned med_idx) const;

  void makeCall(const std::string& dst_uri, const CallOpParam& prm);
  // Incoming calls: 180 with statusCode < 200, accept with 2xx (SDP answer), reject otherwise.
  void answer(const CallOpParam& prm);
  // CANCEL before an answer, BYE after it, or a rejection (default 603) of an incoming call.
  void hangup(const CallOpParam& prm);
  void setHold(const CallOpParam& prm);   // re-INVITE with a=sendonly
  void reinvite(const CallOpParam& prm);  // re-INVITE; opt.flag PJSUA_CALL_UNHOLD resumes
  // Blind transfer: REFER with Refer-To dest; progress arrives in onCallTransferStatus.
  void xfer(const std::string& dest, const CallOpParam& prm);
  // RFC 4733 telephone events; throws PJMEDIA_RTP_EREMNORFC2833 when the peer has none.
  void dialDtmf(const std::string& digits);
  void sendDtmf(const CallSendDtmfParam& param);

  virtual void onCallState(OnCallStateParam& prm) { (void)prm; }
  virtual void onCallMediaState(OnCallMediaStateParam& prm) { (void)prm; }
  virtual void onDtmfDigit(OnDtmfDigitParam& prm) { (void)prm; }
  virtual void onCallTransferStatus(OnCallTransferStatusParam& prm) { (void)prm; }

 private:
  friend struct CallAccess;
  Account* acc_;
  int id_ = PJSUA_INVALID_ID;
  AudioMedia audio_;  // refers to the call's bridge port while media is active
};

}  // namespace pj
