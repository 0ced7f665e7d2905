// The Record dialog's underlined letters against the main window's menus, pressed by a person on
// a desktop of its own with openbox, through the X server. While a recording runs (ALSA's "null"
// PCM) the dialog shows "&Pause" and "&Stop"; the main window, with a document open, has menus
// of the letters F, E, T, V, A, P, W and H. Alt+P pauses from every control of the dialog that
// can take the keyboard, and Alt+F, a letter the dialog does not show, still opens the main
// window's File menu. Alt+P used to open the Plugin menu instead.
#include "platform/audio/audio_device.h"
#include "sondrix/MainFrame.h"
#include "sondrix/OptionsInfo.h"
#include "sondrix/RecordDlg.h"
#include "sondrix/SondrixApp.h"
#include "sondrix/SondrixView.h"
#include "sondrix/engine/Wave.h"
#include "test_support/temp_folder.h"
#include "ui/app.h"
#include "ui/docview.h"
#include "ui/msgbox.h"
#include "ui/testing.h"
#include "ui_test/activation_check.h"
#include "ui_test/desktop.h"
#include "ui_test/real_input.h"
#include "ui_test/screen.h"
#include "ui_test/waiting.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

namespace sondrix {
namespace {

// A window of the editor that takes the keyboard by itself fails the test in which it does.
const auto* const kDesktop = ::testing::AddGlobalTestEnvironment(
    new ui_test::DesktopEnvironment(1280, 1024, ui_test::DesktopEnvironment::Activations::Checked));

class RecordDialogLetters : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", folder.File("config").c_str(), 1);
    ui::SetRunningApp(&app);
    ui_test::ActivationCheck::ProgramStarts();
    ASSERT_TRUE(app.InitInstance());
    // ALSA's null PCM records; Record starts at once, into the recordings folder.
    COptionsInfo& options = Frame().GetOptions();
    const COptionsInfo previous = options;
    options.RecordDevice = "null";
    options.PlayDevice = platform::audio::kNullDeviceId;
    options.FolderPath = folder.File("recordings");
    options.Record.Activation = RECORD_OPTIONS::ACT_ONE_TOUCH;
    Frame().ApplyOptions(previous);
    ui::InstallDialogPresenters();
    auto* window = static_cast<wxTopLevelWindow*>(Frame().GetWx());
    ASSERT_TRUE(ui_test::WaitFor([window] { return window->IsActive(); }));
    WatchFrameMenus();
  }
  void TearDown() override {
    ui::UninstallDialogPresenters();
    if (app.GetDocManager()) app.GetDocManager()->CloseAllDocuments(TRUE);
    app.ExitInstance();
    ui::SetRunningApp(nullptr);
    EXPECT_TRUE(ui_test::WaitFor([] {
      wxTheApp->ProcessIdle();
      return std::none_of(wxTopLevelWindows.begin(), wxTopLevelWindows.end(),
                          [](wxWindow* window) { return window->IsShown(); });
    })) << "a window of the editor stayed on the screen";
    unsetenv("XDG_CONFIG_HOME");
  }
  CMainFrame& Frame() { return *app.GetMainFrame(); }

  wxMenu* FrameMenu(const std::string& title) {
    wxMenuBar* bar = Frame().GetMenuBar();
    const int at = bar ? bar->FindMenu(title) : wxNOT_FOUND;
    return at == wxNOT_FOUND ? nullptr : bar->GetMenu(static_cast<size_t>(at));
  }
  void WatchFrameMenus() {
    Frame().GetWx()->Bind(wxEVT_MENU_OPEN, [open = openMenus](wxMenuEvent& e) {
      e.Skip();
      open->insert(e.GetMenu());
    });
    Frame().GetWx()->Bind(wxEVT_MENU_CLOSE, [open = openMenus](wxMenuEvent& e) {
      e.Skip();
      open->erase(e.GetMenu());
    });
  }
  bool NoMenuOpen() const { return openMenus->empty() && ui_test::ShownPopupMenus().empty(); }
  // Escape closes a menu left open, so that the test goes on from a known state.
  void CloseMenus() {
    if (NoMenuOpen()) return;
    input.Key("Escape");
    ui_test::Settle(input);
    ui_test::WaitFor([&] { return NoMenuOpen(); });
  }

  // A second of a tone opened as a document: the main window shows all its menus.
  bool OpenDocument() {
    engine::CWave tone(1, 8000, 16);
    tone.SetFrameCount(8000);
    for (int32_t f = 0; f < 8000; ++f) tone.SetSample(0, f, (f * 7) % 60000 - 30000);
    const std::string path = folder.File("tone.wav");
    tone.Write(path);
    return app.GetDocManager()->OpenDocumentFile(path) != nullptr && ui_test::WaitFor([&] {
             CSondrixView* view = Frame().GetActiveSondrixView();
             return view && !view->IsFitPending() && FrameMenu("Plugin") != nullptr;
           });
  }

  // The person brings the dialog forward with a click on its title bar; false when it did not
  // become the active window.
  bool BringForward(CRecordDlg* dialog) {
    const unsigned long window = ui_test::XWindowOf(dialog->GetWx());
    if (ui_test::ActiveWindow() == window) return true;
    const ui_test::ScreenRect frame = ui_test::FrameRectOf(dialog->GetWx());
    const ui_test::ScreenRect client = ui_test::ScreenRectOf(dialog->GetWx());
    if (!input.Click(client.CentreX(), (frame.y + client.y) / 2)) return false;
    ui_test::Settle(input);
    return ui_test::WaitFor([&] { return ui_test::ActiveWindow() == window; });
  }
  // The dialog forward and the keyboard in the control.
  bool FocusIn(CRecordDlg* dialog, int id) {
    if (!BringForward(dialog)) return false;
    dialog->GotoDlgCtrl(dialog->GetDlgItem(id));
    wxWindow* control = dialog->GetWx()->FindWindow(id);
    return ui_test::WaitFor([&] { return control && wxWindow::FindFocus() == control; });
  }

