// The view's edits without a window: what each edit does to the audio, the selection and the
// cursor, and what undo and redo bring back; failed and cancelled edits leave no trace.
#include "sondrix/WaveEditor.h"

#include "sondrix/AudioCommands.h"
#include "sondrix/SondrixDoc.h"

#include "sondrix/engine/EngineHost.h"
#include "sondrix/engine/Exceptions.h"
#include "sondrix/engine/HeadlessHost.h"
#include "test_support/temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace sondrix {

using namespace engine;
namespace {

// The window's part: a cursor, a selection and channel flags, and the hints it was sent.
class FakeView : public IWaveEditView {
 public:
  double cursor = 0;
  double selStart = 0;
  double selEnd = 0;
  std::vector<uint8_t> flags;
  std::vector<int> hints;
  int guards = 0;  // held now
  int guardedEdits = 0;
  int maskChanges = 0;

  double GetCursor() const override { return cursor; }
  void GetSelection(double& a, double& b) const override {
    a = selStart;
    b = selEnd;
  }
  std::vector<uint8_t> GetChannelFlags() const override {
    for (uint8_t f : flags)
      if (!f) return flags;
    return {};
  }
  void SetNow(double frame, bool) override { cursor = frame; }
  void SetSelection(double a, double b) override {
    selStart = a;
    selEnd = b;
  }
  void SetChannelSelection(const std::vector<uint8_t>* f) override {
    if (f && !f->empty())
      flags = *f;
    else
      flags.assign(flags.size(), 1);
  }
  void UpdateViews(int hint) override { hints.push_back(hint); }
  void BeginEditGuard() override {
    ++guards;
    ++guardedEdits;
  }
  void EndEditGuard() override { --guards; }
  void OnChannelMaskChanged() override { ++maskChanges; }
};

// Counts the modified-flag changes as the document does.
class RecordingUndo : public CUndoManager {
 public:
  RecordingUndo() : CUndoManager(nullptr) {}
  bool modified = false;

 protected:
  void OnModify(bool m) override { modified = m; }
};

// A progress dialog that is cancelled from the start.
class CancelledProgress : public IProgressDialog {
 public:
  void SetMessage(const std::string&) override {}
  void SetRange(int, int) override {}
  void SetPos(int) override {}
  void PumpMessages() override {}
  bool IsCanceled() const override { return true; }
};

class TestHost : public IEngineHost {
 public:
  bool cancel = false;
  std::vector<std::string> messages;
  CEngineOptions options;
  int MessageBox(const std::string& text, unsigned) override {
    messages.push_back(text);
    return IDOK;
  }
  std::unique_ptr<IProgressDialog> CreateProgressDialog() override {
    if (cancel) return std::make_unique<CancelledProgress>();
    return std::make_unique<CHeadlessProgressDialog>();
  }
  CEngineOptions GetOptions() override { return options; }
};

// A wave whose sample at (channel c, frame f) is 100 * c + f.
void FillRamp(CWaveProcess& wave, uint32_t channels, int32_t frames, uint32_t rate = 8000) {
  wave.SetFormat(channels, rate, 16);
  wave.SetFrameCount(frames);
  for (uint32_t c = 0; c < channels; ++c)
    for (int32_t f = 0; f < frames; ++f) wave.SetSample(c, f, static_cast<int32_t>(100 * c) + f);
}

std::vector<int32_t> Channel(const CWave& wave, uint32_t c) {
  std::vector<int32_t> samples;
  for (int32_t f = 0; f < wave.GetFrameCount(); ++f) samples.push_back(wave.GetSample(c, f));
  return samples;
}

class WaveEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    host.options.DiskThreshold = 16;  // copies stay in memory
    SetEngineHost(&host);
    undo.SetOwner(&editor);
  }
  void TearDown() override { SetEngineHost(nullptr); }
  void Select(double a, double b, double now) {
    view.selStart = a;
    view.selEnd = b;
    view.cursor = now;
  }

  TestHost host;
  CWaveProcess wave;
  CStringArray metadata;
  RecordingUndo undo;
  CWaveEdit clipboard;
  FakeView view;
  CWaveEditor editor{wave, metadata, undo, clipboard, view};
};

