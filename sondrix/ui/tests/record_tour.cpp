// Recording as a person does it, on a desktop of its own with openbox, with the pointer and the
// keyboard through the X server.
//
// The built Sondrix, in its own process, records from ALSA's "null" PCM, which hands over any
// number of frames at once instead of making its reader wait as a sound card does: the file holds
// as much audio as the recording lasted, Stop ends it at once, and the program stays idle
// meanwhile. The record dialog, made larger, opened again and made small, keeps every control
// clear of the others.
#include "editor_process.h"
#include "platform/audio/audio_device.h"
#include "sondrix/MainFrame.h"
#include "sondrix/FrequencyDlg.h"
#include "sondrix/MetadataDlg.h"
#include "sondrix/NavBar.h"
#include "sondrix/OptionsInfo.h"
#include "sondrix/Persist.h"
#include "sondrix/PeakStatsDlg.h"
#include "sondrix/PluginParamDlg.h"
#include "sondrix/RecordDlg.h"
#include "sondrix/RmsStatsDlg.h"
#include "sondrix/engine/WaveProcess.h"
#include "sondrix/SondrixApp.h"
#include "sondrix/SondrixView.h"
#include "test_support/process_time.h"
#include "test_support/scoped_variable.h"
#include "test_support/temp_folder.h"
#include "ui/app.h"
#include "ui/docview.h"
#include "ui/profile.h"
#include "ui/shell.h"
#include "ui/testing.h"
#include "ui_test/activation_check.h"
#include "ui_test/desktop.h"
#include "ui_test/real_input.h"
#include "ui_test/screen.h"
#include "ui_test/waiting.h"
#include "ui_test/window_handling.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/aui/aui.h>
#include <wx/menu.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <algorithm>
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
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace sondrix {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A window of the editor that takes the keyboard by itself fails the test in which it does.
const auto* const kDesktop = ::testing::AddGlobalTestEnvironment(
    new ui_test::DesktopEnvironment(1280, 1024, ui_test::DesktopEnvironment::Activations::Checked));

using test_support::ProcessorSeconds;
using test_support::ScopedVariable;

// The seconds of audio a WAVE file's header declares, -1 when it has no complete data chunk.
double SecondsOfAudio(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0) return -1;
  uint32_t bytesPerSecond = 0;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    uint32_t size = 0;
    std::memcpy(&size, &bytes[at + 4], 4);
    if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && at + 20 <= bytes.size()) {
      std::memcpy(&bytesPerSecond, &bytes[at + 16], 4);
    } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
      if (!bytesPerSecond || at + 8 + size > bytes.size()) return -1;
      return static_cast<double>(size) / bytesPerSecond;
    }
    at += 8 + size + (size & 1);
  }
  return -1;
}

// Where a person clicks on one of the record dialog's buttons: the template puts Start at
// 89..139 and the second button at 143..193 of 200 dialog units across, both at 129..143 of 150
// down, and they keep their place from the left and the bottom.
void ButtonPoint(const ui_test::ScreenRect& dialog, bool first, int& x, int& y) {
  x = dialog.x + dialog.width * (first ? 114 : 168) / 200;
  y = dialog.Bottom() - dialog.height * 14 / 150;
}

// The editor's window with the caption once it is the active window, laid out and painted; 0 when
// it did not show, did not become active or shows no menu bar.
unsigned long WaitForEditorWindow(const std::string& caption) {
  unsigned long frame = 0;
  if (!ui_test::WaitFor([&] { return (frame = ui_test::FindTopLevel(caption)) != 0; },
                        ui_test::kProgramStartMs) ||
      !ui_test::WaitFor(
          [&] { return ui_test::ActiveWindow() == frame && ui_test::ShowsMenuBar(frame); }))
    return 0;
  return frame;
}

