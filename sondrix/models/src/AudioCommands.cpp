/*
 * Holds the Audio menu's commands as one constant table and finds them by command id. Each row
 * ties an id to its menu text, the undo code of its edit and the condition that enables it. Both
 * functions hand out views into the table, so callers own nothing they get.
 */
#include "sondrix/AudioCommands.h"

#include "sondrix/engine/UndoManager.h"

#include <algorithm>

namespace sondrix {

using namespace engine;

namespace {

using E = CommandEnable;

// Ids must stay unique: the lookup stops at the first match and would never reach a second row
// with the same id.
constexpr AudioCommand kAudioCommands[] = {
    {ID_AUDIO_AMPLIFY, "&Amplify...", 40, UCODE_AMPLIFY, E::WithFrames, false},
    {ID_AUDIO_EXTRACT, "E&xtract...", 42, kNoUndoStep, E::WithFormat, false},
    {ID_AUDIO_FADE, "&Fade...", 43, UCODE_FADE, E::WithFrames, false},
    {ID_AUDIO_FIND_CLIPPING, "Find &Clipping...", 44, kNoUndoStep, E::WithFrames, false},
    {ID_AUDIO_FORMAT, "F&ormat...", 45, UCODE_CHANGE_FORMAT, E::WithFormat, false},
    {ID_AUDIO_GENERATE, "&Generate...", 46, kNoUndoStep, E::ByTheFrame, true},
    {ID_AUDIO_INSERT_CHANNEL, "Insert C&hannel...", 47, UCODE_INSERT_CHANNEL, E::Always, false},
    {ID_AUDIO_INVERT, "&Invert", 48, UCODE_INVERT, E::WithFrames, false},
    {ID_AUDIO_NORMALIZE, "&Normalize...", 49, UCODE_NORMALIZE, E::WithFrames, false},
    {ID_AUDIO_PEAK_STATS, "&Peak Statistics...", 50, kNoUndoStep, E::WithFrames, false},
    {ID_AUDIO_RESAMPLE, "R&esample...", 51, UCODE_RESAMPLE, E::WithFrames, false},
    {ID_AUDIO_REVERSE, "&Reverse", 52, UCODE_REVERSE, E::WithFrames, false},
    {ID_AUDIO_RMS_STATISTICS, "R&MS Statistics...", 53, kNoUndoStep, E::ByTheFrame, false},
    {ID_AUDIO_SPEAKERS, "Spea&kers...", 54, UCODE_SPEAKERS, E::WithFormat, false},
    {ID_AUDIO_SPECTRUM, "&Spectrum...", 55, kNoUndoStep, E::ByTheFrame, false},
    {ID_AUDIO_SWAP_CHANNELS, "S&wap Channels", 56, UCODE_SWAP_CHANNELS, E::WithTwoChannels, false},
};

}  // namespace

std::span<const AudioCommand> AudioCommands() {
  return kAudioCommands;
}

// Scans the table from the top. An id that is not in it gives null, so test the result before
// using it.
const AudioCommand* FindAudioCommand(UINT id) {
  const auto* it = std::find_if(std::begin(kAudioCommands), std::end(kAudioCommands),
                                [id](const AudioCommand& c) { return c.id == id; });
  return it == std::end(kAudioCommands) ? nullptr : it;
}

}  // namespace sondrix
