// The real-input helper on a private desktop with openbox: clicks land where the screen
// rectangles say, typed text and key chords reach the focused control, the close box closes,
// and the pixels read back tell a painted area from a plain one.
#include "ui/dialog.h"
#include "ui/testing.h"
#include "ui_test/desktop.h"
#include "ui_test/real_input.h"
#include "ui_test/screen.h"
#include "ui_test/waiting.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <filesystem>
#include <memory>

namespace {

const auto* const kDesktop =
    ::testing::AddGlobalTestEnvironment(new ui_test::DesktopEnvironment(1024, 768));

constexpr std::uint32_t kPadColour = 0x3060c0;

// A window with a plain coloured pad that records the mouse presses it gets, an edit and a
// button, shown and active.
struct TestFrame {
  wxFrame* frame = nullptr;
  wxPanel* pad = nullptr;
  wxTextCtrl* edit = nullptr;
  wxButton* button = nullptr;
  std::vector<std::pair<int, wxPoint>> presses;  // button, position in the pad
  int buttonClicks = 0;

  explicit TestFrame(const std::string& title) {
    frame = new wxFrame(nullptr, wxID_ANY, wxString::FromUTF8(title), wxPoint(100, 100),
                        wxSize(420, 320));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    pad = new wxPanel(frame, wxID_ANY, wxDefaultPosition, wxSize(200, 100));
    pad->SetBackgroundColour(wxColour(0x30, 0x60, 0xc0));
    edit = new wxTextCtrl(frame, wxID_ANY);
    button = new wxButton(frame, wxID_ANY, "Press me");
    sizer->Add(pad, 0, wxALL, 10);
    sizer->Add(edit, 0, wxEXPAND | wxALL, 10);
    sizer->Add(button, 0, wxALL, 10);
    frame->SetSizer(sizer);
    pad->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
      presses.push_back({1, e.GetPosition()});
    });
    pad->Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& e) {
      presses.push_back({3, e.GetPosition()});
    });
    button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ++buttonClicks; });
    frame->Show();
    EXPECT_TRUE(ui_test::WaitFor([this] { return frame->IsActive(); }))
        << "the window manager did not activate the window";
    // The sizer places the controls once the frame has its size, which on a loaded machine can
    // come after the activation.
    EXPECT_TRUE(ui_test::WaitFor([this] { return pad->GetSize() == wxSize(200, 100); }))
        << "the frame was not laid out";
    ui::testing::Spin(100);
  }
  ~TestFrame() { frame->Destroy(); }
};

TEST(RealInput, ClicksLandWhereTheScreenRectanglesSay) {
  TestFrame window("Clicks");
  ui_test::RealInput input;
  ASSERT_TRUE(input.Ready());
  const ui_test::ScreenRect pad = ui_test::ScreenRectOf(window.pad);
  ASSERT_EQ(pad.width, window.pad->GetSize().x);
  ASSERT_EQ(pad.height, window.pad->GetSize().y);
  ASSERT_TRUE(ui_test::ScreenRectOf(window.frame).Contains(pad));
  struct Case {
    int dx, dy, button;
  };
  // The pad's corners and middle with both buttons; the pad reports where it was hit.
  const Case cases[] = {{0, 0, 1}, {pad.width - 1, pad.height - 1, 1}, {pad.width / 2, 3, 3}};
  for (const Case& c : cases) {
    window.presses.clear();
    input.Click(pad.x + c.dx, pad.y + c.dy, c.button);
    ui_test::Settle(input);
    ASSERT_EQ(window.presses.size(), 1u) << c.dx << "," << c.dy;
    EXPECT_EQ(window.presses[0].first, c.button);
    EXPECT_EQ(window.presses[0].second, wxPoint(c.dx, c.dy));
  }
  // One pixel past the pad is not the pad.
  window.presses.clear();
  input.Click(pad.Right(), pad.y + 1);
  ui_test::Settle(input);
  EXPECT_TRUE(window.presses.empty());
  // A push button takes a click on it.
  input.Click(ui_test::ScreenRectOf(window.button).CentreX(),
              ui_test::ScreenRectOf(window.button).CentreY());
  ui_test::Settle(input);
  EXPECT_EQ(window.buttonClicks, 1);
}

