// The editor as a program: first start, bar layout from one run to the next, opening and saving
// documents through the engine, a save that fails, and the progress dialog's nesting.
#include "sondrix/ChildFrame.h"
#include "sondrix/CommandIds.h"
#include "sondrix/DocManagerEx.h"
#include "sondrix/MP3EncoderDlg.h"
#include "sondrix/MainFrame.h"
#include "sondrix/ProgressDlg.h"
#include "sondrix/SondrixApp.h"
#include "sondrix/SondrixDoc.h"
#include "sondrix/SondrixView.h"
#include "sondrix/NavBar.h"
#include "sondrix/RulerCtrl.h"
#include "sondrix/WaveGenDlg.h"
#include "platform/dialogs.h"
#include "running_app_test.h"
#include "test_support/file_permissions.h"
#include "ui/app.h"
#include "ui/testing.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/aui/aui.h>
#include <wx/display.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>

namespace sondrix {

using namespace engine;
namespace {

namespace fs = std::filesystem;

// A fresh settings folder and working folder per test.
class EditorTest : public EditorFolderTest {
 protected:
  EditorTest() : EditorFolderTest("sondrix-gui") {}
  // A stereo 16-bit 44.1 kHz tone of `frames` frames.
  std::string WriteWav(const std::string& name, int frames) {
    // Channel 0 is a product of two sines, so its loudness swells and fades, while channel 1 keeps
    // a steady level. The peaks of 12000 and 8000 stay well inside the 16-bit range of ±32767, so
    // nothing is clipped, and 44100 frames make one second.
    CWave wave;
    wave.SetFormat(2, 44100, 16);
    wave.SetFrameCount(frames);
    for (int f = 0; f < frames; ++f) {
      wave.SetSample(0, f, static_cast<int32_t>(12000 * std::sin(f / 30.0) * std::sin(f / 9000.0)));
      wave.SetSample(1, f, static_cast<int32_t>(8000 * std::sin(f / 50.0)));
    }
    const std::string path = (m_dir / name).string();
    wave.Write(path);
    return path;
  }
};

// Runs the application's start and end as the program does, inside the test program.
struct Editor : RunningEditor {
  using RunningEditor::RunningEditor;
  // Null when no document comes back or when it is of another class, so a test has to check the
  // result before using it.
  CSondrixDoc* Open(const std::string& path) {
    return dynamic_cast<CSondrixDoc*>(app.GetDocManager()->OpenDocumentFile(path));
  }
};

// Read in binary, so two results compare byte for byte. A file that cannot be opened gives an
// empty string, not an error.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(EditorTest, FirstStartShowsACentredFrameWithFiveTopBars) {
  Editor editor;
  ASSERT_TRUE(editor.started);
  CRect rect;
  editor.Frame().GetWindowRect(&rect);
  const wxRect area = wxDisplay(static_cast<unsigned>(0)).GetClientArea();
  EXPECT_LE(rect.Width(), area.width);
  EXPECT_LE(rect.Height(), area.height);
  // The centre is compared within 2 pixels because halving odd widths and heights in whole numbers
  // drops a remainder on either side.
  EXPECT_NEAR(rect.left + rect.Width() / 2, area.x + area.width / 2, 2);
  EXPECT_NEAR(rect.top + rect.Height() / 2, area.y + area.height / 2, 2);
  wxAuiManager& aui = editor.Frame().GetAuiManager();
  // The docking manager keeps pane rectangles in the frame's client coordinates, so they are
  // measured against the client size and not against the window rectangle above.
  const wxSize client = editor.Frame().GetWx()->GetClientSize();
  int barsBottom = 0;
  for (const char* name : {"Toolbar", "Transport", "Navigation", "Volume", "Pitch"}) {
    const wxAuiPaneInfo& pane = aui.GetPane(name);
    EXPECT_TRUE(editor.Frame().IsPaneShown(name)) << name;
    EXPECT_EQ(pane.dock_direction, wxAUI_DOCK_TOP) << name;
    // Each bar is whole: as wide as it wants to be and inside the frame.
    EXPECT_LE(pane.rect.GetRight(), client.x) << name;
    EXPECT_GE(pane.rect.width, pane.window->GetBestSize().x) << name;
    // The bars may take more than one row, so the lowest bottom edge of them counts.
    barsBottom = std::max(barsBottom, pane.rect.GetBottom());
  }
  // Below the bars there is room for a document.
  EXPECT_GE(client.y - barsBottom, 200);
  for (const char* name : {"Results", "History", "Meters", "Spectrum"})
    EXPECT_FALSE(editor.Frame().IsPaneShown(name)) << name;
  EXPECT_EQ(editor.Frame().GetOptions(), COptionsInfo::Defaults());
  EXPECT_EQ(editor.Frame().MDIGetActive(), nullptr);  // no empty document at start
  ui::testing::Spin(300);
  ui::testing::ScreenshotOfWindows({&editor.Frame()}, "sondrix_first_start");
}

// Each run sits in a block of its own, because the editor has to end before the next one starts
// and reads the settings that the last one left.
TEST_F(EditorTest, BarLayoutSurvivesARestartUnlessItNamesAMissingBar) {
  {
    Editor editor;
    ASSERT_TRUE(editor.started);
    // Both commands toggle. The meters are hidden and the pitch bar is shown at a first start, so
    // afterwards each differs from its default, and the second run cannot pass by falling back to
    // the defaults.
    editor.Frame().RouteCommand(ID_VIEW_METER_BAR);  // Meter Bar
    editor.Frame().RouteCommand(ID_VIEW_PITCH_BAR);  // Pitch Bar
    EXPECT_TRUE(editor.Frame().IsPaneShown("Meters"));
  }
  std::string saved;
  {
    Editor editor;
    EXPECT_TRUE(editor.Frame().IsPaneShown("Meters"));
    EXPECT_FALSE(editor.Frame().IsPaneShown("Pitch"));
    saved = editor.app.GetProfileString("Settings", "BarLayout");
  }
  {
    // A layout written when the program had one more bar is dropped as a whole.
    CSondrixApp writer;
    const size_t meters = saved.find("name=Meters");
    ASSERT_NE(meters, std::string::npos);
    // "name=Meters" is 11 characters long, so the text resumes right behind it. The entries of the
    // other bars stay as they were saved, including the one that hides the pitch bar.
    writer.WriteProfileString("Settings", "BarLayout",
                              saved.substr(0, meters) + "name=Ghost;" + saved.substr(meters + 11));
  }
  Editor editor;
  EXPECT_FALSE(editor.Frame().IsPaneShown("Meters"));
  // The stored text still hid the pitch bar. Seeing it again shows that the whole layout was
  // dropped and not just the entry with the unknown name.
  EXPECT_TRUE(editor.Frame().IsPaneShown("Pitch"));
  EXPECT_TRUE(editor.Frame().IsPaneShown("Toolbar"));
}

TEST_F(EditorTest, StartedWithAWaveFileOpensIt) {
  const std::string path = WriteWav("some.wav", 44100 * 2);
  Editor editor({path});
  ASSERT_TRUE(editor.started);
  CDocManager* manager = editor.app.GetDocManager();
  ASSERT_EQ(manager->GetOpenDocumentCount(), 1);
  auto* doc = dynamic_cast<CSondrixDoc*>(manager->GetDocuments().front());
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetTitle(), "some.wav");
  EXPECT_EQ(doc->m_FormatCode, 0);
  EXPECT_EQ(doc->m_Wave.GetFrameCount(), 44100 * 2);
  EXPECT_NE(editor.Frame().GetActiveSondrixView(), nullptr);
  EXPECT_EQ(editor.Frame().GetWindowText(), "Sondrix - some.wav");
  // The panes follow the active document whenever the program becomes idle.
  editor.Frame().UpdateStatusPanes();
  // Pane 1 holds the sample width, pane 2 the channels and pane 3 the rate; the values are those
  // that WriteWav sets.
  EXPECT_EQ(editor.Frame().GetPaneText(2), "Stereo");
  EXPECT_EQ(editor.Frame().GetPaneText(1), "16-bit");
  EXPECT_EQ(editor.Frame().GetPaneText(3), "44100 Hz");
  ui::testing::Spin(400);
  ui::testing::ScreenshotOfWindows({&editor.Frame()}, "sondrix_open_wav");

