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

// Every item of the wave's context menu, in its order, in each situation a right-click meets: a
// new empty document, then mono and stereo audio with the point on a channel or off the channels
// (on the splitter between them), each with and without a selection. The clipboard holds frames
// throughout (Paste's own rule is above).
TEST(EditCommandRules, TheWavesContextMenuInEverySituation) {
  struct Situation {
    const char* name;
    int channels;
    bool onChannel;
    bool selection;
  };
  const Situation situations[] = {
      {"empty document", 0, false, false},       {"mono, on, none", 1, true, false},
      {"mono, on, selected", 1, true, true},     {"mono, off, none", 1, false, false},
      {"mono, off, selected", 1, false, true},   {"stereo, on, none", 2, true, false},
      {"stereo, on, selected", 2, true, true},   {"stereo, off, none", 2, false, false},
      {"stereo, off, selected", 2, false, true},
  };
  struct Item {
    const char* text;
    UINT id;
    bool enabled[9];  // in the order of the situations
  };
  //                                            empty mono: on       off      stereo: on  off
  //                                                  none  sel  none  sel   none  sel none sel
  const Item items[] = {
      {"Zoom &In", ID_CONTEXT_ZOOM_IN, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"Zoom &Out", ID_CONTEXT_ZOOM_OUT, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"&Start Selection", ID_CONTEXT_START_SELECTION, {0, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"&End Selection", ID_CONTEXT_END_SELECTION, {0, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"Cu&t", ID_EDIT_CUT_AUDIO, {0, 0, 1, 0, 1, 0, 1, 0, 1}},
      {"&Copy", ID_EDIT_COPY_AUDIO, {0, 0, 1, 0, 1, 0, 1, 0, 1}},
      {"&Paste", ID_CONTEXT_PASTE, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"&Delete", ID_EDIT_DELETE_AUDIO, {0, 0, 1, 0, 1, 0, 1, 0, 1}},
      {"&Maximize Channel", ID_CONTEXT_MAXIMIZE_CHANNEL, {0, 0, 0, 0, 0, 1, 1, 0, 0}},
      {"I&nsert Channel", ID_CONTEXT_INSERT_CHANNEL, {0, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"De&lete Channel", ID_CONTEXT_DELETE_CHANNEL, {0, 1, 1, 0, 0, 1, 1, 0, 0}},
  };
  // The menu holds these items in this order, with separators between the groups.
  std::vector<std::string> shown;
  for (const ContextMenuItem& item : WaveContextMenu()) shown.push_back(item.id ? item.text : "-");
  EXPECT_EQ(shown, (std::vector<std::string>{"Zoom &In", "Zoom &Out", "-", "&Start Selection",
                                             "&End Selection", "-", "Cu&t", "&Copy", "&Paste",
                                             "&Delete", "-", "&Maximize Channel", "I&nsert Channel",
                                             "De&lete Channel"}));
  size_t row = 0;
  for (const ContextMenuItem& item : WaveContextMenu()) {
    if (!item.id) continue;
    ASSERT_LT(row, std::size(items)) << item.text;
    const Item& expected = items[row++];
    ASSERT_EQ(item.id, expected.id) << item.text;
    for (size_t s = 0; s < std::size(situations); ++s) {
      const Situation& at = situations[s];
      EditCommandContext c;
      c.hasFormat = at.channels > 0;
      c.channels = at.channels;
      c.frames = at.channels > 0 ? 1000 : 0;
      c.hasSelection = at.selection;
      c.contextOnChannel = at.onChannel;
      c.clipboardFrames = 50;
      EXPECT_EQ(IsEditCommandEnabled(item.id, c), expected.enabled[s])
          << expected.text << ", " << at.name;
    }
  }
  EXPECT_EQ(row, std::size(items));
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
