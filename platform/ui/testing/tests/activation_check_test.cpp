// The activation check on the test program's own windows and on another program's run from a
// program folder: a window that the window manager makes active while the person's input went
// to another window, or to none, fails the running test with its title, also when the person
// types into another window of the program or into the window that owns it, and on an idle
// desktop; one that a click or a key of the person's brought up (the window clicked, the dialog a
// click on its owner or on a popup menu of it opened, a window without an owner a click in the
// active window opened, the owner a key's closing of the dialog left active, the window Alt+Tab
// chose) does not, nor does the program's first window at its start, nor one the window manager
// activates because another program's window went away, because the person closed the window
// that had the keyboard, or to give the keyboard back to the window the one that went came up
// over.
#include "ui_test/activation_check.h"

#include "ui_test/desktop.h"
#include "ui_test/real_input.h"
#include "ui_test/screen.h"
#include "ui_test/waiting.h"
#include "ui/menu.h"
#include "ui/testing.h"
#include "ui/wnd.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

namespace {

// A frame of this program with a field, a button that opens a modal dialog and one that opens
// the kit's popup menu, whose item opens the same dialog; shown by code. Its close box closes it
// as the kit closes a window: destroyed.
struct Window {
  wxFrame* frame = nullptr;
  wxTextCtrl* field = nullptr;
  wxButton* button = nullptr;
  wxButton* menuButton = nullptr;
  CWnd owner;                  // the frame, as the kit's menus know their owner
  wxDialog* dialog = nullptr;  // while the modal dialog is open
  int dialogsShown = 0;

