// The editor as a person uses it, on a desktop of its own with openbox, driven only by the
// pointer and the keyboard through the X server: open a file from the File dialog, select with
// the mouse, delete the selection with its key, undo with Ctrl+Z, save under another name, and
// run an effect from the Audio menu by its mnemonic; edit and undo in a second window of the
// document; Save As with each type and with a folder in the name; the recent-file list across a
// restart and its place in the File menus; the question Exit asks while recording; a generator
// field corrected after OK refused it; every save dialog asking before it replaces a file; a mono
// file's only channel deleted from the wave's context menu, undone and redone. A screenshot is
// kept at every step.
#include "platform/audio/audio_device.h"
#include "platform/dialogs.h"
#include "sondrix/CommandIds.h"
#include "sondrix/DocManagerEx.h"
#include "sondrix/MainFrame.h"
#include "sondrix/NavBar.h"
#include "sondrix/OptionsInfo.h"
#include "sondrix/PluginParamDlg.h"
#include "sondrix/Persist.h"
#include "sondrix/RecordDlg.h"
#include "sondrix/RulerBars.h"
#include "sondrix/SondrixApp.h"
#include "sondrix/SondrixDoc.h"
#include "sondrix/SondrixView.h"
#include "sondrix/WaveGenDlg.h"
#include "sondrix/engine/PluginManager.h"
#include "test_support/temp_folder.h"
#include "ui/app.h"
#include "ui/frame.h"
#include "ui/msgbox.h"
#include "ui/profile.h"
#include "ui/shell.h"
#include "ui/testing.h"
#include "ui_test/activation_check.h"
#include "ui_test/desktop.h"
#include "ui_test/file_chooser.h"
#include "ui_test/modal_dialogs.h"
#include "ui_test/real_input.h"
#include "ui_test/screen.h"
#include "ui_test/waiting.h"
#include "ui_test/window_handling.h"

#include <gtest/gtest.h>

#include <wx/aui/auibook.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/scrolwin.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

namespace sondrix {
namespace {

using namespace engine;

// A window of the editor that takes the keyboard by itself fails the test in which it does.
const auto* const kDesktop = ::testing::AddGlobalTestEnvironment(
    new ui_test::DesktopEnvironment(1280, 1024, ui_test::DesktopEnvironment::Activations::Checked));

// The bytes of a file; empty when it cannot be read.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A 16-bit file at 8 kHz of loud sawtooth waves, one a channel, each channel's twice as fast as
// the one before: channels a plug-in or a view tells apart.
void WriteSawtooth(const std::string& path, int channels, int frames) {
  CWave wave(channels, 8000, 16);
  wave.SetFrameCount(frames);
  for (int c = 0; c < channels; ++c) {
    const int period = 80 >> c;
    for (int f = 0; f < frames; ++f) wave.SetSample(c, f, (f % period) * (24000 / period) - 12000);
  }
  wave.Write(path);
}

// Counts the menus of a window opening and closing while the watch lives. The frame outlives a
// test's body and closes its menus once more when the test's documents close (its menu bar is
// swapped); bound as methods of this handler, the counting goes with the watch, where a lambda
// holding a test's locals was still called after they were gone.
class MenuWatch : public wxEvtHandler {
 public:
  explicit MenuWatch(wxWindow* window) {
    window->Bind(wxEVT_MENU_OPEN, &MenuWatch::Opened, this);
    window->Bind(wxEVT_MENU_CLOSE, &MenuWatch::Closed, this);
  }
  bool Open() const { return m_opened > m_closed; }

 private:
  void Opened(wxMenuEvent& e) {
    e.Skip();
    ++m_opened;
  }
  void Closed(wxMenuEvent& e) {
    e.Skip();
    ++m_closed;
  }
  int m_opened = 0;
  int m_closed = 0;
};

class RealInputTour : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", folder.File("config").c_str(), 1);
    // The plug-ins are the system's, as on a desktop where nobody set LADSPA_PATH.
    if (const char* path = std::getenv("LADSPA_PATH")) m_ladspaPath = path;
    unsetenv("LADSPA_PATH");
    ui::SetRunningApp(&app);
    ui_test::ActivationCheck::ProgramStarts();
    ASSERT_TRUE(app.InitInstance());
    // No sound device on the test machine: the player plays to the null device, so no box
    // stands in the way.
    const COptionsInfo previous = Frame().GetOptions();
    Frame().GetOptions().PlayDevice = platform::audio::kNullDeviceId;
    Frame().ApplyOptions(previous);
    auto* frame = static_cast<wxTopLevelWindow*>(Frame().GetWx());
    ASSERT_TRUE(ui_test::WaitFor([frame] { return frame->IsActive(); }));
    ui::testing::Spin(200);
  }
  void TearDown() override {
    if (app.GetDocManager()) app.GetDocManager()->CloseAllDocuments(TRUE);
    ui::testing::Spin(50);
    app.ExitInstance();
    ui::SetRunningApp(nullptr);
    ui::testing::Spin(50);
    unsetenv("XDG_CONFIG_HOME");
    if (m_ladspaPath) setenv("LADSPA_PATH", m_ladspaPath->c_str(), 1);
  }
  CMainFrame& Frame() { return *app.GetMainFrame(); }
  void Shot(const std::string& name) {
    ui::testing::Spin(150);
    EXPECT_FALSE(ui_test::SaveScreenshot(ui_test::FrameRectOf(Frame().GetWx()), name).empty());
  }
  // Presses `chord`, which opens a file dialog, and answers it with `path` as a person does:
  // types once the dialog is up and has the keyboard, and presses Return once the name field
  // holds the path. The dialog runs its own loop until it closes, so each step is given to that
  // loop; on a slow machine (a sanitizer build, a loaded desktop) fixed pauses lost keys.
  void AnswerFileDialog(const std::string& chord, const std::string& path, bool open) {
    ui_test::WhenReady field([this] { return FileDialogHasTheKeyboard(); },
                             [&] {
                               // The location field; the name field, its text all selected.
                               input.Key(open ? "ctrl+l" : "ctrl+a");
                               input.Type(path);
                               input.Flush();
                             });
    ui_test::ReturnInFileChooser answer(input,
                                        [&] { return field.Done() && FileDialogPath() == path; });
    // A safety net that turns a hang into a failure: the dialog is cancelled after a minute.
    using Clock = std::chrono::steady_clock;
    const auto pressed = Clock::now();
    std::string heldAtTheEnd;
    ui_test::WhenReady cancel(
        [&] { return ShownFileDialog() && Clock::now() - pressed > std::chrono::minutes(1); },
        [&] {
          heldAtTheEnd = FileDialogPath();
          ShownFileDialog()->EndModal(wxID_CANCEL);
        });
    input.Key(chord);
    ui_test::Settle(input);
    EXPECT_TRUE(ui_test::WaitFor([&] { return answer.Done() && !ShownFileDialog(); }, 60000));
    EXPECT_FALSE(cancel.Done()) << "the file dialog was not answered; it held \"" << heldAtTheEnd
                                << "\"";
    ui_test::Settle(input);
  }
  // The file dialog shown now, null when none is. The toolkit's chooser is in no list of wx's
  // windows: it is known from the hook wx calls around every modal dialog.
  wxFileDialog* ShownFileDialog() { return dynamic_cast<wxFileDialog*>(m_modal.Newest()); }
  // The file dialog shown now has the keyboard: the window manager made it the active window.
  // (The chooser's title is the dialog's message.)
  bool FileDialogHasTheKeyboard() {
    wxFileDialog* dialog = ShownFileDialog();
    return dialog &&
           ui_test::ActiveWindow() == ui_test::FindTopLevel(dialog->GetMessage().utf8_string());
  }
  // The path the shown file dialog would answer now.
  std::string FileDialogPath() {
    wxFileDialog* dialog = ShownFileDialog();
    if (!dialog) return {};
    if (!dialog->HasFlag(wxFD_MULTIPLE)) return dialog->GetPath().utf8_string();
    wxArrayString paths;
    dialog->GetPaths(paths);
    return paths.size() == 1 ? paths[0].utf8_string() : std::string();
  }

  // The real message boxes for one test, in place of the scripted answers.
  struct RealBoxes {
    RealBoxes() { ui::InstallDialogPresenters(); }
    ~RealBoxes() { ui::UninstallDialogPresenters(); }
  };
  // Record goes to the null device and asks for the file first.
  void RecordToTheNullDeviceAskingForTheFile() {
    const COptionsInfo previous = Frame().GetOptions();
    Frame().GetOptions().RecordDevice = platform::audio::kNullDeviceId;
    Frame().GetOptions().Record.Activation = RECORD_OPTIONS::ACT_PROMPT;
    Frame().ApplyOptions(previous);
  }
  // Ctrl+R answered with `file`, Start clicked, then a click on the main window's empty document
  // area, where the Record dialog leaves it uncovered: the dialog, recording, with the main window
  // active; null (and the test failed) when a step did not happen.
  CRecordDlg* RecordThenClickIntoTheMainWindow(const std::string& file) {
    AnswerFileDialog("ctrl+r", file, false);
    CRecordDlg* dialog = nullptr;
    if (!ui_test::WaitFor([&] {
          dialog = Frame().GetRecordDlg();
          return dialog && !ui_test::ScreenRectOf(dialog).Empty();
        })) {
      ADD_FAILURE() << "the record dialog did not open";
      return nullptr;
    }
    ui_test::Settle(input);
    const ui_test::ScreenRect start = ui_test::ScreenRectOfItem(dialog, IDOK);
    if (!input.Click(start.CentreX(), start.CentreY())) {
      ADD_FAILURE() << "the click on Start was not sent";
      return nullptr;
    }
    ui_test::Settle(input);
    if (!ui_test::WaitFor([&] { return dialog->GetState() == RecordState::Recording; })) {
      ADD_FAILURE() << "Start did not start recording";
      return nullptr;
    }
    const ui_test::ScreenRect area = ui_test::ScreenRectOf(Frame().GetClient());
    const ui_test::ScreenRect covered = ui_test::FrameRectOf(dialog->GetWx());
    int x = -1, y = -1;
    for (int py : {area.Bottom() - 20, area.y + 20})
      for (int px : {area.x + 20, area.Right() - 20})
        if (x < 0 && !covered.Contains(px, py)) x = px, y = py;
    if (x < 0) {
      ADD_FAILURE() << "the dialog covers the main window";
      return nullptr;
    }
    input.Click(x, y);
    ui_test::Settle(input);
    auto* main = static_cast<wxTopLevelWindow*>(Frame().GetWx());
    if (!ui_test::WaitFor([main] { return main->IsActive(); })) {
      ADD_FAILURE() << "a click did not activate the main window";
      return nullptr;
    }
    return dialog;
  }

  // A mono sawtooth whose every frame differs from its neighbours.
  static int32_t ToneSample(int32_t frame) { return (frame * 7) % 60000 - 30000; }
  // Writes `seconds` of the tone at `rate` to `path` and opens it, then Window > New Window and
  // Window > Tile Vertically by their keys: the document in two windows side by side. Nulls (and
  // the test failed) when a step did not happen.
  struct TwoWindows {
    CSondrixView* first = nullptr;
    CSondrixView* second = nullptr;
  };
  TwoWindows OpenInTwoTiledWindows(const std::string& path, int rate, int seconds) {
    CWave tone(1, static_cast<uint32_t>(rate), 16);
    tone.SetFrameCount(seconds * rate);
    for (int32_t f = 0; f < seconds * rate; ++f) tone.SetSample(0, f, ToneSample(f));
    tone.Write(path);
    CSondrixView* first = Open(path);
    if (!first) {
      ADD_FAILURE() << "the file did not open";
      return {};
    }
    CSondrixDoc* doc = first->GetDocument();
    input.Key("alt+w");
    ui_test::Settle(input);
    input.Key("n");
    ui_test::Settle(input);
    if (!ui_test::WaitFor([&] { return doc->GetViews().size() == 2; })) {
      ADD_FAILURE() << "no second window";
      return {};
    }
    auto* second = dynamic_cast<CSondrixView*>(doc->GetViews()[1]);
    input.Key("alt+w");
    ui_test::Settle(input);
    input.Key("v");
    ui_test::Settle(input);
    if (!second || !ui_test::WaitFor([&] {
          const ui_test::ScreenRect a = ui_test::ScreenRectOf(first);
          const ui_test::ScreenRect b = ui_test::ScreenRectOf(second);
          return !a.Empty() && !b.Empty() && !a.Intersects(b) && !first->IsFitPending() &&
                 !second->IsFitPending() && first->GetModel().ShowsWholeWave() &&
                 second->GetModel().ShowsWholeWave();
        })) {
      ADD_FAILURE() << "the windows were not tiled";
      return {};
    }
    return {first, second};
  }
  // Opens `path` as the recent-files list does and waits until its view shows it.
  CSondrixView* Open(const std::string& path) {
    if (!app.GetDocManager() || !app.GetDocManager()->OpenDocumentFile(path)) return nullptr;
    return WaitForActiveView();
  }
  // Waits until the active view shows its document, fitted to the window; null when none does.
  CSondrixView* WaitForActiveView() {
    if (!ui_test::WaitFor([this] {
          CSondrixView* view = Frame().GetActiveSondrixView();
          return view && !view->IsFitPending();
        }))
      return nullptr;
    return Frame().GetActiveSondrixView();
  }

