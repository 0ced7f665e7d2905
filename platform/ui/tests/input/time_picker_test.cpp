// A dialog's time picker as a person sees and uses it: the time in its box beside its buttons,
// not under them, and a click on the "+" button counts the hour up.
#include "input_windows.h"

#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>

namespace {

const DialogTemplate kTimeTemplate{
    "Call back time",
    200,
    60,
    WS_CAPTION | WS_SYSMENU,
    0,
    {{DlgItemKind::DateTime, 1001, "", 7, 7, 116, 15, DTS_TIMEFORMAT | WS_TABSTOP},
     {DlgItemKind::Button, IDOK, "OK", 143, 39, 50, 14, BS_DEFPUSHBUTTON}}};

TEST(TimePicker, ShowsItsTimeBesideItsButtonsAndThePlusButtonCountsUp) {
  CDialog dialog(&kTimeTemplate, nullptr);
  ui_test::RealInput input;
  ui::testing::RunSoon([&] {
    [&] {
      ASSERT_TRUE(input_test::WaitActive(&dialog));
      auto* picker = dynamic_cast<wxTimePickerCtrl*>(dialog.GetWx()->FindWindow(1001));
      ASSERT_NE(picker, nullptr);
      picker->SetTime(9, 30, 0);
      wxTextCtrl* text = nullptr;
      wxSpinButton* buttons = nullptr;
      for (wxWindow* part : picker->GetChildren()) {
        if (!text) text = dynamic_cast<wxTextCtrl*>(part);
        if (!buttons) buttons = dynamic_cast<wxSpinButton*>(part);
      }
      ASSERT_TRUE(text && buttons);
      ui_test::Settle(input);
      const ui_test::ScreenRect box = ui_test::ScreenRectOf(text);
      const ui_test::ScreenRect spin = ui_test::ScreenRectOf(buttons);
      const ui_test::ScreenRect whole = ui_test::ScreenRectOf(picker);
      EXPECT_FALSE(box.Intersects(spin)) << ToString(box) << " under " << ToString(spin);
      EXPECT_TRUE(whole.Contains(box) && whole.Contains(spin));
      // Wide enough for the time it shows.
      EXPECT_GE(box.width, text->GetTextExtent(text->GetValue()).x);
      ui_test::SaveScreenshot(ui_test::FrameRectOf(dialog.GetWx()), "time_picker");
      // The hour is the field the buttons change at first; "+" is the right half.
      input.Click(spin.x + spin.width * 3 / 4, spin.CentreY());
      ui_test::Settle(input);
      int hour = 0, minute = 0, second = 0;
      picker->GetTime(&hour, &minute, &second);
      EXPECT_EQ(hour, 10);
      EXPECT_EQ(minute, 30);
    }();
    dialog.EndDialog(IDOK);
  });
  dialog.DoModal();
}

}  // namespace