  // Shown by code, activated by the window manager as it maps it unless `activate` is false.
  Window(const std::string& title, int x, bool activate = true) {
    frame = new wxFrame(nullptr, wxID_ANY, wxString::FromUTF8(title), wxPoint(x, 100),
                        wxSize(300, 220));
    field = new wxTextCtrl(frame, wxID_ANY);
    button = new wxButton(frame, wxID_ANY, "Open");
    menuButton = new wxButton(frame, wxID_ANY, "Menu");
    // Along the top, so that a click in the middle lands on the frame itself.
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(button, 0, wxRIGHT, 10);
    buttons->Add(menuButton);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(field, 0, wxEXPAND | wxALL, 10);
    sizer->Add(buttons, 0, wxLEFT | wxRIGHT, 10);
    frame->SetSizer(sizer);
    owner.Attach(frame);
    button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenDialog(); });
    menuButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
      CMenu menu;
      menu.CreatePopupMenu();
      menu.AppendMenu(MF_STRING, 1, "Open the dialog");
      const ui_test::ScreenRect r = ui_test::ScreenRectOf(menuButton);
      if (ui::TrackDrawnPopupMenu(menu, TPM_RETURNCMD, r.x, r.Bottom(), &owner) == 1) OpenDialog();
    });
    if (activate)
      frame->Show();
    else
      frame->ShowWithoutActivating();
  }
  void OpenDialog() {
    wxDialog modal(frame, wxID_ANY, "Opened by the person");
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(new wxButton(&modal, wxID_CANCEL, "Cancel"), 0, wxALL, 20);
    modal.SetSizerAndFit(buttons);
    ++dialogsShown;
    dialog = &modal;
    modal.ShowModal();
    dialog = nullptr;
  }
  // Off the screen before the next test's windows come (the toolkit deletes the frame later, and
  // hides it at once only while another window is shown).
  ~Window() {
    // Closed with its close box, it is gone (or goes when the toolkit next idles).
    if (!owner.GetWx()) return;
    const unsigned long xid = ui_test::XWindowOf(frame);
    owner.Detach();
    frame->Hide();
    frame->Destroy();
    ui_test::WaitFor([xid] { return ui_test::ScreenRectOf(xid).Empty(); });
  }
  // The window manager has made it the active window (the toolkit may hear of its focus first).
  bool Active() const { return IsActive(frame); }
  static bool IsActive(wxWindow* window) {
    const unsigned long xid = ui_test::XWindowOf(window);
    return xid != 0 && ui_test::ActiveWindow() == xid;
  }
  void Click(ui_test::RealInput& input, wxWindow* part) const {
    // The toolkit gives the controls their place a little after the frame is shown.
    ui_test::ScreenRect r;
    ASSERT_TRUE(ui_test::WaitFor([&] {
      r = ui_test::ScreenRectOf(part);
      return r.width > 1 && r.height > 1;
    }));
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
void ForceActive(unsigned long window) {
  Display* x = XOpenDisplay(nullptr);
  ASSERT_NE(x, nullptr);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(x, "_NET_ACTIVE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = 2;  // source: a pager
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &event);
  XCloseDisplay(x);
}
void ForceActive(wxWindow* window) {
  ForceActive(ui_test::XWindowOf(window));
}

// Waits until the window is the active one and the check has judged that.
void WaitActive(wxWindow* window, ui_test::ActivationCheck& check) {
  ASSERT_TRUE(ui_test::WaitFor([&] { return Window::IsActive(window); }))
      << "the window manager did not activate the window";
  check.Sync();
}
void WaitActive(const Window& window, ui_test::ActivationCheck& check) {
  WaitActive(window.frame, check);
}

// A window that the test's code shows in the person's place, active.
std::unique_ptr<Window> OpenedForThePerson(const std::string& title, int x,
                                           ui_test::ActivationCheck& check) {
  ui_test::ActivationCheck::PersonActs();
  auto window = std::make_unique<Window>(title, x);
  WaitActive(*window, check);
  return window;
}

// No window on the screen has the keyboard. The window manager may still name the last active
// window, which has gone.
bool NoWindowActive() {
  const unsigned long active = ui_test::ActiveWindow();
  return active == 0 || ui_test::ScreenRectOf(active).Empty();
}

// Lets the moment after the person's last input pass.
void MomentPasses() {
  std::this_thread::sleep_for(ui_test::ActivationCheck::kMoment + std::chrono::milliseconds(500));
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
  MomentPasses();
  const auto raiseSecond = [&] {
    second->frame->Raise();
    WaitActive(*second, *check);
  };
  EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(raiseSecond(), "\"Shown by itself\"");
  // Ended before the windows go: the window manager activates another window when the active
  // one goes.
  check.reset();
}

// On an idle desktop, where no window had the keyboard since the check began or the one that had
// it went a while ago, a window that comes up by itself fails too: only the program's start and
// the person's input bring one up there.
TEST_F(ActivationCheck, AWindowThatComesUpByItselfOnAnIdleDesktopFails) {
  ASSERT_TRUE(ui_test::WaitFor(NoWindowActive)) << "a window of an earlier test has the keyboard";
  auto check = std::make_unique<ui_test::ActivationCheck>();
  std::unique_ptr<Window> first, second;
  const auto showFirst = [&] {
    first = std::make_unique<Window>("First on an idle desktop", 40);
    WaitActive(*first, *check);
  };
  EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(showFirst(),
                                         "\"First on an idle desktop\" (no window had the "
                                         "keyboard;");

  // Gone by itself a while ago, it left the desktop idle again.
  const auto goesAWhile = [&](Window& window) {
    window.frame->Hide();
    ASSERT_TRUE(ui_test::WaitFor(NoWindowActive));
    check->Sync();
    MomentPasses();
  };
  goesAWhile(*first);
  const auto showSecond = [&] {
    second = std::make_unique<Window>("Second on an idle desktop", 500);
    WaitActive(*second, *check);
  };
  EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(
      showSecond(),
      "\"Second on an idle desktop\" (the keyboard was with \"First on an idle "
      "desktop\", which has gone;");
  goesAWhile(*second);

  // The program's start brings a window up there: its first window, not one that was on the
  // screen before the start.
  Window before("On the screen before the start", 40, false);
  ASSERT_TRUE(ui_test::WaitFor([&] { return !ui_test::FrameRectOf(before.frame).Empty(); }));
  ui_test::ActivationCheck::ProgramStarts();
  const auto forceBefore = [&] {
    ForceActive(before.frame);
    WaitActive(before, *check);
  };
  EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(forceBefore(), "\"On the screen before the start\"");
  goesAWhile(before);
  Window third("Third on an idle desktop", 300);
  WaitActive(third, *check);
  check.reset();
}

TEST_F(ActivationCheck, WindowsAPersonsClickOrKeyBroughtUpPass) {
  auto check = std::make_unique<ui_test::ActivationCheck>();
  ui_test::RealInput input;
  ui_test::ActivationCheck::ProgramStarts();
  Window first("Clicked", 40);
  WaitActive(first, *check);
  MomentPasses();  // the start no longer counts for the windows the first one owns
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
  const unsigned long otherWindow = ui_test::StartProgramWindow(
      other, {TARVIX_KEY_RECORDER, "Other program", keys, "600", "400"}, "Other program");
  ASSERT_NE(otherWindow, 0ul);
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

  // The person gives the keyboard back to the other program, which ends a while later.
  input.Click(area.CentreX(), area.CentreY());
  ASSERT_TRUE(ui_test::WaitFor([&] { return ui_test::ActiveWindow() == otherWindow; }));
  MomentPasses();
  other.Stop();
  ASSERT_TRUE(ui_test::WaitFor([&] {
    const unsigned long active = ui_test::ActiveWindow();
    return active != 0 && active != otherWindow;
  })) << "the window manager gave the keyboard to no window";
  check->Sync();
  check.reset();
}

// Text typed into a window of the program lets no other window of it come up: neither another
// window, nor a dialog of the window typed into. Neither does the test's code that names the
// window it acts on let a dialog of another window come up.
TEST_F(ActivationCheck, AWindowThatComesUpWhileThePersonTypesIntoAnotherOfOursFails) {
  auto check = std::make_unique<ui_test::ActivationCheck>();
  ui_test::RealInput input;
  ui_test::ActivationCheck::ProgramStarts();
  Window first("Typed into", 40);
  WaitActive(first, *check);
  const std::unique_ptr<Window> second = OpenedForThePerson("Another of ours", 500, *check);

  first.Click(input, first.field);
  WaitActive(first, *check);
  MomentPasses();
  input.Type("abc");
  ui_test::Settle(input);
  const auto raiseSecond = [&] {
    second->frame->Raise();
    WaitActive(*second, *check);
  };
  EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(raiseSecond(),
                                         "\"Another of ours\" (the keyboard was with \"Typed "
                                         "into\"; the person's last click or key on it or a "
                                         "window that owns it: ");

  first.Click(input, first.field);
  WaitActive(first, *check);
  MomentPasses();
  input.Type("def");
  ui_test::Settle(input);
  auto* dialog = new wxDialog(first.frame, wxID_ANY, "A dialog of the window typed into");
  const auto showDialog = [&] {
    dialog->Show();
    WaitActive(dialog, *check);
  };
  EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(showDialog(), "\"A dialog of the window typed into\"");
  // Gone by itself, it gives the keyboard back to the window that had it.
  dialog->Destroy();
  WaitActive(first, *check);

  // The test's code acts on the first window: a dialog of it may come up, one of another window
  // not.
  MomentPasses();
  ui_test::ActivationCheck::PersonActs(first.frame);
  dialog = new wxDialog(first.frame, wxID_ANY, "Opened by the test's code");
  dialog->Show();
  WaitActive(dialog, *check);
  dialog->Destroy();
  WaitActive(first, *check);
  ui_test::ActivationCheck::PersonActs(first.frame);
  auto* another = new wxDialog(second->frame, wxID_ANY, "A dialog of another window");
  const auto showAnother = [&] {
    another->Show();
    ASSERT_TRUE(ui_test::WaitFor([&] { return ui_test::XWindowOf(another) != 0; }));
    // The window manager may leave a window of another group without the keyboard: the program
    // forces it forward.
    if (!Window::IsActive(another)) ForceActive(another);
    WaitActive(another, *check);
  };
  EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(showAnother(), "\"A dialog of another window\"");
  another->Destroy();
  check.reset();
}

// A command in the window that has the keyboard (a click, Return) may open a new window of the
// program without an owner: the person asked for it. A window that was on the screen before the
// command did not come at its word, nor does text typed into it bring up one.
TEST_F(ActivationCheck, AWindowWithoutOwnerAClickInTheActiveWindowOpenedPasses) {
  auto check = std::make_unique<ui_test::ActivationCheck>();
  ui_test::RealInput input;
  ui_test::ActivationCheck::ProgramStarts();
  Window first("Commanded", 40);
  WaitActive(first, *check);
  MomentPasses();
  std::unique_ptr<Window> opened;
  first.button->Bind(wxEVT_BUTTON, [&](wxCommandEvent& event) {
    event.Skip(false);
    if (!opened) opened = std::make_unique<Window>("Opened by a command", 500);
  });
  first.Click(input, first.button);
  ASSERT_TRUE(ui_test::WaitFor([&] { return opened != nullptr; }));
  WaitActive(*opened, *check);

  // A window that was on the screen before the click, brought forward by the program just after
  // it, came by itself.
  first.Click(input, first.frame);
  WaitActive(first, *check);
  const auto raiseRightAfter = [&] {
    opened->frame->Raise();
    WaitActive(*opened, *check);
  };
  EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(raiseRightAfter(), "\"Opened by a command\"");

  first.Click(input, first.field);
  WaitActive(first, *check);
  MomentPasses();
  input.Type("abc");
  ui_test::Settle(input);
  const auto raiseOpened = [&] {
    opened->frame->Raise();
    WaitActive(*opened, *check);
  };
  EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(raiseOpened(), "\"Opened by a command\"");
  check.reset();
}

// The person's answer in a dialog of the program (Return on its default button) goes on in the
// program, which opens the next window (the file chooser's Open, then the import dialog): that
// window comes at the person's word, also when the program gives the keyboard back to the dialog's
// owner before the dialog has left the screen. A window that was on the screen before the answer
// and comes forward right after it does not, nor does one the program hands the keyboard to, as
// the answer closes the dialog, instead of the window the dialog came over.
TEST_F(ActivationCheck, AWindowTheProgramOpensOnThePersonsAnswerInADialogPasses) {
  auto check = std::make_unique<ui_test::ActivationCheck>();
  ui_test::RealInput input;
  ui_test::ActivationCheck::ProgramStarts();
  Window first("Asks", 40);
  WaitActive(first, *check);
  const std::unique_ptr<Window> before = OpenedForThePerson("On the screen before", 600, *check);
  first.Click(input, first.frame);
  WaitActive(first, *check);

  wxDialog* question = nullptr;
  wxDialog* next = nullptr;
  std::unique_ptr<ui_test::WhenReady> openNext;
  first.button->Bind(wxEVT_BUTTON, [&](wxCommandEvent& event) {
    event.Skip(false);
    question = new wxDialog(first.frame, wxID_ANY, "Answered by the person");
    auto* ok = new wxButton(question, wxID_OK, "OK");
    ok->SetDefault();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(ok, 0, wxALL, 20);
    question->SetSizerAndFit(sizer);
    ok->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
      first.frame->Raise();
      question->Hide();
      // The next window comes once the keyboard is back: were it shown at once, a busy window
      // manager could carry out the raise after it and take the keyboard from it.
      openNext = std::make_unique<ui_test::WhenReady>([&] { return Window::IsActive(first.frame); },
                                                      [&] {
                                                        next = new wxDialog(first.frame, wxID_ANY,
                                                                            "Opened on the answer");
                                                        next->Show();
                                                      });
    });
    question->Show();
  });
  first.Click(input, first.button);
  ASSERT_TRUE(ui_test::WaitFor([&] { return question != nullptr; }));
  WaitActive(question, *check);
  MomentPasses();  // the click that opened the question no longer counts
  input.Key("Return");
  ui_test::Settle(input);
  ASSERT_TRUE(ui_test::WaitFor([&] { return next != nullptr; }));
  WaitActive(next, *check);

  const auto raiseBefore = [&] {
    before->frame->Raise();
    WaitActive(*before, *check);
  };
  EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(raiseBefore(), "\"On the screen before\"");
  // Off the screen before the first window is clicked: they stand over its middle.
  const unsigned long nextWindow = ui_test::XWindowOf(next);
  next->Destroy();
  question->Destroy();
  ASSERT_TRUE(ui_test::WaitFor([&] { return ui_test::ScreenRectOf(nextWindow).Empty(); }));

  // The answer closes a dialog that came over the first window, and the program hands the
  // keyboard to the other window before the dialog has left the screen.
  first.Click(input, first.frame);
  WaitActive(first, *check);
  auto* handsOn = new wxDialog(first.frame, wxID_ANY, "Hands the keyboard on");
  auto* ok = new wxButton(handsOn, wxID_OK, "OK");
  ok->SetDefault();
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(ok, 0, wxALL, 20);
  handsOn->SetSizerAndFit(sizer);
  std::unique_ptr<ui_test::WhenReady> hide;
  ok->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
    before->frame->Raise();
    hide = std::make_unique<ui_test::WhenReady>([&] { return Window::IsActive(before->frame); },
                                                [&] { handsOn->Hide(); });
  });
  ui_test::ActivationCheck::PersonActs(first.frame);
  handsOn->Show();
  WaitActive(handsOn, *check);
  MomentPasses();
  const auto answer = [&] {
    input.Key("Return");
    ui_test::Settle(input);
    // Judged once the dialog has gone: the check waits for that only while this thread runs.
    ASSERT_TRUE(ui_test::WaitFor([&] { return hide && hide->Done(); }));
    WaitActive(*before, *check);
  };
  EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(answer(), "\"On the screen before\"");
  handsOn->Destroy();
  check.reset();
}