TEST(RecordProgram, ADeviceThatDoesNotBlockRecordsInRealTimeAndStopsAtOnce) {
  ui_test::RealInput input;
  ASSERT_TRUE(input.Ready());
  const test_support::TempFolder home("sondrix-record-program");
  const fs::path root = home.Path();
  // The settings the program finds: ALSA's null PCM records, nothing plays, and the Record
  // command asks for the file first.
  {
    const auto store = ui::ProfileStore::AtPath((root / "config/Sondrix/Sondrix.ini").string());
    COptionsInfo options = COptionsInfo::Defaults();
    options.RecordDevice = "null";
    options.PlayDevice = platform::audio::kNullDeviceId;
    options.Record.Activation = RECORD_OPTIONS::ACT_PROMPT;
    options.Store(*store);
  }
  const ScopedVariable config("XDG_CONFIG_HOME", (root / "config").string());
  const ScopedVariable data("XDG_DATA_HOME", (root / "data").string());
  // The file dialog keeps its settings in memory: no settings daemon here.
  const ScopedVariable settings("GSETTINGS_BACKEND", "memory");
  EditorProcess editor({}, (root / "output.txt").string());
  const int pid = editor.Pid();
  ASSERT_GT(pid, 0);

  const unsigned long frame = WaitForEditorWindow("Sondrix");
  ASSERT_NE(frame, 0u) << "the program's window did not show or did not become active";

  // Record (Ctrl+R) asks where to save: the file's path typed into the name field.
  const fs::path take = root / "take.wav";
  input.Key("ctrl+r");
  input.Flush();
  // Typing starts once the file dialog is up and has the keyboard: a slow start (a loaded
  // machine, a sanitizer build) would lose the keys otherwise.
  unsigned long chooser = 0;
  ASSERT_TRUE(ui_test::WaitFor(
      [&] {
        chooser = ui_test::FindTopLevel("Save Recording As");
        return chooser != 0 && ui_test::ActiveWindow() == chooser && ui_test::ShowsPainted(chooser);
      },
      30000))
      << "the file dialog did not open";
  input.Key("ctrl+a");
  input.Type(take.string());
  input.Flush();
  // Return reaches the field after the path. On a loaded machine the toolkit's chooser now and
  // then takes no notice of a Return: while it stays with the keyboard, the person presses again.
  unsigned long dialog = 0;
  for (int press = 0; press < 3 && !dialog; ++press) {
    if (ui_test::ActiveWindow() == chooser) {
      input.Key("Return");
      input.Flush();
    }
    ui_test::WaitFor([&] { return (dialog = ui_test::FindTopLevel("Record - take.wav")) != 0; },
                     5000);
  }
  ASSERT_NE(dialog, 0u) << "the record dialog did not open";
  // Its buttons on the screen, where the person clicks.
  ASSERT_TRUE(ui_test::WaitFor([&] { return ui_test::ShowsPainted(dialog); }))
      << "the record dialog is not painted";
  const ui_test::ScreenRect area = ui_test::ScreenRectOf(dialog);
  ASSERT_FALSE(area.Empty());

  // Start, about three seconds of recording, Stop: each a click on its button.
  int x = 0, y = 0;
  ButtonPoint(area, true, x, y);
  const double processorBefore = ProcessorSeconds(pid);
  const Clock::time_point started = Clock::now();
  ASSERT_TRUE(input.Click(x, y));
  input.Flush();
  std::this_thread::sleep_for(std::chrono::seconds(3));
  ui_test::SaveScreenshot(ui_test::FrameRectOf(dialog), "sondrix_record_program_recording");
  ASSERT_TRUE(input.Click(x, y));
  input.Flush();
  const Clock::time_point stopped = Clock::now();
  // Stop closes the dialog.
  const bool closed =
      ui_test::WaitFor([&] { return ui_test::FindTopLevel("Record - take.wav") == 0; }, 20000);
  const double wall = std::chrono::duration<double>(Clock::now() - started).count();
  const double processor = ProcessorSeconds(pid) - processorBefore;
  ASSERT_TRUE(closed) << "Stop did not end the recording";
  ui_test::SaveScreenshot(ui_test::FrameRectOf(frame), "sondrix_record_program_stopped");

  // The file holds the recording, finished: the audio between the clicks, and no more than half
  // a second after Stop was pressed.
  const double clicked = std::chrono::duration<double>(stopped - started).count();
  const double seconds = SecondsOfAudio(take);
  EXPECT_GE(seconds, 2.0);
  EXPECT_LE(seconds, 5.0);
  EXPECT_LE(seconds, clicked + 0.5) << "the recording went on after Stop";
  const uintmax_t size = fs::file_size(take);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(fs::file_size(take), size) << "the file still grows";
  // Recording silence at 32 000 bytes a second is light work.
  EXPECT_LT(processor, wall / 2) << processor << " s of processor in " << wall << " s";
}

// A second of 16-bit mono silence as a wave file.
void WriteSilentWave(const std::string& path) {
  const uint32_t rate = 8000, bytes = rate * 2;
  auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
  std::ofstream out(path, std::ios::binary);
  out << "RIFF" << u32(36 + bytes) << "WAVEfmt " << u32(16) << u16(1) << u16(1) << u32(rate)
      << u32(rate * 2) << u16(2) << u16(16) << "data" << u32(bytes) << std::string(bytes, '\0');
}

