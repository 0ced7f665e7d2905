// What applying a new set of options has to do to the running editor, decided from the set
// before and the set now: which components take the change and which hint the views get.
#pragma once

#include "sondrix/OptionsInfo.h"
#include "ui/message_port.h"

namespace sondrix {

// Hints the views get when display options change.
constexpr LPARAM HINT_MAX_DENSITY = 1;
constexpr LPARAM HINT_TIME_FORMAT = 2;
constexpr LPARAM HINT_CHANNEL_NAMES = 8;

struct ApplyOptionsSteps {
  bool createPlayer = false;       // the player (re)opens on the chosen device
  bool resetRecordDevice = false;  // an open record dialog resets its device
  bool setUndoLevels = false;      // every document's undo manager takes the new limit
  bool timeUnitChanged = false;    // the navigation bar rewrites its times first
  LPARAM viewHint = 0;             // sent to every view, also when 0
  bool checkForUpdates = false;    // the check was switched on
  bool spectrumOptions = false;    // the spectrum bar takes the new spectrum options
  // The custom temporary folder and the recording hot keys are set every time.
};

ApplyOptionsSteps PlanApplyOptions(const COptionsInfo& previous, const COptionsInfo& current,
                                   bool playerCreated);

}  // namespace sondrix
