// How the windows of one program share a person's input. The main window of a dialog program
// runs its loop without taking input from the program's modeless windows; a modal dialog, opened
// from any window, blocks its owner until it ends.
#include "input_windows.h"

#include <gtest/gtest.h>

namespace {

using input_test::CCountingDialog;

// Runs steps inside the loop of a main window (a dialog without an owner, as a dialog program's
// is), then ends it.
void InsideMainWindow(CCountingDialog& main, const std::function<void()>& steps) {
  ui::testing::RunSoon([&] {
    steps();
    main.EndDialog(IDOK);
  });
  main.DoModal();
}

TEST(Modality, AModelessWindowOfTheMainWindowTakesClicksTypingAndItsCloseBox) {
  CCountingDialog main("Main window", nullptr);
  ui_test::RealInput input;
  InsideMainWindow(main, [&] {
    CCountingDialog tool("Call backs", &main);
    ASSERT_TRUE(tool.Open());
    input_test::ExpectItTakesInput(input, tool, "modeless_window_of_main");
    // The main window goes on taking input beside it.
    main.GetWx()->Raise();
    ASSERT_TRUE(input_test::WaitActive(&main));
    input_test::ClickItem(input, &main, input_test::IDC_COUNT);
    EXPECT_EQ(main.counted, 1);
  });
}

// A window disabled while an operation works (its progress window owns the input) and enabled
// again takes typing in the control that had the focus, without a click.
TEST(Modality, AWindowEnabledAgainKeepsTypingInTheControlThatHadTheFocus) {
  CCountingDialog main("Main window", nullptr);
  ui_test::RealInput input;
  InsideMainWindow(main, [&] {
    ASSERT_TRUE(input_test::WaitActive(&main));
    input_test::TypeInto(input, &main, input_test::IDC_NAME, "Anna");
    main.EnableWindow(FALSE);
    ui_test::Settle(input);
    main.EnableWindow(TRUE);
    ui_test::Settle(input);
    input.Key("End");
    input.Type(" 42");
    ui_test::Settle(input);
    EXPECT_EQ(main.Name(), "Anna 42");
  });
}

TEST(Modality, AModalDialogTakesInputAndBlocksItsOwner) {
  CCountingDialog main("Main window", nullptr);
  ui_test::RealInput input;
  InsideMainWindow(main, [&] {
    CCountingDialog tool("Call backs", &main);
    ASSERT_TRUE(tool.Open());
    ASSERT_TRUE(input_test::WaitActive(&tool));
    // A modal dialog opened from the modeless window.
    CCountingDialog modal("Schedule", &tool);
    int countedByOwner = -1;
    ui::testing::RunSoon([&] {
      [&] {
        ASSERT_TRUE(input_test::WaitActive(&modal));
        // Out of the way of its owner: a click on the owner's button does nothing while the
        // modal dialog is open.
        modal.GetWx()->Move(700, 500);
        ui_test::WaitFor([&] { return ui_test::ScreenRectOf(&modal).x >= 700; }, 2000);
        const ui_test::ScreenRect owner = ui_test::ScreenRectOfItem(&tool, input_test::IDC_COUNT);
        ASSERT_FALSE(ui_test::FrameRectOf(modal.GetWx()).Intersects(owner));
        input.Click(owner.CentreX(), owner.CentreY());
        ui_test::Settle(input);
        countedByOwner = tool.counted;
        input_test::ExpectItTakesInput(input, modal, "modal_dialog");
      }();
      if (modal.GetWx() && modal.IsModal()) modal.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(modal.DoModal(), IDCANCEL);
    EXPECT_EQ(countedByOwner, 0);
    // Once it has ended, the owner takes clicks again.
    ASSERT_TRUE(input_test::WaitActive(&tool));
    input_test::ClickItem(input, &tool, input_test::IDC_COUNT);
    EXPECT_EQ(tool.counted, 1);
  });
}

TEST(Modality, TheMainWindowTakesInputItself) {
  CCountingDialog main("Main window", nullptr);
  ui_test::RealInput input;
  int closedFromTheBox = 0;
  ui::testing::RunSoon([&] {
    input_test::ExpectItTakesInput(input, main, "main_window");
    closedFromTheBox = main.closed;
    if (main.GetWx() && main.IsModal()) main.EndDialog(IDOK);
  });
  // The close box is the Cancel command, which ends the main window's loop.
  EXPECT_EQ(main.DoModal(), IDCANCEL);
  EXPECT_EQ(closedFromTheBox, 1);
}

}  // namespace