// The editor in this process, for the record dialog and the keys of its other windows.
class RecordDialogTour : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", folder.File("config").c_str(), 1);
    ui::SetRunningApp(&app);
    ui_test::ActivationCheck::ProgramStarts();
    ASSERT_TRUE(app.InitInstance());
    // Our own null device records silence; Sound activation opens the dialog idle, without a
    // question for a file, and silence never starts a recording.
    COptionsInfo& options = Frame().GetOptions();
    const COptionsInfo previous = options;
    options.RecordDevice = platform::audio::kNullDeviceId;
    options.PlayDevice = platform::audio::kNullDeviceId;
    options.FolderPath = folder.File("recordings");
    options.Record.Activation = RECORD_OPTIONS::ACT_SOUND;
    Frame().ApplyOptions(previous);
    auto* window = static_cast<wxTopLevelWindow*>(Frame().GetWx());
    ASSERT_TRUE(ui_test::WaitFor([window] { return window->IsActive(); }));
    ui::testing::Spin(200);
  }
  void TearDown() override {
    app.ExitInstance();
    ui::SetRunningApp(nullptr);
    // The toolkit deletes the windows when it idles, which the tests' waits never let it do:
    // the main window stayed on the screen, where a later test looking for the editor's window
    // by its title found it instead of the program's.
    EXPECT_TRUE(ui_test::WaitFor([] {
      wxTheApp->ProcessIdle();
      return std::none_of(wxTopLevelWindows.begin(), wxTopLevelWindows.end(),
                          [](wxWindow* window) { return window->IsShown(); });
    })) << "a window of the editor stayed on the screen";
    unsetenv("XDG_CONFIG_HOME");
  }
  CMainFrame& Frame() { return *app.GetMainFrame(); }
  // Ctrl+R on the editor's window; the dialog once it shows.
  CRecordDlg* OpenRecordDialog() {
    input.Key("ctrl+r");
    ui_test::Settle(input);
    CRecordDlg* dialog = nullptr;
    if (!ui_test::WaitFor([&] {
          dialog = Frame().GetRecordDlg();
          return dialog && dialog->GetWx() && dialog->GetWx()->IsShownOnScreen() &&
                 ui_test::ShowsPainted(ui_test::XWindowOf(dialog->GetWx()));
        }))
      return nullptr;
    return dialog;
  }

  // The menu of the main window's menu bar with the title ("File"), null when it has none.
  wxMenu* FrameMenu(const std::string& title) {
    wxMenuBar* bar = Frame().GetMenuBar();
    const int at = bar ? bar->FindMenu(title) : wxNOT_FOUND;
    return at == wxNOT_FOUND ? nullptr : bar->GetMenu(static_cast<size_t>(at));
  }
  // Whether the menu is shown now, from the toolkit's reports to the main window.
  bool MenuOpen(wxMenu* menu) const { return openMenus->count(menu) != 0; }
  bool NoMenuOpen() const { return openMenus->empty() && ui_test::ShownPopupMenus().empty(); }
  void WatchFrameMenus() {
    wxWindow* frame = Frame().GetWx();
    frame->Bind(wxEVT_MENU_OPEN, [open = openMenus](wxMenuEvent& e) {
      e.Skip();
      open->insert(e.GetMenu());
    });
    frame->Bind(wxEVT_MENU_CLOSE, [open = openMenus](wxMenuEvent& e) {
      e.Skip();
      open->erase(e.GetMenu());
    });
  }
  // The person brings the window of the control `at` to the front (as from the desktop's task
  // list: the main window may cover it) and clicks into the control: the window becomes the
  // active one, with the keyboard in the control. False when it did not.
  bool ClickInto(wxWindow* at) {
    const unsigned long window = ui_test::XWindowOf(wxGetTopLevelParent(at));
    if (ui_test::ActiveWindow() != window &&
        (!ui_test::AskToActivate(window) ||
         !ui_test::WaitFor([&] { return ui_test::ActiveWindow() == window; })))
      return false;
    const ui_test::ScreenRect control = ui_test::ScreenRectOf(at);
    if (control.Empty() || !input.Click(control.CentreX(), control.CentreY())) return false;
    ui_test::Settle(input);
    return ui_test::WaitFor(
        [&] { return ui_test::ActiveWindow() == window && wxWindow::FindFocus() == at; });
  }
  // A second of silence opened as a document.
  bool OpenDocument() {
    const std::string path = folder.File("silence.wav");
    WriteSilentWave(path);
    const unsigned long frame = ui_test::XWindowOf(Frame().GetWx());
    // Laid out, and the main window active with its document window.
    return app.GetDocManager()->OpenDocumentFile(path) != nullptr && ui_test::WaitFor([&] {
             CSondrixView* view = Frame().GetActiveSondrixView();
             return view && !view->IsFitPending() && ui_test::ActiveWindow() == frame;
           });
  }
  // Alt and a letter (or F10) pressed in a window of the editor other than the main window: the
  // main window's menu with the title opens and the main window becomes the active one; Escape
  // closes the menu and leaves the keyboard with the main window.
  void ExpectMenuOfMainWindow(const std::string& chord, const std::string& title) {
    wxMenu* menu = FrameMenu(title);
    ASSERT_NE(menu, nullptr) << "the main window has no menu " << title;
    const unsigned long frame = ui_test::XWindowOf(Frame().GetWx());
    ASSERT_TRUE(input.Key(chord));
    ui_test::Settle(input);
    EXPECT_TRUE(ui_test::WaitFor([&] { return MenuOpen(menu); })) << "the menu did not open";
    EXPECT_TRUE(ui_test::WaitFor([&] { return ui_test::ActiveWindow() == frame; }))
        << "the main window did not become the active window";
    EXPECT_FALSE(ui_test::ShownPopupMenus().empty()) << "no menu on the screen";
    ASSERT_TRUE(input.Key("Escape"));
    ui_test::Settle(input);
    EXPECT_TRUE(ui_test::WaitFor([&] { return NoMenuOpen(); })) << "Escape did not close the menu";
    EXPECT_EQ(ui_test::ActiveWindow(), frame) << "the keyboard left the main window";
  }

  test_support::TempFolder folder{"sondrix-record-tour"};
  CSondrixApp app;
  ui_test::RealInput input;
  std::shared_ptr<std::set<wxMenu*>> openMenus = std::make_shared<std::set<wxMenu*>>();
};

