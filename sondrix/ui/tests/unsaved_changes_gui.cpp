// Closing a document asks to save it exactly when the audio on screen differs from the file:
// the question follows the undo history (edit, save and undo back and forth), a failed save
// keeps asking, and generated audio, which is on no file, asks too. A document without audio is
// not saved.
#include "running_app_test.h"

#include "platform/dialogs.h"
#include "sondrix/CommandIds.h"
#include "sondrix/EditCommandRules.h"
#include "sondrix/SondrixDoc.h"
#include "sondrix/SondrixView.h"
#include "sondrix/WaveGenDlg.h"

#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <iterator>

namespace sondrix {
namespace {

using namespace engine;

class UnsavedChangesTest : public RunningAppTest {
 protected:
  UnsavedChangesTest() : RunningAppTest("sondrix_unsaved") {}

  std::string WriteTone(const std::string& name) {
    CWave wave;
    wave.SetFormat(1, 8000, 16);
    wave.SetFrameCount(4000);
    for (int f = 0; f < 4000; ++f) wave.SetSample(0, f, (f % 40) * 500 - 10000);
    const std::string path = (m_dir / name).string();
    wave.Write(path);
    return path;
  }
  CSondrixDoc* Open(const std::string& path) {
    auto* doc = dynamic_cast<CSondrixDoc*>(m_app.GetDocManager()->OpenDocumentFile(path));
    CSondrixView* view = Frame().GetActiveSondrixView();
    if (view) ui::testing::RunUntil([view] { return !view->IsFitPending(); });
    return doc;
  }
  bool Command(UINT id) { return Frame().RouteCommand(id) != FALSE; }
  size_t OpenDocuments() { return m_app.GetDocManager()->GetDocuments().size(); }
  // Closes the active document, answering Cancel if it asks; true when it asked.
  bool CloseAsks() {
    platform::ScriptedMessageBoxes boxes;
    boxes.Answer(IDCANCEL);
    const size_t before = OpenDocuments();
    Command(ID_FILE_CLOSE);
    ui::testing::Spin(50);
    const bool asked = !boxes.Boxes().empty();
    if (asked) {
      EXPECT_NE(boxes.Boxes()[0].request.text.find("Save changes"), std::string::npos);
      EXPECT_EQ(OpenDocuments(), before) << "Cancel keeps the document";
    } else {
      EXPECT_EQ(OpenDocuments(), before - 1) << "an unchanged document closes at once";
    }
    return asked;
  }
};

// Steps: e an edit (select all, invert), s save, u undo, r redo.
TEST_F(UnsavedChangesTest, ClosingAsksWhenTheUndoPositionDiffersFromTheSavedOne) {
  const struct {
    const char* steps;
    bool asks;
  } cases[] = {
      {"", false},     {"e", true},     {"eu", false},   {"es", false},   {"esu", true},
      {"esur", false}, {"eseu", false}, {"esueu", true}, {"eeusr", true}, {"eeusru", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("steps \"") + c.steps + "\"");
    CSondrixDoc* doc = Open(WriteTone(std::string("tone_") + c.steps + ".wav"));
    ASSERT_NE(doc, nullptr);
    for (const char* step = c.steps; *step; ++step) {
      switch (*step) {
        case 'e':
          ASSERT_TRUE(Command(ID_EDIT_SELECT_ALL));
          ASSERT_TRUE(Command(ID_AUDIO_INVERT));
          break;
        case 's': ASSERT_TRUE(Command(ID_FILE_SAVE)); break;
        case 'u': ASSERT_TRUE(Command(ID_EDIT_UNDO_STEP)); break;
        case 'r': ASSERT_TRUE(Command(ID_EDIT_REDO_STEP)); break;
      }
    }
    EXPECT_EQ(doc->IsModified() != FALSE, c.asks);
    EXPECT_EQ(CloseAsks(), c.asks);
    if (c.asks) {
      // Leave without saving, so that the next case starts alone.
      platform::ScriptedMessageBoxes boxes;
      boxes.Answer(IDNO);
      Command(ID_FILE_CLOSE);
      ui::testing::Spin(50);
    }
    ASSERT_EQ(OpenDocuments(), 0u);
  }
}

// A save that cannot write leaves the document modified, so closing still asks; a save that
// works afterwards ends the question.
TEST_F(UnsavedChangesTest, AFailedSaveKeepsAsking) {
  CSondrixDoc* doc = Open(WriteTone("tone.wav"));
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(Command(ID_EDIT_SELECT_ALL));
  ASSERT_TRUE(Command(ID_AUDIO_INVERT));
  {
    // The file system takes no file as large as the document.
    platform::ScriptedMessageBoxes boxes;
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    Command(ID_FILE_SAVE);
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(boxes.Boxes().empty()) << "the failure is told";
  }
  EXPECT_TRUE(doc->IsModified());
  EXPECT_TRUE(CloseAsks());
  ASSERT_TRUE(Command(ID_FILE_SAVE));
  EXPECT_FALSE(CloseAsks());
}

// A document whose only channel was deleted holds no audio: Save and Save As refuse with a
// message that says so, before any file dialog, and the file stays as it was. Closing it asks;
// Yes meets the same refusal and the document stays open, No closes it.
TEST_F(UnsavedChangesTest, ADocumentWithoutAudioIsNotSavedAndSaysWhy) {
  const std::string path = WriteTone("tone.wav");
  const auto bytes = [&path] {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const std::string before = bytes();
  CSondrixDoc* doc = Open(path);
  ASSERT_NE(doc, nullptr);
  CSondrixView* view = Frame().GetActiveSondrixView();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->GetEditor()->DeleteChannel(0));
  ASSERT_FALSE(doc->m_Wave.HasFormat());
  const std::string refusal = "tone.wav holds no audio: there is nothing to save.";
  for (const UINT command : {ID_FILE_SAVE, ID_FILE_SAVE_AS}) {
    SCOPED_TRACE(command == ID_FILE_SAVE ? "Save" : "Save As");
    platform::ScriptedMessageBoxes boxes;
    Command(command);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    ASSERT_EQ(boxes.Boxes()[0].request.text, refusal);
  }
  EXPECT_EQ(bytes(), before);
  EXPECT_TRUE(doc->IsModified());
  {
    platform::ScriptedMessageBoxes boxes;
    boxes.Answer(IDYES);
    Command(ID_FILE_CLOSE);
    ui::testing::Spin(50);
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_NE(boxes.Boxes()[0].request.text.find("Save changes"), std::string::npos);
    EXPECT_EQ(boxes.Boxes()[1].request.text, refusal);
    EXPECT_EQ(OpenDocuments(), 1u);
  }
  EXPECT_EQ(bytes(), before);
  {
    platform::ScriptedMessageBoxes boxes;
    boxes.Answer(IDNO);
    Command(ID_FILE_CLOSE);
    ui::testing::Spin(50);
    EXPECT_EQ(OpenDocuments(), 0u);
  }
}

TEST_F(UnsavedChangesTest, AGeneratedDocumentAsksBeforeItIsClosed) {
  ui::testing::RunSoon([] {
    for (wxWindow* window : wxTopLevelWindows)
      if (auto* dialog = dynamic_cast<CWaveGenDlg*>(CWnd::FromWx(window)))
        ui::testing::ClickButton(dialog, IDOK);
  });
  ASSERT_TRUE(Command(ID_AUDIO_GENERATE));
  ui::testing::Spin(100);
  ASSERT_EQ(OpenDocuments(), 1u);
  CSondrixView* view = Frame().GetActiveSondrixView();
  ASSERT_NE(view, nullptr);
  EXPECT_GT(view->GetDocument()->m_Wave.GetFrameCount(), 0);
  EXPECT_TRUE(CloseAsks());
}

}  // namespace
}  // namespace sondrix