// A popup menu is a window the window manager leaves alone: the person's click on its item counts
// for the window the menu belongs to, so the dialog the item opens passes, however long ago the
// menu was opened.
TEST_F(ActivationCheck, AClickOnAPopupMenuCountsForTheWindowItBelongsTo) {
  auto check = std::make_unique<ui_test::ActivationCheck>();
  ui_test::RealInput input;
  ui_test::ActivationCheck::ProgramStarts();
  Window window("With a menu", 40);
  WaitActive(window, *check);
  ui_test::WhenReady chooseItem(
      [] {
        ui::PopupMenuSession* menu = ui::ActivePopupMenu();
        return menu && !ui_test::ScreenRectOf(menu->Window()).Empty() &&
               !menu->ItemRect(0).IsEmpty();
      },
      [&] {
        MomentPasses();
        ui::PopupMenuSession* menu = ui::ActivePopupMenu();
        const ui_test::ScreenRect popup = ui_test::ScreenRectOf(menu->Window());
        const wxRect item = menu->ItemRect(0);
        input.Click(popup.x + item.x + item.width / 3, popup.y + item.y + item.height / 2);
      });
  ui_test::WhenReady escape([&] { return window.dialog && Window::IsActive(window.dialog); },
                            [&] {
                              check->Sync();
                              input.Key("Escape");
                              ui_test::Settle(input);
                            });
  window.Click(input, window.menuButton);
  ASSERT_TRUE(ui_test::WaitFor([&] { return escape.Done(); }));
  WaitActive(window, *check);
  EXPECT_EQ(window.dialogsShown, 1);
  check.reset();
}

