// The windows the real-input tests drive, and the few steps they share: a dialog with a button
// that counts its clicks and an edit, shown and activated, clicked and typed into through the X
// server.
#pragma once

#include "ui/app.h"
#include "ui/dialog.h"
#include "ui/frame.h"
#include "ui/msgbox.h"
#include "ui/testing.h"
#include "ui_test/real_input.h"
#include "ui_test/screen.h"
#include "ui_test/waiting.h"

#include <gtest/gtest.h>

#include <wx/toplevel.h>

#include <string>

namespace input_test {

enum : int { IDC_COUNT = 1001, IDC_NAME = 1002 };

// A dialog with a counting button, an edit and a Close button (Cancel); its caption names it.
class CCountingDialog : public CDialog {
 public:
  CCountingDialog(const std::string& caption, CWnd* owner)
      : CDialog(&m_template, owner),
        m_template{caption,
                   180,
                   64,
                   WS_CAPTION | WS_SYSMENU,
                   0,
                   {
                       {DlgItemKind::Button, IDC_COUNT, "Count", 7, 7, 60, 14},
                       {DlgItemKind::Edit, IDC_NAME, "", 7, 26, 166, 14},
                       {DlgItemKind::Button, IDCANCEL, "Close", 123, 45, 50, 14},
                   }} {
    MapCommand(IDC_COUNT, &CCountingDialog::OnCount);
  }
  // Made modeless and shown.
  bool Open() {
    if (!Create(&m_template, GetOwnerWindow())) return false;
    GetWx()->Show();
    return true;
  }
  void OnCount() { ++counted; }
  void OnCancel() override {
    ++closed;
    CDialog::OnCancel();
  }
  std::string Name() const { return GetDlgItemText(IDC_NAME); }

  int counted = 0;
  int closed = 0;

 private:
  DialogTemplate m_template;
};

// A program whose main window is a frame, as the wave editor's is, with the real boxes: shown
// and active when a test starts.
class MainFrameTest : public ::testing::Test {
 protected:
  explicit MainFrameTest(const char* program, const char* boxCaption = "")
      : app(program, boxCaption) {}
  void SetUp() override;
  void TearDown() override {
    ui::UninstallDialogPresenters();
    ui::SetRunningApp(nullptr);
    main.DestroyWindow();
    ui::testing::Spin(100);
  }

  CWinApp app;
  CFrameWnd main;
  ui_test::RealInput input;
};

// Waits until the window manager has made the window the active one.
inline bool WaitActive(CWnd* window) {
  return ui_test::WaitFor([window] {
    auto* top = window->GetWx() ? dynamic_cast<wxTopLevelWindow*>(window->GetWx()) : nullptr;
    return top && top->IsActive();
  });
}

inline void MainFrameTest::SetUp() {
  ASSERT_TRUE(input.Ready());
  ASSERT_TRUE(main.CreateFrame("Main frame", CSize(640, 480)));
  main.ShowWindow(SW_SHOW);
  app.m_pMainWnd = &main;
  ui::SetRunningApp(&app);
  ui::InstallDialogPresenters();
  ASSERT_TRUE(WaitActive(&main));
}

inline void ClickItem(ui_test::RealInput& input, CWnd* dialog, int id) {
  const ui_test::ScreenRect r = ui_test::ScreenRectOfItem(dialog, id);
  ASSERT_FALSE(r.Empty()) << "item " << id << " is not on the screen";
  input.Click(r.CentreX(), r.CentreY());
  ui_test::Settle(input);
}

inline void TypeInto(ui_test::RealInput& input, CWnd* dialog, int id, const std::string& text) {
  ClickItem(input, dialog, id);
  input.Type(text);
  ui_test::Settle(input);
}

inline void ClickCloseBox(ui_test::RealInput& input, CWnd* window) {
  int x = 0, y = 0;
  ASSERT_TRUE(ui_test::CloseBoxOf(ui_test::XWindowOf(window->GetWx()), x, y));
  input.Click(x, y);
  ui_test::Settle(input);
}

// What a person gets from the dialog: a click on Count counts, typed text lands in the edit, the
// close box closes it.
inline void ExpectItTakesInput(ui_test::RealInput& input, CCountingDialog& dialog,
                               const std::string& name) {
  ASSERT_TRUE(WaitActive(&dialog)) << name << " was not activated";
  ClickItem(input, &dialog, IDC_COUNT);
  EXPECT_EQ(dialog.counted, 1) << name << ": the click on its button";
  TypeInto(input, &dialog, IDC_NAME, "Anna 42");
  EXPECT_EQ(dialog.Name(), "Anna 42") << name << ": typing into its edit";
  ui_test::SaveScreenshot(ui_test::FrameRectOf(dialog.GetWx()), name);
  ClickCloseBox(input, &dialog);
  EXPECT_TRUE(ui_test::WaitFor([&] { return dialog.closed == 1; }, 3000))
      << name << ": its close box";
}

}  // namespace input_test
