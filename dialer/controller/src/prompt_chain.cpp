/*
 * Chooses what comes after a finished prompt or a pressed key and returns it as a value; playing,
 * transferring and distributing are left to the caller. Settings pick the transfer route in a
 * fixed order: key rules, then an available agent, then a fixed number, with the key rules again
 * as fallback. An empty step or action means that nothing follows.
 */
#include "dialer/controller/prompt_chain.h"

#include "dialer/controller/line_table.h"
#include "dialer/foundation/dialer_settings.h"
#include "dialer/foundation/shared_lists.h"

using namespace dialer::sip;

using namespace dialer::audio;

namespace dialer::controller {

using namespace foundation;

namespace {

PromptStep Play(const SettingText& path, std::int32_t purpose) {
  return {PromptStep::Play, path.Get(), purpose, {}};
}

// A key without a rule gives an empty step, not a transfer to an empty destination.
PromptStep TransferByRule(const TransferRuleList& rules, const std::string& keys) {
  std::string destination;
  if (rules.FindAgents(keys, destination)) return {PromptStep::Transfer, {}, 0, destination};
  return {};
}

// The key may start a hand-over only on an answered call or after a failed transfer.
bool MayHandOver(std::int32_t status, std::int32_t single) {
  return status == LineConnected || status == LineTransferFailed || single == LineConnected ||
         single == LineTransferFailed;
}

}  // namespace

PromptStep TransferAfterStartPrompt(const DialerSettings& s, const TransferRuleList& rules,
                                    const std::string& keys, const std::string& target) {
  if (s.ttspecified) return TransferByRule(rules, keys);
  if (s.ttavaiable) {
    // The target was chosen before the prompt started; if there is none, the failure greeting
    // plays when enabled.
    if (!target.empty()) return {PromptStep::Transfer, {}, 0, target};
    if (s.enablefgreeting) return Play(s.fgreetingpath, PromptTransferFailed);
    return {};
  }
  if (s.ttspecinum) return {PromptStep::Transfer, {}, 0, s.ttspecinumber.Get()};
  return TransferByRule(rules, keys);
}

PromptStep NextPromptStep(std::int32_t purpose, const DialerSettings& s,
                          const TransferRuleList& rules, const std::string& pressedKeys,
                          const std::string& singleLineKeys, const std::string& target) {
  switch (purpose) {
    case PromptTransferStart:
      // Keys stored for the call win; the single line's keys count when the call has none.
      return TransferAfterStartPrompt(s, rules, pressedKeys.empty() ? singleLineKeys : pressedKeys,
                                      target);
    // Hold and queue prompts return their own purpose, so each end starts them again until
    // something else stops the playback.
    case PromptTransferHoldOn: return Play(s.holdonpath, PromptTransferHoldOn);
    case PromptTransferQueue: return Play(s.transferqueue, PromptTransferQueue);
    case PromptDistributeStart:
      if (!target.empty()) return {PromptStep::Distribute, {}, 0, target};
      if (s.acdfailed) return Play(s.acdfailedpath, PromptDistributeFailed);
      return {};
    case PromptDistributeHoldOn:
      if (s.acdholdon) return Play(s.acdholdonpath, PromptDistributeHoldOn);
      return {};
    case PromptDistributeQueue: return Play(s.acdqueuepath, PromptDistributeQueue);
    default: return {};
  }
}

KeyAction DecideKeyAction(const DialerSettings& s, const TransferRuleList& rules, char key,
                          std::int32_t status, std::int32_t single) {
  // With transfers switched off no key does anything, whatever the other settings say.
  if (!s.transfercall) return {};
  const std::string text(1, key);
  // Both conditions have to hold: a rule for this single key and a line that may be handed over.
  // Key '3' during LineTransferring is ignored even if a rule for "3" exists.
  auto byRule = [&]() -> KeyAction {
    std::string destination;
    if (rules.FindAgents(text, destination) && MayHandOver(status, single))
      return {KeyAction::HandOver, destination};
    return {};
  };
  if (s.ttspecified) return byRule();
  if (s.ttavaiable) {
    // Looks at the call's own status alone; the single line's status doesn't count on this route.
    if (status == LineConnected || status == LineTransferFailed)
      return {KeyAction::AskForAgent, {}};
    return {};
  }
  if (s.ttspecinum) {
    std::string number = s.ttspecinumber.Get();
    // Any key starts this transfer, since the number doesn't depend on which one was pressed.
    if (!number.empty() && MayHandOver(status, single)) return {KeyAction::HandOver, number};
    return {};
  }
  return byRule();
}

}  // namespace dialer::controller
