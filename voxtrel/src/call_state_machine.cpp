/*
 * Turns one call's verdicts, beeps, speech starts, playback ends and clock ticks into at most one
 * action per event. Start puts the call in Listening; from there it moves through replies,
 * messages and waits until Done. OnVerdict filters a verdict by state and age, and Apply carries
 * it out. A verdict that comes too early is kept in pending_ until a later verdict, Tick or
 * OnPlaybackFinished releases it. Times come from the caller on one millisecond scale; no clock is
 * read here.
 */
#include "call_state_machine.h"

#include <algorithm>
#include <array>
#include <string>

namespace voxtrel {
namespace {

// Entries must be lower case, since only the searched text is folded. The array size must equal
// the number of entries: a spare slot would be an empty view, which find matches in any text.
constexpr std::array<std::string_view, 14> kVoicemailEndCues = {"leave a message",
                                                                "leave your message",
                                                                "leave your name",
                                                                "after the beep",
                                                                "after the tone",
                                                                "at the tone",
                                                                "at the sound of the tone",
                                                                "when you hear the tone",
                                                                "record your message",
                                                                "record your name",
                                                                "go ahead",
                                                                "please leave",
                                                                "not available",
                                                                "leave me a message"};

// With a beep at 10000, a voicemail verdict at 11200 still counts as next to it, and one at 11600
// does not.
constexpr int kBeepNearVerdictMs = 1500;
constexpr int kMinEndCueQuietMs = 400;

Action MakeAction(int type, const char* messageId, const char* disposition, const char* reason) {
  Action action;
  action.type = type;
  action.messageId = messageId;
  action.disposition = disposition;
  action.reason = reason;
  return action;
}

Action ScreeningReply() {
  return MakeAction(kActionPlayScreeningReply, "screening_reply", "",
                    "interactive assistant detected; answer briefly, do not play the pitch");
}
Action HumanGreeting() {
  return MakeAction(kActionPlayHumanMessage, "human_message", "", "live human confirmed");
}
Action StopForHuman() {
  return MakeAction(kActionStopPlayback, "", "", "human barge-in during screening reply");
}
Action StopForBargeIn() {
  return MakeAction(kActionStopPlayback, "", "", "barge-in while playing message to human");
}

}  // namespace

const char* ActionTypeName(int type) {
  switch (type) {
    case kActionPlayScreeningReply: return "PlayScreeningReply";
    case kActionPlayHumanMessage: return "PlayHumanMessage";
    case kActionLeaveVoicemail: return "LeaveVoicemail";
    case kActionStopPlayback: return "StopPlayback";
    case kActionSendDtmf: return "SendDtmf";
    case kActionHangup: return "Hangup";
    default: return "None";
  }
}

bool HasVoicemailEndCue(std::string_view text) {
  std::string lower(text);
  // Folds ASCII letters only, so the bytes of multi-byte UTF-8 characters stay as they are
  // whatever the locale.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  });
  for (std::string_view cue : kVoicemailEndCues)
    if (lower.find(cue) != std::string::npos) return true;
  return false;
}

CallStateMachine::CallStateMachine(const EngineConfig& config)
    : initialListenMs_(config.initialListenMs),
      probeMs_(config.probeMs),
      transferWaitMs_(config.transferWaitMs),
      maxReplies_(config.maxScreeningReplies),
      replyTimeoutMs_(config.screeningReplyTimeoutMs),
      bargeInGuardMs_(config.bargeInGuardMs),
      minHumanConfidence_(config.minHumanConfidence),
      vmSilenceMs_(config.vmSilenceMs),
      vmWaitMs_(config.vmWaitMs),
      vmLeaveOnTimeout_(config.vmLeaveOnTimeout) {}

// Sets two limits from the same start: holdUntil_ is when a held verdict may first be acted on,
// deadline_ when listening is given up. With t 0, initialListenMs 3000 and probeMs 15000, a human
// verdict at 1200 waits until 3000, and a call with no verdict is hung up at 15000.
void CallStateMachine::Start(int64_t t) {
  state_ = CallState::Listening;
  entered_ = t;
  deadline_ = t + probeMs_;
  holdUntil_ = initialListenMs_ > 0 ? t + initialListenMs_ : t;
  replies_ = 0;
  lastReply_ = 0;
  hasPending_ = false;
  pending_ = Verdict{};
  voicemailFirst_ = 0;
  voicemailLast_ = 0;
  // Negative means no beep yet, because 0 is a valid time.
  lastBeep_ = -1;
  endCue_ = false;
}

// entered_ must move with the state: OnVerdict and OnSpeechStart use it to drop events that belong
// to an earlier state.
void CallStateMachine::Enter(CallState state, int64_t t) {
  state_ = state;
  entered_ = t;
}

bool CallStateMachine::IsConfidentHuman(const Verdict& verdict) const {
  return verdict.label == kLabelHuman && verdict.confidence >= minHumanConfidence_;
}

Action CallStateMachine::LeaveMessage(const char* reason, int64_t t) {
  Enter(CallState::LeavingMessage, t);
  return MakeAction(kActionLeaveVoicemail, "voicemail_message", "", reason);
}

// Sets state_ directly, since entered_ no longer matters: in Done no event yields an action until
// Start is called again.
Action CallStateMachine::Hangup(const char* disposition, const char* reason) {
  state_ = CallState::Done;
  return MakeAction(kActionHangup, "", disposition, reason);
}

Action CallStateMachine::Apply(const Verdict& verdict, int64_t t) {
  switch (verdict.label) {
    case kLabelHuman:
      // A weak human verdict changes nothing, so the current state and its deadline run on.
      if (verdict.confidence < minHumanConfidence_) return {};
      Enter(CallState::HumanMessage, t);
      return HumanGreeting();
    case kLabelVoicemail:
      if (state_ != CallState::VoicemailGreeting) {
        Enter(CallState::VoicemailGreeting, t);
        // Set only on entry, so that further greeting speech cannot push back the vmWaitMs_ limit,
        // which is counted from here.
        voicemailFirst_ = t;
      }
      voicemailLast_ = t;
      if (HasVoicemailEndCue(verdict.text)) endCue_ = true;
      // A beep just before (or even after) the end of this speech means the greeting is over.
      if (lastBeep_ >= 0 && t - lastBeep_ <= kBeepNearVerdictMs)
        return LeaveMessage("voicemail beep detected", t);
      return {};
    case kLabelScreener:
      // With maxReplies_ 1, the first screener verdict plays the reply; a later one only restarts
      // the wait for a human.
      if (replies_ < maxReplies_) {
        ++replies_;
        lastReply_ = t;
        Enter(CallState::ReplyPlaying, t);
        deadline_ = t + replyTimeoutMs_;
        return ScreeningReply();
      }
      deadline_ = t + transferWaitMs_;
      return {};
    case kLabelIvr: return Hangup("IVR", "press-1 auto attendant detected");
    case kLabelTransfer:
      if (state_ == CallState::Listening) Enter(CallState::AwaitingHuman, t);
      deadline_ = t + transferWaitMs_;
      return {};
    default: return {};
  }
}

Action CallStateMachine::ReleasePending(int64_t t) {
  if (!hasPending_) return {};
  // Cleared before Apply so that a held verdict is used once, even when Apply declines it.
  hasPending_ = false;
  return Apply(pending_, t);
}

Action CallStateMachine::OnVerdict(const Verdict& verdict, int64_t t) {
  // Must come before the age test below. If a reply started at 5000 and ended at 9000, entered_ is
  // 9000, yet a human verdict for 8800 that arrives afterwards still has to count.
  if (state_ == CallState::AwaitingHuman && IsConfidentHuman(verdict) &&
      (lastReply_ <= 0 || t >= lastReply_))
    return Apply(verdict, t);
  // Speech that ended before the current state began says nothing about it.
  if (state_ != CallState::Listening && t <= entered_) return {};

  switch (state_) {
    case CallState::ReplyPlaying:
      if (!IsConfidentHuman(verdict)) return {};
      // Held rather than applied, because the human message must not start until the host reports
      // the end of the reply.
      pending_ = verdict;
      hasPending_ = true;
      // With a guard of 600 and a reply started at 5000, a human verdict at 5400 is only held,
      // while one at 5700 also stops the playback.
      if (lastReply_ > 0 && t - lastReply_ >= bargeInGuardMs_) return StopForHuman();
      return {};
    case CallState::HumanMessage:
    case CallState::LeavingMessage:
    case CallState::Done: return {};
    default: break;
  }
  // Has to return before the Listening case, where it would overwrite a useful held verdict.
  if (verdict.label == kLabelNone) return {};

  switch (state_) {
    case CallState::VoicemailGreeting:
      if (verdict.label == kLabelVoicemail) {
        // More greeting speech restarts the silence count. No beep test is needed, since OnBeep
        // acts at once in this state.
        voicemailLast_ = t;
        if (HasVoicemailEndCue(verdict.text)) endCue_ = true;
        return {};
      }
      // A person picking up during the greeting overrides voicemail; weak human verdicts and other
      // labels are ignored.
      if (IsConfidentHuman(verdict)) return Apply(verdict, t);
      return {};
    case CallState::AwaitingHuman: return Apply(verdict, t);
    case CallState::Listening:
      if (verdict.label == kLabelTransfer) {
        // A transfer prompt does not wait for holdUntil_, and it discards whatever was held before
        // it.
        hasPending_ = false;
        Enter(CallState::AwaitingHuman, t);
        deadline_ = t + transferWaitMs_;
        return {};
      }
      // Anything else waits for the end of the initial listening time; a later verdict replaces it.
      pending_ = verdict;
      hasPending_ = true;
      if (t >= holdUntil_) return ReleasePending(t);
      return {};
    default: return {};
  }
}

Action CallStateMachine::OnBeep(int64_t t) {
  // Stored in every state, because the beep may come before the verdict that identifies voicemail;
  // Apply then looks back at it.
  lastBeep_ = t;
  if (state_ == CallState::VoicemailGreeting) return LeaveMessage("voicemail beep detected", t);
  return {};
}

Action CallStateMachine::OnSpeechStart(int64_t t) {
  if (state_ != CallState::Listening && t <= entered_) return {};
  if (state_ == CallState::VoicemailGreeting) {
    voicemailLast_ = t;
    return {};
  }
  // The state stays HumanMessage until OnPlaybackFinished moves it to Done.
  if (state_ == CallState::HumanMessage) return StopForBargeIn();
  return {};
}

Action CallStateMachine::OnPlaybackFinished(int64_t t) {
  switch (state_) {
    case CallState::ReplyPlaying: {
      // A verdict held in this state is a confident human one, so releasing it starts the human
      // message straight after the reply.
      Action released = ReleasePending(t);
      if (released.type != kActionNone) return released;
      Enter(CallState::AwaitingHuman, t);
      // The wait for a human counts from the end of the reply, not from its start.
      deadline_ = t + transferWaitMs_;
      return {};
    }
    case CallState::HumanMessage:
    case CallState::LeavingMessage: state_ = CallState::Done; return {};
    default: return {};
  }
}

Action CallStateMachine::Tick(int64_t t, bool busy) {
  switch (state_) {
    case CallState::VoicemailGreeting: {
      // An end cue halves the silence needed, down to a floor: a vmSilenceMs_ of 1000 becomes 500,
      // and 600 becomes 400 rather than 300.
      const int quiet = endCue_ ? std::max(vmSilenceMs_ / 2, kMinEndCueQuietMs) : vmSilenceMs_;
      if (!busy && t - voicemailLast_ >= quiet)
        return LeaveMessage(
            endCue_ ? "voicemail end cue + silence" : "voicemail greeting ended (silence)", t);
      // Ignores busy, so continuing speech cannot hold the call past this limit. A vmWaitMs_ of 0
      // or less turns the limit off.
      if (vmWaitMs_ > 0 && t - voicemailFirst_ >= vmWaitMs_) {
        if (vmLeaveOnTimeout_) return LeaveMessage("voicemail timeout; leave message", t);
        return Hangup("VM_TIMEOUT", "voicemail greeting did not end");
      }
      return {};
    }
    case CallState::Listening:
      // Tested before the deadline, so a held verdict wins over the hang-up when both are due in
      // the same tick.
      if (hasPending_ && t >= holdUntil_) return ReleasePending(t);
      if (t >= deadline_) return Hangup("NO_HUMAN", "no usable speech within probe window");
      return {};
    case CallState::AwaitingHuman:
      if (t >= deadline_)
        return Hangup("SCREENED_NO_TRANSFER", "screening assistant never connected a human");
      return {};
    case CallState::ReplyPlaying:
      if (t - entered_ >= replyTimeoutMs_)
        return Hangup("PLAYBACK_TIMEOUT", "screening reply did not finish");
      return {};
    default: return {};
  }
}

}  // namespace voxtrel
