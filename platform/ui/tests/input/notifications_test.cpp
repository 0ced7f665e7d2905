// The notifications a dialog hears from its edits while a person works in it: an edit left by Tab
// or by a click elsewhere says so (EN_KILLFOCUS, after EN_SETFOCUS when it was entered), and an
// up-down control that rewrites its buddy edit, from its keys or from the program, reports the
// edit's change (EN_CHANGE) as typing into it does.
#include "input_windows.h"

#include "ui/controls.h"
#include "ui/ddx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace {

enum : int { IDC_FIRST = 1101, IDC_SECOND, IDC_LINES, IDC_LINES_SPIN, IDC_APPLY };

const DialogTemplate kLinesTemplate{
    "Lines",
    180,
    90,
    WS_CAPTION | WS_SYSMENU,
    0,
    {
        {DlgItemKind::Edit, IDC_FIRST, "", 7, 7, 120, 14},
        {DlgItemKind::Edit, IDC_SECOND, "", 7, 26, 120, 14},
        {DlgItemKind::Edit, IDC_LINES, "", 7, 45, 40, 14, ES_NUMBER},
        {DlgItemKind::Spin, IDC_LINES_SPIN, "", 49, 45, 10, 14,
         UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS},
        {DlgItemKind::Button, IDC_APPLY, "Apply", 7, 69, 50, 14},
        {DlgItemKind::Button, IDCANCEL, "Close", 123, 69, 50, 14},
    }};

using Notification = std::pair<int, UINT>;  // control id, notification code

class CDlgLines : public CDialog {
 public:
  CDlgLines() : CDialog(&kLinesTemplate, nullptr) {
    MapNotifyCode(IDC_LINES, EN_CHANGE, &CDlgLines::OnLinesChanged);
  }
  void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, IDC_LINES_SPIN, m_spin); }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    const UINT code = HIWORD(wParam);
    if (code == EN_SETFOCUS || code == EN_KILLFOCUS || code == EN_CHANGE)
      heard.emplace_back(LOWORD(wParam), code);
    return CDialog::OnCommand(wParam, lParam);
  }
  // Keeps the up-down on what was typed, as dialogs do: the up-down writing the same number back
  // must not start another round.
  void OnLinesChanged() {
    BOOL ok = FALSE;
    const int lines = GetDlgItemInt(IDC_LINES, &ok);
    if (ok) m_spin.SetPos(lines);
  }
  int Count(const Notification& n) const {
    return static_cast<int>(std::count(heard.begin(), heard.end(), n));
  }

  CSpinButtonCtrl m_spin;
  std::vector<Notification> heard;
};

TEST(EditNotifications, FocusAndBuddyChangesReachTheDialog) {
  ui_test::RealInput input;
  ASSERT_TRUE(input.Ready());
  CDlgLines dialog;
  struct Step {
    const char* what;
    std::function<void()> setUp;  // before the record starts
    std::function<void()> act;
    std::vector<Notification> expected;  // each heard exactly once
    const char* lines;                   // the buddy's text afterwards
  };
  const auto click = [&](int id) { input_test::ClickItem(input, &dialog, id); };
  const auto key = [&](const char* chord) {
    input.Key(chord);
    ui_test::Settle(input);
  };
  const std::vector<Step> steps = {
      {"Tab leaves an edit",
       [&] { click(IDC_FIRST); },
       [&] { key("Tab"); },
       {{IDC_FIRST, EN_KILLFOCUS}, {IDC_SECOND, EN_SETFOCUS}},
       "0"},
      {"a click on a button leaves an edit",
       [&] { click(IDC_SECOND); },
       [&] { click(IDC_APPLY); },
       {{IDC_SECOND, EN_KILLFOCUS}},
       "0"},
      {"a click on another edit leaves an edit",
       [&] { click(IDC_FIRST); },
       [&] { click(IDC_SECOND); },
       {{IDC_FIRST, EN_KILLFOCUS}, {IDC_SECOND, EN_SETFOCUS}},
       "0"},
      {"the up-down's up key rewrites its buddy",
       [&] { dialog.GetDlgItem(IDC_LINES_SPIN)->SetFocus(); },
       [&] { key("Up"); },
       {{IDC_LINES, EN_CHANGE}},
       "1"},
      {"the program moves the up-down",
       [] {},
       [&] { dialog.m_spin.SetPos(7); },
       {{IDC_LINES, EN_CHANGE}},
       "7"},
  };
  ui::testing::RunSoon([&] {
    [&] {
      ASSERT_TRUE(input_test::WaitActive(&dialog));
      for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.setUp();
        dialog.heard.clear();
        step.act();
        // The edit's own notifications arrive once the focus has settled.
        ui_test::WaitFor(
            [&] {
              return std::all_of(step.expected.begin(), step.expected.end(),
                                 [&](const Notification& n) { return dialog.Count(n) > 0; });
            },
            3000);
        for (const Notification& n : step.expected)
          EXPECT_EQ(dialog.Count(n), 1) << "control " << n.first << ", code " << n.second;
        EXPECT_EQ(dialog.GetDlgItemText(IDC_LINES), step.lines);
      }
      ui_test::SaveScreenshot(ui_test::FrameRectOf(dialog.GetWx()), "edit_notifications");
    }();
    dialog.EndDialog(IDCANCEL);
  });
  dialog.DoModal();
}

}  // namespace
