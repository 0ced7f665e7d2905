// The activation check on the test program's own windows: a window that the window manager makes
// active while no person's click or key went to a window of the program just before fails the
// running test with its title; one that a click or a key of the person's brought up (the window
// clicked, the dialog a click opened, the owner a key's closing of the dialog left active) does
// not, nor does the program's first window at its start, nor one the window manager activates
// because another program's window went away.
#include "ui_test/activation_check.h"

#include "ui_test/desktop.h"
#include "ui_test/real_input.h"
#include "ui_test/screen.h"
#include "ui_test/waiting.h"
#include "ui/testing.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

// A frame of this program with a button that opens a modal dialog, shown by code.
struct Window {
  wxFrame* frame = nullptr;
  wxButton* button = nullptr;
  wxDialog* dialog = nullptr;  // while the modal dialog is open
  int dialogsShown = 0;

  Window(const std::string& title, int x) {
    frame = new wxFrame(nullptr, wxID_ANY, wxString::FromUTF8(title), wxPoint(x, 100),
                        wxSize(300, 200));
    button = new wxButton(frame, wxID_ANY, "Open");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(button, 0, wxALL, 20);
    frame->SetSizer(sizer);
    button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
      wxDialog modal(frame, wxID_ANY, "Opened by the person");
      auto* buttons = new wxBoxSizer(wxVERTICAL);
      buttons->Add(new wxButton(&modal, wxID_CANCEL, "Cancel"), 0, wxALL, 20);
      modal.SetSizerAndFit(buttons);
      ++dialogsShown;
      dialog = &modal;
      modal.ShowModal();
      dialog = nullptr;
    });
    frame->Show();
  }
  // Off the screen before the next test's windows come (the toolkit deletes the frame later, and
  // hides it at once only while another window is shown).
  ~Window() {
    const unsigned long xid = ui_test::XWindowOf(frame);
    frame->Hide();
    frame->Destroy();
    ui_test::WaitFor([xid] { return ui_test::ScreenRectOf(xid).Empty(); });
  }
  // The window manager has made it the active window (the toolkit may hear of its focus first).
  bool Active() const {
    const unsigned long xid = ui_test::XWindowOf(frame);
    return xid != 0 && ui_test::ActiveWindow() == xid;
  }
  void Click(ui_test::RealInput& input, wxWindow* part) const {
    const ui_test::ScreenRect r = ui_test::ScreenRectOf(part);
    input.Click(r.CentreX(), r.CentreY());
    ui_test::Settle(input);
  }
};

// Each test starts on a desktop without windows of this program: those an earlier test left
// for the toolkit to delete later would otherwise be activated meanwhile.
class ActivationCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<unsigned long> shown;
    for (wxWindow* window : wxTopLevelWindows) {
      if (!window->IsShown()) continue;
      shown.push_back(ui_test::XWindowOf(window));
      window->Hide();
    }
    ASSERT_TRUE(ui_test::WaitFor([&] {
      return std::all_of(shown.begin(), shown.end(),
                         [](unsigned long xid) { return ui_test::ScreenRectOf(xid).Empty(); });
    }));
  }
};

// Asks the window manager to activate the window as a pager does, which it does even while
// another program has the keyboard: a program that forces its window forward.
void ForceActive(wxWindow* window) {
  Display* x = XOpenDisplay(nullptr);
  ASSERT_NE(x, nullptr);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = ui_test::XWindowOf(window);
  event.xclient.message_type = XInternAtom(x, "_NET_ACTIVE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = 2;  // source: a pager
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &event);
  XCloseDisplay(x);
}

// Waits until the window is the active one and the check has judged that.
void WaitActive(const Window& window, ui_test::ActivationCheck& check) {
  ASSERT_TRUE(ui_test::WaitFor([&] { return window.Active(); }))
      << "the window manager did not activate the window";
  check.Sync();
}

TEST_F(ActivationCheck, AWindowThatBecomesActiveByItselfFailsTheTestWithItsTitle) {
  auto check = std::make_unique<ui_test::ActivationCheck>();
  ASSERT_TRUE(check->Ready());
  ui_test::RealInput input;
  ASSERT_TRUE(input.Ready());
  // The program's start counts for its first window.
  ui_test::ActivationCheck::ProgramStarts();
  Window first("First window", 40);
  WaitActive(first, *check);

  // Shown by code, which the window manager answers by activating it.
  std::unique_ptr<Window> second;
  const auto showSecond = [&] {
    second = std::make_unique<Window>("Shown by itself", 500);
    WaitActive(*second, *check);
  };
  EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(showSecond(), "\"Shown by itself\"");

  // A click on the bare desktop is no action on a window of the program; a window raised by
  // code right after it took the keyboard by itself.
  input.Click(ui_test::WorkArea().Right() - 5, ui_test::WorkArea().Bottom() - 5);
  ui_test::Settle(input);
  const auto raiseFirst = [&] {
    first.frame->Raise();
    WaitActive(first, *check);
  };
  EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(raiseFirst(), "\"First window\"");

  // The person's click on a window of the program counts for a moment only.
  first.Click(input, first.frame);
  std::this_thread::sleep_for(ui_test::ActivationCheck::kMoment + std::chrono::milliseconds(500));
  const auto raiseSecond = [&] {
    second->frame->Raise();
    WaitActive(*second, *check);
  };
  EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(raiseSecond(), "\"Shown by itself\"");
  // Ended before the windows go: the window manager activates another window when the active
  // one goes.
  check.reset();
}