  // The question a modal box of the dialog asks now, null when none is open.
  static wxDialog* Question(CRecordDlg* dialog) {
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* box = dynamic_cast<wxDialog*>(w);
          box && box != dialog->GetWx() && box->IsModal() && ui_test::XWindowOf(box) != 0)
        return box;
    return nullptr;
  }

  test_support::TempFolder folder{"sondrix-record-letters"};
  CSondrixApp app;
  ui_test::RealInput input;
  std::shared_ptr<std::set<wxMenu*>> openMenus = std::make_shared<std::set<wxMenu*>>();
};

TEST_F(RecordDialogLetters, AltPPausesFromEveryControlAndAltFOpensTheFileMenu) {
  ASSERT_TRUE(input.Ready());
  ASSERT_TRUE(OpenDocument()) << "the document did not open with its menus";
  wxMenu* const file = FrameMenu("File");
  ASSERT_NE(file, nullptr);
  input.Key("ctrl+r");
  ui_test::Settle(input);
  CRecordDlg* dialog = nullptr;
  ASSERT_TRUE(ui_test::WaitFor([&] {
    dialog = Frame().GetRecordDlg();
    return dialog && dialog->GetState() == RecordState::Recording &&
           ui_test::ShowsPainted(ui_test::XWindowOf(dialog->GetWx()));
  })) << "Record did not open the dialog recording";
  ASSERT_EQ(dialog->GetDlgItemText(CRecordDlg::IDC_PAUSE), "&Pause");
  const unsigned long frameWindow = ui_test::XWindowOf(Frame().GetWx());

  // Every control that takes the keyboard while recording (the format fields are greyed).
  const struct {
    const char* name;
    int id;
  } controls[] = {{"Stop", IDOK},
                  {"Pause", CRecordDlg::IDC_PAUSE},
                  {"Sync playback", CRecordDlg::IDC_SYNC_PLAYBACK},
                  {"Open recording", CRecordDlg::IDC_OPEN_RECORDING}};
  for (const auto& control : controls) {
    SCOPED_TRACE(control.name);
    // Alt+P: the dialog asks whether to pause, above it; Yes, clicked, pauses.
    ASSERT_TRUE(FocusIn(dialog, control.id)) << "the keyboard is not in the control";
    bool asked = false;
    ui_test::WhenReady yes(
        [&] {
          wxDialog* box = Question(dialog);
          return box && ui_test::ActiveWindow() == ui_test::XWindowOf(box) &&
                 ui_test::ShowsPainted(ui_test::XWindowOf(box));
        },
        [&] {
          wxDialog* box = Question(dialog);
          asked = true;
          const ui_test::ScreenRect button = ui_test::ScreenRectOf(box->FindWindow(wxID_YES));
          input.Click(button.CentreX(), button.CentreY());
          input.Flush();
          if (!ui_test::WaitFor([&] { return !box->IsModal(); })) {
            ADD_FAILURE() << "the click on Yes did not answer the question";
            box->EndModal(wxID_NO);
          }
        });
    ASSERT_TRUE(input.Key("alt+p"));
    ui_test::Settle(input);
    EXPECT_TRUE(ui_test::WaitFor([&] { return dialog->GetState() == RecordState::Paused; }))
        << "Alt+P did not pause the recording";
    EXPECT_TRUE(asked) << "Alt+P did not ask whether to pause";
    EXPECT_TRUE(NoMenuOpen()) << "Alt+P opened a menu of the main window";
    CloseMenus();
    if (HasFailure()) break;

    // Resume, clicked; then Alt+F from the same control: the main window's File menu, the main
    // window active; Escape closes it.
    const ui_test::ScreenRect resume = ui_test::ScreenRectOfItem(dialog, CRecordDlg::IDC_PAUSE);
    ASSERT_TRUE(input.Click(resume.CentreX(), resume.CentreY()));
    ui_test::Settle(input);
    ASSERT_TRUE(ui_test::WaitFor([&] { return dialog->GetState() == RecordState::Recording; }))
        << "Resume did not record again";
    ASSERT_TRUE(FocusIn(dialog, control.id)) << "the keyboard is not in the control";
    ASSERT_TRUE(input.Key("alt+f"));
    ui_test::Settle(input);
    EXPECT_TRUE(ui_test::WaitFor([&] { return openMenus->count(file) != 0; }))
        << "Alt+F did not open the File menu";
    EXPECT_TRUE(ui_test::WaitFor([&] { return ui_test::ActiveWindow() == frameWindow; }))
        << "the main window did not become the active window";
    CloseMenus();
    EXPECT_EQ(dialog->GetState(), RecordState::Recording);
    if (HasFailure()) break;
  }
  // Stop, clicked, ends the recording and closes the dialog.
  if (Frame().GetRecordDlg() == dialog) {
    EXPECT_TRUE(BringForward(dialog));
    const ui_test::ScreenRect stop = ui_test::ScreenRectOfItem(dialog, IDOK);
    input.Click(stop.CentreX(), stop.CentreY());
    ui_test::Settle(input);
    EXPECT_TRUE(ui_test::WaitFor([&] { return Frame().GetRecordDlg() == nullptr; }))
        << "Stop did not end the recording";
  }
}

}  // namespace
}  // namespace sondrix
