/*
 * Decides from a snapshot of editor state whether an edit, audio or plug-in command may run, and
 * builds the captions of the undo and redo items. Nothing is kept between calls, so an answer is
 * only as fresh as the context the caller filled in.
 */
#include "sondrix/EditCommandRules.h"

namespace sondrix {

bool IsEditCommandEnabled(UINT id, const EditCommandContext& c) {
  // Plug-in commands are a range of ids, so they are tested before the switch, which matches
  // single ids.
  if (id >= ID_PLUGIN_FIRST && id <= ID_PLUGIN_LAST) return c.frames > 0;
  switch (id) {
    case ID_EDIT_UNDO_STEP: return c.canUndo;
    case ID_EDIT_REDO_STEP: return c.canRedo;
    case ID_EDIT_COPY_AUDIO:
    case ID_EDIT_CUT_AUDIO:
    case ID_EDIT_DELETE_AUDIO: return c.hasSelection;
    case ID_EDIT_PASTE_AUDIO:
    case ID_CONTEXT_PASTE: return c.clipboardFrames > 0;
    case ID_EDIT_INSERT_FILES:
    case ID_EDIT_METADATA:
    case ID_FILE_INFO:
    case ID_AUDIO_INSERT_CHANNEL: return true;
    case ID_EDIT_INSERT_SILENCE:
    case ID_FILE_EXPORT:
    case ID_AUDIO_FORMAT:
    case ID_AUDIO_SPEAKERS:
    case ID_AUDIO_EXTRACT:
    case ID_CONTEXT_INSERT_CHANNEL: return c.hasFormat;
    case ID_AUDIO_AMPLIFY:
    case ID_AUDIO_FADE:
    case ID_AUDIO_NORMALIZE:
    case ID_AUDIO_REVERSE:
    case ID_AUDIO_INVERT:
    case ID_AUDIO_RESAMPLE:
    case ID_AUDIO_FIND_CLIPPING:
    case ID_AUDIO_PEAK_STATS: return c.frames > 0;
    case ID_AUDIO_SWAP_CHANNELS: return c.channels >= 2;
    case ID_CONTEXT_DELETE_CHANNEL: return c.contextOnChannel;
    case ID_REPEAT_LAST_PLUGIN: return c.repeatPluginCommand != 0 && c.frames > 0;
    // A new command stays disabled until it gets a case above.
    default: return false;
  }
}

std::string UndoMenuText(const std::string& title) {
  // The tab parts the label from the shortcut text, so "Cut" gives "&Undo Cut", a tab and
  // "Ctrl+Z".
  return "&Undo " + title + "\tCtrl+Z";
}

std::string RedoMenuText(const std::string& title) {
  return "&Redo " + title + "\tCtrl+Y";
}

}  // namespace sondrix