TEST_F(WaveEditor, CutAndDeleteUndoAndRedoWithTheirSelections) {
  struct Case {
    bool copy;
    const char* title;
  };
  for (const Case& c : {Case{true, "Cut"}, Case{false, "Delete"}}) {
    SCOPED_TRACE(c.title);
    FillRamp(wave, 1, 100);
    clipboard.Empty();
    undo.DiscardAllEdits();
    Select(10, 20, 15);
    ASSERT_TRUE(editor.DeleteSelection(c.copy));
    EXPECT_EQ(wave.GetFrameCount(), 90);
    EXPECT_EQ(wave.GetSample(0, 10), 20);
    EXPECT_EQ(clipboard.GetFrameCount(), c.copy ? 10 : 0);
    EXPECT_EQ(view.selStart, 10);
    EXPECT_EQ(view.selEnd, 10);
    EXPECT_EQ(view.cursor, 10);
    EXPECT_EQ(undo.GetUndoTitle(), c.title);
    EXPECT_TRUE(undo.modified);

    undo.Undo();  // the audio, the selection and the cursor come back
    EXPECT_EQ(Channel(wave, 0), Channel(
                                    [] {
                                      CWaveProcess w;
                                      FillRamp(w, 1, 100);
                                      return w;
                                    }(),
                                    0));
    EXPECT_EQ(view.selStart, 10);
    EXPECT_EQ(view.selEnd, 20);
    EXPECT_EQ(view.cursor, 15);
    EXPECT_EQ(undo.GetRedoTitle(), c.title);

    undo.Redo();  // removed again, an empty selection at its start
    EXPECT_EQ(wave.GetFrameCount(), 90);
    EXPECT_EQ(view.selStart, 10);
    EXPECT_EQ(view.selEnd, 10);
    EXPECT_EQ(view.cursor, 10);
    EXPECT_EQ(view.guards, 0);
  }
}

TEST_F(WaveEditor, PasteSelectsThePastedAudioAndUndoBringsBackTheOldSelection) {
  FillRamp(wave, 1, 100);
  Select(5, 8, 5);
  ASSERT_TRUE(editor.CopySelection());
  EXPECT_EQ(undo.GetSize(), 0);  // a copy is no edit
  Select(30, 40, 30);
  ASSERT_TRUE(editor.Paste());
  EXPECT_EQ(wave.GetFrameCount(), 103);
  EXPECT_EQ((std::vector<int32_t>{wave.GetSample(0, 30), wave.GetSample(0, 32)}),
            (std::vector<int32_t>{5, 7}));
  EXPECT_EQ(view.selStart, 30);
  EXPECT_EQ(view.selEnd, 33);
  EXPECT_EQ(view.cursor, 33);
  EXPECT_EQ(undo.GetUndoTitle(), "Paste");

  undo.Undo();
  EXPECT_EQ(wave.GetFrameCount(), 100);
  EXPECT_EQ(wave.GetSample(0, 30), 30);
  EXPECT_EQ(view.selStart, 30);
  EXPECT_EQ(view.selEnd, 40);
  EXPECT_EQ(view.cursor, 30);
  undo.Redo();
  EXPECT_EQ(wave.GetFrameCount(), 103);
  EXPECT_EQ(view.selStart, 30);
  EXPECT_EQ(view.selEnd, 33);
  EXPECT_EQ(view.cursor, 33);
}

TEST_F(WaveEditor, PastingIntoAnEmptyDocumentTakesTheClipboardsFormat) {
  CWaveProcess source;
  FillRamp(source, 2, 50, 22050);
  source.Copy(clipboard, {0, 50});
  ASSERT_FALSE(wave.HasFormat());
  ASSERT_TRUE(editor.Paste());
  EXPECT_EQ(wave.GetChannels(), 2u);
  EXPECT_EQ(wave.GetSampleRate(), 22050u);
  EXPECT_EQ(wave.GetFrameCount(), 50);
  EXPECT_EQ(view.hints, std::vector<int>{CWaveEditor::HINT_FIRST_INSERT});
  EXPECT_EQ(view.selEnd, 50);
}