  // Chooses the file type at `index` in the shown file dialog's type list (at `typeList`) as a
  // person does: the list opened with a click, the entry chosen by the keys.
  void ChooseFileType(const ui_test::ScreenRect& typeList, int index) {
    // The type list's own: the name field's list of the folder's entries may be down too.
    const auto listDown = [&] {
      for (const ui_test::ScreenRect& list : ui_test::ShownDropDownLists())
        if (list.Intersects(typeList)) return true;
      return false;
    };
    input.Click(typeList.CentreX(), typeList.CentreY());
    ui_test::Settle(input);
    // The keys wait for the list, as a person's do: on a closed list Return would save.
    ASSERT_TRUE(ui_test::WaitFor(listDown)) << "the type list did not open";
    input.Key("Home");
    for (int step = 0; step < index; ++step) input.Key("Down");
    input.Key("Return");
    ui_test::Settle(input);
    EXPECT_TRUE(ui_test::WaitFor([&] { return !listDown(); })) << "the type list stayed open";
  }

  // The first window of type T inside `root`.
  template <class T>
  static T* FindDescendant(wxWindow* root) {
    for (wxWindow* child : root->GetChildren()) {
      if (auto* found = dynamic_cast<T*>(child)) return found;
      if (T* found = FindDescendant<T>(child)) return found;
    }
    return nullptr;
  }
  // Chooses File > Save As by its mnemonics and answers the dialog as a person does: `typed` in
  // the name field (which has the focus), its text all selected, then the type at `type` chosen in
  // the type list; `beforeSaving` runs while the dialog is up, then Alt+S saves. False when no
  // Save As dialog came.
  bool SaveAsWithType(const std::string& typed, int type,
                      const std::function<void()>& beforeSaving) {
    ui_test::ScreenRect typeList;
    ui_test::WhenReady answer(
        [&] {
          typeList = ui_test::ScreenRectOfToolkitPart("Save As", "GtkComboBoxText");
          return !typeList.Empty();
        },
        [&] {
          input.Key("ctrl+a");
          input.Type(typed);
          ui_test::Settle(input);
          ChooseFileType(typeList, type);
          beforeSaving();
          input.Key("alt+s");
          input.Flush();
        });
    input.Key("alt+f");
    ui_test::Settle(input);
    input.Key("a");
    ui_test::Settle(input);
    return ui_test::WaitFor([&] { return answer.Done(); });
  }

  // Answers a save dialog as a person does, once `openIt` has opened it: `typed` over its name
  // (empty: the name it offers), Return, then the answer to the question whether to replace
  // the file; after No the chooser comes back and Escape leaves it. Answers the texts of
  // the questions asked and the caption of the last.
  struct Asked {
    std::vector<std::string> questions;
    std::string caption;
  };
  // How the question before replacing a file is answered: a click on Yes or No, or Return.
  enum class Answer { No, Yes, Return };
  Asked SaveOver(const std::function<void()>& openIt, const std::string& typed, Answer answered) {
    const bool replace = answered == Answer::Yes;
    Asked asked;
    std::vector<std::string>& questions = asked.questions;
    ui_test::WhenReady type([this] { return FileDialogHasTheKeyboard(); },
                            [&] {
                              if (!typed.empty()) {
                                input.Key("ctrl+a");
                                input.Type(typed);
                              }
                              input.Flush();
                            });
    // Return once the name field holds the name as typed (the field may complete it with the
    // name of a file there: the one asked about), or the name the dialog offers.
    auto holdsTheName = [&] {
      const std::string shown = FileDialogPath();
      return !shown.empty() && shown.find(typed) != std::string::npos;
    };
    ui_test::ReturnInFileChooser press(input, [&] { return type.Done() && holdsTheName(); });
    ui_test::WhenReady answer(
        [] {
          wxDialog* box = ShownDialog();
          return box && box->FindWindow(wxID_YES) && box->IsActive();
        },
        [&] {
          wxDialog* box = ShownDialog();
          asked.caption = box->GetTitle().utf8_string();
          for (wxWindow* child : box->GetChildren())
            if (auto* text = dynamic_cast<wxStaticText*>(child))
              questions.push_back(text->GetLabel().utf8_string());
          if (answered == Answer::Return) {
            input.Key("Return");
          } else {
            const ui_test::ScreenRect button =
                ui_test::ScreenRectOf(box->FindWindow(replace ? wxID_YES : wxID_NO));
            input.Click(button.CentreX(), button.CentreY());
          }
          input.Flush();
        });
    ui_test::WhenReady leave([&] { return answer.Done() && FileDialogHasTheKeyboard(); },
                             [&] {
                               input.Key("Escape");
                               input.Flush();
                             });
    // A safety net that turns a hang into a failure.
    const auto started = std::chrono::steady_clock::now();
    ui_test::WhenReady giveUp(
        [&] {
          return (ShownFileDialog() || ShownDialog()) &&
                 std::chrono::steady_clock::now() - started > std::chrono::minutes(1);
        },
        [&] {
          if (ShownFileDialog()) ShownFileDialog()->EndModal(wxID_CANCEL);
          if (ShownDialog()) ShownDialog()->EndModal(wxID_NO);
        });
    openIt();
    ui_test::Settle(input);
    EXPECT_TRUE(ui_test::WaitFor(
        [&] { return type.Done() && (answer.Done() || !ShownFileDialog()) && !ShownFileDialog(); },
        70000));
    ui_test::Settle(input);
    EXPECT_FALSE(giveUp.Done()) << "the dialog or its question stayed open";
    EXPECT_EQ(leave.Done(), answer.Done() && !replace) << "No did not bring the chooser back";
    return asked;
  }

  // The modal dialog shown now, null when none is.
  static wxDialog* ShownDialog() {
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* dialog = dynamic_cast<wxDialog*>(w); dialog && dialog->IsModal()) return dialog;
    return nullptr;
  }
  // A modal dialog is on the screen where the window manager placed it.
  static bool DialogOnScreen() {
    wxDialog* dialog = ShownDialog();
    return dialog && !ui_test::ScreenRectOf(dialog).Empty();
  }
  // Selects frames `from` to `to` of `view` with the mouse.
  void DragSelect(CSondrixView* view, double from, double to) {
    const ui_test::ScreenRect area = ui_test::ScreenRectOf(view);
    ASSERT_FALSE(area.Empty());
    const double x1 = area.x + view->GetModel().FrameToX(from);
    const double x2 = area.x + view->GetModel().FrameToX(to);
    ASSERT_GT(x1, area.x);
    ASSERT_LT(x2, area.Right());
    Drag(x1, x2, area.y + area.height / 4);
  }
  // Drags with the first button along the screen's row `y` from `x1` to `x2`: pressed, moved in
  // steps that the program sees one by one, released.
  void Drag(double x1, double x2, int y) {
    input.MoveTo(static_cast<int>(x1), y);
    ui_test::Settle(input);
    input.Button(1, true);
    ui_test::Settle(input);
    for (int step = 1; step <= 8; ++step) {
      input.MoveTo(static_cast<int>(x1 + (x2 - x1) * step / 8), y);
      ui_test::Settle(input);
    }
    input.Button(1, false);
    ui_test::Settle(input);
  }

  // Opens the wave's context menu with a right-click at `y` (in the view) and presses `key` once
  // the menu is up, as a person picks an item by its letter. False when no menu came, or when
  // the item was greyed (the menu took no key and was closed with Escape).
  bool ChooseFromContextMenu(CSondrixView* view, int y, const std::string& key,
                             const std::string& screenshot = {}) {
    const ui_test::ScreenRect area = ui_test::ScreenRectOf(view);
    if (area.Empty()) return false;
    const auto menuShown = [] { return !ui_test::ShownPopupMenus().empty(); };
    bool refused = false;
    ui_test::WhenReady choose(menuShown, [&] {
      if (!screenshot.empty()) {
        ui::testing::Spin(150);
        ui_test::SaveScreenshot(ui_test::WorkArea(), screenshot);
      }
      input.Key(key);
      input.Flush();
      // A greyed item takes no key and the menu stays: it is closed, so the test goes on.
      if (!ui_test::WaitFor([&] { return !menuShown(); })) {
        refused = true;
        input.Key("Escape");
        input.Flush();
      }
    });
    input.Click(area.x + area.width / 2, area.y + y, 3);
    ui_test::Settle(input);
    const bool chosen = ui_test::WaitFor([&] { return choose.Done() && !menuShown(); });
    ui_test::Settle(input);
    return chosen && !refused;
  }

  test_support::TempFolder folder{"sondrix-tour"};
  std::optional<std::string> m_ladspaPath;
  ui_test::ModalDialogs m_modal;
  CSondrixApp app;
  ui_test::RealInput input;
};

TEST_F(RealInputTour, OpenSelectDeleteUndoSaveAsAndAnEffect) {
  ASSERT_TRUE(input.Ready());
  CWave tone(1, 8000, 16);
  tone.SetFrameCount(16000);
  for (int f = 0; f < 16000; ++f) tone.SetSample(0, f, (f % 80) * 300 - 12000 + f / 4);
  const std::string path = folder.File("tour.wav");
  tone.Write(path);

  // Open: Ctrl+O and the file's path.
  AnswerFileDialog("ctrl+o", path, true);
  CSondrixView* view = WaitForActiveView();
  ASSERT_NE(view, nullptr) << "the file did not open";
  CSondrixDoc* doc = view->GetDocument();
  EXPECT_EQ(doc->m_Wave.GetFrameCount(), 16000);
  Shot("sondrix_tour_1_opened");

  // Select a quarter of the wave with the mouse.
  const ui_test::ScreenRect area = ui_test::ScreenRectOf(view);
  ASSERT_FALSE(area.Empty());
  const int x = area.x + area.width / 4;
  Drag(x, x + area.width / 4, area.y + area.height / 4);
  const double start = view->GetModel().GetSelStart();
  const double end = view->GetModel().GetSelEnd();
  EXPECT_NEAR(start, 4000, 400);
  EXPECT_NEAR(end, 8000, 400);
  Shot("sondrix_tour_2_selected");

  // Delete it with its key.
  input.Key("Delete");
  ui_test::Settle(input);
  const int32_t kept = doc->m_Wave.GetFrameCount();
  EXPECT_NEAR(kept, 16000 - (end - start), 1);
  EXPECT_LT(kept, 16000);
  Shot("sondrix_tour_3_deleted");

  // Undo with Ctrl+Z.
  input.Key("ctrl+z");
  ui_test::Settle(input);
  EXPECT_EQ(doc->m_Wave.GetFrameCount(), 16000);
  EXPECT_EQ(doc->m_Wave.GetSample(0, 5000), tone.GetSample(0, 5000));
  Shot("sondrix_tour_4_undone");

  // Save As from the File menu by its mnemonics, under another name.
  const std::string copy = folder.File("tour copy.wav");
  input.Key("alt+f");
  ui_test::Settle(input);
  AnswerFileDialog("a", copy, false);
  ASSERT_TRUE(ui_test::WaitFor([&] { return std::filesystem::exists(copy); }))
      << "nothing was saved";
  EXPECT_EQ(doc->GetPathName(), copy);
  CWave saved;
  saved.Read(copy);
  EXPECT_EQ(saved.GetFrameCount(), 16000);
  Shot("sondrix_tour_5_saved_as");

  // Invert from the Audio menu by its mnemonics (Alt+A, I); the whole wave, nothing selected.
  input.Key("Escape");
  ui_test::Settle(input);
  input.Key("alt+a");
  ui_test::Settle(input);
  input.Key("i");
  ui_test::Settle(input);
  ASSERT_TRUE(
      ui_test::WaitFor([&] { return doc->m_Wave.GetSample(0, 100) != tone.GetSample(0, 100); }));
  EXPECT_EQ(doc->m_Wave.GetSample(0, 100), -tone.GetSample(0, 100));
  Shot("sondrix_tour_6_inverted");
}

// A second window of a document with a selection of its own: Delete there and Ctrl+Z bring
// back exactly the audio it deleted, whatever the first window has selected, and Ctrl+S saves
// the file as it was.
TEST_F(RealInputTour, UndoInASecondWindowRestoresItsOwnSelection) {
  ASSERT_TRUE(input.Ready());
  constexpr int kRate = 8000;
  const std::string path = folder.File("ten seconds.wav");
  const TwoWindows windows = OpenInTwoTiledWindows(path, kRate, 10);
  CSondrixView* first = windows.first;
  CSondrixView* second = windows.second;
  ASSERT_NE(second, nullptr);
  CSondrixDoc* doc = first->GetDocument();
  Shot("sondrix_two_windows_1_tiled");

  DragSelect(first, 1 * kRate, 2 * kRate);
  DragSelect(second, 6 * kRate, 8 * kRate);
  EXPECT_NEAR(first->GetModel().GetSelStart(), 1 * kRate, 400);
  EXPECT_NEAR(first->GetModel().GetSelEnd(), 2 * kRate, 400);
  const double start = second->GetModel().GetSelStart();
  const double end = second->GetModel().GetSelEnd();
  EXPECT_NEAR(start, 6 * kRate, 400);
  EXPECT_NEAR(end, 8 * kRate, 400);
  Shot("sondrix_two_windows_2_selected");

  input.Key("Delete");
  ui_test::Settle(input);
  EXPECT_NEAR(doc->m_Wave.GetFrameCount(), 10 * kRate - (end - start), 1);
  Shot("sondrix_two_windows_3_deleted");
  input.Key("ctrl+z");
  ui_test::Settle(input);
  EXPECT_EQ(doc->m_Wave.GetFrameCount(), 10 * kRate);
  Shot("sondrix_two_windows_4_undone");

  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  input.Key("ctrl+s");
  ui_test::Settle(input);
  ASSERT_TRUE(ui_test::WaitFor([&] {
    struct stat now {};
    return ::stat(path.c_str(), &now) == 0 && now.st_ino != before.st_ino;
  })) << "nothing was saved";
  CWave saved;
  saved.Read(path);
  ASSERT_EQ(saved.GetFrameCount(), 10 * kRate);
  int32_t differing = 0;
  for (int f = 0; f < 10 * kRate; ++f)
    if (saved.GetSample(0, f) != ToneSample(f)) ++differing;
  EXPECT_EQ(differing, 0) << "frames differ from the original";
}

