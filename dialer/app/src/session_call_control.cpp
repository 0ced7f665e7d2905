/*
 * Carries out call actions for the window side by passing them to the session controller, or in a
 * few cases to the SIP client or the shared reason texts. Most methods forward their arguments
 * unchanged; the others build a request first or settle what happens when there is no SIP client.
 * The single line is reached through the same methods as call 0.
 */
#include "dialer/app/call_control.h"
#include "dialer/controller/line_table.h"
#include "dialer/controller/session_controller.h"
#include "dialer/foundation/shared_lists.h"
#include "dialer/sip/SIPClient.h"

namespace dialer {

using namespace ::foundation;
using namespace controller;
namespace {
constexpr int kCallStateDisconnected = 6;
}  // namespace

bool SessionCallControl::PlayFile(CallId call, const std::string& path, bool hangUpAfter) {
  CSessionController::PlayRequest request;
  request.call = call;
  request.path = path;
  request.hangUpAfterPlayback = hangUpAfter;
  // The purpose is PromptImmediate here as well as for the single line; the two requests differ in
  // `call` and `senderOption`.
  request.purpose = PromptImmediate;
  return controller_.PlayFile(request);
}
void SessionCallControl::EndCall(CallId call) {
  controller_.EndCall(call);
}
bool SessionCallControl::MuteCall(bool mute, CallId call) {
  return controller_.MuteCall(mute, call);
}
bool SessionCallControl::StopPlayback(CallId call) {
  return controller_.StopPlayback(call);
}
void SessionCallControl::AddSpeechPlayback(CallId call) {
  controller_.AddSpeechPlayback(call);
}
void SessionCallControl::RemoveSpeechPlayback(CallId call) {
  controller_.RemoveSpeechPlayback(call);
}
bool SessionCallControl::StartVoiceDetection(CallId call) {
  return controller_.StartVoiceDetection(call);
}
bool SessionCallControl::FinishVoiceDetection(CallId call) {
  return controller_.FinishVoiceDetection(call);
}
bool SessionCallControl::StartGreetingEndDetection(CallId call) {
  // For the single line this follows a machine verdict when leavemsgtotam is set, so that the
  // message can wait for the greeting to end.
  return controller_.StartGreetingEndDetection(call);
}
bool SessionCallControl::WatchForLateBeep(CallId call) {
  return controller_.WatchForLateBeep(call);
}
void SessionCallControl::StartKeyWaitTimer(CallId call) {
  controller_.StartKeyWaitTimer(call);
}
bool SessionCallControl::StartRecording(CallId call, const std::string& path) {
  return controller_.StartRecording(call, path);
}
bool SessionCallControl::StopRecording(CallId call) {
  return controller_.StopRecording(call);
}
std::string SessionCallControl::GetPressedKeys(CallId call) {
  return controller_.GetPressedKeys(call);
}
bool SessionCallControl::IsTransferring(CallId call) {
  return controller_.IsTransferring(call);
}
bool SessionCallControl::IsDistributing(CallId call) {
  return controller_.IsDistributing(call);
}
std::string SessionCallControl::ReasonText(CallId call) {
  // The texts are filed by call token, so the id is converted before the lookup.
  return GetCallReasonTexts()->Get(sip::CallToken(call));
}
bool SessionCallControl::IsCallActive(CallId call) {
  sip::CSipClient* client = sip::FindSipClient();
  // Without a SIP client there is nobody to ask, and the call counts as active rather than ended.
  return client == nullptr || client->IsCallActive(call);
}
void SessionCallControl::EndSpeechSession(CallId call) {
  // The client is looked up at each use and not kept, since there may be none; then nothing is
  // done.
  if (sip::CSipClient* client = sip::FindSipClient()) client->EndSpeechSession(call);
}
void SessionCallControl::NotifySpeechPlaybackFinished(CallId call) {
  if (sip::CSipClient* client = sip::FindSipClient()) client->NotifySpeechPlaybackFinished(call);
}
void SessionCallControl::ReportCallFailed(CallId call, int sipCode) {
  // The failure is fed in as a call state change, so the controller handles it like a disconnect
  // with this SIP code. EngineEvents::OnSipError reports 488 in this way.
  controller_.OnSipCallState(call, kCallStateDisconnected, sipCode);
}
bool SessionCallControl::SendInstantMessage(const std::string& destination,
                                            const std::string& body) {
  return controller_.SendInstantMessage(destination, body);
}
void SessionCallControl::DistributeCall(CallId call, const std::string& agent) {
  controller_.DistributeCall({call, agent});
}
void SessionCallControl::TransferCall(CallId call, const std::string& agent) {
  controller_.TransferCall({call, agent});
}
void SessionCallControl::QueueForDistribution(CallId call) {
  // EngineEvents comes here, or to QueueForTransfer, when PickFreeAgent finds nobody.
  controller_.QueueForDistribution(call);
}
void SessionCallControl::QueueForTransfer(CallId call) {
  controller_.QueueForTransfer(call);
}

bool SessionCallControl::PlaySingleLineImmediate(const std::string& path, bool hangUpAfter) {
  // `call` keeps its default because no call id is given for the single line.
  CSessionController::PlayRequest request;
  request.path = path;
  request.hangUpAfterPlayback = hangUpAfter;
  request.purpose = PromptImmediate;
  request.senderOption = 1;
  return controller_.PlayFile(request);
}
bool SessionCallControl::IsIdle() {
  // CallProgress::OnSingleLineEnded puts off its clean-up while call 0 is transferring and this is
  // false.
  return controller_.IsIdle();
}
void SessionCallControl::MuteSoftphoneMicrophone(bool mute) {
  // CallProgress::OnSingleLineVerdict passes false here when a person answers and vadmutemic is
  // set.
  controller_.MuteSkypeMicrophone(mute);
}

}  // namespace dialer
