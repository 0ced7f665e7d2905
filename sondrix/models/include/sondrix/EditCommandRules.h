// When the wave view's edit, context-menu and Audio-menu commands are enabled, the items of its
// context menu, and the texts of Undo and Redo, without a window.
#pragma once

#include "sondrix/CommandIds.h"
#include "sondrix/NumberFormat.h"
#include "sondrix/engine/WaveProcess.h"
#include "ui/types.h"

#include <string>
#include <vector>

namespace sondrix {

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

// Whether command `id` is enabled; false for ids that are not the view's edits. The Audio menu's
// commands follow their rule in AudioCommands().
bool IsEditCommandEnabled(UINT id, const EditCommandContext& context);

// An item of the wave's context menu; id 0 is a separator.
struct ContextMenuItem {
  UINT id;
  const char* text;
};
// The wave's context menu, in its order. Its items take their state from IsEditCommandEnabled.
const std::vector<ContextMenuItem>& WaveContextMenu();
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
