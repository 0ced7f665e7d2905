// The Audio menu's commands, one entry each in menu order. The frame's menus, the view's enable
// rules (IsEditCommandEnabled) and the help table are built from this table, so a new effect is
// its id in CommandIds.h, one entry here, its edit in CWaveEditor and what the view runs for it.
#pragma once

#include "sondrix/CommandIds.h"
#include "ui/types.h"

#include <span>

namespace sondrix {

// When a command is enabled, from what the view's document holds.
enum class CommandEnable {
  Always,
  WithFormat,       // the document has a sample format (it may hold no frames)
  WithFrames,       // the document holds audio
  WithTwoChannels,  // the document has two channels or more
  ByTheFrame,       // not the view's: the main frame runs and enables it
};

struct AudioCommand {
  UINT id;
  const char* menuText;
  int helpTopic;
  int undoCode;  // the undo step it leaves (engine::UNDO_CODE), kNoUndoStep when it edits nothing
  CommandEnable enable;
  bool withoutDocument;  // also in the Audio menu of the frame without documents
};

constexpr int kNoUndoStep = -1;

// Every command of the Audio menu, in menu order.
std::span<const AudioCommand> AudioCommands();
// The entry of `id`, or nullptr when it is no command of the Audio menu.
const AudioCommand* FindAudioCommand(UINT id);

}  // namespace sondrix