  // Closing the last document leaves no active view and empty format panes.
  editor.Frame().RouteCommand(ID_FILE_CLOSE);
  EXPECT_EQ(editor.Frame().GetActiveSondrixView(), nullptr);
  editor.Frame().UpdateStatusPanes();
  EXPECT_EQ(editor.Frame().GetPaneText(2), "");
  EXPECT_EQ(editor.Frame().GetWindowText(), "Sondrix");
}

// Generated audio is shown as the same audio opened from a file is: the whole wave in the
// window, the ruler in the time unit, the navigation fields and the format panes filled.
TEST_F(EditorTest, AGeneratedDocumentIsShownAsAnOpenedOneIs) {
  Editor editor;
  ASSERT_TRUE(editor.started);
  // A copy of what the window shows at one moment. The navigation bar and the status panes belong
  // to the one main frame, so opening the second document overwrites what they showed for the
  // first.
  struct Shown {
    bool wholeWave;
    double zoom;
    int rulerUnit;
    std::string start, end, position, rate, channels;
    bool operator==(const Shown&) const = default;
  };
  // Call this only while the view is the active one: the zoom and the ruler come from the view
  // passed in, but the navigation fields and the panes come from the frame.
  const auto shown = [&](CSondrixView* view) {
    const CWaveViewModel& m = view->GetModel();
    CNavBar& nav = editor.Frame().GetNavBar();
    editor.Frame().UpdateStatusPanes();
    // A view without a time ruler gives -1, so a missing ruler shows up as a failed comparison and
    // not as a crash.
    return Shown{m.ShowsWholeWave(),
                 m.GetZoom(),
                 view->GetTimeRuler() ? view->GetTimeRuler()->GetUnit() : -1,
                 nav.GetDlgItemText(CNavBar::IDC_NAV_START),
                 nav.GetDlgItemText(CNavBar::IDC_NAV_END),
                 nav.GetDlgItemText(CNavBar::IDC_NAV_POSITION),
                 editor.Frame().GetPaneText(3),
                 editor.Frame().GetPaneText(2)};
  };
  // Waits until the view has fitted the wave to its window, since a zoom read earlier could still
  // change. Without an active view it returns null, which the caller has to check.
  const auto settled = [&] {
    CSondrixView* view = editor.Frame().GetActiveSondrixView();
    if (view) ui::testing::RunUntil([view] { return !view->IsFitPending(); });
    ui::testing::Spin(50);
    return view;
  };

  // Queued before the command is sent, because the command asks for its settings in a dialog and
  // needs the answer before it can deliver a document.
  ui::testing::RunSoon([] {
    for (wxWindow* window : wxTopLevelWindows)
      if (auto* dialog = dynamic_cast<CWaveGenDlg*>(CWnd::FromWx(window)))
        ui::testing::ClickButton(dialog, IDOK);
  });
  ASSERT_TRUE(editor.Frame().RouteCommand(ID_AUDIO_GENERATE));
  CSondrixView* generated = settled();
  ASSERT_NE(generated, nullptr);
  auto& wave = generated->GetDocument()->m_Wave;
  ASSERT_GT(wave.GetFrameCount(), 0);
  const Shown fromGenerate = shown(generated);
  ui::testing::ScreenshotOfWindows({&editor.Frame()}, "sondrix_generated");

  const std::string path = (m_dir / "generated.wav").string();
  // The generated samples themselves go to the file, so both views show the same audio at the same
  // length and even the zoom can be compared.
  ASSERT_TRUE(wave.Write(path, 0, nullptr));
  ASSERT_NE(editor.Open(path), nullptr);
  CSondrixView* opened = settled();
  // If opening had not activated a new view, the comparison below would set the generated view
  // against itself and pass.
  ASSERT_NE(opened, generated);
  const Shown fromFile = shown(opened);
  // The file's view is checked on its own first, as the comparisons that follow would also hold if
  // both views were equally empty.
  EXPECT_TRUE(fromFile.wholeWave);
  EXPECT_EQ(fromFile.rulerUnit, CRulerCtrl::UNIT_TIME);
  EXPECT_FALSE(fromFile.start.empty());
  EXPECT_FALSE(fromFile.end.empty());
  EXPECT_EQ(fromGenerate.wholeWave, fromFile.wholeWave);
  EXPECT_DOUBLE_EQ(fromGenerate.zoom, fromFile.zoom);
  EXPECT_EQ(fromGenerate.rulerUnit, fromFile.rulerUnit);
  EXPECT_EQ(fromGenerate.start, fromFile.start);
  EXPECT_EQ(fromGenerate.end, fromFile.end);
  EXPECT_EQ(fromGenerate.position, fromFile.position);
  EXPECT_EQ(fromGenerate.rate, fromFile.rate);
  EXPECT_EQ(fromGenerate.channels, fromFile.channels);
}

