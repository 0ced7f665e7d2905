// Which window stands above which, as the window manager stacks them: a message box above the
// window it was raised from, also when that window has no owner, and owned by that window when
// the main window owns it; a box above every other window of the program, modeless ones included,
// whichever window raised it; a window brought to the front by the program, with no input of the
// person's, above its owner and active; and a click on a window's visible part brings it to the
// front.
#include "input_windows.h"
#include "ui/app.h"
#include "ui/frame.h"
#include "ui/msgbox.h"

#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using input_test::CCountingDialog;

// The program's shown top-level window with the title, or null.
wxTopLevelWindow* ShownWindow(const std::string& title) {
  for (wxWindow* w : wxTopLevelWindows) {
    auto* top = dynamic_cast<wxTopLevelWindow*>(w);
    if (top && top->IsShown() && top->GetTitle().utf8_string() == title) return top;
  }
  return nullptr;
}

class WindowOrder : public input_test::MainFrameTest {
 protected:
  WindowOrder() : MainFrameTest("Window order") {}
};

// A box raised from a window without an owner (a recorder's window the main frame does not own)
// stands above that window, however it was raised, and takes the keys: Return answers it.
TEST_F(WindowOrder, ABoxStandsAboveTheWindowWithoutOwnerItWasRaisedFrom) {
  CCountingDialog recorder("Recorder", nullptr);
  ASSERT_TRUE(recorder.Open());
  ASSERT_TRUE(input_test::WaitActive(&recorder));
  const struct {
    const char* how;
    const char* caption;
    std::function<int()> raise;
  } cases[] = {
      {"AfxMessageBox", "Window order", [] { return AfxMessageBox("Stop recording?", MB_YESNO); }},
      {"MessageBox without an owner", "No owner",
       [] { return ::MessageBox(0, "Stop recording?", "No owner", MB_YESNO); }},
      {"the window's own MessageBox", "Its own",
       [&recorder] { return recorder.MessageBox("Stop recording?", "Its own", MB_YESNO); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    // The person works in the recorder's window (again, once the last box has gone).
    ASSERT_TRUE(input_test::WaitActive(&recorder));
    bool above = false, active = false;
    ui_test::WhenReady answer(
        [&] {
          wxTopLevelWindow* box = ShownWindow(c.caption);
          return box && ui_test::XWindowOf(box) != 0;
        },
        [&] {
          wxTopLevelWindow* box = ShownWindow(c.caption);
          ui_test::WaitFor([&] {
            above = ui_test::StackedAbove(ui_test::XWindowOf(box),
                                          ui_test::XWindowOf(recorder.GetWx()));
            active = box->IsActive();
            return above && active;
          });
          ui::testing::Spin(200);
          ui_test::SaveScreenshot(ui_test::WorkArea(), std::string("window_order_box_") +
                                                           (c.caption[0] == 'W'   ? "afx"
                                                            : c.caption[0] == 'N' ? "no_owner"
                                                                                  : "own"));
          input.Key("Return");
          input.Flush();
        });
    EXPECT_EQ(c.raise(), IDYES);
    EXPECT_TRUE(answer.Done());
    EXPECT_TRUE(above) << "the box is behind the window it was raised from";
    EXPECT_TRUE(active) << "the box did not take the focus";
  }
  recorder.DestroyWindow();
}

// A box raised from a window the main window owns (a list of call-backs, a contact window) is
// that window's: the window manager centres it there, the keyboard goes back there once the box is
// answered, and a box the person's click in that window raised is that window's, not the main
// window's. It was given to the main window, in whose children the owned window is found too.
TEST_F(WindowOrder, ABoxRaisedFromAnOwnedWindowIsThatWindows) {
  CCountingDialog tools("Tools", &main);
  ASSERT_TRUE(tools.Open());
  ASSERT_TRUE(input_test::WaitActive(&tools));
  const HWND window = tools.GetSafeHwnd();
  const HWND field = tools.GetDlgItem(input_test::IDC_NAME)->GetSafeHwnd();
  const struct {
    const char* how;
    std::function<int()> raise;
  } cases[] = {
      {"the window as owner",
       [window] { return ::MessageBox(window, "Delete?", "Owned", MB_YESNO); }},
      {"a field of the window as owner",
       [field] { return ::MessageBox(field, "Delete?", "Owned", MB_YESNO); }},
      {"the window's own MessageBox",
       [&tools] { return tools.MessageBox("Delete?", "Owned", MB_YESNO); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    ASSERT_TRUE(input_test::WaitActive(&tools));
    std::string owner = "none";
    ui_test::WhenReady answer(
        [&] {
          wxTopLevelWindow* box = ShownWindow("Owned");
          return box && ui_test::XWindowOf(box) != 0;
        },
        [&] {
          // The owner as the window manager reads it.
          Window of = 0;
          if (Display* x = XOpenDisplay(nullptr)) {
            XGetTransientForHint(x, ui_test::XWindowOf(ShownWindow("Owned")), &of);
            XCloseDisplay(x);
          }
          if (of == ui_test::XWindowOf(tools.GetWx()))
            owner = "the owned window";
          else if (of == ui_test::XWindowOf(main.GetWx()))
            owner = "the main window";
          input.Key("Return");
          input.Flush();
        });
    EXPECT_EQ(c.raise(), IDYES);
    EXPECT_TRUE(answer.Done());
    EXPECT_EQ(owner, "the owned window") << "the box belongs to another window";
    EXPECT_TRUE(input_test::WaitActive(&tools))
        << "the keyboard did not go back to the window the box was raised from";
  }
  tools.DestroyWindow();
}

// A point of the window's client area that `cover` leaves visible, near its corners.
bool VisiblePointOf(wxWindow* window, wxWindow* cover, int& x, int& y) {
  const ui_test::ScreenRect area = ui_test::ScreenRectOf(window);
  const ui_test::ScreenRect covered = ui_test::FrameRectOf(cover);
  for (int py : {area.Bottom() - 10, area.y + 10}) {
    for (int px : {area.x + 10, area.Right() - 10}) {
      if (!covered.Contains(px, py)) {
        x = px;
        y = py;
        return true;
      }
    }
  }
  return false;
}

// A window the program brings to the front while the person works in another (a reminder's
// window when its time comes) becomes the active window above it, owned by the main window or
// not.
TEST_F(WindowOrder, AWindowBroughtToTheFrontIsActiveAboveTheWindowThePersonUsed) {
  for (const bool owned : {true, false}) {
    SCOPED_TRACE(owned ? "owned by the main window" : "without an owner");
    CCountingDialog reminder("Reminder", owned ? &main : nullptr);
    ASSERT_TRUE(reminder.Open());
    ASSERT_TRUE(input_test::WaitActive(&reminder));
    // The person clicks in the main window: it is the active one.
    int x = 0, y = 0;
    ASSERT_TRUE(VisiblePointOf(main.GetWx(), reminder.GetWx(), x, y));
    input.Click(x, y);
    ui_test::Settle(input);
    ASSERT_TRUE(input_test::WaitActive(&main)) << "a click did not activate the main window";

    reminder.SetForegroundWindow();
    const unsigned long front = ui_test::XWindowOf(reminder.GetWx());
    EXPECT_TRUE(ui_test::WaitFor([&] { return ui_test::ActiveWindow() == front; }))
        << "the window is not the active one";
    EXPECT_TRUE(ui_test::StackedAbove(front, ui_test::XWindowOf(main.GetWx())))
        << "the window is behind the main window";
    ui_test::SaveScreenshot(ui_test::WorkArea(),
                            std::string("window_order_front_") + (owned ? "owned" : "no_owner"));
    reminder.DestroyWindow();
    ui::testing::Spin(100);
  }
}

// A box stands above every window of the program and has the keys, whichever window raised it and
// whichever was active: a question the person must answer is never hidden under a modeless
// window (the main window's "Save changes?" asked at Exit under a recorder's window without an
// owner, just after the recorder's own question went).
TEST_F(WindowOrder, ABoxStandsAboveEveryWindowOfTheProgram) {
  CCountingDialog recorder("Recorder", nullptr);
  ASSERT_TRUE(recorder.Open());
  ASSERT_TRUE(input_test::WaitActive(&recorder));
  CCountingDialog tools("Tools", &main);
  ASSERT_TRUE(tools.Open());
  ASSERT_TRUE(input_test::WaitActive(&tools));
  const HWND frame = main.GetSafeHwnd();
  const struct {
    const char* how;
    CWnd* active;  // the window the person works in as the box comes
    std::function<int()> raise;
  } cases[] = {
      {"the main window's box, the main window active", &main,
       [frame] { return ::MessageBox(frame, "Save changes?", "Question", MB_YESNO); }},
      {"a box without an owner, the main window active", &main,
       [] { return ::MessageBox(0, "Save changes?", "Question", MB_YESNO); }},
      {"the main window's box, its owned window active", &tools,
       [frame] { return ::MessageBox(frame, "Save changes?", "Question", MB_YESNO); }},
      {"the main window's box, the recorder active", &recorder,
       [frame] { return ::MessageBox(frame, "Save changes?", "Question", MB_YESNO); }},
      {"the main window's box just after the recorder's", &recorder,
       [this, &recorder, frame] {
         // Return answers Yes, the box's default.
         ui_test::WhenReady first(
             [] { return ShownWindow("Stop") && ShownWindow("Stop")->IsActive(); },
             [&] {
               input.Key("Return");
               input.Flush();
             });
         recorder.MessageBox("Stop recording?", "Stop", MB_YESNO);
         return ::MessageBox(frame, "Save changes?", "Question", MB_YESNO);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    int x = 0, y = 0;
    if (c.active == &main) {
      ASSERT_TRUE(VisiblePointOf(main.GetWx(), recorder.GetWx(), x, y));
      input.Click(x, y);
      ui_test::Settle(input);
    } else {
      c.active->SetForegroundWindow();
    }
    ASSERT_TRUE(input_test::WaitActive(c.active));
    std::vector<std::string> below;
    bool active = false;
    ui_test::WhenReady answer(
        [&] {
          wxTopLevelWindow* box = ShownWindow("Question");
          return box && ui_test::XWindowOf(box) != 0;
        },
        [&] {
          wxTopLevelWindow* box = ShownWindow("Question");
          const unsigned long question = ui_test::XWindowOf(box);
          const std::pair<const char*, CWnd*> others[] = {{"the main window", &main},
                                                          {"the recorder", &recorder},
                                                          {"the owned window", &tools}};
          ui_test::WaitFor([&] {
            below.clear();
            for (const auto& [name, other] : others)
              if (!ui_test::StackedAbove(question, ui_test::XWindowOf(other->GetWx())))
                below.push_back(name);
            active = ui_test::ActiveWindow() == question;
            return below.empty() && active;
          });
          input.Key("Return");
          input.Flush();
          // Keys reach only the active window: a box without them is ended here.
          if (!active) static_cast<wxDialog*>(static_cast<wxWindow*>(box))->EndModal(wxID_NO);
        });
    c.raise();
    EXPECT_TRUE(answer.Done());
    for (const std::string& name : below) ADD_FAILURE() << "the box stands under " << name;
    EXPECT_TRUE(active) << "the box does not have the keys";
    ui::testing::Spin(100);
  }
  tools.DestroyWindow();
  recorder.DestroyWindow();
}

}  // namespace
