// The Edit menu's audio commands on an open document: cut, undo, redo and paste through the
// view's command handlers, with the menu texts and the selection they leave.
#include "platform/dialogs.h"
#include "sondrix/CommandIds.h"
#include "sondrix/EditCommandRules.h"
#include "sondrix/FindDlg.h"
#include "sondrix/MainFrame.h"
#include "sondrix/SondrixApp.h"
#include "sondrix/SondrixDoc.h"
#include "sondrix/SondrixView.h"
#include "test_support/temp_folder.h"
#include "ui/app.h"
#include "ui/testing.h"

#include <wx/toplevel.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace sondrix {

using namespace engine;
namespace {

// The editor started for each test and ended after it; the test's document is closed unsaved.
class EditCommandsGui : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", folder.Path().c_str(), 1);
    ui::SetRunningApp(&app);
    ASSERT_TRUE(app.InitInstance());
    m_started = true;
    ui::testing::Spin(150);
  }
  void TearDown() override {
    if (m_started) {
      if (m_view) m_view->GetDocument()->SetModifiedFlag(FALSE);
      app.GetDocManager()->CloseAllDocuments(TRUE);
      ui::testing::Spin(50);
      app.ExitInstance();
      ui::SetRunningApp(nullptr);
      ui::testing::Spin(50);
    }
    unsetenv("XDG_CONFIG_HOME");
  }
  // Opens `path` and returns the view that shows it, null when none does.
  CSondrixView* Open(const std::string& path) {
    if (!app.GetDocManager()->OpenDocumentFile(path)) return nullptr;
    m_view = app.GetMainFrame()->GetActiveSondrixView();
    return m_view;
  }
  // Opens `path` in a frame of a useful size and waits for the view's first fit.
  CSondrixView* OpenSized(const std::string& path) {
    app.GetMainFrame()->GetWx()->SetSize(900, 560);
    CSondrixView* view = Open(path);
    if (view) ui::testing::RunUntil([view] { return !view->IsFitPending(); });
    return view;
  }
  test_support::TempFolder folder{"sondrix-edit-commands"};
  CSondrixApp app;

 private:
  bool m_started = false;
  CSondrixView* m_view = nullptr;
};

CCmdUI Update(CSondrixView* view, UINT id) {
  CCmdUI ui(id);
  view->OnUpdateCmdMsg(&ui);
  return ui;
}

TEST_F(EditCommandsGui, CutUndoRedoAndPasteThroughTheView) {
  CWave source(2, 8000, 16);
  source.SetFrameCount(1000);
  for (int f = 0; f < 1000; ++f) source.SetSample(0, f, f);
  const std::string path = folder.File("ramp.wav");
  source.Write(path);

  CSondrixView* view = OpenSized(path);
  ASSERT_NE(view, nullptr);
  CSondrixDoc* doc = view->GetDocument();

  EXPECT_FALSE(Update(view, ID_EDIT_CUT_AUDIO).m_enabled);  // nothing selected
  view->UserSetSelection(100, 200);
  view->UserSetNow(150);
  EXPECT_TRUE(Update(view, ID_EDIT_CUT_AUDIO).m_enabled);
  ASSERT_TRUE(view->OnCmdMsg(ID_EDIT_CUT_AUDIO));
  EXPECT_EQ(doc->m_Wave.GetFrameCount(), 900);
  EXPECT_EQ(view->GetModel().GetFrameCount(), 900);  // the view follows
  EXPECT_EQ(view->GetModel().GetSelStart(), 100);
  EXPECT_EQ(view->GetModel().GetSelEnd(), 100);
  EXPECT_EQ(app.m_Clipboard.GetFrameCount(), 100);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(Update(view, ID_EDIT_UNDO_STEP).m_text, "&Undo Cut\tCtrl+Z");
  EXPECT_EQ(doc->GetUndoTitles(), std::vector<std::string>{"Cut"});

  ASSERT_TRUE(view->OnCmdMsg(ID_EDIT_UNDO_STEP));
  EXPECT_EQ(doc->m_Wave.GetFrameCount(), 1000);
  EXPECT_EQ(doc->m_Wave.GetSample(0, 150), 150);
  EXPECT_EQ(view->GetModel().GetSelStart(), 100);
  EXPECT_EQ(view->GetModel().GetSelEnd(), 200);
  EXPECT_EQ(Update(view, ID_EDIT_REDO_STEP).m_text, "&Redo Cut\tCtrl+Y");
  EXPECT_TRUE(Update(view, ID_EDIT_REDO_STEP).m_enabled);

  // Paste at the cursor: the pasted frames end up selected.
  view->UserSetSelection(0, 0);
  view->UserSetNow(0);
  ASSERT_TRUE(view->OnCmdMsg(ID_EDIT_PASTE_AUDIO));
  EXPECT_EQ(doc->m_Wave.GetFrameCount(), 1100);
  EXPECT_EQ(doc->m_Wave.GetSample(0, 0), 100);
  EXPECT_EQ(view->GetModel().GetSelEnd(), 100);
  EXPECT_EQ(doc->GetUndoTitles(), std::vector<std::string>{"Paste"});  // the redo step went
  EXPECT_FALSE(Update(view, ID_EDIT_REDO_STEP).m_enabled);
}