// Select All in the first window, 1.4 s deleted in the second, a click on the first window's
// tab: its selection ends where the wave now ends, in the view and in the navigation bar.
TEST_F(RealInputTour, ASelectionEndsAtTheWavesEndAfterADeleteInAnotherWindow) {
  ASSERT_TRUE(input.Ready());
  const TwoWindows windows = OpenInTwoTiledWindows(folder.File("five seconds.wav"), 44100, 5);
  CSondrixView* first = windows.first;
  CSondrixView* second = windows.second;
  ASSERT_NE(second, nullptr);
  CSondrixDoc* doc = first->GetDocument();

  const ui_test::ScreenRect firstArea = ui_test::ScreenRectOf(first);
  input.Click(firstArea.CentreX(), firstArea.CentreY());
  ui_test::Settle(input);
  input.Key("ctrl+a");
  ui_test::Settle(input);
  CNavBar& nav = Frame().GetNavBar();
  const auto navEnd = [&] { return nav.GetDlgItem(CNavBar::IDC_NAV_END)->GetWindowText(); };
  ASSERT_EQ(first->GetModel().GetSelEnd(), 5 * 44100);
  EXPECT_EQ(navEnd(), "0:00:05");

  DragSelect(second, 1.0 * 44100, 2.4 * 44100);
  input.Key("Delete");
  ui_test::Settle(input);
  const int32_t frames = doc->m_Wave.GetFrameCount();
  ASSERT_NEAR(frames, 3.6 * 44100, 1000) << "the delete did not take 1.4 s";

  // The first window's tab, as a person brings a window back.
  wxAuiTabCtrl* tabs = nullptr;
  int index = -1;
  ASSERT_TRUE(Frame().GetClient()->FindTab(first->GetParentFrame()->GetWx(), &tabs, &index));
  const ui_test::ScreenRect strip = ui_test::ScreenRectOf(tabs);
  const wxRect tab = tabs->GetPage(static_cast<size_t>(index)).rect;
  input.Click(strip.x + tab.x + tab.width / 2, strip.y + tab.y + tab.height / 2);
  ui_test::Settle(input);
  ASSERT_TRUE(ui_test::WaitFor([&] { return Frame().GetActiveSondrixView() == first; }))
      << "the click on the tab did not bring the first window back";
  EXPECT_EQ(first->GetModel().GetSelStart(), 0);
  EXPECT_EQ(first->GetModel().GetSelEnd(), frames);
  EXPECT_LE(first->GetModel().GetCursor(), frames);
  EXPECT_EQ(navEnd(), nav.FormatNavTime(frames));
  Shot("sondrix_two_windows_selection_after_a_delete");
}

// A menu opened with the mouse takes Escape: the menu closes and the selection, which the
// frame's Escape clears, stays.
TEST_F(RealInputTour, EscapeInAMenuOpenedWithTheMouseClosesOnlyTheMenu) {
  ASSERT_TRUE(input.Ready());
  CWave tone(1, 8000, 16);
  tone.SetFrameCount(16000);
  const std::string path = folder.File("escape.wav");
  tone.Write(path);
  CSondrixView* view = Open(path);
  ASSERT_NE(view, nullptr) << "the file did not open";
  DragSelect(view, 4000, 8000);
  ASSERT_TRUE(view->GetModel().HasSelection());
  const MenuWatch menus(Frame().GetWx());
  // The first title of the menu bar.
  const ui_test::ScreenRect title =
      ui_test::ScreenRectOfToolkitPart(Frame().GetWx()->GetLabel().utf8_string(), "GtkMenuItem");
  ASSERT_FALSE(title.Empty()) << "no menu title on the screen";
  input.Click(title.CentreX(), title.CentreY());
  ASSERT_TRUE(ui_test::WaitFor([&] { return menus.Open(); })) << "the menu did not open";
  ui_test::Settle(input);
  Shot("sondrix_escape_menu_open");
  input.Key("Escape");
  ui_test::Settle(input);
  const bool menuClosed = ui_test::WaitFor([&] { return !menus.Open(); }, 5000);
  EXPECT_TRUE(menuClosed) << "Escape left the menu open";
  EXPECT_TRUE(view->GetModel().HasSelection()) << "Escape in the menu cleared the selection";
  if (!menuClosed) {
    const ui_test::ScreenRect area = ui_test::ScreenRectOf(view);
    input.Click(area.x + area.width / 2, area.y + area.height / 2);
    ui_test::Settle(input);
  }
}

// The keys the menus show beside Options, Metadata and Export open their dialogs.
TEST_F(RealInputTour, TheMenusKeysOpenTheirDialogs) {
  ASSERT_TRUE(input.Ready());
  CWave tone(1, 8000, 16);
  tone.SetFrameCount(8000);
  const std::string path = folder.File("keys.wav");
  tone.Write(path);
  ASSERT_NE(Open(path), nullptr) << "the file did not open";
  // The Edit menu, open, shows the keys beside its items (looked at in the screenshot).
  input.Key("alt+e");
  ui_test::Settle(input);
  ui::testing::Spin(200);
  ui_test::SaveScreenshot(ui_test::WorkArea(), "sondrix_keys_edit_menu");
  input.Key("Escape");
  ui_test::Settle(input);
  const struct {
    const char* chord;
    const char* title;
    const char* shot;
  } cases[] = {{"shift+o", "Options", "sondrix_keys_options"},
               {"shift+m", "Metadata", "sondrix_keys_metadata"},
               {"ctrl+e", "Export", "sondrix_keys_export"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chord);
    wxDialog* shown = nullptr;
    std::string title;
    ui_test::WhenReady answer(
        [&] {
          shown = ShownDialog();
          return shown != nullptr;
        },
        [&] {
          title = shown->GetTitle().utf8_string();
          ui::testing::Spin(150);
          ui_test::SaveScreenshot(ui_test::FrameRectOf(shown), c.shot);
          input.Key("Escape");
          ui_test::Settle(input);
        });
    input.Key(c.chord);
    ui_test::Settle(input);
    ASSERT_TRUE(ui_test::WaitFor([&] { return answer.Done(); })) << "no dialog opened";
    EXPECT_NE(title.find(c.title), std::string::npos) << title;
    EXPECT_TRUE(ui_test::WaitFor([] { return ShownDialog() == nullptr; }))
        << "Escape did not close the dialog";
  }
}

// Save As with each file type: a name typed without an extension, then the type chosen in the
// dialog's list with the pointer and the keys, saves a file of that type under the name with the
// type's extension (the type's choice gives the name in the field its extension).
TEST_F(RealInputTour, SaveAsWithEachTypeGivesTheNameThatTypesExtension) {
  ASSERT_TRUE(input.Ready());
  CSndFileFormatArray types;
  std::string filter;
  ASSERT_TRUE(CDocManagerEx::BuildFilter(filter, false, &types));
  CWave tone(1, 8000, 16);
  tone.SetFrameCount(8000);
  for (int f = 0; f < 8000; ++f) tone.SetSample(0, f, (f % 40) * 600 - 12000);
  const std::string path = folder.File("types.wav");
  tone.Write(path);
  ASSERT_NE(Open(path), nullptr) << "the file did not open";
  CSondrixDoc* doc = Frame().GetActiveSondrixView()->GetDocument();
  platform::ScriptedMessageBoxes boxes;
  CSndFileLib library;
  ASSERT_TRUE(library.Load());

  for (int index = 0; index < types.GetSize(); ++index) {
    const CSndFileFormat& type = types[index];
    SCOPED_TRACE(type.m_Name);
    // Types the library does not write from this wave, whatever the name: WVE and XI only in
    // subtypes the editor does not choose for 16-bit samples.
    if (type.m_Code == SF_FORMAT_WVE || type.m_Code == SF_FORMAT_XI) continue;
    // The name without an extension.
    const std::string bare = "type " + std::to_string(index);
    // A type whose encoder has settings asks for them once the name is chosen: its defaults.
    std::string settingsTitle;
    ui_test::WhenReady encoderSettings(
        [&] {
          if (wxDialog* dialog = ShownDialog()) settingsTitle = dialog->GetTitle().utf8_string();
          return !settingsTitle.empty();
        },
        [&] {
          input.Key("Return");
          input.Flush();
        });
    ASSERT_TRUE(SaveAsWithType(bare, index, [&] {
      if (type.m_Code == CSndFileLib::MP3_FORMAT_CODE)
        ui_test::SaveScreenshot(ui_test::FrameRectOf(ui_test::FindTopLevel("Save As")),
                                "sondrix_save_as_mp3_chosen");
    })) << "no Save As dialog";
    const std::string saved = folder.File(bare + "." + type.m_Ext);
    const bool written = ui_test::WaitFor([&] { return std::filesystem::exists(saved); });
    EXPECT_TRUE(written) << "no " << saved << "; " << doc->GetPathName()
                         << (boxes.Boxes().empty()
                                 ? std::string()
                                 : " (" + boxes.Boxes().back().request.text + ")");
    if (!written) continue;
    EXPECT_EQ(doc->GetPathName(), saved);
    EXPECT_FALSE(std::filesystem::exists(folder.File(bare + ".wav")) && type.m_Ext != "wav");
    // What the file holds, as the sound-file library reads it (a raw file has no header).
    if (type.m_Code == SF_FORMAT_RAW) continue;
    SF_INFO info{};
    ASSERT_TRUE(library.Open(saved, SFM_READ, info)) << library.GetErrorString();
    const int expected = type.m_Code == 0                              ? SF_FORMAT_WAV
                         : type.m_Code == CSndFileLib::MP3_FORMAT_CODE ? SF_FORMAT_MPEG
                                                                       : type.m_Code;
    EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, expected);
    library.Close();
  }
  EXPECT_TRUE(boxes.Boxes().empty()) << boxes.Boxes().front().request.text;
}

// Save As with a name typed with a folder, then another type chosen in the dialog's list: the
// name keeps its folder and takes the type's extension, and the file is saved there. The folder
// is given as a full path and as one below the dialog's folder.
TEST_F(RealInputTour, SaveAsANameWithAFolderThenAnotherTypeKeepsTheFolder) {
  ASSERT_TRUE(input.Ready());
  CSndFileFormatArray types;
  std::string filter;
  ASSERT_TRUE(CDocManagerEx::BuildFilter(filter, false, &types));
  const int aiff = types.FindFormat(SF_FORMAT_AIFF);
  const int au = types.FindFormat(SF_FORMAT_AU);
  ASSERT_GE(aiff, 0);
  ASSERT_GE(au, 0);
  CWave tone(1, 8000, 16);
  tone.SetFrameCount(8000);
  for (int f = 0; f < 8000; ++f) tone.SetSample(0, f, (f % 40) * 600 - 12000);
  const std::string path = folder.File("folders.wav");
  tone.Write(path);
  ASSERT_NE(Open(path), nullptr) << "the file did not open";
  CSondrixDoc* doc = Frame().GetActiveSondrixView()->GetDocument();
  std::filesystem::create_directories(folder.File("recordings/takes"));
  platform::ScriptedMessageBoxes boxes;
  CSndFileLib library;
  ASSERT_TRUE(library.Load());

  // The second name is typed while the dialog shows the folder of the first file saved.
  const struct {
    std::string typed;
    int type;
    std::string saved;
  } cases[] = {
      {folder.File("recordings/take1"), aiff, folder.File("recordings/take1.aiff")},
      {"takes/take2", au, folder.File("recordings/takes/take2.au")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_TRUE(SaveAsWithType(c.typed, c.type, [&] {
      ui_test::SaveScreenshot(ui_test::FrameRectOf(ui_test::FindTopLevel("Save As")),
                              "sondrix_save_as_folder_type_chosen");
      // The name field lists the folder's entries below it as the name changes: a click on the
      // field closes that list, which would take the keys.
      const ui_test::ScreenRect field =
          ui_test::ScreenRectOfToolkitPart("Save As", "GtkFileChooserEntry");
      input.Click(field.Right() - 10, field.CentreY());
      ui_test::Settle(input);
    })) << "no Save As dialog";
    ASSERT_TRUE(ui_test::WaitFor([&] { return std::filesystem::exists(c.saved); }))
        << "no " << c.saved << "; the document is " << doc->GetPathName();
    EXPECT_EQ(doc->GetPathName(), c.saved);
    SF_INFO info{};
    ASSERT_TRUE(library.Open(c.saved, SFM_READ, info)) << library.GetErrorString();
    EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, types[c.type].m_Code);
    EXPECT_EQ(info.frames, 8000);
    library.Close();
  }
  EXPECT_TRUE(boxes.Boxes().empty()) << boxes.Boxes().front().request.text;
}

// The labels of the recent-file entries in the main window's File menu, the newest first.
std::vector<std::string> RecentFileEntries(CMainFrame& frame) {
  std::vector<std::string> labels;
  wxMenuBar* bar = static_cast<wxFrame*>(frame.GetWx())->GetMenuBar();
  wxMenu* file = bar ? bar->GetMenu(0) : nullptr;
  for (int i = 0; file && i < 4; ++i)
    if (wxMenuItem* item = file->FindItem(ui::WxIdFromCommand(ID_FILE_MRU_FILE1) + i))
      labels.push_back(item->GetItemLabelText().utf8_string());
  return labels;
}

