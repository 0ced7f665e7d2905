// A dialog that hands its Alt keys to the main window's menus (as the wave editor's Record dialog
// does) keeps the letters it shows underlined: Alt and such a letter acts on its control from
// every control of the dialog, also where the main window has a menu of that letter, and a
// greyed control's letter does nothing. A letter the dialog does not show, a hidden control's
// among them, and F10 open the main window's menu. The main window's menu used to take every
// letter it had, so a dialog's "&Pause" opened the Plugin menu.
#include "input_windows.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/menu.h>

#include <cctype>
#include <set>
#include <string>

namespace {

enum : int { IDC_PAUSE = 1001, IDC_NOTES, IDC_SYNC, IDC_VIEW_LOG, IDC_HIDDEN_HELP };

const DialogTemplate kRecorderTemplate{
    "Recorder",
    200,
    70,
    WS_CAPTION | WS_SYSMENU,
    0,
    {{DlgItemKind::Edit, IDC_NOTES, "", 7, 7, 120, 14, WS_TABSTOP},
     {DlgItemKind::CheckBox, IDC_SYNC, "S&ync", 7, 27, 60, 10, WS_TABSTOP},
     // Greyed: its letter shows, greyed, and does nothing.
     {DlgItemKind::CheckBox, IDC_VIEW_LOG, "&View log", 80, 27, 60, 10, WS_TABSTOP | WS_DISABLED},
     // Hidden: its letter does not show.
     {DlgItemKind::Button, IDC_HIDDEN_HELP, "&Help", 7, 49, 50, 14, WS_TABSTOP},
     {DlgItemKind::Button, IDC_PAUSE, "&Pause", 143, 49, 50, 14, WS_TABSTOP}}};

// A window without an owner that hands the Alt keys and F10 it does not take to the frame.
class CRecorderDialog : public CDialog {
 public:
  explicit CRecorderDialog(CFrameWnd& frame)
      : CDialog(&kRecorderTemplate, nullptr), m_frame(frame) {
    MapCommand(IDC_PAUSE, &CRecorderDialog::OnPause);
  }
  bool PreTranslateKey(wxKeyEvent& event) override {
    const int code = event.GetKeyCode();
    if (!event.AltDown() && code != WXK_F10) return false;
    const WORD vk = code == WXK_F10 ? VK_F10 : static_cast<WORD>(std::toupper(code & 0xff));
    return m_frame.OpenMenuForKey(vk, event.AltDown() ? FALT : 0,
                                  static_cast<unsigned long>(event.GetTimestamp()));
  }
  void OnPause() { ++paused; }
  int paused = 0;

 private:
  CFrameWnd& m_frame;
};

class DialogLettersBeforeFrameMenus : public input_test::MainFrameTest {
 protected:
  DialogLettersBeforeFrameMenus() : MainFrameTest("Dialog letters") {}
};

TEST_F(DialogLettersBeforeFrameMenus, ALetterTheDialogShowsStaysWithItFromEveryControl) {
  auto* bar = new wxMenuBar;
  const char* titles[] = {"&File", "&Edit", "&View", "&Plugin", "&Help"};
  std::vector<wxMenu*> menus;
  for (const char* title : titles) {
    menus.push_back(new wxMenu);
    menus.back()->Append(wxID_ANY, "&Item");
    bar->Append(menus.back(), title);
  }
  main.SetMenuBar(bar);
  wxMenu* const file = menus[0];
  wxMenu* const help = menus[4];
  std::set<wxMenu*> open;
  main.GetWx()->Bind(wxEVT_MENU_OPEN, [&open](wxMenuEvent& e) {
    e.Skip();
    open.insert(e.GetMenu());
  });
  main.GetWx()->Bind(wxEVT_MENU_CLOSE, [&open](wxMenuEvent& e) {
    e.Skip();
    open.erase(e.GetMenu());
  });
  CRecorderDialog recorder(main);
  ASSERT_TRUE(recorder.Create(&kRecorderTemplate, nullptr));
  recorder.GetDlgItem(IDC_HIDDEN_HELP)->ShowWindow(SW_HIDE);
  recorder.GetWx()->Show();
  auto* sync = dynamic_cast<wxCheckBox*>(recorder.GetWx()->FindWindow(IDC_SYNC));
  ASSERT_NE(sync, nullptr);
  const unsigned long frameWindow = ui_test::XWindowOf(main.GetWx());
  const unsigned long recorderWindow = ui_test::XWindowOf(recorder.GetWx());

  struct Case {
    const char* chord;
    wxMenu* menu;  // the frame's menu that opens; null: none
    int paused;    // presses of Pause it adds
    bool toggles;  // whether Sync changes
  };
  const Case cases[] = {{"alt+p", nullptr, 1, false}, {"alt+y", nullptr, 0, true},
                        {"alt+v", nullptr, 0, false}, {"alt+f", file, 0, false},
                        {"F10", file, 0, false},      {"alt+h", help, 0, false}};
  const struct {
    const char* name;
    int id;
  } froms[] = {{"the field", IDC_NOTES}, {"the check box", IDC_SYNC}, {"the button", IDC_PAUSE}};
  for (const auto& from : froms) {
    SCOPED_TRACE(from.name);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.chord);
      // The person brings the recorder forward and the keyboard is in the control.
      if (ui_test::ActiveWindow() != recorderWindow) {
        ASSERT_TRUE(ui_test::AskToActivate(recorderWindow));
      }
      ASSERT_TRUE(input_test::WaitActive(&recorder));
      recorder.GotoDlgCtrl(recorder.GetDlgItem(from.id));
      wxWindow* focus = recorder.GetWx()->FindWindow(from.id);
      ASSERT_TRUE(ui_test::WaitFor([&] { return wxWindow::FindFocus() == focus; }));
      const int paused = recorder.paused;
      const bool synced = sync->GetValue();
      ASSERT_TRUE(input.Key(c.chord));
      ui_test::Settle(input);
      if (c.menu) {
        EXPECT_TRUE(ui_test::WaitFor([&] { return open.count(c.menu) != 0; }))
            << "the frame's menu did not open";
        EXPECT_TRUE(ui_test::WaitFor([&] { return ui_test::ActiveWindow() == frameWindow; }))
            << "the frame did not become the active window";
        ASSERT_TRUE(input.Key("Escape"));
        ui_test::Settle(input);
        ASSERT_TRUE(ui_test::WaitFor([&] {
          return open.empty() && ui_test::ShownPopupMenus().empty();
        })) << "Escape did not close the menu";
      } else {
        // The toolkit shows a button pressed from the keyboard down for a moment first.
        EXPECT_TRUE(ui_test::WaitFor([&] { return recorder.paused == paused + c.paused; }))
            << "Pause was not pressed";
        EXPECT_EQ(sync->GetValue() != synced, c.toggles) << "Sync";
        EXPECT_TRUE(open.empty() && ui_test::ShownPopupMenus().empty()) << "a menu opened";
        // A menu opened meanwhile is closed, so that the next case starts from the recorder.
        if (!open.empty()) {
          input.Key("Escape");
          ui_test::Settle(input);
          ASSERT_TRUE(ui_test::WaitFor([&] { return open.empty(); }));
        }
        EXPECT_EQ(ui_test::ActiveWindow(), recorderWindow) << "the recorder lost the keyboard";
      }
      EXPECT_EQ(recorder.paused, paused + c.paused);
    }
  }
  recorder.DestroyWindow();
}

}  // namespace
