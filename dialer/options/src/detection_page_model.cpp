/*
 * Holds the choices for machine detection and played messages, and works out which controls are
 * usable after each choice. Load fills the fields from DialerSettings, InitialEnabling gives the
 * first control states, and the Clicked methods react to a changed field. They expect the field of
 * the clicked box to hold its new value already. The control states go back as a list of ids and
 * flags, which ApplyEnabling applies in order, so a later entry for the same id wins. Store writes
 * the fields back.
 */
#include "dialer/options/detection_page_model.h"

#include <cstdio>

namespace dialer {

using namespace foundation;
using namespace detection_ids;

namespace {

// Appends and never replaces, so one list may hold an id twice; the entry added last decides the
// control's final state.
void Set(EnableChanges& changes, std::initializer_list<int> ids, bool enable) {
  for (int id : ids) changes.emplace_back(id, enable);
}

}  // namespace

void DetectionPageModel::Load(const DialerSettings& settings) {
  detectionOn = settings.vad;
  leaveMessage = settings.leavemsgtotam;
  machineMessageFile = settings.GetMachineMessageFile();
  afterBeep = settings.detectbeep;
  dropMessage = settings.droptovm;
  hangUpOnMachine = settings.hangupamline;
  humanMessage = settings.msgtohuman;
  humanMessageFile = settings.GetHumanMessageFile();
  hangUpAfterHumanMessage = settings.autohnafmsg;
  immediateMessage = settings.msgimm;
  immediateMessageFile = settings.GetImmediateMessageFile();
  hangUpAfterImmediate = settings.msgimmend;
  hangUpWithoutKey = settings.hangupnokey;
  keyWaitSeconds = settings.waitpkeysec;
  aiDetection = settings.voxtrel;
}

void DetectionPageModel::Store(DialerSettings& settings) const {
  settings.voxtrel = aiDetection;
  settings.vad = detectionOn;
  settings.leavemsgtotam = leaveMessage;
  settings.leavemsgtotamfile = machineMessageFile;
  settings.detectbeep = afterBeep;
  settings.droptovm = dropMessage;
  settings.hangupamline = hangUpOnMachine;
  settings.msgtohuman = humanMessage;
  settings.msgtohumanfile = humanMessageFile;
  settings.autohnafmsg = hangUpAfterHumanMessage;
  settings.msgimm = immediateMessage;
  settings.msgimmfile = immediateMessageFile;
  settings.msgimmend = hangUpAfterImmediate;
  settings.hangupnokey = hangUpWithoutKey;
  settings.waitpkeysec = keyWaitSeconds;
}

// The silence shown is 2 * x + 0.6 seconds: threshold 3 or more gives 3.2, 2 gives 2.2, and 1 or
// less gives 1.2.
std::string DetectionPageModel::AfterBeepText(int threshold) {
  const double x = threshold > 2 ? 1.3 : threshold == 2 ? 0.8 : 0.3;
  char text[128];
  std::snprintf(text, sizeof text,
                "Play message after a beeping sound or %.1f seconds of silence is detected",
                2 * x + 0.6);
  return text;
}

std::string DetectionPageModel::ThresholdNote(int threshold) {
  if (threshold == 1) return "This value to make the system more responsive to human pick up.";
  if (threshold == 2) return "This value is recommended for general usage.";
  return "This value is usually used to detect the answering machine.";
}

// Mostly lists what must be disabled, so it relies on the controls being enabled when the page
// opens. The immediate message and key wait entries carry their flag either way.
EnableChanges DetectionPageModel::InitialEnabling() const {
  EnableChanges changes;
  if (!detectionOn)
    Set(changes,
        {kLeaveMessage, kMachineFile, kHangUpOnMachine, kDropMessage, kAfterBeep, kMachineRecord,
         kMachineBrowse, kHumanMessage, kHumanFile, kHumanRecord, kHumanBrowse, kHangUpAfterHuman,
         kThresholdButton},
        false);
  // This adds only disabling entries, so it cannot bring back controls that the detection switch
  // has just turned off.
  if (!leaveMessage) Set(changes, {kMachineFile, kMachineRecord, kMachineBrowse}, false);
  if (!humanMessage)
    Set(changes, {kHumanFile, kHumanRecord, kHumanBrowse, kHangUpAfterHuman}, false);
  Set(changes, {kHangUpAfterImmediate, kImmediateRecord, kImmediateBrowse}, immediateMessage);
  Set(changes, {kKeyWaitSeconds}, hangUpWithoutKey);
  return changes;
}

EnableChanges DetectionPageModel::DetectionClicked() {
  EnableChanges changes;
  if (detectionOn) {
    Set(changes, {kLeaveMessage, kMachineFile}, true);
    // Overrides the kMachineFile entry added just above: with leaveMessage off, the file box ends
    // up disabled although it was enabled first.
    Set(changes, {kAfterBeep, kDropMessage, kMachineFile, kMachineRecord, kMachineBrowse},
        leaveMessage);
    Set(changes, {kHangUpOnMachine}, true);
    Set(changes, {kHumanFile, kHumanRecord, kHumanBrowse, kHangUpAfterHuman}, humanMessage);
    Set(changes, {kHumanMessage, kThresholdButton}, true);
  } else {
    Set(changes,
        {kAfterBeep, kDropMessage, kLeaveMessage, kMachineFile, kHangUpOnMachine, kMachineRecord,
         kMachineBrowse, kHumanMessage, kHumanFile, kHumanRecord, kHumanBrowse, kHangUpAfterHuman,
         kThresholdButton},
        false);
  }
  return changes;
}

EnableChanges DetectionPageModel::LeaveMessageClicked() {
  EnableChanges changes;
  if (leaveMessage) {
    Set(changes,
        {kAfterBeep, kDropMessage, kMachineFile, kMachineRecord, kMachineBrowse, kHangUpOnMachine},
        true);
    // Leaving a message and hanging up exclude each other, so choosing one clears the other. The
    // hang-up box stays enabled to let the user switch over. The returned list carries enabling
    // only, so the cleared tick has to be shown from the field.
    hangUpOnMachine = false;
  } else {
    Set(changes, {kAfterBeep, kDropMessage, kMachineFile, kMachineRecord, kMachineBrowse}, false);
    Set(changes, {kHangUpOnMachine}, true);
  }
  return changes;
}

// The counterpart of LeaveMessageClicked. Clearing the hang-up choice returns an empty list,
// because it does not turn leaving a message back on.
EnableChanges DetectionPageModel::HangUpOnMachineClicked() {
  EnableChanges changes;
  if (hangUpOnMachine) {
    leaveMessage = false;
    Set(changes, {kAfterBeep, kDropMessage, kMachineFile, kMachineRecord, kMachineBrowse}, false);
  }
  return changes;
}

EnableChanges DetectionPageModel::HumanMessageClicked() {
  EnableChanges changes;
  // Hanging up after the message means nothing without the message, so the dependent choice is
  // cleared and not just disabled; otherwise Store would keep it.
  if (!humanMessage) hangUpAfterHumanMessage = false;
  Set(changes, {kHumanFile, kHumanRecord, kHumanBrowse, kHangUpAfterHuman}, humanMessage);
  return changes;
}

EnableChanges DetectionPageModel::ImmediateMessageClicked() {
  EnableChanges changes;
  if (!immediateMessage) hangUpAfterImmediate = false;
  Set(changes, {kHangUpAfterImmediate, kImmediateRecord, kImmediateBrowse}, immediateMessage);
  return changes;
}

EnableChanges DetectionPageModel::HangUpWithoutKeyClicked() const {
  return {{kKeyWaitSeconds, hangUpWithoutKey}};
}

// Returns a reference into the model, so assigning to the result changes the stored path. Any
// value other than kHuman and kImmediate selects the machine message.
std::string& DetectionPageModel::File(MessageFile which) {
  switch (which) {
    case MessageFile::kHuman: return humanMessageFile;
    case MessageFile::kImmediate: return immediateMessageFile;
    default: return machineMessageFile;
  }
}

// An empty path, a folder or a missing file is refused, and the earlier path then stays in place.
bool DetectionPageModel::TakeMessageFile(MessageFile which, const std::string& path) {
  if (!IsExistingFile(path)) return false;
  File(which) = path;
  return true;
}

}  // namespace dialer