// Alt+Tab is the window manager's: the window it chooses comes up at the person's word.
TEST_F(ActivationCheck, AWindowAltTabChosePasses) {
  auto check = std::make_unique<ui_test::ActivationCheck>();
  ui_test::RealInput input;
  ui_test::ActivationCheck::ProgramStarts();
  Window first("First", 40);
  WaitActive(first, *check);
  const std::unique_ptr<Window> second = OpenedForThePerson("Second", 500, *check);
  MomentPasses();
  input.Key("alt+Tab");
  ui_test::Settle(input);
  WaitActive(first, *check);
  check.reset();
}

// When the active window of the program goes, the window manager hands the keyboard to another:
// that passes when the person closed it (its close box), or when the keyboard goes back to the
// window that had it before (a box that goes by itself); it fails when the window went by itself
// and the keyboard lands in another window.
TEST_F(ActivationCheck, HandOversWhenTheActiveWindowGoes) {
  auto check = std::make_unique<ui_test::ActivationCheck>();
  ui_test::RealInput input;
  ui_test::ActivationCheck::ProgramStarts();
  Window first("Left active", 40);
  WaitActive(first, *check);

  // A box that goes by itself gives the keyboard back to the window it came over.
  MomentPasses();
  ui_test::ActivationCheck::PersonActs(first.frame);
  auto* dialog = new wxDialog(first.frame, wxID_ANY, "A box that goes by itself");
  dialog->Show();
  WaitActive(dialog, *check);
  MomentPasses();
  dialog->Destroy();
  WaitActive(first, *check);

  // The window that had the keyboard before the one that goes is gone too (hidden by the
  // program), so the window manager hands the keyboard to a third window: that passes when the
  // person closed the one that went, with its close box.
  const std::unique_ptr<Window> second = OpenedForThePerson("Second", 680, *check);
  first.Click(input, first.frame);
  WaitActive(first, *check);
  const std::unique_ptr<Window> closed = OpenedForThePerson("Closed by the person", 360, *check);
  first.frame->Hide();
  MomentPasses();
  int x = 0, y = 0;
  ASSERT_TRUE(ui_test::CloseBoxOf(ui_test::XWindowOf(closed->frame), x, y));
  input.Click(x, y);
  ui_test::Settle(input);
  WaitActive(*second, *check);

  // It fails when the window went by itself.
  const std::unique_ptr<Window> third = OpenedForThePerson("Third", 360, *check);
  second->Click(input, second->frame);
  WaitActive(*second, *check);
  const std::unique_ptr<Window> goes = OpenedForThePerson("Goes by itself", 40, *check);
  second->frame->Hide();
  MomentPasses();
  const auto goAway = [&] {
    goes->frame->Hide();
    WaitActive(*third, *check);
  };
  EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(
      goAway(), "\"Third\" (the keyboard was with \"Goes by itself\", which has gone;");
  check.reset();
}

