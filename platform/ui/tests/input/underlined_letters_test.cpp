// The letters a dialog shows underlined, pressed with Alt by a person: each acts on its control
// from every control of the dialog that does not take every key itself, a field that takes only
// digits among them, whose check of its typing refused the letter and so kept it from the dialog.
#include "input_windows.h"

#include <wx/checkbox.h>
#include <wx/textctrl.h>

namespace {

enum : int { IDC_CHANNELS = 1001, IDC_TITLE, IDC_SYNC, IDC_OPEN, IDC_APPLY };

const DialogTemplate kLettersTemplate{
    "Record",
    200,
    90,
    WS_CAPTION | WS_SYSMENU,
    0,
    {{DlgItemKind::Static, IDC_STATIC, "&Channels:", 7, 9, 40, 8},
     {DlgItemKind::Edit, IDC_CHANNELS, "1", 48, 7, 28, 12, ES_NUMBER | WS_TABSTOP},
     {DlgItemKind::Static, IDC_STATIC, "&Title:", 82, 9, 30, 8},
     {DlgItemKind::Edit, IDC_TITLE, "Take", 114, 7, 79, 12, WS_TABSTOP},
     {DlgItemKind::CheckBox, IDC_SYNC, "S&ync playback", 7, 27, 80, 10, WS_TABSTOP},
     {DlgItemKind::CheckBox, IDC_OPEN, "&Open recording", 7, 41, 80, 10, WS_TABSTOP},
     {DlgItemKind::Button, IDC_APPLY, "&Apply", 89, 69, 50, 14, WS_TABSTOP},
     {DlgItemKind::Button, IDCANCEL, "Cancel", 143, 69, 50, 14, WS_TABSTOP}}};

class CLettersDialog : public CDialog {
 public:
  CLettersDialog() : CDialog(&kLettersTemplate, nullptr) {
    MapCommand(IDC_APPLY, &CLettersDialog::OnApply);
  }
  void OnApply() { ++applied; }
  int applied = 0;
};

TEST(UnderlinedLetters, ActOnTheirControlFromEveryControlOfTheDialog) {
  const struct Case {
    const char* from;
    int focus;
  } cases[] = {{"the field of digits", IDC_CHANNELS},
               {"the text field", IDC_TITLE},
               {"a check box", IDC_SYNC}};
  CLettersDialog dialog;
  ui_test::RealInput input;
  ui::testing::RunSoon([&] {
    [&] {
      ASSERT_TRUE(input.Ready());
      ASSERT_TRUE(input_test::WaitActive(&dialog));
      wxWindow* window = dialog.GetWx();
      auto* channels = dynamic_cast<wxTextCtrl*>(window->FindWindow(IDC_CHANNELS));
      auto* title = dynamic_cast<wxTextCtrl*>(window->FindWindow(IDC_TITLE));
      auto* sync = dynamic_cast<wxCheckBox*>(window->FindWindow(IDC_SYNC));
      auto* open = dynamic_cast<wxCheckBox*>(window->FindWindow(IDC_OPEN));
      ASSERT_TRUE(channels && title && sync && open);
      for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        const bool synced = sync->GetValue();
        const bool opened = open->GetValue();
        const int applied = dialog.applied;
        // Each letter pressed from the control: acting on a control may move the focus to it.
        for (const char* chord : {"alt+y", "alt+o", "alt+a"}) {
          wxWindow* focus = window->FindWindow(c.focus);
          dialog.GotoDlgCtrl(dialog.GetDlgItem(c.focus));
          ASSERT_TRUE(ui_test::WaitFor([&] { return wxWindow::FindFocus() == focus; }));
          input.Key(chord);
          ui_test::Settle(input);
        }
        EXPECT_NE(sync->GetValue(), synced) << "Alt+Y did not toggle Sync playback";
        EXPECT_NE(open->GetValue(), opened) << "Alt+O did not toggle Open recording";
        // The toolkit shows a button pressed from the keyboard down for a moment first.
        EXPECT_TRUE(ui_test::WaitFor([&] { return dialog.applied == applied + 1; }))
            << "Alt+A did not press Apply";
        // Nothing of the letters is typed.
        EXPECT_EQ(channels->GetValue().utf8_string(), "1");
        EXPECT_EQ(title->GetValue().utf8_string(), "Take");
      }
      ui_test::SaveScreenshot(ui_test::FrameRectOf(window), "underlined_letters");
    }();
    dialog.EndDialog(IDOK);
  });
  dialog.DoModal();
}

}  // namespace
