/*
 * Keeps the state of the call transfer page apart from its windows, so the page's rules can run
 * without them. Load copies the settings into plain fields, clicks change those fields, and Store
 * copies them back. A click method works from the box's new state, may clear the choices that box
 * excludes, and returns pairs of control id and enabled state for the caller to apply in order. A
 * later pair for the same id overrides an earlier one. The key rules stay in a list the caller
 * passes in, so changing them needs no Store.
 */
#include "dialer/options/transfer_page_model.h"

namespace dialer {

using namespace foundation;
using namespace transfer_ids;

namespace {

void Set(EnableChanges& changes, std::initializer_list<int> ids, bool enable) {
  for (int id : ids) changes.emplace_back(id, enable);
}

// Every control of the page but the main box and the help link.
constexpr std::initializer_list<int> kAllButMainBox = {kRuleList,         kKey,
                                                       kDestination,      kAdd,
                                                       kDelete,           kStartPromptOn,
                                                       kStartPromptFile,  kStartPlay,
                                                       kStartNew,         kHoldPromptOn,
                                                       kHoldPromptFile,   kHoldPlay,
                                                       kHoldNew,          kFailedPromptOn,
                                                       kFailedPromptFile, kFailedPlay,
                                                       kFailedNew,        kQueuePromptFile,
                                                       kQueuePlay,        kQueueNew,
                                                       kAnyKeyToAgent,    kByKeyRules,
                                                       kTransferCallTo,   kAnyKeyToNumber,
                                                       kAnyKeyNumber};

}  // namespace

void TransferPageModel::Load(const DialerSettings& settings) {
  transferOn = settings.transfercall;
  byKeyRules = settings.ttspecified;
  anyKeyToNumber = settings.ttspecinum;
  anyKeyNumber = settings.GetTransferNumber();
  anyKeyToAgent = settings.ttavaiable;
  startPromptOn = settings.enablegreeting;
  startPromptFile = settings.GetTransferStartPromptFile();
  holdPromptOn = settings.enableholdon;
  holdPromptFile = settings.GetTransferHoldOnPromptFile();
  failedPromptOn = settings.enablefgreeting;
  failedPromptFile = settings.GetTransferFailedPromptFile();
  queuePromptFile = settings.GetTransferQueuePromptFile();
}

// Writes back each of the twelve values Load reads. A field added to one of the two needs its line
// in the other, or an edit to it is lost.
void TransferPageModel::Store(DialerSettings& settings) const {
  settings.transfercall = transferOn;
  settings.enablegreeting = startPromptOn;
  settings.greetingpath = startPromptFile;
  settings.enableholdon = holdPromptOn;
  settings.holdonpath = holdPromptFile;
  settings.enablefgreeting = failedPromptOn;
  settings.fgreetingpath = failedPromptFile;
  settings.ttspecified = byKeyRules;
  settings.ttavaiable = anyKeyToAgent;
  settings.transferqueue = queuePromptFile;
  settings.ttspecinum = anyKeyToNumber;
  settings.ttspecinumber = anyKeyNumber;
}

// Changes the settings directly, without waiting for Store. Store writes anyKeyToAgent to the same
// setting, so the option stays off after a Store only if that field is false too.
void TransferPageModel::SwitchOffAnyKeyToAgent(DialerSettings& settings) {
  settings.ttavaiable = false;
}

// An empty answer means the rule was added. The destination is checked first, so an empty one is
// reported even when the key is taken as well; a refused call leaves the list alone.
std::string TransferPageModel::AddRule(TransferRuleList& rules, const std::string& key,
                                       const std::string& destination) {
  if (destination.empty()) return kNoDestination;
  std::string existing;
  if (rules.FindAgents(key, existing)) return kKeyTaken;
  rules.Add(key, destination);
  return {};
}

// The number is turned into decimal text to match the stored key, so 5 removes the rule of key
// "5". Answers false when no rule has that key.
bool TransferPageModel::RemoveRule(TransferRuleList& rules, int keyData) {
  return rules.RemoveKey(std::to_string(keyData));
}

std::string TransferPageModel::HowToText(int connectionType) {
  if (connectionType == 2)
    return "Transfer to: a SIP user name, written sip:username or sip:username@sipdomain, or a "
           "phone number written as country code + phone number (e.g. 1987654321).\n\n"
           "Call transfer uses the SIP REFER method, which the SIP server of your VoIP provider "
           "must support. When it does not, use the three-way calling option of the \"Advanced\" "
           "tab.";
  return "Transfer to: a Skype user name, or a phone number written as + followed by the country "
         "code and the phone number (e.g. +1987654321).";
}

// The by-key box is only ever switched on here, never off, so that it stays clickable; the rule
// edits and the number edit follow their own flags.
EnableChanges TransferPageModel::RuleControls() const {
  EnableChanges changes;
  if (byKeyRules) Set(changes, {kByKeyRules}, true);
  Set(changes, {kDestination, kTransferCallTo, kKey, kRuleList}, byKeyRules);
  Set(changes, {kAnyKeyNumber}, anyKeyToNumber);
  return changes;
}

EnableChanges TransferPageModel::InitialEnabling() const {
  EnableChanges changes{{kDelete, false}};
  if (!transferOn) Set(changes, kAllButMainBox, false);
  // Only unchecked prompts get an entry. The buttons of a checked one keep the state they already
  // have, or the "off" from the line for transfer.
  if (!startPromptOn) Set(changes, {kStartPlay, kStartNew}, false);
  if (!holdPromptOn) Set(changes, {kHoldPlay, kHoldNew}, false);
  if (!failedPromptOn) Set(changes, {kFailedPlay, kFailedNew}, false);
  // Skipped while transfer is off: these entries come last and would switch the rule controls on
  // again.
  if (transferOn)
    for (const auto& change : RuleControls()) changes.push_back(change);
  return changes;
}

EnableChanges TransferPageModel::TransferOnClicked() const {
  EnableChanges changes;
  Set(changes, kAllButMainBox, transferOn);
  // Must follow the blanket entry, since the later one wins: with byKeyRules false, kKey is first
  // given true, then false, and ends disabled.
  if (transferOn)
    for (const auto& change : RuleControls()) changes.push_back(change);
  return changes;
}

EnableChanges TransferPageModel::ByKeyRulesClicked() {
  EnableChanges changes;
  if (byKeyRules) {
    anyKeyToAgent = false;
    anyKeyToNumber = false;
    Set(changes, {kAnyKeyToNumber}, true);
    Set(changes, {kAnyKeyNumber}, false);
    Set(changes, {kByKeyRules, kDestination, kTransferCallTo, kKey, kRuleList}, true);
  } else {
    // Unchecking restores neither of the other two choices, and kByKeyRules gets no entry, so it
    // can be checked again.
    Set(changes, {kAnyKeyNumber, kDestination, kTransferCallTo, kKey, kRuleList}, false);
  }
  return changes;
}

EnableChanges TransferPageModel::AnyKeyToNumberClicked() {
  EnableChanges changes;
  if (anyKeyToNumber) {
    Set(changes, {kAnyKeyNumber}, true);
    byKeyRules = false;
    Set(changes, {kByKeyRules}, true);
    Set(changes, {kDestination, kTransferCallTo, kKey, kRuleList}, false);
    anyKeyToAgent = false;
  } else {
    Set(changes, {kAnyKeyNumber}, false);
    // The rule edits are left out on purpose of this list: they come on when the by-key box is
    // clicked.
    Set(changes, {kByKeyRules, kAnyKeyToAgent}, true);
  }
  return changes;
}

// An id other than the three prompt boxes gives an empty list. The queue prompt has no box, so its
// buttons are not switched here.
EnableChanges TransferPageModel::PromptClicked(int boxId, bool checked) {
  EnableChanges changes;
  if (boxId == kStartPromptOn) Set(changes, {kStartPlay, kStartNew}, checked);
  if (boxId == kHoldPromptOn) Set(changes, {kHoldPlay, kHoldNew}, checked);
  if (boxId == kFailedPromptOn) Set(changes, {kFailedPlay, kFailedNew}, checked);
  return changes;
}

}  // namespace dialer