TEST_F(WaveEditor, AFormatMismatchRefusesThePaste) {
  FillRamp(wave, 1, 10);
  CWaveProcess stereo;
  FillRamp(stereo, 2, 5);
  stereo.Copy(clipboard, {0, 5});
  // The refusal was shown; the user exception ends the command without a second message.
  EXPECT_THROW(editor.Paste(), CUserException);
  EXPECT_EQ(wave.GetFrameCount(), 10);
  EXPECT_EQ(undo.GetSize(), 0);
  EXPECT_EQ(host.messages.size(), 1u);

  // A file of that format stops an insert of several files, with the one message.
  test_support::TempFolder folder("sondrix-insert-refused");
  const std::string path = folder.File("stereo.wav");
  stereo.Write(path, 0, nullptr);
  EXPECT_FALSE(editor.InsertFiles({path, path}));
  EXPECT_EQ(wave.GetFrameCount(), 10);
  EXPECT_EQ(host.messages.size(), 2u);
}

TEST_F(WaveEditor, ThreeInsertedFilesAreThreeUndoSteps) {
  test_support::TempFolder folder("sondrix-insert");
  std::vector<std::string> paths;
  for (int i = 1; i <= 3; ++i) {
    CWaveProcess file;
    FillRamp(file, 1, 10 * i);
    paths.push_back(folder.File("part" + std::to_string(i) + ".wav"));
    file.Write(paths.back(), 0, nullptr);
  }
  FillRamp(wave, 1, 5);
  Select(5, 5, 5);
  ASSERT_TRUE(editor.InsertFiles(paths));
  EXPECT_EQ(wave.GetFrameCount(), 65);
  ASSERT_EQ(undo.GetSize(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(undo.GetTitle(i), "Insert");
  // Each file went in at the cursor that the one before left behind.
  EXPECT_EQ(wave.GetSample(0, 5 + 10), 0);
  EXPECT_EQ(wave.GetSample(0, 5 + 30), 0);
  undo.Undo();
  EXPECT_EQ(wave.GetFrameCount(), 35);
  undo.Undo();
  undo.Undo();
  EXPECT_EQ(wave.GetFrameCount(), 5);

  // A file that cannot be read stops the loop; those before it stay.
  undo.DiscardAllEdits();
  EXPECT_FALSE(editor.InsertFiles({paths[0], folder.File("absent.wav"), paths[1]}));
  EXPECT_EQ(wave.GetFrameCount(), 15);
  EXPECT_EQ(undo.GetSize(), 1);
}

TEST_F(WaveEditor, InsertSilenceSelectsTheSilence) {
  FillRamp(wave, 2, 20);
  Select(2, 4, 10);
  ASSERT_TRUE(editor.InsertSilence(6));
  EXPECT_EQ(wave.GetFrameCount(), 26);
  EXPECT_EQ(wave.GetSample(1, 12), 0);
  EXPECT_EQ(wave.GetSample(1, 16), 110);
  EXPECT_EQ(view.selStart, 10);
  EXPECT_EQ(view.selEnd, 16);
  EXPECT_EQ(view.cursor, 16);
  undo.Undo();
  EXPECT_EQ(wave.GetFrameCount(), 20);
  EXPECT_EQ(view.selStart, 2);
  EXPECT_EQ(view.selEnd, 4);
}

TEST_F(WaveEditor, AmplifyOnSomeChannelsChangesOnlyThoseAndUndoRestoresAll) {
  FillRamp(wave, 3, 40);
  const std::vector<int32_t> before[] = {Channel(wave, 0), Channel(wave, 1), Channel(wave, 2)};
  view.flags = {1, 0, 1};
  Select(10, 30, 10);
  ASSERT_TRUE(editor.Amplify(20 * std::log10(2.0)));
  EXPECT_EQ(wave.GetSample(0, 20), 40);
  EXPECT_EQ(wave.GetSample(1, 20), 120);  // left out
  EXPECT_EQ(wave.GetSample(2, 20), 440);
  EXPECT_EQ(wave.GetSample(0, 5), 5);  // outside the selection
  EXPECT_EQ(undo.GetUndoTitle(), "Amplify");

  view.flags = {1, 1, 1};
  Select(0, 0, 0);
  undo.Undo();
  for (uint32_t c = 0; c < 3; ++c) EXPECT_EQ(Channel(wave, c), before[c]);
  // The step's own selection and channels come back with it.
  EXPECT_EQ(view.selStart, 10);
  EXPECT_EQ(view.selEnd, 30);
  EXPECT_EQ(view.flags, (std::vector<uint8_t>{1, 0, 1}));
  undo.Redo();
  EXPECT_EQ(wave.GetSample(1, 20), 120);
  EXPECT_EQ(wave.GetSample(2, 20), 440);
}

TEST_F(WaveEditor, ProcessingWithoutASelectionTakesTheWholeWave) {
  struct Case {
    const char* name;
    UINT command;  // its Audio-menu command, whose entry names the same undo step
    std::function<bool(CWaveEditor&)> run;
    int32_t first;  // sample 0 of channel 0 after the edit
  };
  const Case cases[] = {
      {"Invert", ID_AUDIO_INVERT, [](CWaveEditor& e) { return e.Invert(); }, -0},
      {"Reverse", ID_AUDIO_REVERSE, [](CWaveEditor& e) { return e.Reverse(); }, 49},
      {"Swap Channels", ID_AUDIO_SWAP_CHANNELS, [](CWaveEditor& e) { return e.SwapChannels(0, 1); },
       100},
      {"Fade", ID_AUDIO_FADE, [](CWaveEditor& e) { return e.Fade(-100, -100, false); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FillRamp(wave, 2, 50);
    undo.DiscardAllEdits();
    Select(0, 0, 7);
    ASSERT_TRUE(c.run(editor));
    EXPECT_EQ(view.selStart, 0);
    EXPECT_EQ(view.selEnd, 50);
    EXPECT_EQ(wave.GetSample(0, 0), c.first);
    EXPECT_EQ(undo.GetUndoTitle(), c.name);
    const AudioCommand* command = FindAudioCommand(c.command);
    ASSERT_TRUE(command);
    EXPECT_EQ(GetUndoCodeTitle(command->undoCode), c.name);
    undo.Undo();
    EXPECT_EQ(wave.GetSample(0, 0), 0);
    EXPECT_EQ(wave.GetSample(1, 49), 149);
  }
}

TEST_F(WaveEditor, FormatRecordsAStepOnlyForAChange) {
  FillRamp(wave, 2, 30);
  EXPECT_FALSE(editor.ChangeFormat(2, 8000, 16));
  EXPECT_EQ(undo.GetSize(), 0);
  EXPECT_FALSE(undo.modified);

  Select(3, 9, 4);
  ASSERT_TRUE(editor.ChangeFormat(2, 8000, 8));
  EXPECT_EQ(wave.GetSampleBits(), 8u);
  EXPECT_EQ(undo.GetSize(), 1);
  EXPECT_EQ(view.hints.back(), CWaveEditor::HINT_FORMAT);
  undo.Undo();
  EXPECT_EQ(wave.GetSampleBits(), 16u);
  EXPECT_EQ(wave.GetSample(1, 29), 129);
  EXPECT_EQ(view.selStart, 3);  // the user's selection, not the whole wave that was saved
  EXPECT_EQ(view.selEnd, 9);
}

TEST_F(WaveEditor, ResampleStartsFromTheFirstFrameAndUndoes) {
  FillRamp(wave, 1, 800);
  Select(10, 20, 15);
  ASSERT_TRUE(editor.Resample(16000, 2));
  EXPECT_EQ(wave.GetSampleRate(), 16000u);
  EXPECT_NEAR(wave.GetFrameCount(), 1600, 2);
  EXPECT_EQ(view.selStart, 0);
  EXPECT_EQ(view.selEnd, 0);
  EXPECT_EQ(view.cursor, 0);
  undo.Undo();
  EXPECT_EQ(wave.GetSampleRate(), 8000u);
  EXPECT_EQ(wave.GetFrameCount(), 800);
}

// Format, channel and rate changes rewrite the wave inside its own array; the step's copy of the
// whole wave, kept in a temporary file, must still bring back every byte, and redo the change.
TEST_F(WaveEditor, InPlaceFormatChangesUndoFromTheirDiskCopyByteForByte) {
  host.options.DiskThreshold = 0;  // every undo copy goes to a temporary file
  struct Case {
    const char* name;
    uint32_t bits;
    std::function<bool(CWaveEditor&)> run;
  };
  const Case cases[] = {
      {"16 to 24 bits", 16, [](CWaveEditor& e) { return e.ChangeFormat(2, 44100, 24); }},
      {"24 to 8 bits, mono", 24, [](CWaveEditor& e) { return e.ChangeFormat(1, 44100, 8); }},
      {"delete a channel", 24, [](CWaveEditor& e) { return e.DeleteChannel(0); }},
      {"resample", 16, [](CWaveEditor& e) { return e.Resample(48000, 2); }},
  };
  auto bytes = [](const CWave& w) {
    const uint8_t* data = w.GetData().GetData();
    return std::vector<uint8_t>(data, data + w.GetData().GetSize());
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wave.Empty();
    wave.SetFormat(2, 44100, c.bits);
    wave.SetFrameCount(9001);  // more than one block of the in-place passes
    uint32_t state = 7;
    uint8_t* data = wave.GetData().GetData();
    for (int32_t i = 0; i < wave.GetData().GetSize(); ++i) {
      state = state * 1664525u + 1013904223u;
      data[i] = static_cast<uint8_t>(state >> 24);
    }
    undo.DiscardAllEdits();
    const std::vector<uint8_t> before = bytes(wave);
    ASSERT_TRUE(c.run(editor));
    const std::vector<uint8_t> after = bytes(wave);
    const uint32_t changedBits = wave.GetSampleBits();
    undo.Undo();
    EXPECT_EQ(wave.GetSampleBits(), c.bits);
    EXPECT_EQ(wave.GetSampleRate(), 44100u);
    EXPECT_TRUE(bytes(wave) == before);
    undo.Redo();
    EXPECT_EQ(wave.GetSampleBits(), changedBits);
    EXPECT_TRUE(bytes(wave) == after);
  }
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(WaveEditor, ChannelEditsSpeakersAndMetadataUndo) {
  FillRamp(wave, 1, 10);
  test_support::TempFolder folder("sondrix-channels");
  std::vector<std::string> paths;
  for (int i = 0; i < 2; ++i) {
    CWaveProcess file;
    FillRamp(file, 2, 10);
    for (int32_t f = 0; f < 10; ++f) file.SetSample(0, f, 1000 * (i + 1));
    paths.push_back(folder.File("stereo" + std::to_string(i) + ".wav"));
    file.Write(paths.back(), 0, nullptr);
  }
  ASSERT_TRUE(editor.InsertChannelFiles(1, paths));
  ASSERT_EQ(wave.GetChannels(), 5u);
  EXPECT_EQ((std::vector<int32_t>{wave.GetSample(0, 3), wave.GetSample(1, 3), wave.GetSample(2, 3),
                                  wave.GetSample(3, 3), wave.GetSample(4, 3)}),
            (std::vector<int32_t>{3, 1000, 103, 2000, 103}));
  EXPECT_EQ(undo.GetSize(), 2);

  ASSERT_TRUE(editor.DeleteChannel(0));
  EXPECT_EQ(wave.GetChannels(), 4u);
  EXPECT_FALSE(editor.DeleteChannel(-1));
  undo.Undo();
  EXPECT_EQ(wave.GetChannels(), 5u);
  EXPECT_EQ(wave.GetSample(0, 3), 3);

  const uint32_t mask = wave.GetChannelMask();
  editor.SetSpeakers(0x3F);
  EXPECT_EQ(wave.GetChannelMask(), 0x3Fu);
  EXPECT_EQ(undo.GetUndoTitle(), "Speakers");
  undo.Undo();
  EXPECT_EQ(wave.GetChannelMask(), mask);
  EXPECT_EQ(view.maskChanges, 2);

  metadata = CStringArray(10);
  CStringArray edited(10);
  edited[0] = "Title";
  editor.EditMetadata(edited);
  EXPECT_EQ(metadata[0], "Title");
  undo.Undo();
  EXPECT_EQ(metadata[0], "");
  undo.Redo();
  EXPECT_EQ(metadata[0], "Title");
}

// Deleting a mono wave's channel leaves a document without audio. Its undo step saves that
// empty wave when it is undone: undo, redo and undo again give the channel back, take it and
// give it back, sample for sample, with the undo copies in memory or in a temporary file and
// without a message.
TEST_F(WaveEditor, TheLastChannelDeletedComesBackAndGoesAgainWithoutAMessage) {
  for (const int threshold : {16, 0}) {
    SCOPED_TRACE(threshold ? "undo copies in memory" : "undo copies in a temporary file");
    host.options.DiskThreshold = threshold;
    host.messages.clear();
    undo.DiscardAllEdits();
    wave.Empty();
    FillRamp(wave, 1, 100);
    const std::vector<int32_t> samples = Channel(wave, 0);
    Select(20, 40, 20);

    ASSERT_TRUE(editor.DeleteChannel(0));
    EXPECT_FALSE(wave.HasFormat());
    EXPECT_EQ(wave.GetFrameCount(), 0);
    EXPECT_TRUE(undo.modified);
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      editor.Undo();
      ASSERT_EQ(wave.GetChannels(), 1u);
      EXPECT_EQ(wave.GetSampleRate(), 8000u);
      EXPECT_EQ(wave.GetSampleBits(), 16u);
      EXPECT_EQ(Channel(wave, 0), samples);
      EXPECT_EQ(view.selStart, 20);
      EXPECT_EQ(view.selEnd, 40);
      EXPECT_FALSE(undo.modified);
      if (round == 1) break;
      editor.Redo();
      EXPECT_FALSE(wave.HasFormat());
      EXPECT_EQ(wave.GetFrameCount(), 0);
      EXPECT_TRUE(undo.modified);
    }
    EXPECT_EQ(undo.GetSize(), 1);
    EXPECT_TRUE(undo.CanRedo());
    EXPECT_TRUE(host.messages.empty()) << host.messages.front();
  }
}

TEST_F(WaveEditor, ACutWhoseUndoCopyFailsLeavesNoStepAndNoModifiedFlag) {
  FillRamp(wave, 1, 100);
  host.options.DiskThreshold = 0;  // copies go to a temporary file...
  const char* saved = std::getenv("TMPDIR");
  const std::string previous = saved ? saved : "";
  ::setenv("TMPDIR", "/dev/null", 1);  // ...in a "folder" that is a device
  Select(10, 20, 10);
  const bool cut = editor.DeleteSelection(true);
  if (saved)
    ::setenv("TMPDIR", previous.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
  EXPECT_FALSE(cut);
  EXPECT_EQ(wave.GetFrameCount(), 100);
  EXPECT_EQ(undo.GetSize(), 0);
  EXPECT_FALSE(undo.CanUndo());
  EXPECT_FALSE(undo.modified);
  EXPECT_FALSE(host.messages.empty());
}

TEST_F(WaveEditor, ACancelledJobLeavesTheAudioAsItWasAndNoTrace) {
  // Long enough that the job is still running when the progress dialog first looks.
  FillRamp(wave, 2, 2000000, 44100);
  const std::vector<int32_t> before = Channel(wave, 1);
  host.cancel = true;
  Select(0, 0, 0);
  EXPECT_FALSE(editor.Resample(48000, 0));
  EXPECT_EQ(wave.GetSampleRate(), 44100u);
  EXPECT_EQ(Channel(wave, 1), before);
  EXPECT_EQ(undo.GetSize(), 0);
  EXPECT_FALSE(undo.modified);
}

TEST_F(WaveEditor, ARealPluginChangesTheSelectedChannelsAndUndoes) {
  FillRamp(wave, 2, 100);
  view.flags = {0, 1};
  Select(0, 0, 0);
  CArrayEx<float, float> gain;
  gain.Add(2.0f);
  editor.SetPluginNamer([](int index) { return "plug-in " + std::to_string(index); });
  ASSERT_TRUE(editor.ApplyPlugin(7, "/usr/lib/ladspa/amp.so", gain));
  EXPECT_EQ(wave.GetSample(1, 10), 220);
  EXPECT_EQ(wave.GetSample(0, 10), 10);
  EXPECT_EQ(undo.GetUndoTitle(), "plug-in 7");
  EXPECT_EQ(editor.GetRepeatPluginCommand(), 0xD007u);
  undo.Undo();
  EXPECT_EQ(wave.GetSample(1, 10), 110);

  EXPECT_FALSE(editor.ApplyPlugin(1, "/usr/lib/ladspa/absent.so", gain));
  EXPECT_EQ(undo.GetSize(), 1);
  EXPECT_EQ(editor.GetRepeatPluginCommand(), 0xD007u);
}

TEST_F(WaveEditor, FindClippingSearchesTheWholeWaveWithoutASelection) {
  FillRamp(wave, 1, 100);
  for (int f = 40; f < 45; ++f) wave.SetSample(0, f, 32767);
  Select(0, 0, 0);
  CWaveProcess::CClipSpanArray spans;
  ASSERT_TRUE(editor.FindClipping({3, 3, 0}, spans));
  ASSERT_EQ(spans.GetSize(), 1);
  EXPECT_EQ(spans[0].Start, 40);
  EXPECT_EQ(spans[0].Length, 5);
  EXPECT_EQ(view.selEnd, 100);
  EXPECT_EQ(undo.GetSize(), 0);  // a search is no edit
}

// What the history list shows: every step's title and the position, which it can move.
TEST_F(WaveEditor, TheDocumentListsItsUndoHistory) {
  CSondrixDoc doc;
  FillRamp(doc.m_Wave, 1, 20);
  CWaveEditor docEditor(doc.m_Wave, doc.m_Metadata, doc.m_UndoMgr, clipboard, view);
  doc.m_UndoMgr.SetOwner(&docEditor);
  Select(0, 20, 0);
  ASSERT_TRUE(docEditor.Invert());
  ASSERT_TRUE(docEditor.Reverse());
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(doc.GetUndoTitles(), (std::vector<std::string>{"Invert", "Reverse"}));
  EXPECT_EQ(doc.GetUndoPosition(), 2);
  doc.SetUndoPosition(0);
  EXPECT_EQ(doc.GetUndoPosition(), 0);
  EXPECT_EQ(doc.m_Wave.GetSample(0, 3), 3);
  EXPECT_EQ(doc.GetUndoTitles().size(), 2u);  // both can be redone
  doc.SetUndoPosition(2);
  EXPECT_EQ(doc.m_Wave.GetSample(0, 0), -19);
}

// Saving clears the modified flag; the first edit after it must set the flag again, or closing
// would lose that edit without asking.
TEST_F(WaveEditor, TheFirstEditAfterASaveMarksTheDocumentModifiedAgain) {
  test_support::TempFolder folder("sondrix-save");
  CSondrixDoc doc;
  FillRamp(doc.m_Wave, 1, 20);
  CWaveEditor docEditor(doc.m_Wave, doc.m_Metadata, doc.m_UndoMgr, clipboard, view);
  doc.m_UndoMgr.SetOwner(&docEditor);
  Select(0, 20, 0);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(docEditor.Invert());
    EXPECT_TRUE(doc.IsModified());
    ASSERT_TRUE(doc.OnSaveDocument(folder.File("saved.wav")));
    EXPECT_FALSE(doc.IsModified());
  }
  ASSERT_TRUE(docEditor.Reverse());
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(doc.GetUndoTitles().size(), 3u);  // the saved steps stay undoable
}

}  // namespace
}  // namespace sondrix