// The items of the File menu the main window shows now, by their text; a recent-file entry is
// "recent", a separator "-".
std::vector<std::string> FileMenuShape(CMainFrame& frame) {
  std::vector<std::string> shape;
  wxMenuBar* bar = static_cast<wxFrame*>(frame.GetWx())->GetMenuBar();
  wxMenu* file = bar ? bar->GetMenu(0) : nullptr;
  const int firstEntry = ui::WxIdFromCommand(ID_FILE_MRU_FILE1);
  for (size_t i = 0; file && i < file->GetMenuItemCount(); ++i) {
    const wxMenuItem* item = file->FindItemByPosition(i);
    if (item->IsSeparator())
      shape.push_back("-");
    else if (item->GetId() >= firstEntry && item->GetId() < firstEntry + 4)
      shape.push_back("recent");
    else
      shape.push_back(item->GetItemLabelText().utf8_string());
  }
  return shape;
}

// The recent-file list: a file opened from the Open dialog, one opened as a dropped file or the
// command line opens it, and one saved under a new name each go to the top of the list. Exit
// keeps the list in the settings; at the next start the File menu shows it and an entry, chosen
// by its number, opens its file again and moves it to the top. In the File menu of the frame
// alone and in that of a document the list stands between two separators, above Exit.
TEST_F(RealInputTour, RecentFilesAreKeptAtExitAndOpenAgainFromTheFileMenu) {
  ASSERT_TRUE(input.Ready());
  CWave tone(1, 8000, 16);
  tone.SetFrameCount(4000);
  const std::string first = folder.File("first.wav");
  const std::string second = folder.File("second.wav");
  const std::string copy = folder.File("second copy.wav");
  tone.Write(first);
  tone.Write(second);

  AnswerFileDialog("ctrl+o", first, true);
  ASSERT_NE(WaitForActiveView(), nullptr) << "the file did not open";
  ASSERT_NE(Open(second), nullptr) << "the second file did not open";
  input.Key("alt+f");
  ui_test::Settle(input);
  AnswerFileDialog("a", copy, false);
  ASSERT_TRUE(ui_test::WaitFor([&] { return std::filesystem::exists(copy); }))
      << "nothing was saved";

  // File > Exit.
  input.Key("alt+f");
  ui_test::Settle(input);
  input.Key("x");
  ui_test::Settle(input);
  ASSERT_TRUE(ui_test::WaitFor([this] { return Frame().GetWx() == nullptr; }))
      << "Exit did not close the window";
  app.ExitInstance();
  ui::SetRunningApp(nullptr);
  {
    const auto settings = ui::ProfileStore::AtPath(folder.File("config/Sondrix/Sondrix.ini"));
    const std::string expected[] = {copy, second, first, ""};
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(settings->ReadString("Recent File List", "File" + std::to_string(i + 1))
                    .value_or(std::string()),
                expected[i])
          << "File" << i + 1;
  }

  // The next start.
  CSondrixApp again;
  struct Ending {
    CSondrixApp& again;
    CSondrixApp& app;
    ~Ending() {
      if (again.GetDocManager()) again.GetDocManager()->CloseAllDocuments(TRUE);
      again.ExitInstance();
      ui::SetRunningApp(&app);
    }
  } ending{again, app};
  ui::SetRunningApp(&again);
  ui_test::ActivationCheck::ProgramStarts();
  ASSERT_TRUE(again.InitInstance());
  CMainFrame& frame = *again.GetMainFrame();
  auto* window = static_cast<wxTopLevelWindow*>(frame.GetWx());
  ASSERT_TRUE(ui_test::WaitFor([window] { return window->IsActive(); }));
  const std::vector<std::string> entries = RecentFileEntries(frame);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_TRUE(entries[0].ends_with("second copy.wav")) << entries[0];
  EXPECT_TRUE(entries[1].ends_with("second.wav")) << entries[1];
  EXPECT_TRUE(entries[2].ends_with("first.wav")) << entries[2];
  EXPECT_EQ(FileMenuShape(frame), (std::vector<std::string>{"New", "Open...", "-", "recent",
                                                            "recent", "recent", "-", "Exit"}));

  input.Key("alt+f");
  ui_test::Settle(input);
  ui::testing::Spin(150);
  ui_test::SaveScreenshot(ui_test::WorkArea(), "sondrix_recent_files_menu");
  input.Key("3");
  ui_test::Settle(input);
  ASSERT_TRUE(ui_test::WaitFor([&] {
    CSondrixView* view = frame.GetActiveSondrixView();
    return view && view->GetDocument()->GetPathName() == first;
  })) << "the entry did not open its file";
  const std::vector<std::string> after = RecentFileEntries(frame);
  ASSERT_FALSE(after.empty());
  EXPECT_TRUE(after[0].ends_with("first.wav")) << after[0];
  EXPECT_EQ(FileMenuShape(frame),
            (std::vector<std::string>{"New", "Open...", "Close", "Save", "Save As...", "-",
                                      "File Info...", "Export...", "-", "recent", "recent",
                                      "recent", "-", "Exit"}));
  // A file that comes to the list while a document is open.
  const std::string third = folder.File("third.wav");
  tone.Write(third);
  ASSERT_TRUE(again.GetDocManager()->OpenDocumentFile(third));
  ASSERT_EQ(RecentFileEntries(frame).size(), 4u);
  EXPECT_TRUE(RecentFileEntries(frame)[0].ends_with("third.wav"));
  EXPECT_EQ(FileMenuShape(frame),
            (std::vector<std::string>{"New", "Open...", "Close", "Save", "Save As...", "-",
                                      "File Info...", "Export...", "-", "recent", "recent",
                                      "recent", "recent", "-", "Exit"}));
}

// File > Exit chosen in the main window while the Record dialog records: the question whether
// to stop stands above the dialog, which has no owner, and has the keyboard; Return answers its
// default, No, and the recording goes on.
TEST_F(RealInputTour, TheStopRecordingQuestionStandsAboveTheRecordDialog) {
  ASSERT_TRUE(input.Ready());
  // The program's real message boxes, as the running editor shows them.
  RealBoxes realBoxes;
  RecordToTheNullDeviceAskingForTheFile();
  CRecordDlg* dialog = RecordThenClickIntoTheMainWindow(folder.File("take.wav"));
  ASSERT_NE(dialog, nullptr);

  bool above = false, active = false;
  ui_test::WhenReady answer([] { return ShownDialog() && ui_test::XWindowOf(ShownDialog()); },
                            [&] {
                              wxDialog* box = ShownDialog();
                              const unsigned long question = ui_test::XWindowOf(box);
                              const unsigned long recorder = ui_test::XWindowOf(dialog->GetWx());
                              ui_test::WaitFor([&] {
                                above = ui_test::StackedAbove(question, recorder);
                                active = ui_test::ActiveWindow() == question;
                                return above && active;
                              });
                              ui::testing::Spin(150);
                              ui_test::SaveScreenshot(ui_test::WorkArea(),
                                                      "sondrix_stop_recording_question");
                              // Keys reach only the active window: a box without them is
                              // answered No here, so that the test goes on.
                              if (active) {
                                input.Key("Return");
                                input.Flush();
                              } else {
                                box->EndModal(wxID_NO);
                              }
                            });
  input.Key("alt+f");
  ui_test::Settle(input);
  ui::testing::Spin(150);
  ui_test::SaveScreenshot(ui_test::WorkArea(), "sondrix_file_menu_while_recording");
  // Exit, the menu's last item: up from the first.
  input.Key("Up");
  ui_test::Settle(input);
  input.Key("Return");
  ui_test::Settle(input);
  const bool asked = ui_test::WaitFor([&] { return answer.Done() && !ShownDialog(); });
  if (!asked) ui_test::SaveScreenshot(ui_test::WorkArea(), "sondrix_exit_while_recording");
  ASSERT_TRUE(asked) << "Exit asked nothing; the window " << (Frame().GetWx() ? "stays" : "closed");
  EXPECT_TRUE(above) << "the question stands behind the record dialog";
  EXPECT_TRUE(active) << "the question does not have the keyboard";
  ASSERT_NE(Frame().GetWx(), nullptr) << "No closed the program";
  EXPECT_EQ(Frame().GetRecordDlg(), dialog);
  EXPECT_EQ(dialog->GetState(), RecordState::Recording);
}

// The main window closed (Alt+F4) with a changed document while the Record dialog records: once
// "Stop recording?" is answered Yes, "Save changes?" stands above the Record dialog (a window
// without an owner) and has the keys; Cancel keeps the program.
TEST_F(RealInputTour, TheSaveChangesQuestionAfterStoppingStandsAboveTheRecordDialog) {
  ASSERT_TRUE(input.Ready());
  RealBoxes realBoxes;
  RecordToTheNullDeviceAskingForTheFile();
  CWave tone(1, 8000, 16);
  tone.SetFrameCount(8000);
  for (int f = 0; f < 8000; ++f) tone.SetSample(0, f, (f % 40) * 600 - 12000);
  const std::string path = folder.File("changed.wav");
  tone.Write(path);
  ASSERT_NE(Open(path), nullptr) << "the file did not open";
  CSondrixDoc* doc = Frame().GetActiveSondrixView()->GetDocument();
  // Changed by Audio > Invert.
  input.Key("alt+a");
  ui_test::Settle(input);
  input.Key("i");
  ui_test::Settle(input);
  ASSERT_TRUE(ui_test::WaitFor([&] { return doc->IsModified(); })) << "Invert changed nothing";

  CRecordDlg* dialog = RecordThenClickIntoTheMainWindow(folder.File("take.wav"));
  ASSERT_NE(dialog, nullptr);

  // The questions in turn: the first answered Yes with a click, the second read and cancelled.
  std::vector<std::string> asked;
  bool above = false, active = false;
  const unsigned long recorder = ui_test::XWindowOf(dialog->GetWx());
  auto question = [&](size_t index) {
    return [&asked, index] {
      wxDialog* box = ShownDialog();
      return asked.size() == index && box && box->IsActive() && ui_test::XWindowOf(box) != 0;
    };
  };
  auto textOf = [](wxDialog* box) {
    std::string text;
    for (wxWindow* child : box->GetChildren())
      if (auto* label = dynamic_cast<wxStaticText*>(child)) text += label->GetLabel().utf8_string();
    return text;
  };
  ui_test::WhenReady stop(question(0), [&] {
    wxDialog* box = ShownDialog();
    asked.push_back(textOf(box));
    const ui_test::ScreenRect yes = ui_test::ScreenRectOf(box->FindWindow(wxID_YES));
    input.Click(yes.CentreX(), yes.CentreY());
    input.Flush();
  });
  ui_test::WhenReady save(
      [&] {
        wxDialog* box = ShownDialog();
        return stop.Done() && box && textOf(box) != asked[0] && ui_test::XWindowOf(box) != 0;
      },
      [&] {
        wxDialog* box = ShownDialog();
        asked.push_back(textOf(box));
        const unsigned long shown = ui_test::XWindowOf(box);
        ui_test::WaitFor([&] {
          above = ui_test::StackedAbove(shown, recorder);
          active = ui_test::ActiveWindow() == shown;
          return above && active;
        });
        ui::testing::Spin(150);
        ui_test::SaveScreenshot(ui_test::WorkArea(), "sondrix_save_changes_after_stop");
        if (active) {
          input.Key("Escape");
          input.Flush();
        } else {
          box->EndModal(wxID_CANCEL);
        }
      });
  input.Key("alt+F4");
  ui_test::Settle(input);
  ASSERT_TRUE(ui_test::WaitFor([&] { return save.Done() && !ShownDialog(); }, 30000))
      << "closing asked " << asked.size() << " question(s)";
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_NE(asked[0].find("Stop recording?"), std::string::npos) << asked[0];
  EXPECT_NE(asked[1].find("changed.wav"), std::string::npos) << asked[1];
  EXPECT_TRUE(above) << "the question stands behind the record dialog";
  EXPECT_TRUE(active) << "the question does not have the keyboard";
  ASSERT_NE(Frame().GetWx(), nullptr) << "Cancel closed the program";
}

