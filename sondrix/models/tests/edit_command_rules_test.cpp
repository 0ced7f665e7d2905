// When the view's edit commands are enabled (the Audio menu's by their table), the texts of Undo
// and Redo, the File Info message and where Find Next starts.
#include "sondrix/EditCommandRules.h"

#include "sondrix/CommandIds.h"
#include "sondrix/RulerScale.h"
#include "sondrix/engine/Wave.h"

#include <gtest/gtest.h>

namespace sondrix {
namespace {

TEST(EditCommandRules, EnablingByTheDocumentsState) {
  EditCommandContext empty;  // a new document: no format, nothing to undo
  EditCommandContext audio;
  audio.hasFormat = true;
  audio.frames = 1000;
  audio.channels = 1;
  EditCommandContext selected = audio;
  selected.hasSelection = true;
  selected.channels = 2;
  selected.clipboardFrames = 5;
  selected.canUndo = true;
  selected.repeatPluginCommand = 0xD003;
  selected.contextOnChannel = true;
  struct Case {
    UINT id;
    bool empty, audio, selected;
  };
  const Case cases[] = {
      {ID_EDIT_UNDO_STEP, false, false, true},
      {ID_EDIT_REDO_STEP, false, false, false},
      {ID_EDIT_CUT_AUDIO, false, false, true},
      {ID_EDIT_COPY_AUDIO, false, false, true},
      {ID_EDIT_DELETE_AUDIO, false, false, true},
      {ID_EDIT_PASTE_AUDIO, false, false, true},
      {ID_CONTEXT_PASTE, false, false, true},
      {ID_EDIT_INSERT_FILES, true, true, true},
      {ID_EDIT_INSERT_SILENCE, false, true, true},
      {ID_EDIT_METADATA, true, true, true},
      {ID_FILE_INFO, true, true, true},
      {ID_FILE_EXPORT, false, true, true},
      {ID_EDIT_FIND, false, true, true},
      {ID_EDIT_FIND_NEXT, false, true, true},
      // The Audio menu, in menu order; the frame runs Generate and the analysis bars itself.
      {ID_AUDIO_AMPLIFY, false, true, true},
      {ID_AUDIO_EXTRACT, false, true, true},
      {ID_AUDIO_FADE, false, true, true},
      {ID_AUDIO_FIND_CLIPPING, false, true, true},
      {ID_AUDIO_FORMAT, false, true, true},
      {ID_AUDIO_GENERATE, false, false, false},
      {ID_AUDIO_INSERT_CHANNEL, true, true, true},
      {ID_AUDIO_INVERT, false, true, true},
      {ID_AUDIO_NORMALIZE, false, true, true},
      {ID_AUDIO_PEAK_STATS, false, true, true},
      {ID_AUDIO_RESAMPLE, false, true, true},
      {ID_AUDIO_REVERSE, false, true, true},
      {ID_AUDIO_RMS_STATISTICS, false, false, false},
      {ID_AUDIO_SPEAKERS, false, true, true},
      {ID_AUDIO_SPECTRUM, false, false, false},
      {ID_AUDIO_SWAP_CHANNELS, false, false, true},
      {ID_CONTEXT_INSERT_CHANNEL, false, true, true},
      {ID_CONTEXT_DELETE_CHANNEL, false, false, true},
      {ID_REPEAT_LAST_PLUGIN, false, false, true},
      {ID_PLUGIN_FIRST + 7, false, true, true},
      {12345, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(IsEditCommandEnabled(c.id, empty), c.empty);
    EXPECT_EQ(IsEditCommandEnabled(c.id, audio), c.audio);
    EXPECT_EQ(IsEditCommandEnabled(c.id, selected), c.selected);
  }
  EXPECT_EQ(UndoMenuText("Amplify"), "&Undo Amplify\tCtrl+Z");
  EXPECT_EQ(RedoMenuText("Cut"), "&Redo Cut\tCtrl+Y");
}

TEST(EditCommandRules, FileInfoShowsWholeSeconds) {
  engine::CWave wave(2, 8000, 16);
  wave.SetFrameCount(12000);  // 1.5 s
  const std::string text = FileInfoText(wave, CNumberFormat("C"));
  EXPECT_EQ(text, "Duration:\t\t" + CRulerScale::FormatTime(1.0) +
                      " (12000 frames)\nChannels:\t2\nSample rate:\t8000 Hz\n"
                      "Sample size:\t16 bits\nFrame size:\t4 bytes\nTotal size:\t46.8 KB "
                      "(48000 bytes)");
  EXPECT_NE(FileInfoText(engine::CWave(), CNumberFormat("C")).find("Sample rate:\t0 Hz"),
            std::string::npos);
}

TEST(EditCommandRules, FindNextMovesOffTheLastMatch) {
  engine::CWaveProcess::FIND_SAMPLE last;
  last.MatchFrame = 40;
  EXPECT_EQ(FindNextStartFrame(last, 40), 41);
  EXPECT_EQ(FindNextStartFrame(last, 10), 10);
  last.Flags = engine::CWaveProcess::FIND_SAMPLE::BACKWARD;
  EXPECT_EQ(FindNextStartFrame(last, 40), 39);
}

}  // namespace
}  // namespace sondrix