// Started with a file it cannot open, the editor says which and why over a main window without
// a document window, and ends.
TEST_F(EditorTest, StartedWithAFileItCannotOpenSaysWhyAndEnds) {
  const std::string missing = (m_dir / "missing.wav").string();
  const std::string locked = WriteWav("locked.wav", 100);
  const std::string folder = (m_dir / "takes.wav").string();
  ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
  fs::create_directory(folder);
  const test_support::FilePermissionsInForce permissions;
  // A superuser can open a file whatever its mode says, so a real attempt decides whether the
  // locked case can be tested here.
  const bool lockedIsUnreadable = ::open(locked.c_str(), O_RDONLY) < 0;
  const struct {
    std::string path;
    std::string says;
  } cases[] = {
      {missing,
       "missing.wav could not be opened.\n\nNo such file or directory: '" + missing + "'."},
      {locked, "locked.wav could not be opened.\n\nPermission denied: '" + locked + "'."},
      {folder, "takes.wav is a folder, not a sound file."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    if (c.path == locked && !lockedIsUnreadable) {
      std::printf("locked.wav left out: a file without permissions stays readable here\n");
      continue;
    }
    // Every box is recorded in order, so a second message fails the test just as a wrong text
    // does.
    std::vector<std::string> says;
    std::vector<size_t> windowsBehind;
    platform::SetMessageBoxPresenter(
        [&](const platform::MessageBoxRequest& box) {
          says.push_back(box.text);
          // Counted while the box is up, since the main window is gone by the time the
          // expectations run. No main window counts as 0 too.
          windowsBehind.push_back(CMainFrame::Get() ? CMainFrame::Get()->GetChildren().size() : 0);
          return platform::IDOK;
        },
        platform::PresenterThread::Calling);
    {
      Editor editor({c.path});
      EXPECT_FALSE(editor.started);
    }
    // The presenter holds references to the two vectors of this round, so it is removed before
    // they go out of scope.
    platform::SetMessageBoxPresenter({});
    EXPECT_EQ(says, std::vector<std::string>{c.says});
    EXPECT_EQ(windowsBehind, std::vector<size_t>{0}) << "a document window behind the box";
  }
}

TEST_F(EditorTest, FormatCodeFollowsTheFileRead) {
  Editor editor;
  const std::string wav = WriteWav("tone.wav", 44100);
  CSondrixDoc* doc = editor.Open(wav);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->m_FormatCode, 0);
  // An MP3 made by the editor's own encoder reads back as MPEG audio. The export asks for the
  // encoder settings in the encoder dialog, answered here with OK.
  const std::string mp3 = (m_dir / "tone.mp3").string();
  bool encoderAsked = false;
  // Looks for the encoder dialog and, until it is on the screen, queues itself again after a short
  // wait. It is a std::function because a lambda held by auto could not name itself. It captures
  // by reference, so it and the flag must outlive the export.
  std::function<void()> answerEncoder = [&] {
    for (wxWindow* window : wxTopLevelWindows) {
      auto* dialog = dynamic_cast<CMP3EncoderDlg*>(CWnd::FromWx(window));
      // A dialog can be in the toolkit's window list before it is shown, so being found is not
      // enough for the click.
      if (dialog && window->IsShown()) {
        encoderAsked = true;
        ui::testing::ClickButton(dialog, IDOK);
        return;
      }
    }
    ui::testing::Spin(20);
    ui::testing::RunSoon(answerEncoder);
  };
  ui::testing::RunSoon(answerEncoder);
  // The same arguments write a wave file elsewhere in these tests, so it is the name's ending that
  // selects the encoder.
  ASSERT_TRUE(doc->m_Wave.Write(mp3, 0, nullptr));
  EXPECT_TRUE(encoderAsked);
  CSondrixDoc* mp3Doc = editor.Open(mp3);
  ASSERT_NE(mp3Doc, nullptr);
  EXPECT_EQ(mp3Doc->m_FormatCode, CWaveEdit::MP3_FORMAT_CODE);
}

