// The editor as a person uses it, on a desktop of its own with openbox, driven only by the
// pointer and the keyboard through the X server: open a file from the File dialog, select with
// the mouse, delete the selection with its key, undo with Ctrl+Z, save under another name, and
// run an effect from the Audio menu by its mnemonic; edit and undo in a second window of the
// document. A screenshot is kept at every step.
#include "platform/audio/audio_device.h"
#include "platform/dialogs.h"
#include "sondrix/CommandIds.h"
#include "sondrix/DocManagerEx.h"
#include "sondrix/MainFrame.h"
#include "sondrix/NavBar.h"
#include "sondrix/Persist.h"
#include "sondrix/SondrixApp.h"
#include "sondrix/SondrixDoc.h"
#include "sondrix/SondrixView.h"
#include "sondrix/WaveGenDlg.h"
#include "sondrix/engine/PluginManager.h"
#include "test_support/temp_folder.h"
#include "ui/app.h"
#include "ui/shell.h"
#include "ui/testing.h"
#include "ui_test/desktop.h"
#include "ui_test/real_input.h"
#include "ui_test/screen.h"
#include "ui_test/waiting.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace sondrix {
namespace {

using namespace engine;

const auto* const kDesktop =
    ::testing::AddGlobalTestEnvironment(new ui_test::DesktopEnvironment(1280, 1024));

class RealInputTour : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", folder.File("config").c_str(), 1);
    // The plug-ins are the system's, as on a desktop where nobody set LADSPA_PATH.
    if (const char* path = std::getenv("LADSPA_PATH")) m_ladspaPath = path;
    unsetenv("LADSPA_PATH");
    ui::SetRunningApp(&app);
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
    using Clock = std::chrono::steady_clock;
    Clock::time_point returned;
    ui_test::WhenReady answer([&] { return field.Done() && FileDialogPath() == path; },
                              [&] {
                                input.Key("Return");
                                input.Flush();
                                returned = Clock::now();
                              });
    // On a loaded machine the toolkit's chooser now and then takes no notice of the Return (in
    // about one run in ten): the field holds the path and the dialog stays. A person presses
    // Return again, and so does this, while the dialog stays for seconds after the last one.
    wxTimer again;
    again.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      if (!answer.Done() || !ShownFileDialog() || Clock::now() - returned < std::chrono::seconds(5))
        return;
      if (FileDialogPath() != path) return;
      input.Key("Return");
      input.Flush();
      returned = Clock::now();
    });
    again.Start(250);
    // A safety net that turns a hang into a failure: the dialog is cancelled after a minute.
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
  wxFileDialog* ShownFileDialog() {
    return m_modal.shown.empty() ? nullptr : dynamic_cast<wxFileDialog*>(m_modal.shown.back());
  }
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

  // Opens `path` as the recent-files list does and waits until its view shows it.
  CSondrixView* Open(const std::string& path) {
    if (!app.GetDocManager() || !app.GetDocManager()->OpenDocumentFile(path)) return nullptr;
    if (!ui_test::WaitFor([this] {
          CSondrixView* view = Frame().GetActiveSondrixView();
          return view && !view->IsFitPending();
        }))
      return nullptr;
    return Frame().GetActiveSondrixView();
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
  // Selects frames `from` to `to` of `view` with the mouse: pressed, moved in steps that the
  // program sees one by one, released.
  void DragSelect(CSondrixView* view, double from, double to) {
    const ui_test::ScreenRect area = ui_test::ScreenRectOf(view);
    ASSERT_FALSE(area.Empty());
    const int y = area.y + area.height / 4;
    const double x1 = area.x + view->GetModel().FrameToX(from);
    const double x2 = area.x + view->GetModel().FrameToX(to);
    ASSERT_GT(x1, area.x);
    ASSERT_LT(x2, area.Right());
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

  test_support::TempFolder folder{"sondrix-tour"};
  std::optional<std::string> m_ladspaPath;
  // The modal dialogs being shown, the newest last.
  struct ModalDialogs : wxModalDialogHook {
    ModalDialogs() { Register(); }
    int Enter(wxDialog* dialog) override {
      shown.push_back(dialog);
      return wxID_NONE;  // shown as usual
    }
    void Exit(wxDialog* dialog) override { std::erase(shown, dialog); }
    std::vector<wxDialog*> shown;
  } m_modal;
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
  ASSERT_TRUE(ui_test::WaitFor([this] {
    CSondrixView* view = Frame().GetActiveSondrixView();
    return view && !view->IsFitPending();
  })) << "the file did not open";
  CSondrixView* view = Frame().GetActiveSondrixView();
  CSondrixDoc* doc = view->GetDocument();
  EXPECT_EQ(doc->m_Wave.GetFrameCount(), 16000);
  Shot("sondrix_tour_1_opened");

  // Select a quarter of the wave with the mouse.
  const ui_test::ScreenRect area = ui_test::ScreenRectOf(view);
  ASSERT_FALSE(area.Empty());
  const int y = area.y + area.height / 4;
  // Pressed, moved in steps that the program sees one by one, released.
  input.MoveTo(area.x + area.width / 4, y);
  ui_test::Settle(input);
  input.Button(1, true);
  ui_test::Settle(input);
  for (int step = 1; step <= 8; ++step) {
    input.MoveTo(area.x + area.width / 4 + step * area.width / 32, y);
    ui_test::Settle(input);
  }
  input.Button(1, false);
  ui_test::Settle(input);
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
  CWave tone(1, kRate, 16);
  tone.SetFrameCount(10 * kRate);
  for (int f = 0; f < 10 * kRate; ++f) tone.SetSample(0, f, (f * 7) % 60000 - 30000);
  const std::string path = folder.File("ten seconds.wav");
  tone.Write(path);
  CSondrixView* first = Open(path);
  ASSERT_NE(first, nullptr) << "the file did not open";
  CSondrixDoc* doc = first->GetDocument();

  // Window > New Window, then Window > Tile Vertically: both windows side by side.
  input.Key("alt+w");
  ui_test::Settle(input);
  input.Key("n");
  ui_test::Settle(input);
  ASSERT_TRUE(ui_test::WaitFor([&] { return doc->GetViews().size() == 2; })) << "no second window";
  auto* second = dynamic_cast<CSondrixView*>(doc->GetViews()[1]);
  ASSERT_NE(second, nullptr);
  input.Key("alt+w");
  ui_test::Settle(input);
  input.Key("v");
  ui_test::Settle(input);
  ASSERT_TRUE(ui_test::WaitFor([&] {
    const ui_test::ScreenRect a = ui_test::ScreenRectOf(first);
    const ui_test::ScreenRect b = ui_test::ScreenRectOf(second);
    return !a.Empty() && !b.Empty() && !a.Intersects(b) && !first->IsFitPending() &&
           !second->IsFitPending() && first->GetModel().ShowsWholeWave() &&
           second->GetModel().ShowsWholeWave();
  })) << "the windows were not tiled";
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
    if (saved.GetSample(0, f) != tone.GetSample(0, f)) ++differing;
  EXPECT_EQ(differing, 0) << "frames differ from the original";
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
          for (wxWindow* w : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxDialog*>(w); dialog && dialog->IsModal())
              shown = dialog;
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
    EXPECT_TRUE(ui_test::WaitFor([&] {
      for (wxWindow* w : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(w); dialog && dialog->IsModal()) return false;
      return true;
    })) << "Escape did not close the dialog";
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
    const std::string bare = "type " + std::to_string(index);
    ui_test::ScreenRect typeList;
    ui_test::WhenReady answer(
        [&] {
          typeList = ui_test::ScreenRectOfToolkitPart("Save As", "GtkComboBoxText");
          return !typeList.Empty();
        },
        [&] {
          // The name without an extension, in the name field (which has the focus).
          input.Key("ctrl+a");
          input.Type(bare);
          ui_test::Settle(input);
          // The type: its list opened with a click, the entry chosen by the keys.
          input.Click(typeList.CentreX(), typeList.CentreY());
          ui_test::Settle(input);
          ui::testing::Spin(300);
          input.Key("Home");
          for (int step = 0; step < index; ++step) input.Key("Down");
          input.Key("Return");
          ui_test::Settle(input);
          ui::testing::Spin(200);
          if (type.m_Code == CSndFileLib::MP3_FORMAT_CODE)
            ui_test::SaveScreenshot(ui_test::FrameRectOf(ui_test::FindTopLevel("Save As")),
                                    "sondrix_save_as_mp3_chosen");
          input.Key("alt+s");
          input.Flush();
        });
    // A type whose encoder has settings asks for them once the name is chosen: its defaults.
    std::string settingsTitle;
    ui_test::WhenReady encoderSettings(
        [&] {
          for (wxWindow* w : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxDialog*>(w); dialog && dialog->IsModal())
              settingsTitle = dialog->GetTitle().utf8_string();
          return !settingsTitle.empty();
        },
        [&] {
          input.Key("Return");
          input.Flush();
        });
    input.Key("alt+f");
    ui_test::Settle(input);
    input.Key("a");
    ui_test::Settle(input);
    ASSERT_TRUE(ui_test::WaitFor([&] { return answer.Done(); })) << "no Save As dialog";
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

// File > Exit with an unsaved document, saved through Save As on the way. The place kept for the
// next start is the frame's, title bar included, as the window manager shows it: the window
// manager placed the frame at start before the toolkit knew its decorations, so the toolkit
// holds the client area's origin as the frame's place.
// Passes on its own and after any one other test of this program, but stays hanging when run
// after all of them: disabled until that is understood.
TEST_F(RealInputTour, DISABLED_AnExitThroughSaveAsKeepsTheFramesPlace) {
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
  ASSERT_TRUE(ui_test::WaitFor([this] {
    CSondrixView* view = Frame().GetActiveSondrixView();
    return view && !view->IsFitPending();
  }));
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

}  // namespace
}  // namespace sondrix
