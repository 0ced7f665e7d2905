// The SIP-thread side of a Call: its libre session, media, transfer subscription and state.
// Owned by the library's call table; the Call object only refers to it by id, so a Call may be
// deleted inside its own callbacks.
#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "call_media.h"
#include "first_hop_lookup.h"
#include "pj/call.hpp"
#include "re_wrap.h"
#include "session_timer.h"
#include "sip_util.h"

namespace pj::detail {

class AccountCore;

class CallCore {
 public:
  CallCore(int id, AccountCore& acc);
  ~CallCore();

  // Outgoing call; throws pj::Error.
  void MakeCall(const std::string& dst);
  // Incoming INVITE from the session socket's connect handler: 180 and state INCOMING.
  int AcceptIncoming(const sip_msg* msg);
  void Answer(const CallOpParam& prm);
  void Hangup(const CallOpParam& prm);
  void Reinvite(bool hold);
  void Xfer(const std::string& dest);
  void DialDtmf(const std::string& digits);
  void SendInfoDtmf(const std::string& digits, unsigned durationMs);

  // The transport reported the destination of our INVITE unreachable: an unanswered outgoing
  // call ends at once with 503.
  void DestinationUnreachable(int err);
  // Our INVITE went out (seen by the transport's trace): the callee's host has an address.
  void NoteInviteSent();

  CallInfo Info() const;
  StreamStat StreamStats() const;
  const std::string& CallId() const { return callId_; }
  bool Active() const {
    return state_ != PJSIP_INV_STATE_NULL && state_ != PJSIP_INV_STATE_DISCONNECTED;
  }
  int PortId() const { return media_ ? media_->PortId() : -1; }
  const CallMedia* Media() const { return media_.get(); }

  int id;
  int accId;
  Call* owner = nullptr;  // null when no Call object refers to the call

 private:
  static int OnOffer(mbuf** desc, const sip_msg* msg, void* arg);
  static int OnAnswer(const sip_msg* msg, void* arg);
  static void OnProgress(const sip_msg* msg, void* arg);
  static void OnEstablished(const sip_msg* msg, void* arg);
  static void OnInfo(struct sip* sip, const sip_msg* msg, void* arg);
  static void OnClose(int err, const sip_msg* msg, void* arg);
  static void OnInfoResponse(int err, const sip_msg* msg, void* arg);
  static void OnReferNotify(struct sip* sip, const sip_msg* msg, void* arg);
  static void OnReferClose(int err, const sip_msg* msg, const sipevent_substate* substate,
                           void* arg);

  static void OnSessionTimer(void* arg);
  static void OnMediaWatch(void* arg);

  // Starts libre's session to remoteUri_ with `routeSet` as its route set; throws pj::Error.
  void Connect(const std::vector<std::string>& routeSet);
  void SetState(pjsip_inv_state state, int code, const std::string& reason);
  // Once confirmed: the session timer and the watch for a far end that stopped sending.
  void StartTimers();
  void StartSessionTimer();
  void MediaChanged();
  // Ends the call locally: media and session go, state DISCONNECTED is reported.
  void Terminate(int code, const std::string& reason);
  // Lets go of libre's session (which sends CANCEL or BYE as its state needs) from a clean stack.
  void ReleaseSession();
  void SendNextInfo();
  void ReportTransfer(int code, const std::string& reason, bool final);

  std::string fromName_;
  std::string fromUri_;
  std::string contactUser_;
  std::vector<std::string> routes_;
  MemRef<Credentials> creds_;
  pjmedia_srtp_use srtpUse_;

  MemRef<sipsess> sess_;
  // The callee's (or outbound proxy's) host name, until the INVITE goes out.
  FirstHopLookup lookup_;
  bool inviteSent_ = false;
  std::unique_ptr<CallMedia> media_;
  MemRef<sipsub> refer_;
  bool referFinal_ = false;
  pjsip_role_e role_ = PJSIP_ROLE_UAC;
  pjsip_inv_state state_ = PJSIP_INV_STATE_NULL;
  int lastCode_ = 0;
  std::string lastReason_;
  std::string remoteUri_;
  std::string callId_;
  std::chrono::steady_clock::time_point created_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point connected_{};
  bool hold_ = false;
  pjsua_call_media_status reportedMedia_ = PJSUA_CALL_MEDIA_NONE;
  std::deque<std::string> infoQueue_;  // SIP INFO digits waiting for the previous answer
  bool infoPending_ = false;

  AccountCallConfig timerCfg_;
  SessionTimerPlan sessionTimer_;
  std::string answerTimerHeaders_;  // for our 2xx to an incoming INVITE
  struct tmr sessionTmr_;
  struct tmr mediaTmr_;
  bool expectingMedia_ = false;  // the far end should be sending, since expectingSince_
  std::chrono::steady_clock::time_point expectingSince_{};
};

}  // namespace pj::detail