// A document manager whose Save As prompt answers with a prepared name.
class PromptingManager : public CDocManagerEx {
 public:
  // Notes the name proposed, then acts as the person would: a prompt for opening, or one without a
  // prepared answer, is cancelled and leaves the name untouched.
  BOOL DoPromptFileName(std::string& fileName, UINT, DWORD, BOOL open, CDocTemplate*) override {
    asked.push_back(fileName);
    if (open || answer.empty()) return FALSE;
    fileName = answer;
    return TRUE;
  }
  std::vector<std::string> asked;
  std::string answer;
};

TEST_F(EditorTest, SaveOfAReadOnlyFormatGoesThroughSaveAs) {
  Editor editor;
  CSondrixDoc* doc = editor.Open(WriteWav("in.wav", 1000));
  ASSERT_NE(doc, nullptr);
  PromptingManager prompt;
  // Saving now finds this manager in place of the editor's own. It is a local object that goes
  // before the editor does, so the editor's manager is put back at the end.
  AfxSetDocManager(&prompt);
  const struct {
    const char* path;
    // The upper-case ending checks that case does not matter, and the bare name that a path
    // without an ending is saved directly.
    bool asks;
  } cases[] = {{"x.M4A", true}, {"x.aac", true}, {"x.mp4", true}, {"x.wav", false}, {"x", false}};
  for (const auto& c : cases) {
    prompt.asked.clear();
    prompt.answer = (m_dir / "answer.wav").string();
    // Set anew in each round, because a save that went through the prompt may have given the
    // document the answered name.
    doc->SetPathName((m_dir / c.path).string());
    doc->SetModifiedFlag(TRUE);
    EXPECT_TRUE(doc->DoFileSave()) << c.path;
    EXPECT_EQ(!prompt.asked.empty(), c.asks) << c.path;
    EXPECT_FALSE(doc->IsModified()) << c.path;
  }
  AfxSetDocManager(editor.app.GetDocManager());
}