// Every shown control of the dialog lies inside it and clear of every other; the level meter
// spans most of its width.
void ExpectClearLayout(CRecordDlg* dialog, const std::string& shot) {
  SCOPED_TRACE(shot);
  ui::testing::Spin(300);
  const ui_test::ScreenRect area = ui_test::ScreenRectOf(dialog);
  ui_test::SaveScreenshot(ui_test::FrameRectOf(dialog->GetWx()), shot);
  struct Control {
    std::string name;
    ui_test::ScreenRect rect;
  };
  std::vector<Control> controls;
  for (wxWindow* child : dialog->GetWx()->GetChildren()) {
    if (!child->IsShown()) continue;
    const std::string name =
        "\"" + child->GetLabel().utf8_string() + "\" (" + std::to_string(child->GetId()) + ")";
    const ui_test::ScreenRect rect = ui_test::ScreenRectOf(child);
    EXPECT_TRUE(area.Contains(rect))
        << name << " at " << ui_test::ToString(rect) << " outside " << ui_test::ToString(area);
    controls.push_back({name, rect});
  }
  ASSERT_GE(controls.size(), 15u);
  for (size_t a = 0; a < controls.size(); ++a)
    for (size_t b = a + 1; b < controls.size(); ++b)
      EXPECT_FALSE(controls[a].rect.Intersects(controls[b].rect))
          << controls[a].name << " at " << ui_test::ToString(controls[a].rect) << " covers "
          << controls[b].name << " at " << ui_test::ToString(controls[b].rect);
  const ui_test::ScreenRect meter = ui_test::ScreenRectOfItem(dialog, CRecordDlg::IDC_METER);
  EXPECT_GT(meter.width, area.width * 3 / 4);
}

TEST_F(RecordDialogTour, ResizedAndOpenedAgainNoControlCoversAnother) {
  ASSERT_TRUE(input.Ready());
  CRecordDlg* dialog = OpenRecordDialog();
  ASSERT_NE(dialog, nullptr) << "the record dialog did not open";
  const ui_test::ScreenRect first = ui_test::ScreenRectOf(dialog);
  // Larger, by the frame's bottom right corner.
  auto dragCorner = [&](int dx, int dy) {
    int x = 0, y = 0;
    ASSERT_TRUE(ui_test::ResizeCornerOf(dialog->GetWx(), x, y)) << "the frame has no corner";
    ASSERT_TRUE(input.Drag(x, y, x + dx, y + dy));
    ui_test::Settle(input);
  };
  dragCorner(240, 160);
  ASSERT_TRUE(ui_test::WaitFor([&] {
    const ui_test::ScreenRect now = ui_test::ScreenRectOf(dialog);
    return now.width > first.width + 100 && now.height > first.height + 100;
  })) << "the drag did not resize the dialog";
  ExpectClearLayout(dialog, "sondrix_record_dialog_larger");
  const ui_test::ScreenRect larger = ui_test::ScreenRectOf(dialog);

  // Closed with its Cancel button, opened again: as large as it was left.
  const ui_test::ScreenRect cancel = ui_test::ScreenRectOfItem(dialog, IDCANCEL);
  ASSERT_TRUE(input.Click(cancel.CentreX(), cancel.CentreY()));
  ui_test::Settle(input);
  ASSERT_TRUE(ui_test::WaitFor([&] { return Frame().GetRecordDlg() == nullptr; }));
  dialog = OpenRecordDialog();
  ASSERT_NE(dialog, nullptr) << "the record dialog did not open again";
  const ui_test::ScreenRect again = ui_test::ScreenRectOf(dialog);
  EXPECT_GE(again.width, larger.width - 4) << "the size was kept";
  EXPECT_GE(again.height, larger.height - 4);
  ExpectClearLayout(dialog, "sondrix_record_dialog_again");

  // Made as small as it goes: no smaller than when it first opened.
  dragCorner(-500, -400);
  ASSERT_TRUE(
      ui_test::WaitFor([&] { return ui_test::ScreenRectOf(dialog).width < again.width - 100; }));
  const ui_test::ScreenRect smallest = ui_test::ScreenRectOf(dialog);
  EXPECT_GE(smallest.width, first.width);
  EXPECT_GE(smallest.height, first.height);
  ExpectClearLayout(dialog, "sondrix_record_dialog_smallest");

  const ui_test::ScreenRect cancelAgain = ui_test::ScreenRectOfItem(dialog, IDCANCEL);
  ASSERT_TRUE(input.Click(cancelAgain.CentreX(), cancelAgain.CentreY()));
  ui_test::Settle(input);
  EXPECT_TRUE(ui_test::WaitFor([&] { return Frame().GetRecordDlg() == nullptr; }));
}

// The editor closes (as the desktop session's end closes it) while the record dialog is open with
// the keyboard in one of its format fields: the field loses the focus as the dialog goes, and the
// program ends without a crash. It used to end with a segmentation fault, also after any test of
// this fixture that failed with the dialog open.
TEST_F(RecordDialogTour, TheEditorClosesWhileAFormatFieldOfTheRecordDialogHasTheKeyboard) {
  ASSERT_TRUE(input.Ready());
  CRecordDlg* dialog = OpenRecordDialog();
  ASSERT_NE(dialog, nullptr) << "the record dialog did not open";
  const ui_test::ScreenRect field = ui_test::ScreenRectOfItem(dialog, CRecordDlg::IDC_CHANNELS);
  ASSERT_FALSE(field.Empty());
  ASSERT_TRUE(input.Click(field.CentreX(), field.CentreY()));
  ui_test::Settle(input);
  ASSERT_TRUE(ui_test::WaitFor([&] {
    const wxWindow* focus = wxWindow::FindFocus();
    return focus && focus->GetId() == CRecordDlg::IDC_CHANNELS;
  })) << "the field did not get the keyboard";
  // The fixture's end closes the editor with the dialog open.
}