// Edit > Metadata typed by hand: a click on a value opens an edit box over the cell, Enter or a
// click elsewhere writes what was typed, Escape in the box drops only that edit (the dialog
// stays), OK keeps the texts and Ctrl+S saves them into the file.
TEST_F(RealInputTour, MetadataIsTypedIntoItsCellsAndSaved) {
  ASSERT_TRUE(input.Ready());
  CWave tone(1, 8000, 16);
  tone.SetFrameCount(8000);
  const std::string path = folder.File("tagged.wav");
  tone.Write(path);
  CSondrixView* view = Open(path);
  ASSERT_NE(view, nullptr) << "the file did not open";
  CSondrixDoc* doc = view->GetDocument();

  enum { kTitle = 0, kArtist = 3, kComment = 4, kDate = 5 };
  std::vector<std::string> cells;
  bool stayedOpen = false;
  ui_test::WhenReady answer(DialogOnScreen, [&] {
    wxDialog* dialog = ShownDialog();
    ui_test::Settle(input);
    auto* list = FindDescendant<wxListCtrl>(dialog);
    ASSERT_NE(list, nullptr);
    // A click on a cell where the screen shows it (the list's cell rectangles count its header).
    const auto clickCell = [&](int row, int col) {
      wxRect cell;
      ASSERT_TRUE(list->GetSubItemRect(row, col, cell));
      const wxPoint at = list->ClientToScreen(cell.GetPosition());
      input.Click(at.x + 8, at.y + cell.height / 2);
      ui_test::Settle(input);
    };
    const auto editBox = [&]() -> wxTextCtrl* {
      return dynamic_cast<wxTextCtrl*>(wxWindow::FindFocus());
    };
    const auto typeInto = [&](int row, const std::string& text) {
      clickCell(row, 1);
      ASSERT_TRUE(ui_test::WaitFor([&] { return editBox() != nullptr; }, 3000))
          << "no edit box opened on row " << row;
      // The box sits over the cell it edits.
      wxRect cell;
      list->GetSubItemRect(row, 1, cell);
      const ui_test::ScreenRect box = ui_test::ScreenRectOf(editBox());
      const wxPoint at = list->ClientToScreen(cell.GetPosition());
      EXPECT_NEAR(box.y, at.y, 2) << "row " << row;
      EXPECT_NEAR(box.x, at.x, 2) << "row " << row;
      input.Type(text);
      ui_test::Settle(input);
    };

    typeInto(kTitle, "Morning call");
    ui::testing::Spin(150);
    ui_test::SaveScreenshot(ui_test::FrameRectOf(dialog), "sondrix_metadata_typing");
    input.Key("Return");  // writes the cell
    ui_test::Settle(input);
    typeInto(kArtist, "Dispatch desk");
    clickCell(kDate, 0);  // a click elsewhere writes it too
    typeInto(kComment, "not kept");
    input.Key("Escape");  // drops this edit only
    ui_test::Settle(input);
    stayedOpen = ShownDialog() == dialog && !editBox();
    for (int row = 0; row < list->GetItemCount(); ++row)
      cells.push_back(list->GetItemText(row, 1).utf8_string());
    ui::testing::Spin(150);
    ui_test::SaveScreenshot(ui_test::FrameRectOf(dialog), "sondrix_metadata_typed");
    const ui_test::ScreenRect ok = ui_test::ScreenRectOf(dialog->FindWindow(IDOK));
    input.Click(ok.CentreX(), ok.CentreY());
    ui_test::Settle(input);
  });
  input.Key("shift+m");
  ui_test::Settle(input);
  ASSERT_TRUE(ui_test::WaitFor([&] { return answer.Done(); })) << "no Metadata dialog";
  EXPECT_TRUE(stayedOpen) << "Escape in the edit box closed the dialog";
  ASSERT_EQ(cells.size(), 10u);
  EXPECT_EQ(cells[kTitle], "Morning call");
  EXPECT_EQ(cells[kArtist], "Dispatch desk");
  EXPECT_EQ(cells[kComment], "");
  ASSERT_TRUE(ui_test::WaitFor([] { return ShownDialog() == nullptr; })) << "OK did not close it";
  EXPECT_EQ(doc->m_UndoMgr.GetUndoTitle(), "Metadata");

  input.Key("ctrl+s");
  ui_test::Settle(input);
  ASSERT_TRUE(ui_test::WaitFor([&] { return !doc->IsModified(); })) << "not saved";
  CWaveEdit saved;
  int format = 0;
  CStringArray tags;
  ASSERT_TRUE(saved.Read(path, format, &tags));
  ASSERT_GE(tags.size(), 5u);
  EXPECT_EQ(tags[kTitle], "Morning call");
  EXPECT_EQ(tags[kArtist], "Dispatch desk");
  EXPECT_EQ(tags[kComment], "");
}

// A plug-in installed on the system (Debian's swh-plugins) is reached from the Plugin menu after
// Audio: its item opens the parameter dialog, OK runs it over the selection as one undo step,
// and Repeat Last Plugin (Ctrl+L) opens the dialog again with the values used last.
TEST_F(RealInputTour, AnInstalledPluginRunsFromThePluginMenuAndRepeats) {
  ASSERT_TRUE(input.Ready());
  CWave tone(1, 8000, 16);
  tone.SetFrameCount(16000);
  for (int f = 0; f < 16000; ++f) tone.SetSample(0, f, (f % 80) * 300 - 12000);
  const std::string path = folder.File("plugin.wav");
  tone.Write(path);
  CSondrixView* view = Open(path);
  ASSERT_NE(view, nullptr) << "the file did not open";
  CSondrixDoc* doc = view->GetDocument();

  // The menu comes once the plug-ins are known, one item per plug-in of the system's folders.
  wxMenuBar* menus = Frame().GetDocumentMenu();
  ASSERT_TRUE(ui_test::WaitFor(
      [&] { return menus->GetMenuCount() > 5 && menus->GetMenuLabel(5) == "&Plugin"; }, 30000))
      << "no Plugin menu";
  EXPECT_EQ(menus->GetMenuLabel(4), "&Audio");
  wxMenu* plugins = menus->GetMenu(5);
  EXPECT_EQ(plugins->GetMenuItemCount(),
            CPluginManager::FindPlugins(CPluginManager::GetPluginFolders()).size());
  int amp = -1;
  for (size_t i = 0; i < plugins->GetMenuItemCount(); ++i)
    if (plugins->FindItemByPosition(i)->GetItemLabelText() == "Simple amplifier")
      amp = static_cast<int>(i);
  ASSERT_GE(amp, 0) << "swh-plugins' amplifier is not listed";

  DragSelect(view, 4000, 8000);
  const int32_t selStart = static_cast<int32_t>(view->GetModel().GetSelStart());
  const int32_t selEnd = static_cast<int32_t>(view->GetModel().GetSelEnd());
  ASSERT_LT(selStart, 6000);
  ASSERT_GT(selEnd, 6000);

  // The dialog: a gain typed into its row and Enter (OK), or OK clicked as it stands.
  std::string caption, shownValue;
  const auto answerDialog = [&](const std::string& typed, const std::string& shot) {
    return [&, typed, shot] {
      wxDialog* dialog = ShownDialog();
      caption = dialog->GetTitle().utf8_string();
      auto* gain = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(1001));
      ASSERT_NE(gain, nullptr);
      shownValue = gain->GetValue().utf8_string();
      if (!typed.empty()) {
        const ui_test::ScreenRect box = ui_test::ScreenRectOf(gain);
        input.Click(box.CentreX(), box.CentreY());
        ui_test::Settle(input);
        input.Key("ctrl+a");
        input.Type(typed);
        ui_test::Settle(input);
      }
      ui::testing::Spin(150);
      ui_test::SaveScreenshot(ui_test::FrameRectOf(dialog), shot);
      if (typed.empty()) {
        const ui_test::ScreenRect ok = ui_test::ScreenRectOf(dialog->FindWindow(IDOK));
        input.Click(ok.CentreX(), ok.CentreY());
      } else {
        input.Key("Return");
      }
      ui_test::Settle(input);
    };
  };
  const auto halved = [&] {
    return std::abs(doc->m_Wave.GetSample(0, 6000) - tone.GetSample(0, 6000) / 2) <= 1;
  };
  {
    ui_test::WhenReady answer(DialogOnScreen, answerDialog("-6.0206", "sondrix_plugin_dialog"));
    input.Key("alt+p");
    ui_test::Settle(input);
    ui::testing::Spin(150);
    ui_test::SaveScreenshot(ui_test::WorkArea(), "sondrix_plugin_menu");
    for (int i = 0; i < amp; ++i) input.Key("Down");
    ui_test::Settle(input);
    input.Key("Return");
    ui_test::Settle(input);
    ASSERT_TRUE(ui_test::WaitFor([&] { return answer.Done(); })) << "no parameter dialog";
  }
  EXPECT_EQ(caption, "Simple amplifier");
  ASSERT_TRUE(ui_test::WaitFor(halved)) << "the effect did not run";
  for (int f : {1000, selStart - 2, selEnd + 2, 12000})
    EXPECT_EQ(doc->m_Wave.GetSample(0, f), tone.GetSample(0, f)) << "outside the selection: " << f;
  EXPECT_EQ(doc->m_UndoMgr.GetUndoTitle(), "Simple amplifier");
  Shot("sondrix_plugin_applied");

  // One undo step takes it back.
  input.Key("ctrl+z");
  ui_test::Settle(input);
  EXPECT_EQ(doc->m_Wave.GetSample(0, 6000), tone.GetSample(0, 6000));
  EXPECT_FALSE(doc->m_UndoMgr.CanUndo());

  // Ctrl+L: the same plug-in, its dialog starting from the gain used last.
  {
    ui_test::WhenReady answer(DialogOnScreen, answerDialog("", "sondrix_plugin_repeat_dialog"));
    input.Key("ctrl+l");
    ui_test::Settle(input);
    ASSERT_TRUE(ui_test::WaitFor([&] { return answer.Done(); })) << "Ctrl+L opened no dialog";
  }
  EXPECT_EQ(caption, "Simple amplifier");
  EXPECT_EQ(shownValue, "-6.0206");
  ASSERT_TRUE(ui_test::WaitFor(halved)) << "the repeat did not run";
  EXPECT_EQ(doc->m_UndoMgr.GetUndoTitle(), "Simple amplifier");
}

// A plug-in's dialog opened again and again from the Plugin menu and closed with Escape shows its
// buttons in the same places every time: Info and Reset on the left, OK and Cancel on the right,
// in one row below the parameters, none over another, read from the screen once the window
// manager has put the dialog there; and the button row looks the same every time. A size handler
// that placed them from where it read them on the screen, while the dialog was still coming onto
// it, now and then left one hidden, moved out of the dialog or over another.
TEST_F(RealInputTour, APluginsDialogShowsItsButtonsInTheSamePlacesAtEveryOpening) {
  ASSERT_TRUE(input.Ready());
  const std::string path = folder.File("flanger.wav");
  WriteSawtooth(path, 1, 8000);
  CSondrixView* view = Open(path);
  ASSERT_NE(view, nullptr) << "the file did not open";
  wxMenuBar* menus = Frame().GetDocumentMenu();
  ASSERT_TRUE(ui_test::WaitFor(
      [&] { return menus->GetMenuCount() > 5 && menus->GetMenuLabel(5) == "&Plugin"; }, 30000))
      << "no Plugin menu";
  // The person's work starts in the wave: the menu's key then goes to the document's window.
  DragSelect(view, 2000, 6000);
  wxMenu* plugins = menus->GetMenu(5);
  int flanger = -1;
  for (size_t i = 0; i < plugins->GetMenuItemCount(); ++i)
    if (plugins->FindItemByPosition(i)->GetItemLabelText() == "Flanger")
      flanger = static_cast<int>(i);
  ASSERT_GE(flanger, 0) << "swh-plugins' flanger is not listed";
  // The pointer rests away from the dialog, so no button is drawn as hovered.
  input.MoveTo(0, 0);

  // The buttons' rectangles inside the dialog, and the pixels of the row they stand in.
  const int ids[] = {CPluginParamDlg::IDC_PLUGIN_INFO, CPluginParamDlg::IDC_PLUGIN_RESET, IDOK,
                     IDCANCEL};
  const char* const names[] = {"Info", "Reset", "OK", "Cancel"};
  struct Opening {
    ui_test::ScreenRect buttons[4];
    ui_test::ScreenRect view;  // the parameter rows
    ui_test::ScreenRect inside;
    ui_test::ScreenPixels row;
  };
  std::vector<Opening> openings;
  const auto relative = [](ui_test::ScreenRect r, const ui_test::ScreenRect& origin) {
    r.x -= origin.x;
    r.y -= origin.y;
    return r;
  };
  // What differs from the first opening, empty when nothing does.
  const auto differences = [&](const Opening& seen) {
    const Opening& first = openings.front();
    std::string text;
    if (seen.inside.width != first.inside.width || seen.inside.height != first.inside.height)
      text += " the dialog is " + ui_test::ToString(seen.inside) + ";";
    for (int b = 0; b < 4; ++b)
      if (ui_test::ToString(seen.buttons[b]) != ui_test::ToString(first.buttons[b]))
        text += std::string(" ") + names[b] + " is at " + ui_test::ToString(seen.buttons[b]) +
                " (first " + ui_test::ToString(first.buttons[b]) + ");";
    if (seen.row.width != first.row.width || seen.row.height != first.row.height ||
        seen.row.rgb != first.row.rgb)
      text += " the button row looks different;";
    return text;
  };
  constexpr int kOpenings = 20;
  std::vector<std::string> differing;
  for (int opening = 1; opening <= kOpenings; ++opening) {
    // Read once the dialog is on the screen with the keyboard and has handled what came before.
    ui_test::WhenReady look(
        [] {
          wxDialog* dialog = ShownDialog();
          return dialog && !ui_test::ScreenRectOf(dialog).Empty() &&
                 ui_test::ActiveWindow() == ui_test::XWindowOf(dialog);
        },
        [&] {
          ui_test::Settle(input);
          ui::testing::Spin(150);
          wxDialog* dialog = ShownDialog();
          Opening seen;
          seen.inside = ui_test::ScreenRectOf(dialog);
          for (int b = 0; b < 4; ++b)
            seen.buttons[b] =
                relative(ui_test::ScreenRectOf(dialog->FindWindow(ids[b])), seen.inside);
          if (auto* view = FindDescendant<wxScrolledWindow>(dialog))
            seen.view = relative(ui_test::ScreenRectOf(view), seen.inside);
          // The row where the first opening had it, across the dialog's width.
          const Opening& first = openings.empty() ? seen : openings.front();
          const ui_test::ScreenRect row = ui_test::Union(
              {first.buttons[0], first.buttons[1], first.buttons[2], first.buttons[3]});
          seen.row = ui_test::ReadScreen(
              {seen.inside.x, seen.inside.y + row.y, seen.inside.width, row.height});
          const ui_test::ScreenRect frame = ui_test::FrameRectOf(dialog);
          if (openings.empty()) {
            ui_test::SaveScreenshot(frame, "sondrix_plugin_buttons");
          } else if (const std::string text = differences(seen); !text.empty()) {
            differing.push_back("opening " + std::to_string(opening) + ":" + text);
            ui_test::SaveScreenshot(frame, "sondrix_plugin_buttons_" + std::to_string(opening));
          }
          openings.push_back(seen);
          input.Key("Escape");
          input.Flush();
        });
    input.Key("alt+p");
    // The keys that choose the item wait for the menu, as a person's do: on a slow machine the
    // menu of a hundred plug-ins takes its time to come up.
    ASSERT_TRUE(ui_test::WaitFor([] { return !ui_test::ShownPopupMenus().empty(); }, 30000))
        << "opening " << opening << ": the Plugin menu did not open";
    ui_test::Settle(input);
    for (int i = 0; i < flanger; ++i) input.Key("Down");
    ui_test::Settle(input);
    input.Key("Return");
    ui_test::Settle(input);
    ASSERT_TRUE(ui_test::WaitFor([&] { return look.Done() && !ShownDialog(); }))
        << "opening " << opening << ": the dialog did not open or did not close";
  }
  ASSERT_EQ(openings.size(), static_cast<size_t>(kOpenings));

  // The first opening as the dialog is laid out: each button whole inside the dialog and below
  // the parameters, one row, none over another; Info and Reset left, OK and Cancel right.
  const Opening& first = openings.front();
  ASSERT_FALSE(first.view.Empty()) << "no parameter view";
  const ui_test::ScreenRect inside{0, 0, first.inside.width, first.inside.height};
  for (int b = 0; b < 4; ++b) {
    SCOPED_TRACE(names[b]);
    EXPECT_TRUE(inside.Contains(first.buttons[b])) << ui_test::ToString(first.buttons[b]);
    EXPECT_GE(first.buttons[b].y, first.view.Bottom()) << ui_test::ToString(first.buttons[b]);
    EXPECT_EQ(first.buttons[b].y, first.buttons[0].y);
    EXPECT_EQ(first.buttons[b].height, first.buttons[0].height);
  }
  EXPECT_LT(first.buttons[0].Right(), first.buttons[1].x);
  EXPECT_LT(first.buttons[1].Right(), first.buttons[2].x);
  EXPECT_LT(first.buttons[2].Right(), first.buttons[3].x);
  EXPECT_LT(first.inside.width - first.buttons[3].Right(), first.inside.width / 10)
      << "Cancel is not at the right edge";

  // Every later opening as the first.
  std::string all;
  for (const std::string& text : differing) all += "\n" + text;
  EXPECT_TRUE(differing.empty()) << differing.size() << " of " << kOpenings - 1
                                 << " openings after the first differ:" << all;
}