TEST_F(EditorTest, AFailedSaveKeepsTheFileAndTheModifiedFlag) {
  Editor editor;
  const std::string path = WriteWav("keep.wav", 1000);
  const std::string before = ReadAll(path);
  CSondrixDoc* doc = editor.Open(path);
  ASSERT_NE(doc, nullptr);
  // The document grows past what the file system lets the program write.
  doc->m_Wave.InsertSilence(0, 200000);
  doc->SetModifiedFlag(TRUE);
  platform::ScriptedMessageBoxes boxes;
  // By default this signal ends the process when a write passes the size limit. Ignored, it lets
  // the write fail with an error that the save can handle.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  // The stereo 16-bit document now holds 201000 frames of 4 bytes, 804000 bytes in all, far over
  // these 65536. Only the soft limit is lowered, since a process without privileges could not
  // raise the hard one again.
  small.rlim_cur = 64 * 1024;
  setrlimit(RLIMIT_FSIZE, &small);
  const BOOL saved = doc->DoFileSave();
  // The limit holds for the whole process, so it is lifted before anything else is written, the
  // test's own messages included.
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_FALSE(saved);
  EXPECT_TRUE(doc->IsModified());
  // The limit would have stopped a direct overwrite partway, so equal bytes show that the failed
  // save left the old contents whole.
  EXPECT_EQ(ReadAll(path), before);
  EXPECT_FALSE(boxes.Boxes().empty());
  // Nothing is left behind in the folder but the file itself.
  EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 2);
}

TEST(ProgressDialog, NestedDialogUsesTheTopDialogsSecondBar) {
  CProgressDlg top(IDD_PROGRESS_DUAL);
  ASSERT_TRUE(top.Create());
  top.SetWindowText("Batch");
  EXPECT_TRUE(top.IsWindowVisible());
  // Created while another progress dialog is open, this one becomes nested: it stays hidden, and
  // its caption appears in the outer dialog.
  CProgressDlg inner(IDD_PROGRESS);
  ASSERT_TRUE(inner.Create());
  EXPECT_TRUE(inner.IsNested());
  EXPECT_FALSE(inner.IsWindowVisible());
  inner.SetWindowText("Spectrum");
  inner.SetPos(40);
  EXPECT_EQ(top.GetDlgItemText(IDC_PROGRESS_CAPTION), "Spectrum");
  EXPECT_EQ(inner.m_Progress.GetPos(), 40);
  ui::testing::Spin(400);
  ui::testing::ScreenshotOfWindows({&top}, "sondrix_progress_nested");
  // Cancelling is done on the outer dialog, the only one the person can see, and the inner one has
  // to report it too so that the work running under it can stop.
  top.OnCancel();
  EXPECT_TRUE(top.IsCanceled());
  EXPECT_TRUE(inner.IsCanceled());
  // The inner dialog goes first, the reverse of the order of creation, and after both no top
  // dialog may remain registered, or a later one would take itself for nested.
  inner.DestroyWindow();
  top.DestroyWindow();
  EXPECT_EQ(CProgressDlg::GetTopDialog(), nullptr);
}

}  // namespace
}  // namespace sondrix