// Alt and the letter of one of the main window's menus (or F10, the first menu), pressed while
// the record dialog has the keyboard, opens that menu of the main window, which becomes the
// active window, with and without a document; Escape closes the menu and leaves the keyboard with
// the main window. A letter no menu has does nothing.
TEST_F(RecordDialogTour, AltAndAMenuLetterInTheRecordDialogOpenTheMainWindowsMenu) {
  ASSERT_TRUE(input.Ready());
  WatchFrameMenus();
  CRecordDlg* dialog = OpenRecordDialog();
  ASSERT_NE(dialog, nullptr) << "the record dialog did not open";
  wxWindow* channels = dialog->GetDlgItem(CRecordDlg::IDC_CHANNELS)->GetWx();
  const unsigned long dialogWindow = ui_test::XWindowOf(dialog->GetWx());
  struct Case {
    const char* chord;
    const char* menu;  // the main window's menu that opens; null: none
  };
  const Case cases[] = {{"alt+f", "File"},
                        {"alt+e", "Edit"},
                        {"alt+t", "Transport"},
                        {"F10", "File"},
                        {"alt+q", nullptr}};
  for (const bool document : {false, true}) {
    SCOPED_TRACE(document ? "a document" : "no document");
    if (document) {
      ASSERT_TRUE(OpenDocument());
      ASSERT_TRUE(ui_test::WaitFor([&] { return FrameMenu("Window") != nullptr; }))
          << "the document's menus did not show";
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(c.chord);
      ASSERT_TRUE(ClickInto(channels)) << "the record dialog did not get the keyboard";
      if (c.menu) {
        ExpectMenuOfMainWindow(c.chord, c.menu);
      } else {
        ASSERT_TRUE(input.Key(c.chord));
        ui_test::Settle(input);
        EXPECT_TRUE(NoMenuOpen()) << "a menu opened";
        EXPECT_EQ(ui_test::ActiveWindow(), dialogWindow) << "the dialog lost the keyboard";
      }
      EXPECT_EQ(Frame().GetRecordDlg(), dialog) << "the record dialog closed";
      if (::testing::Test::HasFatalFailure() || Frame().GetRecordDlg() != dialog) return;
    }
  }
}

