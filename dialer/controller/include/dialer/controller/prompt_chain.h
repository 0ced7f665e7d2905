// What follows the end of a transfer or distribution prompt, and what a key the callee pressed
// starts. Pure decisions over the settings and the transfer rules; the controller carries them out.
#pragma once

#include <cstdint>
#include <string>

namespace foundation {
class DialerSettings;
class TransferRuleList;
}  // namespace foundation

namespace dialer::controller {

struct PromptStep {
  enum Kind { None, Play, Transfer, Distribute };
  Kind kind = None;
  std::string path;          // Play: the file
  std::int32_t purpose = 0;  // Play: its PromptPurpose
  std::string target;        // Transfer, Distribute: the destination
  bool operator==(const PromptStep&) const = default;
};

// The step after a prompt of `purpose` played to its end. `pressedKeys` are the call's keys,
// `singleLineKeys` the last key of the line, `target` the call's transfer or distribution target.
PromptStep NextPromptStep(std::int32_t purpose, const foundation::DialerSettings& settings,
                          const foundation::TransferRuleList& rules, const std::string& pressedKeys,
                          const std::string& singleLineKeys, const std::string& target);

// The destination of a transfer that a start prompt preceded, chosen by the transfer-type
// settings ("ttspecified", "ttavaiable", "ttspecinum"); Play for the failure prompt when no
// agent was named; None when nothing is to happen.
PromptStep TransferAfterStartPrompt(const foundation::DialerSettings& settings,
                                    const foundation::TransferRuleList& rules,
                                    const std::string& keys, const std::string& target);

struct KeyAction {
  enum Kind { None, HandOver, AskForAgent };
  Kind kind = None;
  std::string destination;  // HandOver
  bool operator==(const KeyAction&) const = default;
};

// A key the callee pressed, with the call's line status and the line's single status.
KeyAction DecideKeyAction(const foundation::DialerSettings& settings,
                          const foundation::TransferRuleList& rules, char key, std::int32_t status,
                          std::int32_t single);

}  // namespace dialer::controller