// A right-click on the second channel of a stereo file and Maximize Channel chosen by its key:
// that channel takes the view's height, the first keeps a strip, and the view shows it so.
TEST_F(RealInputTour, MaximizeChannelFromTheWavesContextMenuGivesTheChannelTheView) {
  ASSERT_TRUE(input.Ready());
  const std::string path = folder.File("stereo.wav");
  WriteSawtooth(path, 2, 8000);
  CSondrixView* view = Open(path);
  ASSERT_NE(view, nullptr) << "the file did not open";
  const CWaveViewModel& model = view->GetModel();
  ASSERT_EQ(model.GetBands().size(), 2u);
  const int before = model.GetBand(1).height;
  EXPECT_NEAR(model.GetBand(0).height, before, 1) << "the bands do not start equal";

  ASSERT_TRUE(ChooseFromContextMenu(view, model.GetBand(1).y + before / 2, "m",
                                    "sondrix_context_menu_stereo"))
      << "Maximize Channel was not offered";
  EXPECT_GT(model.GetBand(1).height, before * 3 / 2);
  EXPECT_LE(model.GetBand(0).height, 12);
  Shot("sondrix_channel_maximized");
}

// A mono file's only channel is deleted from the wave's context menu, while it plays and while
// it is stopped, with the meters, the spectrum and the history open: the window shows an empty
// document, rulers without values, nothing to play, and the status bar and the navigation bar
// tell no format. Play, then Ctrl+Z, Ctrl+Y and Ctrl+Z bring the channel back, take it and bring
// it back again. No box comes up at any step, and each undo gives back the file's samples
// exactly.
TEST_F(RealInputTour, TheLastChannelDeletedUndoesAndRedoesWithoutABox) {
  ASSERT_TRUE(input.Ready());
  auto* statusBar = static_cast<wxFrame*>(Frame().GetWx())->GetStatusBar();
  const auto statusPanes = [statusBar] {
    std::vector<std::string> panes;
    for (int i = 1; i <= 3; ++i) panes.push_back(statusBar->GetStatusText(i).utf8_string());
    return panes;
  };
  const std::vector<std::string> fileFormat = {"16-bit", "Mono", "8000 Hz"};
  const std::vector<std::string> noFormat = {"", "", ""};
  // The navigation bar's position, selection start and end.
  const auto navigation = [this] {
    std::vector<std::string> fields;
    for (int id : {CNavBar::IDC_NAV_POSITION, CNavBar::IDC_NAV_START, CNavBar::IDC_NAV_END})
      fields.push_back(Frame().GetNavBar().GetDlgItem(id)->GetWindowText());
    return fields;
  };
  const auto playEnabled = [this] {
    CCmdUI play(ID_TRANSPORT_PLAY);
    Frame().RouteCommandUI(&play);
    return play.m_enabled;
  };
  const auto spectrumShown = [this] {
    return Frame().GetSpectrumBar().GetPlot().IsWindowVisible() != FALSE;
  };
  // The panels that follow the document and its playback are open too.
  for (const char* panel : {"Meters", "Spectrum", "History"}) Frame().ShowPane(panel, true);

  for (const bool playing : {true, false}) {
    SCOPED_TRACE(playing ? "deleted while playing" : "deleted while stopped");
    const std::string name = playing ? "playing" : "stopped";
    const std::string path = folder.File(name + ".wav");
    WriteSawtooth(path, 1, 3 * 8000);
    CWave file;
    file.Read(path);
    CSondrixView* view = Open(path);
    ASSERT_NE(view, nullptr) << "the file did not open";
    CSondrixDoc* doc = view->GetDocument();
    const auto samplesAsInTheFile = [&] {
      const CWave& wave = doc->m_Wave;
      if (wave.GetChannels() != 1 || wave.GetSampleRate() != 8000 || wave.GetSampleBits() != 16 ||
          wave.GetFrameCount() != file.GetFrameCount())
        return false;
      return std::memcmp(wave.GetData().GetData(), file.GetData().GetData(),
                         static_cast<size_t>(file.GetData().GetSize())) == 0;
    };
    const auto timeRulerTicks = [view] {
      std::vector<CRulerCtrl::TICK> ticks;
      view->GetTimeRuler()->CalcSize(&ticks);
      return ticks.size();
    };
    ASSERT_TRUE(ui_test::WaitFor([&] { return statusPanes() == fileFormat; }));
    ASSERT_GT(timeRulerTicks(), 0u);
    platform::ScriptedMessageBoxes boxes;
    size_t boxesSeen = 0;
    const auto noBoxAfter = [&](const char* step) {
      const std::vector<platform::ScriptedMessageBoxes::Shown> shown = boxes.Boxes();
      for (; boxesSeen < shown.size(); ++boxesSeen)
        ADD_FAILURE() << "a box after " << step << ": " << shown[boxesSeen].request.text;
    };

    if (playing) {
      input.Key("space");
      ui_test::Settle(input);
      ASSERT_TRUE(ui_test::WaitFor([this] { return Frame().GetPlayer().IsPlaying(); }))
          << "the file did not play";
    }
    const CChannelBand& band = view->GetModel().GetBand(0);
    ASSERT_TRUE(ChooseFromContextMenu(view, band.y + band.height / 2, "l"))
        << "Delete Channel was not offered";
    ASSERT_TRUE(ui_test::WaitFor([&] { return !doc->m_Wave.HasFormat(); }))
        << "the channel was not deleted";
    noBoxAfter("Delete Channel");
    EXPECT_TRUE(ui_test::WaitFor([&] { return statusPanes() == noFormat; }));
    EXPECT_EQ(navigation(), noFormat) << "times of audio that is not there";
    EXPECT_FALSE(Frame().GetPlayer().IsPlaying());
    EXPECT_FALSE(playEnabled());
    EXPECT_EQ(view->GetChannelBar()->GetChannelCount(), 0);
    EXPECT_EQ(timeRulerTicks(), 0u);
    EXPECT_FALSE(spectrumShown()) << "a plot of nothing";
    EXPECT_TRUE(doc->IsModified());
    Shot("sondrix_last_channel_deleted_" + name);

    input.Key("space");
    ui_test::Settle(input);
    EXPECT_FALSE(Frame().GetPlayer().IsPlaying());
    noBoxAfter("Play");

    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round == 0 ? "the first undo" : "the undo after the redo");
      input.Key("ctrl+z");
      ui_test::Settle(input);
      ASSERT_TRUE(ui_test::WaitFor([&] { return doc->m_Wave.HasFormat(); }))
          << "the channel did not come back";
      noBoxAfter("Undo");
      EXPECT_TRUE(samplesAsInTheFile());
      EXPECT_TRUE(ui_test::WaitFor([&] { return statusPanes() == fileFormat; }));
      EXPECT_FALSE(navigation()[0].empty());
      EXPECT_EQ(view->GetChannelBar()->GetChannelCount(), 1);
      EXPECT_GT(timeRulerTicks(), 0u);
      EXPECT_TRUE(spectrumShown());
      EXPECT_TRUE(playEnabled());
      EXPECT_FALSE(doc->IsModified());
      if (round == 1) break;
      Shot("sondrix_last_channel_undone_" + name);

      input.Key("ctrl+y");
      ui_test::Settle(input);
      EXPECT_TRUE(ui_test::WaitFor([&] { return !doc->m_Wave.HasFormat(); }))
          << "the channel was not deleted again";
      noBoxAfter("Redo");
      EXPECT_EQ(timeRulerTicks(), 0u);
      EXPECT_FALSE(playEnabled());
    }
    Shot("sondrix_last_channel_undone_again_" + name);
    // Unchanged after the last undo, it closes without a question.
    ASSERT_TRUE(Frame().RouteCommand(ID_FILE_CLOSE));
    ASSERT_TRUE(ui_test::WaitFor([this] { return app.GetDocManager()->GetDocuments().empty(); }));
    noBoxAfter("Close");
  }
}

// A time typed into a field of the navigation bar takes effect on Return, while the field keeps
// the keyboard: the position moves the cursor, the start and the end make the selection.
TEST_F(RealInputTour, ReturnInANavigationFieldAppliesIt) {
  ASSERT_TRUE(input.Ready());
  CWave tone(1, 44100, 16);
  tone.SetFrameCount(5 * 44100);
  const std::string path = folder.File("navigate.wav");
  tone.Write(path);
  CSondrixView* view = Open(path);
  ASSERT_NE(view, nullptr);
  CNavBar& nav = Frame().GetNavBar();
  const CWaveViewModel& model = view->GetModel();
  const struct {
    int id;
    const char* typed;
    std::function<double()> taken;
    double expected;
  } fields[] = {
      {CNavBar::IDC_NAV_POSITION, "0:00:01.5", [&] { return model.GetCursor(); }, 1.5 * 44100},
      // A start past the end: the selection collapses to it.
      {CNavBar::IDC_NAV_START, "0:00:02", [&] { return model.GetSelStart(); }, 2 * 44100},
      {CNavBar::IDC_NAV_END, "0:00:03", [&] { return model.GetSelEnd(); }, 3 * 44100},
  };
  for (const auto& field : fields) {
    SCOPED_TRACE(field.typed);
    const ui_test::ScreenRect box = ui_test::ScreenRectOfItem(&nav, field.id);
    ASSERT_FALSE(box.Empty());
    input.Click(box.CentreX(), box.CentreY());
    ui_test::Settle(input);
    wxWindow* edit = nav.GetDlgItem(field.id)->GetWx();
    ASSERT_EQ(wxWindow::FindFocus(), edit);
    input.Key("ctrl+a");
    input.Type(field.typed);
    ui_test::Settle(input);
    EXPECT_NE(field.taken(), field.expected) << "taken before Return";
    input.Key("Return");
    ui_test::Settle(input);
    EXPECT_EQ(field.taken(), field.expected);
    EXPECT_EQ(wxWindow::FindFocus(), edit) << "the field kept the keyboard";
  }
  EXPECT_EQ(model.GetSelStart(), 2 * 44100);
  Shot("sondrix_tour_navigation_fields");
}