TEST(RealInput, TypedTextAndKeyChordsReachTheFocusedEdit) {
  TestFrame window("Typing");
  ui_test::RealInput input;
  const ui_test::ScreenRect edit = ui_test::ScreenRectOf(window.edit);
  input.Click(edit.CentreX(), edit.CentreY());
  ui_test::Settle(input);
  ASSERT_EQ(wxWindow::FindFocus(), window.edit);
  // Capitals and punctuation need Shift on the keyboard, the helper adds it.
  const std::string text = "Call Anna at 10:30, room #4 (ext. 7) & more_50%!";
  ASSERT_TRUE(input.Type(text));
  ui_test::Settle(input);
  EXPECT_EQ(window.edit->GetValue().utf8_string(), text);
  ASSERT_TRUE(input.Key("ctrl+a"));
  ASSERT_TRUE(input.Key("BackSpace"));
  ASSERT_TRUE(input.Key("shift+x"));
  ui_test::Settle(input);
  EXPECT_EQ(window.edit->GetValue(), "X");
  // Tab moves the focus on to the button, Space presses it.
  ASSERT_TRUE(input.Key("Tab"));
  ASSERT_TRUE(input.Key("space"));
  ui_test::Settle(input);
  EXPECT_EQ(wxWindow::FindFocus(), window.button);
  EXPECT_EQ(window.buttonClicks, 1);
}

TEST(RealInput, KeysTheKeyboardCannotProduceAreRefusedWithNothingTyped) {
  TestFrame window("Refused");
  ui_test::RealInput input;
  const ui_test::ScreenRect edit = ui_test::ScreenRectOf(window.edit);
  input.Click(edit.CentreX(), edit.CentreY());
  ui_test::Settle(input);
  EXPECT_FALSE(input.Key("NoSuchKey"));
  EXPECT_FALSE(input.Key("hyper+a"));
  EXPECT_FALSE(input.Type("ab\xc3\xa9"));  // a character without a key on this keyboard
  ui_test::Settle(input);
  EXPECT_EQ(window.edit->GetValue(), "");
  // No display: nothing is sent.
  ui_test::RealInput nowhere(":999");
  EXPECT_FALSE(nowhere.Ready());
  EXPECT_FALSE(nowhere.Click(10, 10));
  EXPECT_FALSE(nowhere.Type("a"));
}

const DialogTemplate kDialogTemplate{"Real input dialog",
                                     160,
                                     60,
                                     WS_CAPTION | WS_SYSMENU,
                                     0,
                                     {
                                         {DlgItemKind::Button, 1001, "Count", 7, 7, 60, 14},
                                         {DlgItemKind::Button, IDCANCEL, "Close", 100, 39, 50, 14},
                                     }};

class CCountDialog : public CDialog {
 public:
  CCountDialog() : CDialog(&kDialogTemplate, nullptr) { MapCommand(1001, &CCountDialog::OnCount); }
  void OnCount() { ++counted; }
  void OnCancel() override {
    ++cancels;
    CDialog::OnCancel();
  }
  int counted = 0;
  int cancels = 0;
};

TEST(RealInput, AModelessDialogsButtonAndCloseBoxTakeClicks) {
  CCountDialog dialog;
  ASSERT_TRUE(dialog.Create(&kDialogTemplate));
  dialog.GetWx()->Show();
  ASSERT_TRUE(ui_test::WaitFor([&] { return ui_test::XWindowOf(dialog.GetWx()) != 0; }));
  const unsigned long xid = ui_test::XWindowOf(dialog.GetWx());
  ASSERT_TRUE(ui_test::WaitFor([&] { return ui_test::FindTopLevel("Real input dialog") == xid; }));
  EXPECT_EQ(ui_test::FindTopLevel("No such window"), 0u);

  // The frame holds the client area and lies on the work area.
  const ui_test::ScreenRect client = ui_test::ScreenRectOf(xid);
  const ui_test::ScreenRect frame = ui_test::FrameRectOf(xid);
  EXPECT_TRUE(frame.Contains(client)) << ToString(frame) << " " << ToString(client);
  EXPECT_GT(client.y, frame.y);
  EXPECT_TRUE(ui_test::WorkArea().Contains(frame));

  ui_test::RealInput input;
  const ui_test::ScreenRect count = ui_test::ScreenRectOfItem(&dialog, 1001);
  ASSERT_FALSE(count.Empty());
  input.Click(count.CentreX(), count.CentreY());
  ui_test::Settle(input);
  EXPECT_EQ(dialog.counted, 1);

  int x = 0, y = 0;
  ASSERT_TRUE(ui_test::CloseBoxOf(xid, x, y));
  EXPECT_TRUE(frame.Contains(x, y) && !client.Contains(x, y));
  input.Click(x, y);
  EXPECT_TRUE(ui_test::WaitFor([&] { return dialog.cancels == 1; }, 5000))
      << "the close box at " << x << "," << y << " did not close " << ToString(frame);
  EXPECT_FALSE(dialog.GetWx()->IsShown());
}