// The same from the navigation bar floating in a window of its own.
TEST_F(RecordDialogTour, AltAndAMenuLetterInAFloatingBarOpenTheMainWindowsMenu) {
  ASSERT_TRUE(input.Ready());
  WatchFrameMenus();
  // Its fields take the keyboard while a document is open.
  ASSERT_TRUE(OpenDocument());
  wxAuiManager& docking = Frame().GetAuiManager();
  wxAuiPaneInfo& pane = docking.GetPane("Navigation");
  ASSERT_TRUE(pane.IsOk());
  const ui_test::ScreenRect main = ui_test::ScreenRectOf(Frame().GetWx());
  pane.Show().Float().FloatingPosition(main.x + 80, main.y + 160);
  docking.Update();
  wxWindow* position = pane.window->FindWindow(CNavBar::IDC_NAV_POSITION);
  ASSERT_NE(position, nullptr);
  ASSERT_TRUE(ui_test::WaitFor([&] {
    return wxGetTopLevelParent(position) != Frame().GetWx() && position->IsShownOnScreen() &&
           ui_test::ShowsPainted(ui_test::XWindowOf(wxGetTopLevelParent(position)));
  })) << "the bar did not float";
  const std::pair<const char*, const char*> cases[] = {{"alt+f", "File"}, {"alt+v", "View"}};
  for (const auto& [chord, menu] : cases) {
    SCOPED_TRACE(chord);
    ASSERT_TRUE(ClickInto(position)) << "the floating bar did not get the keyboard";
    ExpectMenuOfMainWindow(chord, menu);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// A second of a tone, for the windows that measure a document's wave.
void WriteTone(engine::CWaveProcess& wave) {
  wave.SetFormat(1, 8000, 16);
  wave.SetFrameCount(8000);
  for (int32_t f = 0; f < 8000; ++f)
    wave.SetSample(0, f, static_cast<int32_t>(8000 * std::sin(f * 2 * 3.14159265 * 440 / 8000)));
}

// A window that keeps its placement, shown by a person's action and closed again; `whileOpen`
// runs once it is framed by the window manager.
struct PersistedWindow {
  std::string key;  // its entry in the settings
  std::function<void(const std::function<void(CWnd*)>& whileOpen)> show;
  bool resizedFirst = false;  // made larger by the person at its first opening
};

// The frame rectangle the kit gives for a window (what its placement saves), as on the screen.
ui_test::ScreenRect KitFrameRect(CWnd* window) {
  const wxRect r = window->GetWx()->GetScreenRect();
  return {r.x, r.y, r.width, r.height};
}

bool SameRect(const ui_test::ScreenRect& a, const ui_test::ScreenRect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Each persisted window, made larger by a person at its first opening and then opened and closed
// again, comes back each time where and as large as it was closed, and saves what was shown.
TEST_F(RecordDialogTour, PersistedWindowsComeBackAsTheyWereClosed) {
  ASSERT_TRUE(input.Ready());
  // Closed by a click on its button `id`, or with Escape when it has no button.
  auto close = [&](CWnd* dialog, int id) {
    if (id == 0) {
      ASSERT_TRUE(input.Key("Escape"));
    } else {
      const ui_test::ScreenRect button = ui_test::ScreenRectOfItem(dialog, id);
      ASSERT_FALSE(button.Empty()) << "no button " << id;
      ASSERT_TRUE(input.Click(button.CentreX(), button.CentreY()));
    }
    ui_test::Settle(input);
  };
  auto showModal = [&](CDialog& dialog, const std::function<void(CWnd*)>& whileOpen,
                       int closeId = IDCANCEL) {
    ui::testing::RunSoon([&] {
      ASSERT_TRUE(ui_test::WaitFor([&] { return !ui_test::FrameRectOf(dialog.GetWx()).Empty(); }));
      whileOpen(&dialog);
      close(&dialog, closeId);
    });
    // Opened by the test's code, as by the person's command in the main window.
    ui_test::ActivationCheck::PersonActs(Frame().GetWx());
    EXPECT_EQ(dialog.DoModal(), closeId == 0 ? IDCANCEL : closeId);
  };
  const std::vector<PersistedWindow> windows = {
      {"RecordDlg",
       [&](const std::function<void(CWnd*)>& whileOpen) {
         CRecordDlg* dialog = OpenRecordDialog();
         ASSERT_NE(dialog, nullptr) << "the record dialog did not open";
         whileOpen(dialog);
         close(dialog, IDCANCEL);
         ASSERT_TRUE(ui_test::WaitFor([&] { return Frame().GetRecordDlg() == nullptr; }));
       },
       true},
      {"PluginParamDlg",
       [&](const std::function<void(CWnd*)>& whileOpen) {
         std::vector<float> values;
         CPluginParamDlg dialog("/usr/lib/ladspa/filter.so", 44100, &values, &Frame());
         showModal(dialog, whileOpen);
       },
       true},
      {"MetadataDlg",
       [&](const std::function<void(CWnd*)>& whileOpen) {
         std::vector<std::string> metadata = {"INAM", "A take"};
         CMetadataDlg dialog(&metadata, "take.wav", &Frame());
         showModal(dialog, whileOpen);
       },
       true},
      {"SpectrumDlg",
       [&](const std::function<void(CWnd*)>& whileOpen) {
         engine::CWaveProcess wave;
         WriteTone(wave);
         CSpectrumDlg dialog(&wave, {0, wave.GetFrameCount()}, "tone.wav", &Frame());
         showModal(dialog, whileOpen, IDOK);  // its Close button
       }},
      {"PeakStatsDlg",
       [&](const std::function<void(CWnd*)>& whileOpen) {
         engine::CWaveProcess wave;
         WriteTone(wave);
         engine::CWaveProcess::CPeakStats peaks;
         ASSERT_TRUE(wave.GetPeakStats({0, wave.GetFrameCount()}, peaks));
         CPeakStatsDlg dialog(
             &peaks, &wave, 0, "tone.wav", [](int32_t) {}, &Frame());
         showModal(dialog, whileOpen, 0);  // no button: closed with Escape
       }},
      {"RMSStatsDlg",
       [&](const std::function<void(CWnd*)>& whileOpen) {
         engine::CWaveProcess wave;
         WriteTone(wave);
         CRMSStatsDlg dialog(&wave, {0, wave.GetFrameCount()}, "tone.wav", &Frame());
         showModal(dialog, whileOpen, IDOK);
       }},
  };
  for (const PersistedWindow& window : windows) {
    SCOPED_TRACE(window.key);
    std::optional<ui_test::ScreenRect> closedAt;
    for (int opening = 1; opening <= 5; ++opening) {
      SCOPED_TRACE("opening " + std::to_string(opening));
      ui_test::ScreenRect framed;
      window.show([&](CWnd* shown) {
        // Once the window manager has framed it, the kit's frame and the screen's agree.
        EXPECT_TRUE(ui_test::WaitFor([&] {
          return SameRect(KitFrameRect(shown), ui_test::FrameRectOf(shown->GetWx()));
        })) << "kit "
            << ui_test::ToString(KitFrameRect(shown)) << ", screen "
            << ui_test::ToString(ui_test::FrameRectOf(shown->GetWx()));
        ui_test::Settle(input);
        framed = ui_test::FrameRectOf(shown->GetWx());
        if (opening == 1 && window.resizedFirst) {
          // Larger, by the frame's bottom right corner.
          const ui_test::ScreenRect before = framed;
          const bool resized = ui_test::DragUntil(
              input,
              [&](ui_test::DragMove& move) {
                move.dx = 60;
                move.dy = 40;
                return ui_test::ResizeCornerOf(shown->GetWx(), move.x, move.y);
              },
              [&] {
                framed = ui_test::FrameRectOf(shown->GetWx());
                return framed.width > before.width + 30 && framed.height > before.height + 20 &&
                       SameRect(KitFrameRect(shown), framed);
              });
          ASSERT_TRUE(resized) << "the drag did not resize the window: "
                               << ui_test::ToString(framed);
        }
      });
      if (::testing::Test::HasFatalFailure()) return;
      if (closedAt) {
        EXPECT_TRUE(SameRect(framed, *closedAt)) << "opened at " << ui_test::ToString(framed)
                                                 << ", closed at " << ui_test::ToString(*closedAt);
      }
      WINDOWPLACEMENT saved;
      ASSERT_TRUE(CPersist::GetWndPlacement("Settings", window.key, saved));
      const CRect& r = saved.rcNormalPosition;
      const ui_test::ScreenRect savedRect{r.left, r.top, r.Width(), r.Height()};
      EXPECT_TRUE(SameRect(savedRect, framed))
          << "saved " << ui_test::ToString(savedRect) << ", shown " << ui_test::ToString(framed);
      closedAt = framed;
    }
  }
}

// The editor's main window, started and closed five times, comes back where and as large as it
// was closed: started alone, and with a file named on the command line (whose document window
// changes the menu bar before the frame is first laid out).
class SondrixMainWindow : public ::testing::TestWithParam<bool> {};

TEST_P(SondrixMainWindow, ComesBackAsItWasClosedAfterEveryStart) {
  const bool withFile = GetParam();
  test_support::TempFolder folder{"sondrix-main-placement"};
  ScopedVariable config("XDG_CONFIG_HOME", folder.File("config"));
  // No sound card here: the null devices, so that no device error box comes up at the start.
  std::filesystem::create_directories(folder.File("config/Sondrix"));
  std::ofstream(folder.File("config/Sondrix/Sondrix.ini"))
      << "[Settings]\nPlayDevice=none\nRecordDevice=none\n";
  const std::string wave = folder.File("take.wav");
  WriteSilentWave(wave);
  std::vector<std::string> args;
  if (withFile) args.push_back(wave);
  std::optional<ui_test::ScreenRect> closedAt;
  for (int start = 1; start <= 5; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    CSondrixApp app(args);
    ui::SetRunningApp(&app);
    ui_test::ActivationCheck::ProgramStarts();
    ASSERT_TRUE(app.InitInstance());
    CWnd* frame = app.GetMainFrame();
    auto* window = static_cast<wxTopLevelWindow*>(frame->GetWx());
    EXPECT_TRUE(ui_test::WaitFor([&] {
      return window->IsActive() &&
             SameRect(KitFrameRect(frame), ui_test::FrameRectOf(frame->GetWx()));
    })) << "kit "
        << ui_test::ToString(KitFrameRect(frame)) << ", screen "
        << ui_test::ToString(ui_test::FrameRectOf(frame->GetWx()));
    ui::testing::Spin(200);
    const ui_test::ScreenRect framed = ui_test::FrameRectOf(frame->GetWx());
    app.ExitInstance();
    WINDOWPLACEMENT saved;
    const bool found = CPersist::GetWndPlacement(app.Profile(), "Settings", "MainFrame", saved);
    ui::SetRunningApp(nullptr);
    ui::testing::Spin(50);
    ASSERT_TRUE(found);
    const CRect& r = saved.rcNormalPosition;
    const ui_test::ScreenRect savedRect{r.left, r.top, r.Width(), r.Height()};
    EXPECT_TRUE(SameRect(savedRect, framed))
        << "saved " << ui_test::ToString(savedRect) << ", shown " << ui_test::ToString(framed);
    if (closedAt) {
      EXPECT_TRUE(SameRect(framed, *closedAt)) << "opened at " << ui_test::ToString(framed)
                                               << ", closed at " << ui_test::ToString(*closedAt);
    }
    closedAt = framed;
  }
}

INSTANTIATE_TEST_SUITE_P(Starts, SondrixMainWindow, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("WithAFile") : std::string("Alone");
                         });

// A home of the editor's own for one test: its settings with the null sound devices (a machine
// here has no sound card), and the editor's settings and data folders in it while it lives.
struct EditorHome {
  explicit EditorHome(const std::string& name)
      : folder(name),
        root(folder.Path()),
        profile(root / "config/Sondrix/Sondrix.ini"),
        config("XDG_CONFIG_HOME", (root / "config").string()),
        data("XDG_DATA_HOME", (root / "data").string()) {
    const auto store = ui::ProfileStore::AtPath(profile.string());
    COptionsInfo options = COptionsInfo::Defaults();
    options.RecordDevice = platform::audio::kNullDeviceId;
    options.PlayDevice = platform::audio::kNullDeviceId;
    options.Store(*store);
  }
  const test_support::TempFolder folder;
  const fs::path root;
  const fs::path profile;
  const ScopedVariable config;
  const ScopedVariable data;
};

// The editor as a person starts it, with a file named on the command line, and leaves it with
// Alt+F4, four times: its window opens each time where and as large as it was left, and the
// place saved is the one shown.
TEST(SondrixProgram, ComesBackWhereItWasLeftWhenStartedWithAFile) {
  ui_test::RealInput input;
  ASSERT_TRUE(input.Ready());
  const EditorHome home("sondrix-program-placement");
  const fs::path& root = home.root;
  const fs::path& profile = home.profile;
  const fs::path wave = root / "take.wav";
  WriteSilentWave(wave.string());
  std::optional<ui_test::ScreenRect> closedAt;
  for (int start = 1; start <= 4; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    EditorProcess editor({wave.string()}, (root / "output.txt").string());
    ASSERT_GT(editor.Pid(), 0);
    const unsigned long frame = WaitForEditorWindow("Sondrix - take.wav");
    ASSERT_NE(frame, 0u) << "the program's window did not show or did not become active";
    const ui_test::ScreenRect framed = ui_test::FrameRectOf(frame);
    input.Key("alt+F4");
    input.Flush();
    ASSERT_TRUE(ui_test::WaitFor([&] { return editor.Ended(); }, 20000))
        << "Alt+F4 did not end the program";
    const auto text =
        ui::ProfileStore::AtPath(profile.string())->ReadString("Settings", "MainFrameWP");
    WINDOWPLACEMENT saved;
    ASSERT_TRUE(text && ui::ParsePlacement(*text, &saved));
    const CRect& r = saved.rcNormalPosition;
    EXPECT_TRUE(SameRect({r.left, r.top, r.Width(), r.Height()}, framed))
        << "saved " << *text << ", shown " << ui_test::ToString(framed);
    if (closedAt) {
      EXPECT_TRUE(SameRect(framed, *closedAt)) << "opened at " << ui_test::ToString(framed)
                                               << ", closed at " << ui_test::ToString(*closedAt);
    }
    closedAt = framed;
  }
}

// The editor moved and made smaller by a person, maximised with a double-click on its title bar
// and left with File > Exit: the next start opens it maximised, and a double-click on the title
// bar brings it back where and as large as the person had left it. The settings used to keep the
// maximised rectangle in the normal one's place, so the window came back elsewhere.
TEST(SondrixProgram, OpensMaximisedAndComesBackToWhereItWasLeft) {
  ui_test::RealInput input;
  ASSERT_TRUE(input.Ready());
  const EditorHome home("sondrix-program-maximised");
  const fs::path& root = home.root;
  const fs::path& profile = home.profile;
  auto startEditor = [&](std::optional<EditorProcess>& editor, unsigned long& frame) {
    editor.emplace(std::vector<std::string>{}, (root / "output.txt").string());
    ASSERT_GT(editor->Pid(), 0);
    frame = WaitForEditorWindow("Sondrix");
    ASSERT_NE(frame, 0u) << "the program's window did not show or did not become active";
  };

  ui_test::ScreenRect normal;
  {
    std::optional<EditorProcess> editor;
    unsigned long frame = 0;
    startEditor(editor, frame);
    if (::testing::Test::HasFatalFailure()) return;
    // Dragged by its title bar near the work area's top left, then made smaller by its bottom
    // right corner.
    const ui_test::ScreenRect work = ui_test::WorkArea();
    const int left = work.x + 40, top = work.y + 30;
    ASSERT_TRUE(ui_test::DragFrameTo(input, frame, left, top))
        << "the drag did not move the window: " << ui_test::ToString(ui_test::FrameRectOf(frame));
    const ui_test::ScreenRect moved = ui_test::FrameRectOf(frame);
    ASSERT_TRUE(ui_test::DragUntil(
        input,
        [&](ui_test::DragMove& move) {
          move.dx = -90;
          move.dy = -70;
          return ui_test::ResizeCornerOf(frame, move.x, move.y);
        },
        [&] {
          const ui_test::ScreenRect now = ui_test::FrameRectOf(frame);
          return now.width < moved.width - 40 && now.height < moved.height - 40;
        }))
        << "the drag did not resize the window: " << ui_test::ToString(ui_test::FrameRectOf(frame));
    // Maximised at once: the editor may take the resize from its queue only after the window
    // manager has maximised the window, and must keep the place the person left all the same.
    normal = ui_test::FrameRectOf(frame);

    ASSERT_TRUE(ui_test::MaximizeByTitleBar(input, frame, true)) << "the window was not maximised";
    // File > Exit by its keys, the second once the menu is up.
    input.Key("alt+f");
    input.Flush();
    ASSERT_TRUE(ui_test::WaitFor([] { return !ui_test::ShownPopupMenus().empty(); }))
        << "Alt+F did not open the File menu";
    input.Key("x");
    input.Flush();
    ASSERT_TRUE(ui_test::WaitFor([&] { return editor->Ended(); }, 20000))
        << "File > Exit did not end the program";
  }
  const std::string left = "3," + std::to_string(normal.x) + "," + std::to_string(normal.y) + "," +
                           std::to_string(normal.Right()) + "," + std::to_string(normal.Bottom());
  EXPECT_EQ(ui::ProfileStore::AtPath(profile.string())->ReadString("Settings", "MainFrameWP"),
            std::optional<std::string>(left));

  std::optional<EditorProcess> editor;
  unsigned long frame = 0;
  startEditor(editor, frame);
  if (::testing::Test::HasFatalFailure()) return;
  EXPECT_TRUE(ui_test::WaitFor([&] { return ui_test::IsMaximized(frame); }))
      << "the window did not open maximised";
  ASSERT_TRUE(ui_test::MaximizeByTitleBar(input, frame, false)) << "the window stayed maximised";
  ui_test::ScreenRect restored;
  // The window manager may place it a pixel or two off.
  EXPECT_TRUE(ui_test::WaitFor([&] {
    restored = ui_test::FrameRectOf(frame);
    return std::abs(restored.x - normal.x) <= 2 && std::abs(restored.y - normal.y) <= 2 &&
           std::abs(restored.Right() - normal.Right()) <= 2 &&
           std::abs(restored.Bottom() - normal.Bottom()) <= 2;
  })) << "back at "
      << ui_test::ToString(restored) << ", left at " << ui_test::ToString(normal);
  ui_test::SaveScreenshot(ui_test::WorkArea(), "sondrix_program_restored_from_maximised");
  input.Key("alt+F4");
  input.Flush();
  EXPECT_TRUE(ui_test::WaitFor([&] { return editor->Ended(); }, 20000))
      << "Alt+F4 did not end the program";
}

}  // namespace
}  // namespace sondrix