// A window that goes by itself gives the keyboard back to the window that had it before it came
// up, also when a dialog of its own had the keyboard meanwhile (a program's window that closes by
// itself once its work is done).
TEST_F(ActivationCheck, AWindowThatGoesByItselfGivesTheKeyboardBackToTheOneItCameOver) {
  auto check = std::make_unique<ui_test::ActivationCheck>();
  ui_test::RealInput input;
  ui_test::ActivationCheck::ProgramStarts();
  Window first("Had the keyboard first", 40);
  WaitActive(first, *check);
  const std::unique_ptr<Window> second = OpenedForThePerson("Came up over it", 500, *check);
  ui_test::WhenReady escape([&] { return second->dialog && Window::IsActive(second->dialog); },
                            [&] {
                              check->Sync();
                              input.Key("Escape");
                              ui_test::Settle(input);
                            });
  second->Click(input, second->button);
  ASSERT_TRUE(ui_test::WaitFor([&] { return escape.Done(); }));
  WaitActive(*second, *check);
  MomentPasses();
  second->frame->Hide();
  WaitActive(first, *check);
  check.reset();
}

// The same when the window manager did not make the window active as it came up, and it first got
// the keyboard back from a dialog the program opened on it (a loaded machine: the import's window
// comes up behind the dialer's, then its table dialog takes the keyboard): it came over the window
// its dialog came over, which gets the keyboard back when it goes by itself.
TEST_F(ActivationCheck, AWindowFirstActiveThroughItsDialogGivesTheKeyboardBackToTheOneItCameOver) {
  auto check = std::make_unique<ui_test::ActivationCheck>();
  ui_test::RealInput input;
  ui_test::ActivationCheck::ProgramStarts();
  Window first("Had the keyboard first", 40);
  WaitActive(first, *check);
  MomentPasses();
  Window second("Came up without the keyboard", 500, false);
  ASSERT_TRUE(ui_test::WaitFor([&] { return !ui_test::ScreenRectOf(second.frame).Empty(); }));
  ui_test::WhenReady activate([&] { return second.dialog && second.dialog->IsShown(); },
                              [&] { ForceActive(second.dialog); });
  ui_test::WhenReady escape([&] { return second.dialog && Window::IsActive(second.dialog); },
                            [&] {
                              check->Sync();
                              input.Key("Escape");
                              ui_test::Settle(input);
                            });
  ui_test::ActivationCheck::PersonActs(second.frame);
  second.frame->CallAfter([&] { second.OpenDialog(); });
  ASSERT_TRUE(ui_test::WaitFor([&] { return escape.Done(); }));
  WaitActive(second, *check);
  MomentPasses();
  second.frame->Hide();
  WaitActive(first, *check);
  check.reset();
}

