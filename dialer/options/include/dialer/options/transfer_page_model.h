// The "Call Transfer" page's values: whether answered calls can be transferred, the key rules or
// the one destination for any key, and the four prompts around a transfer. The key rules live in
// the shared TransferRuleList and change there at once; the rest waits for the options' OK.
#pragma once

#include <string>

#include "dialer/foundation/shared_lists.h"
#include "dialer/options/detection_page_model.h"
#include "dialer/options/options_page_model.h"

namespace dialer {

namespace transfer_ids {
inline constexpr int kRuleList = 1152;
inline constexpr int kTransferOn = 1225;
inline constexpr int kKey = 1234;
inline constexpr int kDestination = 1235;
inline constexpr int kAdd = 1236;
inline constexpr int kDelete = 1237;
inline constexpr int kStartPromptOn = 1238;
inline constexpr int kStartPromptFile = 1239;
inline constexpr int kStartPlay = 1240;
inline constexpr int kStartNew = 1241;
inline constexpr int kHoldPromptOn = 1242;
inline constexpr int kHoldPromptFile = 1243;
inline constexpr int kHoldPlay = 1244;
inline constexpr int kHoldNew = 1245;
inline constexpr int kFailedPromptOn = 1246;
inline constexpr int kFailedPromptFile = 1247;
inline constexpr int kFailedPlay = 1248;
inline constexpr int kFailedNew = 1249;
inline constexpr int kHowTo = 1273;
inline constexpr int kQueuePromptFile = 1327;
inline constexpr int kQueuePlay = 1328;
inline constexpr int kQueueNew = 1329;
inline constexpr int kAnyKeyToAgent = 1332;
inline constexpr int kByKeyRules = 1333;
inline constexpr int kTransferCallTo = 1334;
inline constexpr int kAnyKeyToNumber = 1336;
inline constexpr int kAnyKeyNumber = 1354;
}  // namespace transfer_ids

class TransferPageModel : public OptionsPageModel {
 public:
  static constexpr const char* kNoDestination =
      "Please input a SIP user id or a phone number(e.g. 1987654321 [phone number format: country "
      "code + phone number])!";
  static constexpr const char* kKeyTaken = "The key has already exist! Please choose another key!";

  void Load(const DialerSettings& settings) override;
  void Store(DialerSettings& settings) const override;
  // The "any key to an available agent" option is not offered: opening the page switches it off
  // in the settings at once.
  static void SwitchOffAnyKeyToAgent(DialerSettings& settings);

  // Adds a rule to the list: empty when added, else the message the user sees.
  static std::string AddRule(foundation::TransferRuleList& rules, const std::string& key,
                             const std::string& destination);
  // Removes the rule of a list row (its item data is the key as a number).
  static bool RemoveRule(foundation::TransferRuleList& rules, int keyData);
  // The help of "How to config it?" for the connection type ("conntype": 2 is SIP).
  static std::string HowToText(int connectionType);

  // The controls' states when the page opens (after the values were loaded).
  EnableChanges InitialEnabling() const;
  EnableChanges TransferOnClicked() const;
  // The rule option and the any-key options exclude each other; a click may clear the others.
  EnableChanges ByKeyRulesClicked();
  EnableChanges AnyKeyToNumberClicked();
  // The prompt rows' "Play" and "New" follow their boxes.
  static EnableChanges PromptClicked(int boxId, bool checked);

  bool transferOn = false;
  bool byKeyRules = true;
  bool anyKeyToNumber = false;
  std::string anyKeyNumber;
  bool anyKeyToAgent = false;
  bool startPromptOn = false;
  std::string startPromptFile;
  bool holdPromptOn = false;
  std::string holdPromptFile;
  bool failedPromptOn = false;
  std::string failedPromptFile;
  std::string queuePromptFile;

 private:
  EnableChanges RuleControls() const;
};

}  // namespace dialer
