/*
 * Decides from a snapshot of the editor's state which edit and context menu commands are enabled,
 * and builds the menu, undo and file information texts shown around them. IsEditCommandEnabled
 * asks the plug-in id range first, then the audio command table through Allows, and last its own
 * switch. The functions keep no state between calls, so the answers are as fresh as the context or
 * wave passed in.
 */
#include "sondrix/EditCommandRules.h"

#include "sondrix/AudioCommands.h"
#include "sondrix/CommandIds.h"
#include "sondrix/RulerScale.h"

#include <cstdio>

namespace sondrix {

namespace {

// Turns the rule stored with an audio command into an answer for this context. ByTheFrame yields
// false, so such a command is never enabled through this path.
bool Allows(CommandEnable rule, const EditCommandContext& c) {
  switch (rule) {
    case CommandEnable::Always: return true;
    case CommandEnable::WithFormat: return c.hasFormat;
    case CommandEnable::WithFrames: return c.frames > 0;
    case CommandEnable::WithTwoChannels: return c.channels >= 2;
    case CommandEnable::ByTheFrame: return false;
  }
  return false;
}

}  // namespace

bool IsEditCommandEnabled(UINT id, const EditCommandContext& c) {
  // Plug-in ids form a closed range, both ends included, and need audio to work on. The test
  // returns at once, so an id in the range never reaches the table or the switch.
  if (id >= ID_PLUGIN_FIRST && id <= ID_PLUGIN_LAST) return c.frames > 0;
  // A command found in the table is settled by its rule alone; a case for the same id in the
  // switch below would have no effect.
  if (const AudioCommand* audio = FindAudioCommand(id)) return Allows(audio->enable, c);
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
    case ID_FILE_INFO: return true;
    case ID_EDIT_FIND:
    case ID_EDIT_FIND_NEXT: return c.frames > 0;
    case ID_EDIT_INSERT_SILENCE:
    case ID_FILE_EXPORT:
    case ID_CONTEXT_INSERT_CHANNEL: return c.hasFormat;
    case ID_CONTEXT_DELETE_CHANNEL: return c.contextOnChannel;
    // Needs a second channel to maximize against as well as a channel under the context position.
    case ID_CONTEXT_MAXIMIZE_CHANNEL: return c.channels > 1 && c.contextOnChannel;
    case ID_CONTEXT_ZOOM_IN:
    case ID_CONTEXT_ZOOM_OUT: return true;
    case ID_CONTEXT_START_SELECTION:
    case ID_CONTEXT_END_SELECTION: return c.frames > 0;
    case ID_REPEAT_LAST_PLUGIN: return c.repeatPluginCommand != 0 && c.frames > 0;
    // An id that no rule knows is disabled, so a new command stays grey until it gets a case here
    // or a table entry.
    default: return false;
  }
}

const std::vector<ContextMenuItem>& WaveContextMenu() {
  // Built on the first call and kept for the program's life, so callers may hold the reference.
  // Entries with id 0 and a null text divide the groups; code that walks the list must test for
  // them before using the text.
  static const std::vector<ContextMenuItem> items = {
      {ID_CONTEXT_ZOOM_IN, "Zoom &In"},
      {ID_CONTEXT_ZOOM_OUT, "Zoom &Out"},
      {0, nullptr},
      {ID_CONTEXT_START_SELECTION, "&Start Selection"},
      {ID_CONTEXT_END_SELECTION, "&End Selection"},
      {0, nullptr},
      {ID_EDIT_CUT_AUDIO, "Cu&t"},
      {ID_EDIT_COPY_AUDIO, "&Copy"},
      {ID_CONTEXT_PASTE, "&Paste"},
      {ID_EDIT_DELETE_AUDIO, "&Delete"},
      {0, nullptr},
      {ID_CONTEXT_MAXIMIZE_CHANNEL, "&Maximize Channel"},
      {ID_CONTEXT_INSERT_CHANNEL, "I&nsert Channel"},
      {ID_CONTEXT_DELETE_CHANNEL, "De&lete Channel"},
  };
  return items;
}

std::string UndoMenuText(const std::string& title) {
  return "&Undo " + title + "\tCtrl+Z";
}

std::string RedoMenuText(const std::string& title) {
  return "&Redo " + title + "\tCtrl+Y";
}

std::string FileInfoText(const engine::CWave& wave, const CNumberFormat& format) {
  const long long frames = wave.GetFrameCount();
  const uint32_t rate = wave.GetSampleRate();
  // Whole seconds only, the remainder is dropped: 66150 frames at 44100 Hz give 1. A rate of 0
  // gives 0 instead of a division by zero.
  const long long seconds = rate ? frames / rate : 0;
  const long long bytes = frames * wave.GetFrameSize();
  std::string frameText;
  std::string rateText;
  std::string byteText;
  std::string sizeText;
  format.Format(frameText, frames);
  format.Format(rateText, static_cast<long long>(rate));
  format.Format(byteText, bytes);
  FormatByteSize(sizeText, bytes, format);
  char text[512];
  std::snprintf(text, sizeof text,
                "Duration:\t\t%s (%s frames)\nChannels:\t%d\nSample rate:\t%s Hz\n"
                "Sample size:\t%d bits\nFrame size:\t%d bytes\nTotal size:\t%s (%s bytes)",
                CRulerScale::FormatTime(static_cast<double>(seconds)).c_str(), frameText.c_str(),
                static_cast<int>(wave.GetChannels()), rateText.c_str(),
                static_cast<int>(wave.GetSampleBits()), static_cast<int>(wave.GetFrameSize()),
                sizeText.c_str(), byteText.c_str());
  return text;
}

// Keeps a repeated search from finding the same match again. With the last match at 500 and the
// cursor still there, the search starts at 501, or at 499 when it runs backward; a cursor moved to
// 700 is used as it is.
int32_t FindNextStartFrame(const engine::CWaveProcess::FIND_SAMPLE& last, int32_t cursorFrame) {
  if (cursorFrame != last.MatchFrame) return cursorFrame;
  return (last.Flags & engine::CWaveProcess::FIND_SAMPLE::BACKWARD) ? cursorFrame - 1
                                                                    : cursorFrame + 1;
}

}  // namespace sondrix