// The same when the window that came over it and went was no dialog of its own (a window without
// an owner, or a dialog whose owner the check read only after it had gone): the window that gets
// the keyboard back from it keeps the one it first came over.
TEST_F(ActivationCheck, AWindowKeepsTheOneItCameOverWhenAnotherCameOverItAndWent) {
  auto check = std::make_unique<ui_test::ActivationCheck>();
  ui_test::RealInput input;
  ui_test::ActivationCheck::ProgramStarts();
  Window first("Had the keyboard first", 40);
  WaitActive(first, *check);
  const std::unique_ptr<Window> second = OpenedForThePerson("Came up over it", 500, *check);
  const std::unique_ptr<Window> box = OpenedForThePerson("Came up over that", 300, *check);
  int x = 0, y = 0;
  ASSERT_TRUE(ui_test::CloseBoxOf(ui_test::XWindowOf(box->frame), x, y));
  input.Click(x, y);
  ui_test::Settle(input);
  WaitActive(*second, *check);
  MomentPasses();
  second->frame->Hide();
  WaitActive(first, *check);
  check.reset();
}

// The windows of a program that a test runs from a program folder are the program's: one that
// comes up by itself fails, the person's click on it counts.
TEST_F(ActivationCheck, WindowsOfAProgramRunFromAProgramFolderAreJudged) {
  auto check = std::make_unique<ui_test::ActivationCheck>();
  ui_test::RealInput input;
  ui_test::ActivationCheck::ProgramStarts();
  Window ours("In this process", 40);
  WaitActive(ours, *check);

  const ui_test::ActivationCheck::ProgramFolder folder(
      std::filesystem::path(TARVIX_KEY_RECORDER).parent_path().string() + "/");
  ui_test::ChildProgram other;
  const std::string keys = ::testing::TempDir() + "activation-check-folder-keys.txt";
  unsigned long otherWindow = 0;
  // The window manager gives the new window the keyboard, or the program forces it forward.
  const auto comeUp = [&] {
    ASSERT_TRUE(other.Start({TARVIX_KEY_RECORDER, "Run from the folder", keys, "600", "400"}));
    ASSERT_TRUE(ui_test::WaitFor(
        [&] {
          otherWindow = ui_test::FindTopLevel("Run from the folder");
          return otherWindow != 0 && !ui_test::ScreenRectOf(otherWindow).Empty();
        },
        ui_test::kProgramStartMs));
    if (ui_test::ActiveWindow() != otherWindow) ForceActive(otherWindow);
    ASSERT_TRUE(ui_test::WaitFor([&] { return ui_test::ActiveWindow() == otherWindow; }));
    check->Sync();
  };
  EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(
      comeUp(), "\"Run from the folder\" (the keyboard was with \"In this process\";");
  ASSERT_NE(otherWindow, 0u);

  ours.Click(input, ours.frame);
  WaitActive(ours, *check);
  MomentPasses();
  const ui_test::ScreenRect area = ui_test::ScreenRectOf(otherWindow);
  input.Click(area.CentreX(), area.CentreY());
  ASSERT_TRUE(ui_test::WaitFor([&] { return ui_test::ActiveWindow() == otherWindow; }));
  check->Sync();
  other.Stop();
  ASSERT_TRUE(ui_test::WaitFor([&] { return ui_test::ActiveWindow() != otherWindow; }));
  check->Sync();
  check.reset();
}

}  // namespace