// Audio > Generate with a field that holds no number: OK shows "Enter a number.", and once the
// box is answered the field has the keyboard with its text selected, so that what is typed
// replaces it; for a field of the generator itself and one of its oscillator pages.
TEST_F(RealInputTour, AGeneratorFieldRefusedByOkTakesTheTypingThatCorrectsIt) {
  ASSERT_TRUE(input.Ready());
  RealBoxes realBoxes;
  const auto generator = []() -> CWaveGenDlg* {
    for (wxWindow* window : wxTopLevelWindows)
      if (auto* dialog = dynamic_cast<CWaveGenDlg*>(CWnd::FromWx(window))) return dialog;
    return nullptr;
  };
  // The message box in front of the generator.
  const auto box = [&generator]() -> wxDialog* {
    CWaveGenDlg* owner = generator();
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* dialog = dynamic_cast<wxDialog*>(w);
          dialog && dialog->IsModal() && owner && dialog != owner->GetWx())
        return dialog;
    return nullptr;
  };
  const auto isActive = [](wxWindow* window) {
    return window && ui_test::XWindowOf(window) &&
           ui_test::ActiveWindow() == ui_test::XWindowOf(window);
  };
  const struct Case {
    const char* name;
    std::function<CWnd*(CWaveGenDlg&)> holder;  // the dialog or page that holds the field
    int id;
    const char* corrected;
  } cases[] = {
      {"volume", [](CWaveGenDlg& d) -> CWnd* { return &d; }, CWaveGenDlg::IDC_WG_VOLUME, "0.5"},
      {"carrier frequency",
       [](CWaveGenDlg& d) -> CWnd* { return &d.Page(CWaveGenDlg::TAB_CARRIER); },
       CWaveGenOscDlg::IDC_OSC_FREQUENCY, "440"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wxWindow* field = nullptr;
    std::string boxText, heldAtTheEnd;
    bool focusedAtTheEnd = false;
    using Clock = std::chrono::steady_clock;
    Clock::time_point typedAt;
    ui_test::WhenReady refuse([&] { return generator() && isActive(generator()->GetWx()); },
                              [&] {
                                CWnd* holder = c.holder(*generator());
                                field = holder->GetDlgItem(c.id)->GetWx();
                                const ui_test::ScreenRect rect =
                                    ui_test::ScreenRectOfItem(holder, c.id);
                                input.Click(rect.CentreX(), rect.CentreY());
                                input.Key("ctrl+a");
                                input.Type("abc");
                                input.Key("Return");
                                input.Flush();
                              });
    ui_test::WhenReady answer([&] { return refuse.Done() && isActive(box()); },
                              [&] {
                                if (auto* text = FindDescendant<wxStaticText>(box()))
                                  boxText = text->GetLabel().utf8_string();
                                input.Key("Return");
                                input.Flush();
                              });
    ui_test::WhenReady correct(
        [&] { return answer.Done() && !box() && generator() && isActive(generator()->GetWx()); },
        [&] {
          input.Type(c.corrected);
          input.Flush();
          typedAt = Clock::now();
        });
    ui_test::WhenReady cancel(
        [&] {
          if (!correct.Done()) return false;
          auto* edit = dynamic_cast<wxTextCtrl*>(field);
          return (edit && edit->GetValue().utf8_string() == c.corrected) ||
                 Clock::now() - typedAt > std::chrono::seconds(3);
        },
        [&] {
          if (auto* edit = dynamic_cast<wxTextCtrl*>(field))
            heldAtTheEnd = edit->GetValue().utf8_string();
          focusedAtTheEnd = wxWindow::FindFocus() == field;
          generator()->EndDialog(IDCANCEL);
        });
    // A safety net that turns a hang into a failure: the generator is cancelled after a minute.
    const auto opened = Clock::now();
    ui_test::WhenReady giveUp(
        [&] {
          return !cancel.Done() && generator() && Clock::now() - opened > std::chrono::minutes(1);
        },
        [&] {
          if (wxDialog* shown = box()) shown->EndModal(wxID_OK);
          generator()->EndDialog(IDCANCEL);
        });
    input.Key("alt+a");
    ui_test::Settle(input);
    input.Key("g");
    ui_test::Settle(input);
    ASSERT_TRUE(
        ui_test::WaitFor([&] { return !generator() && (cancel.Done() || giveUp.Done()); }, 90000))
        << "refused " << refuse.Done() << ", box answered " << answer.Done() << ", retyped "
        << correct.Done();
    EXPECT_FALSE(giveUp.Done()) << "the generator was still open after a minute";
    EXPECT_NE(boxText.find("Enter a number"), std::string::npos) << boxText;
    EXPECT_TRUE(focusedAtTheEnd) << "the field has no keyboard";
    EXPECT_EQ(heldAtTheEnd, c.corrected);
    ui_test::Settle(input);
  }
}

// File > Exit with an unsaved document, saved through Save As on the way. The place kept for the
// next start is the frame's, title bar included, as the window manager shows it: the window
// manager placed the frame at start before the toolkit knew its decorations, so the toolkit
// holds the client area's origin as the frame's place.
TEST_F(RealInputTour, AnExitThroughSaveAsKeepsTheFramesPlace) {
  ASSERT_TRUE(input.Ready());
  // The generator's defaults, once its dialog is up.
  const auto generator = []() -> CWaveGenDlg* {
    for (wxWindow* window : wxTopLevelWindows)
      if (auto* dialog = dynamic_cast<CWaveGenDlg*>(CWnd::FromWx(window))) return dialog;
    return nullptr;
  };
  ui_test::WhenReady generate([&] { return generator() != nullptr; },
                              [&] { ui::testing::ClickButton(generator(), IDOK); });
  ASSERT_TRUE(Frame().RouteCommand(ID_AUDIO_GENERATE));
  ASSERT_NE(WaitForActiveView(), nullptr);
  ui_test::Settle(input);
  const ui_test::ScreenRect frame = ui_test::FrameRectOf(Frame().GetWx());
  ASSERT_FALSE(frame.Empty());

  // File > Exit; "Save changes?" takes its default, Yes (the test program shows no message
  // boxes), and Save As gets the name.
  input.Key("alt+f");
  ui_test::Settle(input);
  const std::string saved = folder.File("generated.wav");
  AnswerFileDialog("x", saved, false);
  ASSERT_TRUE(ui_test::WaitFor([this] { return !Frame().GetWx(); })) << "the editor did not end";
  EXPECT_TRUE(std::filesystem::exists(saved));

  WINDOWPLACEMENT placement;
  ASSERT_TRUE(CPersist::GetWndPlacement("Settings", "MainFrame", placement));
  EXPECT_EQ(placement.rcNormalPosition.left, frame.x);
  EXPECT_EQ(placement.rcNormalPosition.top, frame.y);
  EXPECT_EQ(placement.rcNormalPosition.Width(), frame.width);
  EXPECT_EQ(placement.rcNormalPosition.Height(), frame.height);
}

// Each save dialog of the editor, opened from its menu or by its key, asks before it replaces an
// existing file, once, in a box captioned as the editor's boxes are: No leaves the file byte for
// byte as it was, Yes replaces it. No is the question's default: Return keeps the file.
TEST_F(RealInputTour, EverySaveDialogAsksBeforeReplacingAFile) {
  ASSERT_TRUE(input.Ready());
  RealBoxes realBoxes;
  RecordToTheNullDeviceAskingForTheFile();
  CWave tone(1, 8000, 16);
  tone.SetFrameCount(8000);
  for (int f = 0; f < 8000; ++f) tone.SetSample(0, f, (f % 40) * 600 - 12000);
  const std::string path = folder.File("tone.wav");
  tone.Write(path);
  ASSERT_NE(Open(path), nullptr) << "the file did not open";
  CSondrixDoc* doc = Frame().GetActiveSondrixView()->GetDocument();

  // The File menu's item of `key`, pressed once the menu is up, as a person's key waits for it:
  // pressed before, the key would go to the wave.
  auto fromFileMenu = [this](std::string key) {
    return [this, key] {
      input.Key("alt+f");
      ui_test::Settle(input);
      ASSERT_TRUE(ui_test::WaitFor([] { return !ui_test::ShownPopupMenus().empty(); }))
          << "the File menu did not open";
      input.Key(key);
      ui_test::Settle(input);
    };
  };
  auto keys = [this](std::string chord) {
    return [this, chord] {
      input.Key(chord);
      ui_test::Settle(input);
    };
  };
  // The Export dialog's choice of format, its default, comes before the file dialog.
  auto exportFormat = [this] {
    return std::make_unique<ui_test::WhenReady>(
        [] { return ShownDialog() && ShownDialog()->GetTitle() == "Export"; },
        [this] {
          input.Key("Return");
          input.Flush();
        });
  };
  const struct {
    const char* what;
    std::function<void()> open;
    bool exports;
    std::string typed;  // over the offered name, a whole path where the dialog starts in the
                        // current folder; empty: the offered name
    std::function<std::string()> target;  // the file replaced
    bool records;  // Record's file: replaced once a recording is made into it
  } cases[] = {
      {"Save As, a typed name", fromFileMenu("a"), false, "victim",
       [this] { return folder.File("victim.wav"); }, false},
      {"Save As, the document's own name", fromFileMenu("a"), false, "",
       [doc] { return doc->GetPathName(); }, false},
      {"Export", fromFileMenu("e"), true, folder.File("exported.wav"),
       [this] { return folder.File("exported.wav"); }, false},
      {"Record's Save Recording As", keys("ctrl+r"), false, folder.File("take"),
       [this] { return folder.File("take.wav"); }, true},
  };
  for (const auto& c : cases) {
    for (const Answer answered : {Answer::No, Answer::Yes, Answer::Return}) {
      const bool replace = answered == Answer::Yes;
      SCOPED_TRACE(std::string(c.what) + (replace                      ? ", Yes"
                                          : answered == Answer::Return ? ", Return"
                                                                       : ", No"));
      const std::string target = c.target();
      // The old file: new bytes under the name (a sound the document does not hold, so that a
      // document still reading its own file is not disturbed).
      CWave old(1, 8000, 8);
      old.SetFrameCount(300);
      old.Write(target + ".new");
      std::filesystem::rename(target + ".new", target);
      const std::string before = ReadAll(target);
      std::unique_ptr<ui_test::WhenReady> format;
      if (c.exports) format = exportFormat();
      const Asked asked = SaveOver(c.open, c.typed, answered);
      ASSERT_EQ(asked.questions.size(), 1u) << "no question before replacing " << target;
      EXPECT_NE(asked.questions.front().find(std::filesystem::path(target).filename().string()),
                std::string::npos)
          << asked.questions.front();
      EXPECT_EQ(asked.caption, "Sondrix");
      if (!replace) {
        EXPECT_EQ(ReadAll(target), before) << "No changed the file";
        continue;
      }
      if (c.records) {
        CRecordDlg* dialog = nullptr;
        ASSERT_TRUE(ui_test::WaitFor([&] {
          dialog = Frame().GetRecordDlg();
          return dialog && !ui_test::ScreenRectOf(dialog).Empty();
        })) << "the record dialog did not open";
        ui_test::Settle(input);
        // Start, then the same button stops and closes.
        for (const bool recording : {true, false}) {
          const ui_test::ScreenRect button = ui_test::ScreenRectOfItem(dialog, IDOK);
          input.Click(button.CentreX(), button.CentreY());
          ui_test::Settle(input);
          if (recording) {
            ASSERT_TRUE(
                ui_test::WaitFor([&] { return dialog->GetState() == RecordState::Recording; }));
          }
        }
        ASSERT_TRUE(ui_test::WaitFor([&] { return Frame().GetRecordDlg() == nullptr; }));
      }
      EXPECT_TRUE(ui_test::WaitFor([&] { return ReadAll(target) != before; }))
          << "Yes did not replace the file";
    }
  }
}