TEST_F(ActivationCheck, WindowsAPersonsClickOrKeyBroughtUpPass) {
  auto check = std::make_unique<ui_test::ActivationCheck>();
  ui_test::RealInput input;
  ui_test::ActivationCheck::ProgramStarts();
  Window first("Clicked", 40);
  WaitActive(first, *check);
  Window second("Clicked too", 500);
  EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(WaitActive(second, *check), "\"Clicked too\"");

  // A click on a window activates it.
  first.Click(input, first.frame);
  WaitActive(first, *check);
  // A click on a button opens a modal dialog; Escape typed into the dialog closes it and leaves
  // its owner active.
  const auto escapeWhenShown = [&] {
    return std::make_unique<ui_test::WhenReady>(
        [&] {
          const unsigned long xid = first.dialog ? ui_test::XWindowOf(first.dialog) : 0;
          return xid != 0 && ui_test::ActiveWindow() == xid;
        },
        [&] {
          check->Sync();
          input.Key("Escape");
          ui_test::Settle(input);
        });
  };
  auto escape = escapeWhenShown();
  first.Click(input, first.button);
  ASSERT_TRUE(ui_test::WaitFor([&] { return escape->Done(); }));
  WaitActive(first, *check);
  // A key on the focused button opens the dialog the same way.
  escape = escapeWhenShown();
  first.button->SetFocus();
  input.Key("space");
  ui_test::Settle(input);
  ASSERT_TRUE(ui_test::WaitFor([&] { return escape->Done(); }));
  WaitActive(first, *check);
  EXPECT_EQ(first.dialogsShown, 2);
  check.reset();
}

// Another program's window the person clicked has the keyboard: a window of this program that
// comes up by itself takes it away and fails; when the other program's window goes, the window
// manager hands the keyboard to a window of this program, which took it from nobody.
TEST_F(ActivationCheck, AWindowTakingTheKeyboardFromAnotherProgramFailsOneHandedItPasses) {
  auto check = std::make_unique<ui_test::ActivationCheck>();
  ui_test::RealInput input;
  ui_test::ActivationCheck::ProgramStarts();
  Window ours("Ours", 40);
  WaitActive(ours, *check);

  ui_test::ChildProgram other;
  const std::string keys = ::testing::TempDir() + "activation-check-keys.txt";
  ASSERT_TRUE(other.Start({TARVIX_KEY_RECORDER, "Other program", keys, "600", "400"}));
  unsigned long otherWindow = 0;
  ASSERT_TRUE(ui_test::WaitFor(
      [&] {
        otherWindow = ui_test::FindTopLevel("Other program");
        return otherWindow != 0 && !ui_test::ScreenRectOf(otherWindow).Empty();
      },
      ui_test::kProgramStartMs));
  const ui_test::ScreenRect area = ui_test::ScreenRectOf(otherWindow);
  input.Click(area.CentreX(), area.CentreY());
  ASSERT_TRUE(ui_test::WaitFor([&] { return ui_test::ActiveWindow() == otherWindow; }));
  // Typed into the other program: no action on a window of this one.
  input.Type("abc");
  ui_test::Settle(input);

  // The window manager does not give a new window of this program the keyboard while another
  // program has it; the program forces it forward.
  std::unique_ptr<Window> popup;
  const auto showPopup = [&] {
    popup = std::make_unique<Window>("Came up by itself", 300);
    ASSERT_TRUE(ui_test::WaitFor([&] { return !ui_test::FrameRectOf(popup->frame).Empty(); }));
    ForceActive(popup->frame);
    WaitActive(*popup, *check);
  };
  EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(showPopup(),
                                         "\"Came up by itself\" (the keyboard was "
                                         "with \"Other program\";");

  // The person gives the keyboard back to the other program, which then ends.
  input.Click(area.CentreX(), area.CentreY());
  ASSERT_TRUE(ui_test::WaitFor([&] { return ui_test::ActiveWindow() == otherWindow; }));
  other.Stop();
  ASSERT_TRUE(ui_test::WaitFor([&] {
    const unsigned long active = ui_test::ActiveWindow();
    return active != 0 && active != otherWindow;
  })) << "the window manager gave the keyboard to no window";
  check->Sync();
  check.reset();
}

}  // namespace
