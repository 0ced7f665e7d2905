// CSessionController: transfer and distribution of answered calls, the prompt chain that runs
// between their prompts, the waiting queues and the keys the callee presses.
#include "dialer/controller/call_messages.h"
#include "dialer/controller/prompt_chain.h"
#include "dialer/controller/session_controller.h"
#include "dialer/foundation/agent_list.h"
#include "dialer/foundation/agent_protocol.h"
#include "dialer/foundation/contact_list.h"
#include "dialer/foundation/dialer_settings.h"
#include "dialer/foundation/locked_queues.h"
#include "dialer/foundation/shared_lists.h"
#include "dialer/sip/SIPClient.h"

using namespace dialer::softphone;

using namespace dialer::audio;

namespace dialer::controller {

using namespace dialer::sip;

using namespace foundation;

// Marks the playback as the controller's own. The purpose names the place in the prompt chain, and
// ContinuePromptChain chooses the next step by it.
bool CSessionController::PlayPrompt(CallId call, const std::string& path, std::int32_t purpose) {
  PlayRequest request;
  request.call = call;
  request.path = path;
  request.purpose = purpose;
  request.handledByController = true;
  return PlayFile(request);
}

void CSessionController::TransferCall(const TransferRequest& request) {
  if (!m_bound || !IsSip()) return;
  m_singleLineStatus = LineTransferring;
  m_lineTable->SetStatus(request.call, LineTransferring);
  // The target is stored before the greeting starts because the transfer may run only after it,
  // when ContinuePromptChain reads the target back from the line table.
  m_lineTable->SetTarget(request.call, request.target);
  if (m_settings->enablegreeting)
    PlayPrompt(request.call, m_settings->greetingpath.Get(), PromptTransferStart);
  else
    ExecuteTransfer(request.call, request.target);
}

// Follows the same path as TransferCall but with its own statuses, by which the result handlers
// later tell a distribution from a transfer.
void CSessionController::DistributeCall(const TransferRequest& request) {
  if (!m_bound || !IsSip()) return;
  m_singleLineStatus = LineDistributing;
  m_lineTable->SetStatus(request.call, LineDistributing);
  m_lineTable->SetTarget(request.call, request.target);
  if (m_settings->acdstart)
    PlayPrompt(request.call, m_settings->acdstartpath.Get(), PromptDistributeStart);
  else
    ExecuteDistribution(request.call, request.target);
}

// Both ways return at once, and their results come back as queued events instead of being handled
// inside the SIP callback. A consult call gets an id of its own, which is kept with the first
// call; a blind transfer has none.
void CSessionController::PassCallTo(CallId call, const std::string& target) {
  if (m_settings->threewaycall) {
    m_lineTable->SetConsultCall(
        call,
        m_sip->ConsultCall(call, target, [this](CallId first, CallId consult, int state, int code) {
          Enqueue({SipEvent::Consult, first, consult, state, code, 0});
        }));
  } else {
    m_sip->BlindTransfer(call, target, [this](CallId c, int code) {
      // The status code travels in the fourth field, where a Consult event carries its state, so
      // whoever reads the queue must pick the field by event type.
      Enqueue({SipEvent::BlindTransfer, c, 0, code, 0, 0});
    });
  }
}

void CSessionController::ExecuteTransfer(CallId call, const std::string& target) {
  if (!m_bound) return;
  // Call 0 without SIP is the softphone's single line, which has its own way to transfer and no
  // record in the line table.
  if (!call && !IsSip()) {
    m_softphone->ExecuteTransfer(target);
    return;
  }
  // Set again here because this is also reached from the prompt chain and directly from a key.
  m_lineTable->SetStatus(call, LineTransferring);
  PassCallTo(call, target);
  // The hold-on prompt starts after the hand-over was requested, so it fills the wait for the
  // other side.
  if (m_settings->enableholdon)
    PlayPrompt(call, m_settings->holdonpath.Get(), PromptTransferHoldOn);
}

void CSessionController::ExecuteDistribution(CallId call, const std::string& target) {
  if (!m_bound) return;
  m_lineTable->SetStatus(call, LineDistributing);
  PassCallTo(call, target);
  if (m_settings->acdholdon)
    PlayPrompt(call, m_settings->acdholdonpath.Get(), PromptDistributeHoldOn);
}

void CSessionController::QueueForTransfer(CallId call) {
  // A call that already waits is left alone, so asking twice neither restarts its prompt nor
  // queues it twice.
  if (!m_bound || !call || m_transferQueue->Contains(call)) return;
  m_singleLineStatus = LineTransferring;
  m_lineTable->SetStatus(call, LineTransferring);
  m_transferQueue->AddUnique(call);
  PlayPrompt(call, m_settings->transferqueue.Get(), PromptTransferQueue);
  // One timer id serves the whole queue, not one per waiting call.
  platform::SetTimer(m_hiddenWindow, kTransferQueueTimer, kQueuePollMs);
}

void CSessionController::QueueForDistribution(CallId call) {
  if (!m_bound || !call || m_distributionQueue->Contains(call)) return;
  m_singleLineStatus = LineDistributing;
  m_lineTable->SetStatus(call, LineDistributing);
  m_distributionQueue->AddUnique(call);
  PlayPrompt(call, m_settings->acdqueuepath.Get(), PromptDistributeQueue);
  platform::SetTimer(m_hiddenWindow, kDistributionQueueTimer, kQueuePollMs);
}

void CSessionController::ContinuePromptChain(CallId call) {
  // NextPromptStep only decides; the step is carried out below. A Transfer or Distribute step may
  // start a hold-on prompt, which brings its own purpose into the chain.
  const PromptStep step = NextPromptStep(m_lineTable->GetPurpose(call), *m_settings,
                                         *m_transferRules, m_lineTable->GetPressedKeys(call),
                                         m_singleLineKeys, m_lineTable->GetTarget(call));
  switch (step.kind) {
    case PromptStep::Play: PlayPrompt(call, step.path, step.purpose); break;
    case PromptStep::Transfer: ExecuteTransfer(call, step.target); break;
    case PromptStep::Distribute: ExecuteDistribution(call, step.target); break;
    case PromptStep::None: break;
  }
}

// The far end's report on a REFER.
void CSessionController::OnBlindTransferStatus(CallId call, int statusCode) {
  if (!m_bound) return;
  // Provisional answers: the far end is still trying or ringing, so status and prompt stay as they
  // are.
  if (statusCode == 100 || (statusCode >= 180 && statusCode <= 183)) return;
  const std::int32_t status = m_lineTable->GetStatus(call);
  if (statusCode == 200 || statusCode == 202) {
    const std::int32_t next = IsTransferStatus(status)       ? LineTransferred
                              : IsDistributionStatus(status) ? LineDistributed
                                                             : 0;
    // A success report for a call that is in neither a transfer nor a distribution is ignored, and
    // the call is not ended.
    if (!next) return;
    m_singleLineStatus = next;
    m_lineTable->SetStatus(call, next);
    StopPlayback(call);
    EndCall(call);  // the main window learns the result from the call's own end
    return;
  }
  // 487 is SIP's "Request Terminated". The call is ended without a failure prompt, unlike other
  // final codes such as 486 (busy), which reach FailHandOver and leave the call up.
  if (statusCode == 487) {
    Notify(DecideHandOverEnd(status, status), call);
    EndCall(call);
    return;
  }
  FailHandOver(call);
}

// A failed hand-over: the main window learns it, the call stays up with the failure prompt.
void CSessionController::FailHandOver(CallId call) {
  // The status read here selects the transfer or the distribution variant; a call in neither gets
  // no notice and no prompt.
  const std::int32_t status = m_lineTable->GetStatus(call);
  if (IsTransferStatus(status)) {
    Notify({EndNotice::Post, kCallResultFailed}, call);
    m_singleLineStatus = LineTransferFailed;
    m_lineTable->SetStatus(call, LineTransferFailed);
    if (m_settings->enablefgreeting)
      PlayPrompt(call, m_settings->fgreetingpath.Get(), PromptTransferFailed);
  } else if (IsDistributionStatus(status)) {
    Notify({EndNotice::Post, kCallResultFailed}, call);
    m_singleLineStatus = LineDistributeFailed;
    m_lineTable->SetStatus(call, LineDistributeFailed);
    if (m_settings->acdfailed)
      PlayPrompt(call, m_settings->acdfailedpath.Get(), PromptDistributeFailed);
  }
}

void CSessionController::OnConsultCallStatus(CallId firstCall, CallId consultCall, int state,
                                             int statusCode) {
  if (!m_bound) return;
  const std::int32_t status = m_lineTable->GetStatus(firstCall);
  // State 5 marks the hand-over as done. Unlike after a blind transfer, the first call is not
  // ended here; that waits for state 6.
  if (state == 5) {
    const std::int32_t next = IsTransferStatus(status)       ? LineTransferred
                              : IsDistributionStatus(status) ? LineDistributed
                                                             : 0;
    if (!next) return;
    m_singleLineStatus = next;
    m_lineTable->SetStatus(firstCall, next);
    StopPlayback(firstCall);
    // The call stays up after the hand-over, so the setting decides whether the local microphone
    // is taken off it.
    if (m_settings->mutemstrans) m_sip->DisconnectMicrophone(firstCall);
    return;
  }
  // States other than 5 and 6 change nothing.
  if (state != 6) return;
  // These codes end the first call along with the hand-over. Any other code, 486 for example, is a
  // failure: the first call stays up with its failure prompt and only the consult call is ended.
  if (statusCode == 200 || statusCode == 202 || statusCode == 487) {
    Notify(DecideHandOverEnd(status, status), firstCall);
    EndCall(firstCall);
    return;
  }
  FailHandOver(firstCall);
  EndCall(consultCall);
}

// A key that hands the call to one of the agents tells that agent the contact first, as the main
// window does for an agent it picks; a destination that is no agent (a number) is told nothing.
void CSessionController::TellAgentTheContact(CallId call, const std::string& destination) {
  if (!GetAgentList()->Exists(destination)) return;
  ContactRecord contact;
  // The contact is found by the key stored with the call; without a match the agent gets no
  // message, but the hand-over goes on.
  if (!GetContactList()->FindByKey(m_lineTable->GetCallKey(call), contact)) return;
  std::string message;
  BuildAgentCallMessage(message, contact, false);
  SendInstantMessage(destination, message);
}

void CSessionController::HandOver(CallId call, char key, const std::string& destination) {
  // The key has arrived, so the wait for it must end before its timer can act on a call that is
  // already being handed over.
  if (auto id = m_lineTable->GetKeyWaitTimer(call)) platform::KillTimer(m_hiddenWindow, id);
  m_singleLineStatus = LineTransferring;
  m_lineTable->SetStatus(call, LineTransferring);
  m_singleLineKeys = std::string(1, key);
  // The key, not the destination, goes into the line table. After a greeting, ContinuePromptChain
  // passes the stored key to NextPromptStep; without a greeting the destination is used directly
  // below.
  m_lineTable->SetPressedKeys(call, m_singleLineKeys);
  TellAgentTheContact(call, destination);
  if (m_settings->enablegreeting)
    PlayPrompt(call, m_settings->greetingpath.Get(), PromptTransferStart);
  else
    ExecuteTransfer(call, destination);
}

void CSessionController::OnKeyPressed(CallId call, char key) {
  if (!m_bound) return;
  // Call 0 stands for the softphone's single line; with SIP such a key belongs to no call and is
  // dropped.
  if (!call) {
    if (!IsSip()) m_softphone->OnKeyPressed(key);
    return;
  }
  // Each call is judged by its own line status, never by another line's.
  const std::int32_t status = m_lineTable->GetStatus(call);
  const KeyAction action = DecideKeyAction(*m_settings, *m_transferRules, key, status, status);
  switch (action.kind) {
    case KeyAction::HandOver: HandOver(call, key, action.destination); break;
    case KeyAction::AskForAgent:
      if (auto id = m_lineTable->GetKeyWaitTimer(call)) platform::KillTimer(m_hiddenWindow, id);
      // The status changes before the main window is asked, so another key pressed meanwhile is
      // judged against LineTransferring and no longer against the earlier status.
      m_singleLineStatus = LineTransferring;
      m_lineTable->SetStatus(call, LineTransferring);
      m_singleLineKeys = std::string(1, key);
      m_lineTable->SetPressedKeys(call, m_singleLineKeys);
      // Posted without waiting for an answer; the call id travels in the last parameter.
      Post(WM_TRANSFER_CALL_TO_AGENT, 0, static_cast<platform::LPARAM>(call));
      break;
    case KeyAction::None: break;
  }
}

}  // namespace dialer::controller
