// The "Voice Activity Detection" page's values: answer detection, what to play to an answering
// machine or a human, the message played at once on answer, hanging up without a key press, and
// the speech library's detection. Also which of the page's controls are usable: each click
// answers the controls to enable or disable.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "dialer/options/options_page_model.h"

namespace dialer {

// Ids of the detection page's controls whose enabled state follows the values.
namespace detection_ids {
inline constexpr int kDetectionOn = 1047;
inline constexpr int kLeaveMessage = 1048;
inline constexpr int kMachineFile = 1049;
inline constexpr int kMachineBrowse = 1050;
inline constexpr int kMachineRecord = 1051;
inline constexpr int kHumanMessage = 1126;
inline constexpr int kHumanFile = 1127;
inline constexpr int kHumanRecord = 1128;
inline constexpr int kHumanBrowse = 1129;
inline constexpr int kHangUpAfterHuman = 1130;
inline constexpr int kHangUpOnMachine = 1151;
inline constexpr int kThresholdButton = 1170;
inline constexpr int kThresholdLink = 1173;
inline constexpr int kHangUpWithoutKey = 1252;
inline constexpr int kKeyWaitSeconds = 1253;
inline constexpr int kImmediateFile = 1268;
inline constexpr int kImmediateMessage = 1275;
inline constexpr int kImmediateRecord = 1278;
inline constexpr int kImmediateBrowse = 1279;
inline constexpr int kHangUpAfterImmediate = 1280;
inline constexpr int kDropMessage = 1336;
inline constexpr int kAfterBeep = 1352;
inline constexpr int kAiDetection = 1380;
inline constexpr int kAiSettings = 1381;
}  // namespace detection_ids

// Control id and whether it becomes enabled, in the order the page applies them.
using EnableChanges = std::vector<std::pair<int, bool>>;

class DetectionPageModel : public OptionsPageModel {
 public:
  // The three message files the page plays, in the order of their rows.
  enum class MessageFile { kMachine, kHuman, kImmediate };

  void Load(const DialerSettings& settings) override;
  void Store(DialerSettings& settings) const override;

  // The text of the "after beep" box for a threshold level: 1.2, 2.2 or 3.2 seconds.
  static std::string AfterBeepText(int threshold);
  // The threshold dialog's note for a level.
  static std::string ThresholdNote(int threshold);

  // The controls' states when the page opens.
  EnableChanges InitialEnabling() const;
  // After the box was clicked (the values already hold the boxes' states). A click may clear
  // another value; the page then shows the values again.
  EnableChanges DetectionClicked();
  EnableChanges LeaveMessageClicked();
  EnableChanges HangUpOnMachineClicked();
  EnableChanges HumanMessageClicked();
  EnableChanges ImmediateMessageClicked();
  EnableChanges HangUpWithoutKeyClicked() const;

  // A file chosen in a picker or recorded becomes the row's file only when it exists, so a
  // cancelled recording or a mistyped name never replaces a working message.
  bool TakeMessageFile(MessageFile which, const std::string& path);
  std::string& File(MessageFile which);

  bool detectionOn = false;
  bool leaveMessage = false;
  std::string machineMessageFile;
  bool afterBeep = false;
  bool dropMessage = false;
  bool hangUpOnMachine = false;
  bool humanMessage = false;
  std::string humanMessageFile;
  bool hangUpAfterHumanMessage = false;
  bool immediateMessage = false;
  std::string immediateMessageFile;
  bool hangUpAfterImmediate = false;
  bool hangUpWithoutKey = false;
  int keyWaitSeconds = 0;
  bool aiDetection = false;
};

}  // namespace dialer
