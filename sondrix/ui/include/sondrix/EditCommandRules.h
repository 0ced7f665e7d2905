// When the wave view's edit and Audio-menu commands are enabled, and the texts of Undo and
// Redo, without a window.
#pragma once

#include "engine/WaveProcess.h"
#include "sondrix/NumberFormat.h"
#include "ui/types.h"

#include <string>

namespace sondrix {

// The command ids of the view's edits.
enum EditCommandId : UINT {
  ID_EDIT_COPY_AUDIO = 57634,
  ID_EDIT_CUT_AUDIO = 57635,
  ID_EDIT_FIND = 57636,
  ID_EDIT_PASTE_AUDIO = 57637,
  ID_EDIT_UNDO_STEP = 57643,
  ID_EDIT_REDO_STEP = 57644,
  ID_EDIT_DELETE_AUDIO = 32790,
  ID_EDIT_FIND_NEXT = 32793,
  ID_EDIT_INSERT_FILES = 32800,
  ID_EDIT_INSERT_SILENCE = 32801,
  ID_EDIT_METADATA = 32802,
  ID_FILE_EXPORT = 32804,
  ID_FILE_INFO = 32805,
  ID_CONTEXT_PASTE = 32841,
  ID_AUDIO_AMPLIFY = 32773,
  ID_AUDIO_FORMAT = 32774,
  ID_AUDIO_EXTRACT = 32775,
  ID_AUDIO_FADE = 32776,
  ID_AUDIO_FIND_CLIPPING = 32777,
  ID_AUDIO_INSERT_CHANNEL = 32779,
  ID_AUDIO_INVERT = 32780,
  ID_AUDIO_NORMALIZE = 32781,
  ID_AUDIO_PEAK_STATS = 32782,
  ID_AUDIO_RESAMPLE = 32783,
  ID_AUDIO_REVERSE = 32784,
  ID_AUDIO_SPEAKERS = 32786,
  ID_AUDIO_SWAP_CHANNELS = 32788,
  ID_CONTEXT_DELETE_CHANNEL = 32837,
  ID_CONTEXT_INSERT_CHANNEL = 32839,
  ID_CONTEXT_MAXIMIZE_CHANNEL = 32840,
  ID_REPEAT_LAST_PLUGIN = 32811,
  ID_PLUGIN_FIRST = 0xD000,
  ID_PLUGIN_LAST = 0xDFFF,
};

// What the rules look at.
struct EditCommandContext {
  bool hasFormat = false;
  long long frames = 0;
  bool hasSelection = false;
  long long clipboardFrames = 0;
  int channels = 0;
  bool canUndo = false;
  bool canRedo = false;
  unsigned repeatPluginCommand = 0;  // 0 until a plug-in ran in this view
  bool contextOnChannel = false;     // the context menu was opened over a channel
};

// Whether command `id` is enabled; false for ids that are not the view's edits.
bool IsEditCommandEnabled(UINT id, const EditCommandContext& context);
// "&Undo <title>\tCtrl+Z" and "&Redo <title>\tCtrl+Y".
std::string UndoMenuText(const std::string& title);
std::string RedoMenuText(const std::string& title);

// The File Info message: duration (whole seconds), frames, channels, rate, sample size, frame
// size and total size, numbers grouped as `format` says.
std::string FileInfoText(const engine::CWave& wave, const CNumberFormat& format);

// Find Next starts at the cursor, but one frame past the last match when the cursor is on it,
// so that the same frame is not found again.
int32_t FindNextStartFrame(const engine::CWaveProcess::FIND_SAMPLE& last, int32_t cursorFrame);

}  // namespace sondrix
