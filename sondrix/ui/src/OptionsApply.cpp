/*
 * Compares the options before and after a change and returns the steps that the change calls for;
 * it carries out none of them itself.
 */
#include "sondrix/OptionsApply.h"

#include <cstring>

namespace sondrix {

ApplyOptionsSteps PlanApplyOptions(const COptionsInfo& previous, const COptionsInfo& current,
                                   bool playerCreated) {
  ApplyOptionsSteps steps;
  // Without a player one is asked for even when no option changed.
  steps.createPlayer = !playerCreated || previous.PlayDevice != current.PlayDevice ||
                       previous.PlayBufferSize != current.PlayBufferSize;
  steps.resetRecordDevice = previous.RecordDevice != current.RecordDevice ||
                            previous.RecordBufferSize != current.RecordBufferSize;
  steps.setUndoLevels = previous.UndoLevels != current.UndoLevels;
  steps.timeUnitChanged = previous.TimeInFrames != current.TimeInFrames;
  // The hints are flags and add up, so one plan can carry several.
  if (steps.timeUnitChanged) steps.viewHint |= HINT_TIME_FORMAT;
  if (previous.MaxDensity != current.MaxDensity) steps.viewHint |= HINT_MAX_DENSITY;
  if (previous.ShowChannelNames != current.ShowChannelNames) steps.viewHint |= HINT_CHANNEL_NAMES;
  // Only turning the option on asks for a check; leaving it on does not.
  steps.checkForUpdates = !previous.CheckForUpdates && current.CheckForUpdates;
  // Compared word by word, as the spectrum bar keeps the record.
  steps.spectrumOptions = std::memcmp(&previous.RTSA, &current.RTSA, sizeof(RTSA_OPTIONS)) != 0;
  return steps;
}

}  // namespace sondrix
