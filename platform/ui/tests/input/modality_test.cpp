// How the windows of one program share a person's input. The main window of a dialog program
// runs its loop without taking input from the program's modeless windows; a modal dialog, opened
// from any window, blocks its owner until it ends, and stands above every window of the program;
// a window without an owner (a recorder's) keeps its input beside a modal dialog that is not its
// own.
#include "input_windows.h"
#include "ui/common_dialogs.h"
#include "ui/msgbox.h"
#include "ui_test/desktop.h"
#include "ui_test/modal_dialogs.h"
#include "ui_test/window_handling.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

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

namespace {

// The program's shown modal dialog with the caption, or null.
wxDialog* ShownModal(const std::string& caption) {
  for (wxWindow* w : wxTopLevelWindows) {
    auto* dialog = dynamic_cast<wxDialog*>(w);
    if (dialog && dialog->IsShown() && dialog->IsModal() &&
        dialog->GetTitle().utf8_string() == caption && ui_test::XWindowOf(dialog) != 0)
      return dialog;
  }
  return nullptr;
}

// The newest modal dialog when the window manager shows it with the caption: the toolkit's file
// chooser is neither among wx's top-level windows nor keeps its title for wx.
wxDialog* NewestShownAs(const ui_test::ModalDialogs& modals, const std::string& caption) {
  wxDialog* dialog = modals.Newest();
  const unsigned long shown = dialog ? ui_test::XWindowOf(dialog) : 0;
  return shown != 0 && ui_test::FindTopLevel(caption) == shown ? dialog : nullptr;
}

// Moves the window's frame to the screen point and waits until the window manager has it there.
void MoveTo(CWnd* window, int x, int y) {
  window->GetWx()->Move(x, y);
  EXPECT_TRUE(ui_test::WaitFor([&] {
    const ui_test::ScreenRect frame = ui_test::FrameRectOf(window->GetWx());
    return std::abs(frame.x - x) < 40 && std::abs(frame.y - y) < 40;
  })) << "the window did not move";
}

class ModalityBesideAWindowWithoutOwner : public input_test::MainFrameTest {
 protected:
  ModalityBesideAWindowWithoutOwner() : MainFrameTest("Modality") {}
};

// A modal dialog of the main window (a dialog of its commands, a box) stands above every window
// of the program and blocks the main window and the windows it owns; a recorder's window without
// an owner takes clicks and typing beside it, so that the recording it runs can be paused and
// stopped while a plug-in's or an effect's dialog is open. A box of the recorder's own blocks every
// window, the recorder too. The dialogs stand clear of the windows, which are clicked where they
// show.
TEST_F(ModalityBesideAWindowWithoutOwner, AModalDialogTakesTheInputOfItsOwnersWindowsOnly) {
  CCountingDialog recorder("Recorder", nullptr);
  ASSERT_TRUE(recorder.Open());
  CCountingDialog tools("Tools", &main);
  ASSERT_TRUE(tools.Open());
  // The main window in the middle, the recorder above its left end, the tools below it.
  MoveTo(&recorder, 20, 40);
  MoveTo(&tools, 20, 820);
  const struct {
    const char* how;
    const char* caption;
    std::function<void()> open;
    bool recorderTakesInput;
  } cases[] = {
      {"a dialog of the main window", "Plug-in",
       [this] {
         CCountingDialog plugin("Plug-in", &main);
         plugin.DoModal();
       },
       true},
      {"a box of the main window", "Question",
       [this] { main.MessageBox("Apply the effect?", "Question", MB_YESNO); }, true},
      {"a box of the recorder", "Stop",
       [&recorder] { recorder.MessageBox("Stop recording?", "Stop", MB_YESNO); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    const int recorderCounted = recorder.counted;
    const int toolsCounted = tools.counted;
    std::vector<std::string> above;  // what the modal dialog stands under, at its opening and after
    std::string typed;
    ui_test::WhenReady steps(
        [&] { return ShownModal(c.caption) != nullptr; },
        [&] {
          wxDialog* modal = ShownModal(c.caption);
          const unsigned long shown = ui_test::XWindowOf(modal);
          const std::pair<const char*, CWnd*> others[] = {
              {"the main window", &main}, {"the recorder", &recorder}, {"the tools", &tools}};
          auto under = [&](const std::string& when) {
            std::vector<std::string> names;
            ui_test::WaitFor([&] {
              names.clear();
              for (const auto& [name, other] : others)
                if (!ui_test::StackedAbove(shown, ui_test::XWindowOf(other->GetWx())))
                  names.push_back(name + (" " + when));
              return names.empty();
            });
            above.insert(above.end(), names.begin(), names.end());
          };
          under("as it opened");
          ui_test::SaveScreenshot(ui_test::WorkArea(), std::string("modality_beside_") +
                                                           (c.caption[0] == 'P'   ? "dialog"
                                                            : c.caption[0] == 'Q' ? "box"
                                                                                  : "own_box"));
          // Out of the way of the windows it may block: the top right
          // corner of the screen.
          const ui_test::ScreenRect frame = ui_test::FrameRectOf(modal);
          modal->Move(1260 - frame.width, 20);
          ui_test::WaitFor([&] { return ui_test::FrameRectOf(modal).x > 1000 - frame.width; });
          input_test::ClickItem(input, &tools, input_test::IDC_COUNT);
          input_test::ClickItem(input, &recorder, input_test::IDC_COUNT);
          if (c.recorderTakesInput) {
            input_test::TypeInto(input, &recorder, input_test::IDC_NAME, c.caption);
            typed = recorder.Name();
          }
          under("after the clicks");
          if (wxDialog* still = ShownModal(c.caption)) still->EndModal(wxID_NO);
        });
    c.open();
    ASSERT_TRUE(steps.Done()) << "the modal dialog did not show";
    for (const std::string& name : above) ADD_FAILURE() << "it stands under " << name;
    EXPECT_EQ(tools.counted, toolsCounted) << "a window the main window owns took a click";
    EXPECT_EQ(recorder.counted - recorderCounted, c.recorderTakesInput ? 1 : 0)
        << "the recorder's clicks";
    if (c.recorderTakesInput) {
      EXPECT_EQ(typed, c.caption) << "the recorder's typing";
    }
    recorder.SetDlgItemText(input_test::IDC_NAME, "");
    ui::testing::Spin(100);
  }
  tools.DestroyWindow();
  recorder.DestroyWindow();
}

// A modal dialog, a box and the file chooser stand above the program's windows only, not above
// another program's: a person who turns to another program while one is open (a click on its
// window) has that window in front of the dialog. Back in the program (a click on the recorder,
// which takes input beside a dialog of the main window, and which the window manager raises), the
// dialog stands above the main window and the recorder again.
TEST_F(ModalityBesideAWindowWithoutOwner, AnotherProgramsWindowBroughtForwardStandsAboveTheDialog) {
  ui_test::ModalDialogs modals;
  CCountingDialog recorder("Recorder", nullptr);
  ASSERT_TRUE(recorder.Open());
  MoveTo(&recorder, 20, 40);
  ui_test::ChildProgram other;
  const std::string keys = ::testing::TempDir() + "modality-other-program-keys.txt";
  const unsigned long otherWindow = ui_test::StartProgramWindow(
      other, {TARVIX_KEY_RECORDER, "Other program", keys, "900", "820", "normal"}, "Other program");
  ASSERT_NE(otherWindow, 0ul) << "the other program's window did not show";
  const struct {
    const char* how;
    const char* caption;
    std::function<void()> open;
  } cases[] = {
      {"a dialog of the main window", "Plug-in",
       [this] {
         CCountingDialog plugin("Plug-in", &main);
         plugin.DoModal();
       }},
      {"a box of the main window", "Question",
       [this] { main.MessageBox("Apply the effect?", "Question", MB_YESNO); }},
      {"the file chooser", "Open",
       [this] {
         CFileDialog chooser(TRUE, "", "", OFN_HIDEREADONLY, "All Files|*||", &main);
         chooser.DoModal();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    std::vector<std::string> faults;
    ui_test::WhenReady steps(
        [&] {
          wxDialog* modal = NewestShownAs(modals, c.caption);
          return modal && !ui_test::FrameRectOf(modal).Empty();
        },
        [&] {
          wxDialog* modal = NewestShownAs(modals, c.caption);
          const unsigned long dialog = ui_test::XWindowOf(modal);
          const unsigned long mainWindow = ui_test::XWindowOf(main.GetWx());
          const unsigned long recorderWindow = ui_test::XWindowOf(recorder.GetWx());
          auto aboveOurs = [&] {
            return ui_test::StackedAbove(dialog, mainWindow) &&
                   ui_test::StackedAbove(dialog, recorderWindow);
          };
          if (!ui_test::WaitFor(aboveOurs))
            faults.push_back("as it opened, it stands under a window of the program");
          // Out of the way of the windows clicked below: the top right corner of the screen.
          const ui_test::ScreenRect frame = ui_test::FrameRectOf(modal);
          modal->Move(1260 - frame.width, 20);
          ui_test::WaitFor([&] { return ui_test::FrameRectOf(modal).x > 1000 - frame.width; });
          // The person turns to the other program.
          const ui_test::ScreenRect area = ui_test::ScreenRectOf(otherWindow);
          input.Click(area.x + area.width - 30, area.y + area.height - 30);
          ui_test::Settle(input);
          if (!ui_test::WaitFor([&] {
                return ui_test::ActiveWindow() == otherWindow &&
                       ui_test::StackedAbove(otherWindow, dialog);
              }))
            faults.push_back("the other program's window, brought forward, stands under it");
          ui_test::SaveScreenshot(ui_test::WorkArea(),
                                  std::string("modality_other_program_") + c.caption);
          // Back in the program: a click on the recorder's title (the file chooser, as wide as
          // the screen allows, covers its fields).
          int x = 0, y = 0;
          if (!ui_test::TitleBarPoint(recorderWindow, x, y)) {
            faults.push_back("the recorder has no title bar");
          } else {
            input.Click(x, y);
            ui_test::Settle(input);
          }
          if (!ui_test::WaitFor([&] { return ui_test::ActiveWindow() == recorderWindow; }))
            faults.push_back("the recorder did not become the active window");
          if (!ui_test::WaitFor(aboveOurs))
            faults.push_back("back in the program, it stands under a window of the program");
          if (wxDialog* still = NewestShownAs(modals, c.caption)) still->EndModal(wxID_CANCEL);
        });
    // A safety net that turns a dialog left open into a failure.
    const auto started = std::chrono::steady_clock::now();
    ui_test::WhenReady giveUp(
        [&] {
          return NewestShownAs(modals, c.caption) &&
                 std::chrono::steady_clock::now() - started > std::chrono::seconds(60);
        },
        [&] { NewestShownAs(modals, c.caption)->EndModal(wxID_CANCEL); });
    c.open();
    ASSERT_TRUE(steps.Done()) << "the modal dialog did not show";
    EXPECT_FALSE(giveUp.Done()) << "the dialog stayed open";
    for (const std::string& fault : faults) ADD_FAILURE() << fault;
    ui::testing::Spin(100);
  }
  recorder.DestroyWindow();
}

}  // namespace
