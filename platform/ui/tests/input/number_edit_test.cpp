// An edit that takes only digits, typed into by a person: a key that is not a digit is refused
// and changes nothing, also over selected text; a digit replaces the selection as in any edit.
#include "input_windows.h"

#include <wx/textctrl.h>

namespace {

const DialogTemplate kNumberTemplate{
    "Channels",
    160,
    50,
    WS_CAPTION | WS_SYSMENU,
    0,
    {{DlgItemKind::Edit, 1001, "2", 7, 7, 40, 12, ES_NUMBER | WS_TABSTOP},
     {DlgItemKind::Button, IDOK, "OK", 103, 29, 50, 14, BS_DEFPUSHBUTTON}}};

TEST(NumberEdit, AKeyThatIsNoDigitChangesNothingEvenOverASelection) {
  const struct Case {
    const char* name;
    const char* select;  // the key that places the caret or selects: all of it, or its end
    const char* typed;
    const char* held;
  } cases[] = {
      {"a letter over the whole value", "ctrl+a", "x", "2"},
      {"a minus sign over the whole value", "ctrl+a", "minus", "2"},
      {"a letter at the end", "End", "x", "2"},
      {"a digit over the whole value", "ctrl+a", "7", "7"},
      {"a digit at the end", "End", "5", "25"},
  };
  CDialog dialog(&kNumberTemplate, nullptr);
  ui_test::RealInput input;
  ui::testing::RunSoon([&] {
    [&] {
      ASSERT_TRUE(input.Ready());
      ASSERT_TRUE(input_test::WaitActive(&dialog));
      auto* edit = dynamic_cast<wxTextCtrl*>(dialog.GetWx()->FindWindow(1001));
      ASSERT_NE(edit, nullptr);
      for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        edit->ChangeValue("2");
        const ui_test::ScreenRect box = ui_test::ScreenRectOf(edit);
        input.Click(box.CentreX(), box.CentreY());
        ui_test::Settle(input);
        input.Key(c.select);
        ui_test::Settle(input);
        input.Key(c.typed);
        ui_test::Settle(input);
        EXPECT_EQ(edit->GetValue().utf8_string(), c.held);
      }
    }();
    dialog.EndDialog(IDOK);
  });
  dialog.DoModal();
}

}  // namespace