// A paste the formats refuse shows the engine's one message and ends there; a paste at another
// sample rate asks first and goes on only on OK.
TEST_F(EditCommandsGui, APasteOfAnotherFormatShowsOneMessage) {
  CWave source(2, 8000, 16);
  source.SetFrameCount(1000);
  const std::string path = folder.File("stereo.wav");
  source.Write(path);

  CSondrixView* view = Open(path);
  ASSERT_NE(view, nullptr);
  CSondrixDoc* doc = view->GetDocument();

  const struct {
    const char* name;
    uint32_t channels, rate, bits;
    int answer;
    std::vector<std::string> boxes;  // how each box begins
    int32_t frames;                  // the document's frames after the paste
  } cases[] = {
      {"mono", 1, 8000, 16, IDOK, {"Formats don't match."}, 1000},
      {"8-bit", 2, 8000, 8, IDOK, {"Formats don't match."}, 1000},
      {"another rate, cancelled", 2, 22050, 16, IDCANCEL, {"Sample rates don't match."}, 1000},
      {"another rate, taken", 2, 22050, 16, IDOK, {"Sample rates don't match."}, 1100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CWaveEdit clip(c.channels, c.rate, c.bits);
    clip.SetFrameCount(100);
    clip.Copy(app.m_Clipboard, {0, 100});
    view->UserSetSelection(0, 0);
    view->UserSetNow(0);
    platform::ScriptedMessageBoxes boxes;
    boxes.Answer(c.answer);
    ASSERT_TRUE(view->OnCmdMsg(ID_EDIT_PASTE_AUDIO));
    std::vector<std::string> shown;
    for (const auto& box : boxes.Boxes())
      shown.push_back(box.request.text.substr(0, box.request.text.find('\n')));
    EXPECT_EQ(shown, c.boxes);
    EXPECT_EQ(doc->m_Wave.GetFrameCount(), c.frames);
  }
}

// The Find Clipping command: the dialog's OK searches the whole wave (nothing selected) and the
// results bar shows the clipped span, once per channel that clips.
TEST_F(EditCommandsGui, FindClippingListsTheClippedSpansInTheResultsBar) {
  CWave source(2, 8000, 16);
  source.SetFrameCount(2000);
  for (int f = 0; f < 2000; ++f) {
    source.SetSample(0, f, f >= 500 && f < 700 ? 32767 : (f % 100) * 10);
    source.SetSample(1, f, 0);
  }
  const std::string path = folder.File("clipped.wav");
  source.Write(path);

  CSondrixView* view = OpenSized(path);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(Update(view, ID_AUDIO_FIND_CLIPPING).m_enabled);

  bool answered = false;
  ui::testing::RunSoon([&] {
    for (wxWindow* window : wxTopLevelWindows) {
      auto* dialog = dynamic_cast<CFindClippingDlg*>(CWnd::FromWx(window));
      if (dialog && window->IsShown()) {
        answered = ui::testing::ClickButton(dialog, IDOK);
        return;
      }
    }
  });
  ASSERT_TRUE(view->OnCmdMsg(ID_AUDIO_FIND_CLIPPING));
  EXPECT_TRUE(answered);
  CResultsBar& results = app.GetMainFrame()->GetResultsBar();
  EXPECT_EQ(results.GetOwnerView(), view);
  ASSERT_EQ(results.GetTable().GetRowCount(), 1);
  EXPECT_TRUE(app.GetMainFrame()->IsPaneShown("Results"));
}

}  // namespace
}  // namespace sondrix
