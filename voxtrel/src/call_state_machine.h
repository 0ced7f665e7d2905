#pragma once
// Decides, for one call, what the host should do next from verdicts, beeps, speech starts,
// playback ends and ticks. Knows nothing of audio; all times are audio time in ms.
// Used only from the session's worker thread, so it has no lock.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine_config.h"
#include "rules_classifier.h"

namespace voxtrel {

enum ActionType : int {
  kActionNone = 0,
  kActionPlayScreeningReply = 1,
  kActionPlayHumanMessage = 2,
  kActionLeaveVoicemail = 3,
  kActionStopPlayback = 4,
  kActionSendDtmf = 5,  // reserved
  kActionHangup = 6,
};

// The word the log writes for an action type ("None" for anything unknown).
const char* ActionTypeName(int type);

struct Action {
  int type = kActionNone;
  std::string reserved;
  std::string messageId;
  std::string disposition;
  std::string reason;
};

enum class CallState : int {
  Listening = 0,
  ReplyPlaying = 1,
  AwaitingHuman = 2,
  HumanMessage = 3,
  VoicemailGreeting = 4,
  LeavingMessage = 5,
  Done = 6,
};

// True when the text holds one of the phrases an answering machine says just before its beep.
bool HasVoicemailEndCue(std::string_view text);

class CallStateMachine {
 public:
  explicit CallStateMachine(const EngineConfig& config);

  void Start(int64_t t);
  Action OnVerdict(const Verdict& verdict, int64_t t);
  Action OnBeep(int64_t t);
  Action OnSpeechStart(int64_t t);
  Action OnPlaybackFinished(int64_t t);
  Action Tick(int64_t t, bool busy);

  CallState State() const { return state_; }
  int64_t Entered() const { return entered_; }

 private:
  Action Apply(const Verdict& verdict, int64_t t);
  Action ReleasePending(int64_t t);
  Action LeaveMessage(const char* reason, int64_t t);
  Action Hangup(const char* disposition, const char* reason);
  void Enter(CallState state, int64_t t);
  bool IsConfidentHuman(const Verdict& verdict) const;

  // Settings.
  int initialListenMs_;
  int probeMs_;
  int transferWaitMs_;
  int maxReplies_;
  int replyTimeoutMs_;
  int bargeInGuardMs_;
  float minHumanConfidence_;
  int vmSilenceMs_;
  int vmWaitMs_;
  bool vmLeaveOnTimeout_;

  CallState state_ = CallState::Listening;
  int64_t entered_ = 0;
  int64_t deadline_ = 0;
  int64_t holdUntil_ = 0;
  int replies_ = 0;
  int64_t lastReply_ = 0;
  bool hasPending_ = false;
  Verdict pending_;
  int64_t voicemailFirst_ = 0;
  int64_t voicemailLast_ = 0;
  int64_t lastBeep_ = -1;
  bool endCue_ = false;
};

}  // namespace voxtrel
