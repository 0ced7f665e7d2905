// Dialogs against the size and DPI of the screen: a template too large for the screen is fitted
// to it with its buttons on screen, and list columns grow with the DPI as dialog units do. Runs at
// 96 and at 144 DPI; the screenshots of the fitted dialog are kept for both.
#include "screen_environment.h"
#include "ui/controls.h"
#include "ui/ddx.h"
#include "ui/dialog.h"
#include "ui/testing.h"

#include <gtest/gtest.h>

#include <wx/display.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/toplevel.h>

namespace {

enum : int { IDC_NOTES = 1001, IDC_FIELDS, IDC_NUMBERS };

// A column editor as large as the largest the programs have: at 96 DPI it is already taller
// than a 1280 x 1024 screen, at 144 DPI far larger.
DialogTemplate LargeTemplate(const std::string& caption, int cx, int cy) {
  DialogTemplate t{caption, cx, cy, WS_CAPTION | WS_SYSMENU, 0, {}};
  t.items = {
      {DlgItemKind::Static, IDC_STATIC, "Table fields:", 7, 7, 120, 8},
      {DlgItemKind::ListView, IDC_FIELDS, "", 7, 18, cx / 2 - 11, cy - 50, LVS_REPORT},
      {DlgItemKind::Static, IDC_STATIC, "Notes:", cx / 2 + 4, 7, 120, 8},
      {DlgItemKind::Edit, IDC_NOTES, "", cx / 2 + 4, 18, cx / 2 - 11, cy - 50, ES_MULTILINE},
      {DlgItemKind::Button, IDOK, "OK", cx - 116, cy - 21, 50, 14, BS_DEFPUSHBUTTON},
      {DlgItemKind::Button, IDCANCEL, "Cancel", cx - 57, cy - 21, 50, 14},
  };
  return t;
}

class CDlgColumns : public CDialog {
 public:
  explicit CDlgColumns(const DialogTemplate* t) : CDialog(t, nullptr) {}
  void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, IDC_FIELDS, m_fields); }
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    m_fields.InsertColumn(0, "Table Field Name", LVCFMT_LEFT, 145);
    m_fields.InsertColumn(1, "Phone", LVCFMT_LEFT, 100);
    const char* rows[][2] = {{"CUSTOMER_PHONE", "+1 555 0100"}, {"FIRST_NAME", ""}};
    for (int i = 0; i < 2; ++i) {
      m_fields.InsertItem(i, rows[i][0]);
      m_fields.SetItemText(i, 1, rows[i][1]);
    }
    return TRUE;
  }
  CListCtrl m_fields;
};

wxRect WorkArea() {
  return wxDisplay(0u).GetClientArea();
}

// Opens the dialog, waits until the window manager has placed it, runs check and closes it.
void WithDialogShown(CDialog& dialog, const std::function<void(wxTopLevelWindow*)>& check) {
  ui::testing::RunSoon([&] {
    [&] {
      auto* window = dynamic_cast<wxTopLevelWindow*>(dialog.GetWx());
      ASSERT_TRUE(window);
      // Active: the window manager has framed, placed and mapped it.
      ASSERT_TRUE(ui::testing::RunUntil([&] { return window->IsActive(); }, 5000));
      ui::testing::Spin(300);
      check(window);
    }();
    dialog.EndDialog(IDCANCEL);
  });
  dialog.DoModal();
}

// One dialog per test: under openbox, a screenshot of a second dialog shown by the same program
// still reads the first one's pixels.
TEST(ScreenFit, ADialogLargerThanTheScreenIsFittedWithItsButtonsOnScreen) {
  // Taller than the screen even at 96 DPI, half as large again at 144 DPI.
  const DialogTemplate t = LargeTemplate("Columns", 520, 480);
  CDlgColumns dialog(&t);
  const wxFont standard = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  WithDialogShown(dialog, [&](wxTopLevelWindow* window) {
    const wxRect area = WorkArea();
    // The whole frame, title bar included, lies on the work area.
    const wxRect frame = window->GetScreenRect();
    EXPECT_TRUE(area.Contains(frame))
        << "frame at " << frame.x << "," << frame.y << " " << frame.width << "x" << frame.height;
    for (int id : {IDOK, IDCANCEL}) {
      const wxRect button = window->FindWindow(id)->GetScreenRect();
      EXPECT_TRUE(area.Contains(button) && frame.Contains(button))
          << "button " << id << " at " << button.x << "," << button.y << " " << button.width << "x"
          << button.height;
    }
    // It got there with a smaller font, still readable.
    const double points = window->GetFont().GetFractionalPointSize();
    EXPECT_LT(points, standard.GetFractionalPointSize());
    EXPECT_GE(points, 6.0);
    const std::string tag = std::to_string(ui_test::TestDpi()) + "dpi";
    EXPECT_FALSE(ui::testing::Screenshot(window, "screen_fit_" + tag).empty());
  });
}

TEST(ScreenFit, ADialogThatFitsKeepsTheStandardFontAndItsPlace) {
  const DialogTemplate t = LargeTemplate("Columns", 186, 95);
  CDlgColumns dialog(&t);
  const wxFont standard = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  WithDialogShown(dialog, [&](wxTopLevelWindow* window) {
    EXPECT_EQ(window->GetFont().GetFractionalPointSize(), standard.GetFractionalPointSize());
    // Centred on the screen as before.
    const wxRect area = WorkArea();
    const wxRect frame = window->GetScreenRect();
    EXPECT_NEAR(frame.x + frame.width / 2, area.x + area.width / 2, 2);
  });
}

TEST(ListColumns, WidthsGrowWithTheDpiAndReadBackAsGiven) {
  const DialogTemplate t = LargeTemplate("Columns", 260, 140);
  CDlgColumns dialog(&t);
  const double scale = ui_test::TestDpi() / 96.0;
  WithDialogShown(dialog, [&](wxTopLevelWindow*) {
    auto* list = dynamic_cast<wxListCtrl*>(dialog.m_fields.GetWx());
    ASSERT_TRUE(list);
    // 100 pixels of the 96 DPI layout: 150 on the screen at 144 DPI.
    EXPECT_NEAR(list->GetColumnWidth(1), 100 * scale, 1.0);
    EXPECT_EQ(dialog.m_fields.GetColumnWidth(1), 100);
    dialog.m_fields.SetColumnWidth(0, 60);
    EXPECT_NEAR(list->GetColumnWidth(0), 60 * scale, 1.0);
    EXPECT_EQ(dialog.m_fields.GetColumnWidth(0), 60);
  });
}

}  // namespace