TEST(RealInput, AModalDialogClosedWhileSettlingEndsItsLoop) {
  // The close box's click is handled inside Settle's dispatching; the dialog's modal loop must
  // still be the one that ends.
  CCountDialog dialog;
  ui_test::RealInput input;
  ui::testing::RunSoon([&] {
    const unsigned long xid = ui_test::XWindowOf(dialog.GetWx());
    int x = 0, y = 0;
    if (ui_test::WaitFor([&] { return ui_test::CloseBoxOf(xid, x, y); }, 5000)) {
      input.Click(x, y);
      ui_test::Settle(input);
    }
    // Ends a dialog the click missed, so that the test fails instead of hanging.
    if (dialog.GetWx() && dialog.IsModal()) dialog.EndDialog(IDOK);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.cancels, 1);
}

TEST(RealInput, StepsForAModalDialogOpenedByAClickRunInsideItsLoop) {
  TestFrame window("Opens a dialog");
  CCountDialog modal;
  INT_PTR result = 0;
  window.button->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { result = modal.DoModal(); });
  ui_test::RealInput input;
  // The click's handler runs the dialog's loop; the steps for the dialog run inside it.
  ui_test::WhenReady closeIt(
      [&] {
        auto* top = dynamic_cast<wxTopLevelWindow*>(modal.GetWx());
        return top && top->IsActive();
      },
      [&] {
        const ui_test::ScreenRect close = ui_test::ScreenRectOfItem(&modal, IDCANCEL);
        input.Click(close.CentreX(), close.CentreY());
        ui_test::Settle(input);
      });
  const ui_test::ScreenRect button = ui_test::ScreenRectOf(window.button);
  input.Click(button.CentreX(), button.CentreY());
  EXPECT_TRUE(ui_test::WaitFor([&] { return result != 0; }));
  EXPECT_TRUE(closeIt.Done());
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(modal.cancels, 1);
}

TEST(RealInput, PixelsTellAPlainAreaFromAPaintedWindow) {
  TestFrame window("Pixels");
  ui::testing::Spin(200);
  const ui_test::ScreenRect pad = ui_test::ScreenRectOf(window.pad);
  const ui_test::ScreenPixels plain = ui_test::ReadScreen(pad);
  ASSERT_EQ(plain.width, pad.width);
  ASSERT_EQ(plain.height, pad.height);
  EXPECT_EQ(plain.CountColours(), 1u);
  EXPECT_EQ(plain.ShareOf(kPadColour), 1.0);

  const ui_test::ScreenRect frame = ui_test::ScreenRectOf(window.frame);
  const ui_test::ScreenPixels painted = ui_test::ReadScreen(frame);
  EXPECT_GT(painted.CountColours(), 10u) << "text and button edges have many shades";
  EXPECT_LT(painted.ShareOf(kPadColour), 0.5);

  // Off the screen there is nothing to read; half off, the visible half.
  EXPECT_EQ(ui_test::ReadScreen({-300, -300, 100, 100}).rgb.size(), 0u);
  EXPECT_EQ(ui_test::ReadScreen({-50, 0, 100, 10}).width, 50);

  const std::string path = ui_test::SaveScreenshot(frame, "real_input_pixels");
  ASSERT_FALSE(path.empty());
  EXPECT_GT(std::filesystem::file_size(path), 0u);
}

}  // namespace