// A dialog (Help > About) and the file chooser (File > Open) stand above the editor's windows, the
// Record dialog among them, and above no other program's: a person who turns to another program
// while one is open (a click on its window) has that window in front of the dialog; back in the
// editor (a click on the Record dialog's title), the dialog stands above the main window and the
// Record dialog again.
TEST_F(RealInputTour, ADialogStandsUnderAnotherProgramsWindowBroughtForward) {
  ASSERT_TRUE(input.Ready());
  RealBoxes realBoxes;
  RecordToTheNullDeviceAskingForTheFile();
  CRecordDlg* recorder = RecordThenClickIntoTheMainWindow(folder.File("take.wav"));
  ASSERT_NE(recorder, nullptr);
  // The Record dialog in the top right corner of the screen, its title clear of the dialogs,
  // which open over the middle of the main window (the file chooser over most of the screen), and
  // of the other program's window at the top left.
  const ui_test::ScreenRect area = ui_test::WorkArea();
  const ui_test::ScreenRect placed = ui_test::FrameRectOf(recorder->GetWx());
  recorder->GetWx()->Move(area.Right() - placed.width - 10, area.y);
  ASSERT_TRUE(ui_test::WaitFor([&] {
    const ui_test::ScreenRect now = ui_test::FrameRectOf(recorder->GetWx());
    return now.x > area.Right() - placed.width - 30 && now.y < area.y + 20;
  }));
  const unsigned long recorderWindow = ui_test::XWindowOf(recorder->GetWx());
  const unsigned long mainWindow = ui_test::XWindowOf(Frame().GetWx());
  // Another program, started once the editor records: its window takes the keyboard.
  ui_test::ChildProgram other;
  const std::string keys = folder.File("other-program-keys.txt");
  const unsigned long otherWindow = ui_test::StartProgramWindow(
      other, {TARVIX_KEY_RECORDER, "Other program", keys, "10", "10", "normal"}, "Other program");
  ASSERT_NE(otherWindow, 0ul) << "the other program's window did not show";
  const struct {
    const char* what;
    std::function<void()> open;
  } cases[] = {
      {"Help > About",
       [this] {
         input.Key("alt+h");
         ui_test::Settle(input);
         ASSERT_TRUE(ui_test::WaitFor([] { return !ui_test::ShownPopupMenus().empty(); }))
             << "the Help menu did not open";
         input.Key("a");
         ui_test::Settle(input);
       }},
      {"File > Open",
       [this] {
         input.Key("ctrl+o");
         ui_test::Settle(input);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The keys go to the main window: a click into its documents' area, clear of the others.
    const ui_test::ScreenRect client = ui_test::ScreenRectOf(Frame().GetClient());
    input.Click(client.x + 20, client.Bottom() - 20);
    ui_test::Settle(input);
    ASSERT_TRUE(ui_test::WaitFor([&] { return ui_test::ActiveWindow() == mainWindow; }))
        << "a click did not activate the main window";
    std::vector<std::string> faults;
    // The newest modal dialog on the screen (the toolkit's file chooser is not among wx's
    // top-level windows).
    const auto shownDialog = [this]() -> wxDialog* {
      wxDialog* dialog = m_modal.Newest();
      return dialog && !ui_test::FrameRectOf(dialog).Empty() ? dialog : nullptr;
    };
    ui_test::WhenReady steps(
        [&] { return shownDialog() != nullptr; },
        [&] {
          wxDialog* dialog = shownDialog();
          const unsigned long shown = ui_test::XWindowOf(dialog);
          const auto aboveOurs = [&] {
            return ui_test::StackedAbove(shown, mainWindow) &&
                   ui_test::StackedAbove(shown, recorderWindow);
          };
          if (!ui_test::WaitFor(aboveOurs))
            faults.push_back("as it opened, it stands under a window of the editor");
          // The person turns to the other program.
          const ui_test::ScreenRect otherArea = ui_test::ScreenRectOf(otherWindow);
          input.Click(otherArea.CentreX(), otherArea.CentreY());
          ui_test::Settle(input);
          if (!ui_test::WaitFor([&] {
                return ui_test::ActiveWindow() == otherWindow &&
                       ui_test::StackedAbove(otherWindow, shown);
              }))
            faults.push_back("the other program's window, brought forward, stands under it");
          ui_test::SaveScreenshot(ui_test::WorkArea(),
                                  std::string("sondrix_dialog_under_other_program_") +
                                      (dynamic_cast<wxFileDialog*>(dialog) ? "chooser" : "about"));
          // Back in the editor: a click on the Record dialog's title.
          int x = 0, y = 0;
          if (!ui_test::TitleBarPoint(recorderWindow, x, y)) {
            faults.push_back("the Record dialog has no title bar");
          } else {
            input.Click(x, y);
            ui_test::Settle(input);
            if (!ui_test::WaitFor([&] { return ui_test::ActiveWindow() == recorderWindow; }))
              faults.push_back("the Record dialog did not become the active window");
            if (!ui_test::WaitFor(aboveOurs))
              faults.push_back("back in the editor, it stands under a window of the editor");
          }
          if (wxDialog* still = m_modal.Newest()) still->EndModal(wxID_CANCEL);
        });
    // A safety net that turns a dialog left open into a failure.
    const auto started = std::chrono::steady_clock::now();
    ui_test::WhenReady giveUp(
        [&] {
          return m_modal.Newest() &&
                 std::chrono::steady_clock::now() - started > std::chrono::seconds(90);
        },
        [&] { m_modal.Newest()->EndModal(wxID_CANCEL); });
    c.open();
    ASSERT_TRUE(ui_test::WaitFor([&] { return steps.Done() && !m_modal.Newest(); }, 100000))
        << "the dialog did not show, or stayed";
    EXPECT_FALSE(giveUp.Done()) << "the dialog stayed open";
    for (const std::string& fault : faults) ADD_FAILURE() << fault;
  }
  EXPECT_EQ(recorder->GetState(), RecordState::Recording) << "the recording stopped meanwhile";
}

// The Record dialog, a window without an owner, records while a plug-in's dialog of the main
// window is open (Alt+P, Return: the first plug-in): the plug-in's dialog stands above the Record
// dialog, whose Pause and Stop work where it shows. Pause asks its question above both, and Yes
// pauses; Stop ends the recording at once: the file is finished and grows no more, and the
// dialog closes. The recording opens in the editor once the plug-in's dialog has gone, not under
// it, where its window would take the place of the document the plug-in works on.
TEST_F(RealInputTour, TheRecordDialogPausesAndStopsBesideAPluginsDialogOfTheMainWindow) {
  ASSERT_TRUE(input.Ready());
  RealBoxes realBoxes;
  const std::string path = folder.File("effect.wav");
  WriteSawtooth(path, 1, 8000);
  ASSERT_NE(Open(path), nullptr) << "the file did not open";
  wxMenuBar* menus = Frame().GetDocumentMenu();
  ASSERT_TRUE(ui_test::WaitFor(
      [&] { return menus->GetMenuCount() > 5 && menus->GetMenuLabel(5) == "&Plugin"; }, 30000))
      << "no Plugin menu";
  RecordToTheNullDeviceAskingForTheFile();
  const std::string take = folder.File("take.wav");
  CRecordDlg* dialog = RecordThenClickIntoTheMainWindow(take);
  ASSERT_NE(dialog, nullptr);
  // The Record dialog in the bottom right corner of the screen, clear of the plug-in's dialog,
  // which opens over the middle of the main window.
  const ui_test::ScreenRect area = ui_test::WorkArea();
  const ui_test::ScreenRect recorder = ui_test::FrameRectOf(dialog->GetWx());
  dialog->GetWx()->Move(area.Right() - recorder.width - 10, area.Bottom() - recorder.height - 10);
  ASSERT_TRUE(ui_test::WaitFor([&] {
    return ui_test::FrameRectOf(dialog->GetWx()).x > area.Right() - recorder.width - 30;
  }));
  const unsigned long recorderWindow = ui_test::XWindowOf(dialog->GetWx());

  bool above = false, questionAbove = false, paused = false, stopped = false, openedUnder = false;
  uintmax_t sizeAtStop = 0;
  std::string plugin;
  wxDialog* pluginDialog = nullptr;
  const auto clickOn = [&](int id) {
    const ui_test::ScreenRect button = ui_test::ScreenRectOfItem(dialog, id);
    if (ui_test::FrameRectOf(pluginDialog).Contains(button.CentreX(), button.CentreY())) {
      ADD_FAILURE() << "the plug-in's dialog covers the button " << id;
      return false;
    }
    input.Click(button.CentreX(), button.CentreY());
    ui_test::Settle(input);
    return true;
  };
  ui_test::WhenReady steps(DialogOnScreen, [&] {
    pluginDialog = ShownDialog();
    plugin = pluginDialog->GetTitle().utf8_string();
    const unsigned long pluginWindow = ui_test::XWindowOf(pluginDialog);
    above = ui_test::WaitFor([&] { return ui_test::StackedAbove(pluginWindow, recorderWindow); });
    ui::testing::Spin(150);
    ui_test::SaveScreenshot(ui_test::WorkArea(), "sondrix_record_beside_plugin_dialog");
    // Pause: its question, above both dialogs, answered Yes with a click.
    const auto question = [&]() -> wxDialog* {
      for (wxWindow* w : wxTopLevelWindows)
        if (auto* box = dynamic_cast<wxDialog*>(w);
            box && box != pluginDialog && box->IsModal() && ui_test::XWindowOf(box) != 0)
          return box;
      return nullptr;
    };
    // Yes is clicked once the box has the keyboard and shows itself painted: a click sent before
    // the window manager placed it on a busy machine would miss it.
    ui_test::WhenReady yes(
        [&] {
          wxDialog* box = question();
          return box && ui_test::ActiveWindow() == ui_test::XWindowOf(box) &&
                 ui_test::ShowsPainted(ui_test::XWindowOf(box));
        },
        [&] {
          wxDialog* box = question();
          const unsigned long shown = ui_test::XWindowOf(box);
          questionAbove = ui_test::WaitFor([&] {
            return ui_test::StackedAbove(shown, pluginWindow) &&
                   ui_test::StackedAbove(shown, recorderWindow);
          });
          const ui_test::ScreenRect button = ui_test::ScreenRectOf(box->FindWindow(wxID_YES));
          input.Click(button.CentreX(), button.CentreY());
          input.Flush();
          if (!ui_test::WaitFor([&] { return !box->IsModal(); })) {
            ADD_FAILURE() << "the click on Yes did not answer the question";
            box->EndModal(wxID_NO);
          }
        });
    if (clickOn(CRecordDlg::IDC_PAUSE))
      paused = ui_test::WaitFor([&] { return dialog->GetState() == RecordState::Paused; });
    // Stop.
    if (clickOn(IDOK))
      stopped = ui_test::WaitFor([&] { return Frame().GetRecordDlg() == nullptr; });
    std::error_code error;
    sizeAtStop = std::filesystem::file_size(take, error);
    CSondrixView* active = Frame().GetActiveSondrixView();
    openedUnder = active && active->GetDocument()->GetPathName() == take;
    ui_test::SaveScreenshot(ui_test::WorkArea(), "sondrix_record_stopped_beside_plugin_dialog");
    if (!stopped && dialog->GetWx()) dialog->Stop(CRecordDlg::STOP_CLOSE);
    // A question still open would hold the plug-in's dialog: the test ends it and says so.
    if (wxDialog* left = question()) {
      ADD_FAILURE() << "the question whether to pause stayed open";
      left->EndModal(wxID_NO);
      ui_test::WaitFor([&] { return question() == nullptr; });
    }
    // Cancel, clicked; a click the dialog did not take fails the test instead of holding it.
    const ui_test::ScreenRect cancel = ui_test::ScreenRectOf(pluginDialog->FindWindow(IDCANCEL));
    input.Click(cancel.CentreX(), cancel.CentreY());
    input.Flush();
    if (!ui_test::WaitFor([&] { return !pluginDialog->IsModal(); })) {
      ADD_FAILURE() << "the click on the plug-in dialog's Cancel did not close it";
      pluginDialog->EndModal(wxID_CANCEL);
    }
  });
  input.Key("alt+p");
  ui_test::Settle(input);
  input.Key("Return");
  ui_test::Settle(input);
  ASSERT_TRUE(ui_test::WaitFor([&] { return steps.Done() && !ShownDialog(); }))
      << "no plug-in's dialog, or it stayed";
  EXPECT_EQ(plugin, "Aliasing");
  EXPECT_TRUE(above) << "the plug-in's dialog stands behind the Record dialog";
  EXPECT_TRUE(questionAbove) << "the question whether to pause stands behind a dialog";
  EXPECT_TRUE(paused) << "Pause did not pause the recording";
  EXPECT_TRUE(stopped) << "Stop did not end the recording";
  EXPECT_FALSE(openedUnder) << "the recording opened under the plug-in's dialog";
  // Once the plug-in's dialog has gone, the recording opens, finished: it grew no more.
  EXPECT_TRUE(ui_test::WaitFor([&] {
    CSondrixView* active = Frame().GetActiveSondrixView();
    return active && active->GetDocument()->GetPathName() == take;
  })) << "the recording did not open";
  std::error_code error;
  EXPECT_GT(sizeAtStop, 44u);
  EXPECT_EQ(std::filesystem::file_size(take, error), sizeAtStop) << "the file grew after Stop";
}

// The Record dialog's underlined letters, pressed with Alt where the keyboard is as the dialog
// opens (its Channels field, which takes only digits) act on their controls: Alt+O switches
// Open recording, Alt+Y Sync playback. The field took them and nothing happened.
TEST_F(RealInputTour, TheRecordDialogsLettersActFromItsChannelsField) {
  ASSERT_TRUE(input.Ready());
  RecordToTheNullDeviceAskingForTheFile();
  AnswerFileDialog("ctrl+r", folder.File("letters.wav"), false);
  CRecordDlg* dialog = nullptr;
  ASSERT_TRUE(ui_test::WaitFor([&] {
    dialog = Frame().GetRecordDlg();
    return dialog && ui_test::ActiveWindow() == ui_test::XWindowOf(dialog->GetWx());
  })) << "the record dialog did not open";
  wxWindow* channels = dialog->GetDlgItem(CRecordDlg::IDC_CHANNELS)->GetWx();
  ASSERT_TRUE(ui_test::WaitFor([&] { return wxWindow::FindFocus() == channels; }))
      << "the keyboard is not in the Channels field";
  const struct {
    const char* chord;
    int box;
  } cases[] = {{"alt+o", CRecordDlg::IDC_OPEN_RECORDING}, {"alt+y", CRecordDlg::IDC_SYNC_PLAYBACK}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chord);
    dialog->GotoDlgCtrl(dialog->GetDlgItem(CRecordDlg::IDC_CHANNELS));
    ASSERT_TRUE(ui_test::WaitFor([&] { return wxWindow::FindFocus() == channels; }));
    const UINT before = dialog->IsDlgButtonChecked(c.box);
    input.Key(c.chord);
    ui_test::Settle(input);
    EXPECT_NE(dialog->IsDlgButtonChecked(c.box), before) << "the check box did not change";
    EXPECT_EQ(dialog->GetDlgItemText(CRecordDlg::IDC_CHANNELS), "1");
  }
  // Closed with its Cancel button.
  const ui_test::ScreenRect cancel = ui_test::ScreenRectOfItem(dialog, IDCANCEL);
  input.Click(cancel.CentreX(), cancel.CentreY());
  ui_test::Settle(input);
  EXPECT_TRUE(ui_test::WaitFor([&] { return Frame().GetRecordDlg() == nullptr; }));
}

}  // namespace
}  // namespace sondrix
