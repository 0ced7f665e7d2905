// Call-state machine: every transition, walked as event scripts with the expected actions.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "call_state_machine.h"

namespace voxtrel {
namespace {

// Tick and BusyTick go to the same method and differ in its second argument, false or true. A busy
// tick doesn't let the quiet time in a voicemail greeting run out, but the overall greeting limit
// still applies.
enum class Ev { Verdict, Beep, Speech, Playback, Tick, BusyTick };

// One event with what must follow from it: the action returned and the state the machine is left
// in. The last three fields are read for Verdict events alone.
struct Step {
  Ev event;
  // Milliseconds on the machine's own clock, which the test starts at 0.
  int64_t t;
  std::string expected;  // "" for the empty action, else one of the action texts below
  CallState state;       // state after the step
  int label = kLabelNone;
  float confidence = 0.0f;
  std::string text = {};
};

// Verdicts.
Step V(int64_t t, int label, float confidence, std::string expected, CallState state,
       std::string text = "") {
  // Values are given by position, so they must follow the order in which Step declares its fields.
  return Step{Ev::Verdict, t, std::move(expected), state, label, confidence, std::move(text)};
}
// Leaves label, confidence and text at their defaults, as these events carry no verdict.
Step E(Ev event, int64_t t, std::string expected, CallState state) {
  return Step{event, t, std::move(expected), state};
}

using S = CallState;
// Equals what Describe returns for kActionNone, so a step with it asserts that the machine asks
// for nothing.
const std::string kNone;
// Fields are type, message id, disposition and reason, split by bars. A reply has no disposition,
// hence the two bars in a row.
const std::string kReply =
    "PlayScreeningReply|screening_reply||interactive assistant detected; answer briefly, do not "
    "play the pitch";
// A human verdict at 1200 is held and acted on at 3000, while one at 3500 acts at once. Confidence
// 0.51 is dropped and 0.52 is enough.
const std::string kHuman = "PlayHumanMessage|human_message||live human confirmed";
// For a reply started at 4000, a human verdict at 5000 is still inside the guard and does nothing;
// one at 5500 stops playback. The human message then waits for the playback end at 6000, so the
// two don't overlap.
const std::string kStopForHuman = "StopPlayback|||human barge-in during screening reply";
// Returned again for later speech, at 3500 and at 4000, because the state stays HumanMessage until
// playback is reported finished. Speech stamped with the very time the state began is ignored.
const std::string kBargeIn = "StopPlayback|||barge-in while playing message to human";
// The ways of leaving a message share type and message id, so the reason is what tells a scenario
// which rule fired.
std::string Leave(const std::string& reason) {
  return "LeaveVoicemail|voicemail_message||" + reason;
}
// A beep at 4000 still counts when voicemail speech ends at 5200, 1200 ms later, but not at 5600,
// which is 1600 ms later and past the 1500 ms limit. A beep during the greeting itself acts at
// once.
const std::string kLeaveBeep = Leave("voicemail beep detected");
// An end cue halves the quiet time: after a verdict at 4000 the message is due at 4500 instead of
// 5000. With vmSilenceMs at 600 the half would be 300, but the floor of 400 applies, so 5000 leads
// to 5400.
const std::string kLeaveCue = Leave("voicemail end cue + silence");
// Without a cue the quiet time is 1000 ms, counted from the latest speech: a verdict at 4000
// followed by speech at 4800 gives 5800. A verdict held from 1500 enters the greeting at 3000, and
// the count starts there, giving 4000.
const std::string kLeaveSilence = Leave("voicemail greeting ended (silence)");
// Reached when vmLeaveOnTimeout is set; the limit falls at the same moment as for the hang-up
// below, 24000 for a greeting entered at 4000.
const std::string kLeaveTimeout = Leave("voicemail timeout; leave message");
// Held like other early verdicts, so one at 1000 hangs up at 3000. While a human is awaited there
// is no hold, and one at 6000 hangs up immediately.
const std::string kHangIvr = "Hangup||IVR|press-1 auto attendant detected";
// Due at 15000 and not at 14999. An unlabelled verdict at 2000 does not count as usable speech and
// doesn't move the limit.
const std::string kHangNoHuman = "Hangup||NO_HUMAN|no usable speech within probe window";
// The wait lasts 25000 ms from its start: 6000 gives 31000 after a reply, 2000 gives 27000 after a
// transfer. A further screener verdict at 7000, with no replies left, restarts it and gives 32000.
const std::string kHangScreened =
    "Hangup||SCREENED_NO_TRANSFER|screening assistant never connected a human";
// Guards against a playback end that is not reported: a reply begun at 4000 is given up at 24000.
const std::string kHangPlayback = "Hangup||PLAYBACK_TIMEOUT|screening reply did not finish";
// The scripts reach this with busy ticks, because an idle tick would end the greeting by silence
// long before 24000.
const std::string kHangVmTimeout = "Hangup||VM_TIMEOUT|voicemail greeting did not end";

// Flattens an action to one string, so a mismatch shows all its parts at once. For kActionNone the
// other fields are not looked at.
std::string Describe(const Action& a) {
  if (a.type == kActionNone) return "";
  return std::string(ActionTypeName(a.type)) + "|" + a.messageId + "|" + a.disposition + "|" +
         a.reason;
}

struct Scenario {
  const char* name;
  // Changes just the settings a scenario is about; the other times in its steps rest on the
  // EngineConfig defaults, so changing a default means revisiting the scripts.
  std::function<void(EngineConfig&)> configure;
  std::vector<Step> steps;
};

void NoChange(EngineConfig&) {}

// Deadlines are pinned by pairs of ticks one millisecond apart, such as 2999 with no action and
// 3000 with one. To add a scenario, give for each step the action and the state after it, since
// both are checked. Steps run in the order listed and their times may go back: one script sends a
// busy tick at 4600 and then idle ticks at 4499 and 4500, showing that the busy tick did not
// restart the quiet time.
TEST(CallStateMachine, WalksEveryTransition) {
  const Scenario scenarios[] = {
      {"human verdict held until the initial listening time, then barge-ins until the message ends",
       NoChange,
       {V(1200, kLabelHuman, 0.6f, kNone, S::Listening), E(Ev::Tick, 2999, kNone, S::Listening),
        E(Ev::Tick, 3000, kHuman, S::HumanMessage), E(Ev::Speech, 3500, kBargeIn, S::HumanMessage),
        E(Ev::Speech, 4000, kBargeIn, S::HumanMessage),
        V(4500, kLabelVoicemail, 0.9f, kNone, S::HumanMessage),
        E(Ev::Playback, 6000, kNone, S::Done), E(Ev::Tick, 60000, kNone, S::Done),
        V(61000, kLabelIvr, 0.9f, kNone, S::Done)}},
      {"a later verdict replaces the held one",
       NoChange,
       {V(1500, kLabelVoicemail, 0.9f, kNone, S::Listening),
        V(2500, kLabelHuman, 0.6f, kNone, S::Listening),
        E(Ev::Tick, 3000, kHuman, S::HumanMessage)}},
      {"human verdict after the hold time acts at once; a weak one is dropped",
       NoChange,
       {V(3200, kLabelHuman, 0.51f, kNone, S::Listening),
        V(3500, kLabelHuman, 0.52f, kHuman, S::HumanMessage)}},
      {"no usable speech within the probe time",
       NoChange,
       {V(2000, kLabelNone, 0.2f, kNone, S::Listening), E(Ev::Tick, 14999, kNone, S::Listening),
        E(Ev::Tick, 15000, kHangNoHuman, S::Done)}},
      {"IVR verdict released at the hold time",
       NoChange,
       {V(1000, kLabelIvr, 0.8f, kNone, S::Listening), E(Ev::Tick, 3000, kHangIvr, S::Done)}},
      {"screening reply, playback ends, nobody connects",
       NoChange,
       {V(4000, kLabelScreener, 0.8f, kReply, S::ReplyPlaying),
        V(4000, kLabelHuman, 0.9f, kNone, S::ReplyPlaying),
        E(Ev::Playback, 6000, kNone, S::AwaitingHuman), E(Ev::Tick, 30999, kNone, S::AwaitingHuman),
        E(Ev::Tick, 31000, kHangScreened, S::Done)}},
      {"human answers during the screening reply: held, stop after the guard, greeting at playback "
       "end",
       NoChange,
       {V(4000, kLabelScreener, 0.8f, kReply, S::ReplyPlaying),
        V(5000, kLabelHuman, 0.9f, kNone, S::ReplyPlaying),
        V(5400, kLabelVoicemail, 0.9f, kNone, S::ReplyPlaying),
        V(5500, kLabelHuman, 0.9f, kStopForHuman, S::ReplyPlaying),
        E(Ev::Playback, 6000, kHuman, S::HumanMessage), E(Ev::Playback, 9000, kNone, S::Done)}},
      {"screening reply never finishes",
       NoChange,
       {V(4000, kLabelScreener, 0.8f, kReply, S::ReplyPlaying),
        E(Ev::Tick, 23999, kNone, S::ReplyPlaying), E(Ev::Tick, 24000, kHangPlayback, S::Done)}},
      {"transfer verdict drops the held verdict and waits for a human",
       NoChange,
       {V(1000, kLabelHuman, 0.9f, kNone, S::Listening),
        V(2000, kLabelTransfer, 0.8f, kNone, S::AwaitingHuman),
        E(Ev::Tick, 3000, kNone, S::AwaitingHuman), E(Ev::Tick, 26999, kNone, S::AwaitingHuman),
        E(Ev::Tick, 27000, kHangScreened, S::Done)}},
      {"awaiting a human: the human comes",
       NoChange,
       {V(2000, kLabelTransfer, 0.8f, kNone, S::AwaitingHuman),
        V(5000, kLabelHuman, 0.9f, kHuman, S::HumanMessage)}},
      {"awaiting a human: a second screener verdict without replies left moves the deadline",
       NoChange,
       {V(4000, kLabelScreener, 0.8f, kReply, S::ReplyPlaying),
        E(Ev::Playback, 5000, kNone, S::AwaitingHuman),
        V(7000, kLabelScreener, 0.8f, kNone, S::AwaitingHuman),
        E(Ev::Tick, 31999, kNone, S::AwaitingHuman), E(Ev::Tick, 32000, kHangScreened, S::Done)}},
      {"awaiting a human: another screening reply while replies remain",
       [](EngineConfig& c) { c.maxScreeningReplies = 2; },
       {V(4000, kLabelScreener, 0.8f, kReply, S::ReplyPlaying),
        E(Ev::Playback, 5000, kNone, S::AwaitingHuman),
        V(7000, kLabelScreener, 0.8f, kReply, S::ReplyPlaying)}},
      {"awaiting a human: voicemail answers instead",
       NoChange,
       {V(2000, kLabelTransfer, 0.8f, kNone, S::AwaitingHuman),
        V(6000, kLabelVoicemail, 0.8f, kNone, S::VoicemailGreeting),
        E(Ev::Tick, 6999, kNone, S::VoicemailGreeting),
        E(Ev::Tick, 7000, kLeaveSilence, S::LeavingMessage)}},
      {"awaiting a human: an IVR answers",
       NoChange,
       {V(2000, kLabelTransfer, 0.8f, kNone, S::AwaitingHuman),
        V(6000, kLabelIvr, 0.8f, kHangIvr, S::Done)}},
      {"beep heard, voicemail speech ends within 1500 ms",
       NoChange,
       {E(Ev::Beep, 4000, kNone, S::Listening),
        V(5200, kLabelVoicemail, 0.8f, kLeaveBeep, S::LeavingMessage),
        E(Ev::Speech, 6000, kNone, S::LeavingMessage), E(Ev::Playback, 9000, kNone, S::Done)}},
      {"beep heard too long before the end of the voicemail speech",
       NoChange,
       {E(Ev::Beep, 4000, kNone, S::Listening),
        V(5600, kLabelVoicemail, 0.8f, kNone, S::VoicemailGreeting),
        E(Ev::Tick, 6599, kNone, S::VoicemailGreeting),
        E(Ev::Tick, 6600, kLeaveSilence, S::LeavingMessage)}},
      {"beep during the greeting leaves the message at once",
       NoChange,
       {V(4000, kLabelVoicemail, 0.8f, kNone, S::VoicemailGreeting),
        E(Ev::Beep, 4100, kLeaveBeep, S::LeavingMessage)}},
      {"end cue halves the quiet time",
       NoChange,
       {V(4000, kLabelVoicemail, 0.8f, kNone, S::VoicemailGreeting,
          "please leave your message after the tone"),
        E(Ev::BusyTick, 4600, kNone, S::VoicemailGreeting),
        E(Ev::Tick, 4499, kNone, S::VoicemailGreeting),
        E(Ev::Tick, 4500, kLeaveCue, S::LeavingMessage)}},
      {"end cue heard in a later voicemail transcript; half-silence floor of 400 ms",
       [](EngineConfig& c) { c.vmSilenceMs = 600; },
       {V(4000, kLabelVoicemail, 0.8f, kNone, S::VoicemailGreeting, "hi you reached anna"),
        V(5000, kLabelVoicemail, 0.8f, kNone, S::VoicemailGreeting, "i am not available"),
        E(Ev::Tick, 5399, kNone, S::VoicemailGreeting),
        E(Ev::Tick, 5400, kLeaveCue, S::LeavingMessage)}},
      {"speech in the greeting postpones the silence",
       NoChange,
       {V(4000, kLabelVoicemail, 0.8f, kNone, S::VoicemailGreeting),
        E(Ev::Speech, 4800, kNone, S::VoicemailGreeting),
        E(Ev::Tick, 5799, kNone, S::VoicemailGreeting),
        E(Ev::Tick, 5800, kLeaveSilence, S::LeavingMessage)}},
      {"held voicemail verdict enters the greeting at the hold time",
       NoChange,
       {V(1500, kLabelVoicemail, 0.8f, kNone, S::Listening),
        E(Ev::Tick, 3000, kNone, S::VoicemailGreeting),
        E(Ev::Tick, 3999, kNone, S::VoicemailGreeting),
        E(Ev::Tick, 4000, kLeaveSilence, S::LeavingMessage)}},
      {"greeting that never ends hangs up",
       NoChange,
       {V(4000, kLabelVoicemail, 0.8f, kNone, S::VoicemailGreeting),
        E(Ev::BusyTick, 23999, kNone, S::VoicemailGreeting),
        E(Ev::BusyTick, 24000, kHangVmTimeout, S::Done)}},
      {"greeting that never ends leaves the message when asked to",
       [](EngineConfig& c) { c.vmLeaveOnTimeout = true; },
       {V(4000, kLabelVoicemail, 0.8f, kNone, S::VoicemailGreeting),
        E(Ev::BusyTick, 24000, kLeaveTimeout, S::LeavingMessage)}},
      {"a human speaks up during the greeting",
       NoChange,
       {V(4000, kLabelVoicemail, 0.8f, kNone, S::VoicemailGreeting),
        V(5000, kLabelScreener, 0.8f, kNone, S::VoicemailGreeting),
        V(5500, kLabelHuman, 0.4f, kNone, S::VoicemailGreeting),
        V(6000, kLabelHuman, 0.9f, kHuman, S::HumanMessage)}},
      {"speech that ended before the current state began is ignored",
       NoChange,
       {V(3500, kLabelHuman, 0.9f, kHuman, S::HumanMessage),
        E(Ev::Speech, 3500, kNone, S::HumanMessage),
        V(3400, kLabelHuman, 0.9f, kNone, S::HumanMessage)}},
  };

  for (const Scenario& scenario : scenarios) {
    // Adds the scenario's name to failure messages, which would otherwise all point to the same
    // line in the loop.
    SCOPED_TRACE(scenario.name);
    EngineConfig config;
    // Must run before the machine is built, as the constructor is what receives the settings.
    scenario.configure(config);
    // A fresh machine per scenario, so held verdicts, reply counts and deadlines can't leak into
    // the next one.
    CallStateMachine machine(config);
    machine.Start(0);
    for (size_t i = 0; i < scenario.steps.size(); ++i) {
      const Step& step = scenario.steps[i];
      SCOPED_TRACE("step " + std::to_string(i) + " at " + std::to_string(step.t));
      Action action;
      switch (step.event) {
        case Ev::Verdict: {
          Verdict v;
          v.label = step.label;
          v.confidence = step.confidence;
          v.text = step.text;
          // The time passed is when the speech ended. That is why a verdict at 3400 is ignored
          // once the state has begun at 3500.
          action = machine.OnVerdict(v, step.t);
          break;
        }
        case Ev::Beep: action = machine.OnBeep(step.t); break;
        case Ev::Speech: action = machine.OnSpeechStart(step.t); break;
        case Ev::Playback: action = machine.OnPlaybackFinished(step.t); break;
        case Ev::Tick: action = machine.Tick(step.t, false); break;
        case Ev::BusyTick: action = machine.Tick(step.t, true); break;
      }
      // EXPECT and not ASSERT, so the remaining steps still run and one failure shows how the
      // whole script diverged.
      EXPECT_EQ(Describe(action), step.expected);
      // Compared as integers, so a failure prints the numeric value of both states.
      EXPECT_EQ(static_cast<int>(machine.State()), static_cast<int>(step.state));
    }
  }
}

// Matching ignores case, as "Leave Your Name and number" shows, and needs more than a lone word:
// "the tone is nice" is no cue though it contains "tone". "i am not available" counts as one,
// which the 400 ms scenario above relies on.
TEST(CallStateMachine, VoicemailEndCues) {
  const struct {
    const char* text;
    bool cue;
  } cases[] = {
      {"please leave a message", true},   {"Leave Your Name and number", true},
      {"at the sound of the tone", true}, {"when you hear the tone", true},
      {"record your message", true},      {"go ahead", true},
      {"leave me a message", true},       {"i am not available", true},
      {"hello who is this", false},       {"the tone is nice", false},
  };
  // The phrase is added to the message because all the cases share this one line.
  for (const auto& c : cases) EXPECT_EQ(HasVoicemailEndCue(c.text), c.cue) << c.text;
}

}  // namespace
}  // namespace voxtrel
