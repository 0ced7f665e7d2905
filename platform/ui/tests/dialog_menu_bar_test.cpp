// A dialog whose template names a menu gets a menu bar above its controls: the client area, child
// positions and client coordinates start below the bar, and a title's popup runs the chosen
// command on the dialog.
#include "ui/dialog.h"
#include "ui/menu.h"
#include "ui/resources.h"
#include "ui/testing.h"

#include <gtest/gtest.h>
#include <wx/window.h>

namespace {

constexpr UINT IDR_TEST_MENU = 4101;
constexpr UINT ID_OPEN = 4201;
constexpr UINT ID_EXIT = 4202;
constexpr UINT ID_OPTIONS = 4211;
constexpr UINT ID_RESTART = 4212;
constexpr int IDC_TOP_LEFT = 4301;

DialogTemplate MenuTemplateDialog() {
  ui::GetResources().AddMenu(
      IDR_TEST_MENU, {{"File", 0, {{"Open", ID_OPEN}, {}, {"Exit", ID_EXIT}}},
                      {"Tools", 0, {{"Options", ID_OPTIONS}, {}, {"Restart", ID_RESTART}}}});
  DialogTemplate tmpl{"Menu bar", 200,
                      100,        WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                      0,          {{DlgItemKind::Button, IDC_TOP_LEFT, "Top left", 0, 0, 50, 14}}};
  tmpl.menu = IDR_TEST_MENU;
  return tmpl;
}

class CMenuDialog : public CDialog {
 public:
  explicit CMenuDialog(const DialogTemplate* tmpl) : CDialog(tmpl, nullptr) {}
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    commands.push_back(LOWORD(wParam));
    return CDialog::OnCommand(wParam, lParam);
  }
  std::vector<UINT> commands;
};

TEST(DialogMenuBar, TheClientAreaStartsBelowTheBar) {
  const DialogTemplate tmpl = MenuTemplateDialog();
  CMenuDialog dialog(&tmpl);
  ASSERT_TRUE(dialog.Create(&tmpl));
  ASSERT_TRUE(ui::testing::RunUntil([&] { return dialog.IsWindowVisible() != FALSE; }));
  ui::testing::Spin(100);

  // The client area is the template's size, not less the bar.
  CRect client;
  dialog.GetClientRect(&client);
  const CRect units = dialog.MapDialogRect(CRect(0, 0, 200, 100));
  EXPECT_EQ(client.Width(), units.Width());
  EXPECT_EQ(client.Height(), units.Height());

  // The control at (0, 0) sits at the client origin, and that origin is below the bar.
  CWnd* button = dialog.GetDlgItem(IDC_TOP_LEFT);
  ASSERT_NE(button, nullptr);
  CRect buttonRect;
  button->GetWindowRect(&buttonRect);
  CPoint origin(0, 0);
  dialog.ClientToScreen(&origin);
  EXPECT_EQ(buttonRect.left, origin.x);
  EXPECT_EQ(buttonRect.top, origin.y);
  const wxRect whole = dialog.GetWx()->GetScreenRect();
  const wxPoint wxOrigin = dialog.GetWx()->ClientToScreen(wxPoint(0, 0));
  EXPECT_GE(origin.y - wxOrigin.y, 15) << "the bar takes the top of the window";
  EXPECT_LT(origin.y, whole.GetBottom());

  // Moving a control keeps to client coordinates, and ScreenToClient undoes ClientToScreen.
  button->MoveWindow(10, 20, 60, 24);
  button->GetWindowRect(&buttonRect);
  dialog.ScreenToClient(&buttonRect);
  EXPECT_EQ(buttonRect, CRect(10, 20, 70, 44));
  dialog.DestroyWindow();
}

TEST(DialogMenuBar, AChosenItemIsTheDialogsCommandAndEscapeChoosesNothing) {
  const DialogTemplate tmpl = MenuTemplateDialog();
  CMenuDialog dialog(&tmpl);
  ASSERT_TRUE(dialog.Create(&tmpl));
  ASSERT_TRUE(ui::testing::RunUntil([&] { return dialog.IsWindowVisible() != FALSE; }));
  ASSERT_NE(dialog.GetMenu(), nullptr);

  // Items removed by position, as a program trims its menu at start: the popup shows what is
  // left (the Up key from the top wraps to the last item, now Options).
  CMenu* tools = dialog.GetMenu()->GetSubMenu(1);
  ASSERT_NE(tools, nullptr);
  tools->DeleteMenu(2, MF_BYPOSITION);
  tools->DeleteMenu(1, MF_BYPOSITION);
  dialog.DrawMenuBar();
  dialog.commands.clear();
  ui::testing::RunSoon([] {
    ui::ActivePopupMenu()->PressKey(WXK_UP);
    ui::ActivePopupMenu()->PressKey(WXK_RETURN);
  });
  EXPECT_TRUE(dialog.OpenMenuBarPopup(1));
  EXPECT_EQ(dialog.commands, std::vector<UINT>{ID_OPTIONS});

  struct Case {
    int title;
    int position;  // -1: Escape
    std::vector<UINT> expected;
  };
  const Case cases[] = {
      {0, 2, {ID_EXIT}},
      {0, 0, {ID_OPEN}},
      {0, -1, {}},
      {1, 0, {ID_OPTIONS}},
  };
  for (const Case& c : cases) {
    dialog.commands.clear();
    ui::testing::RunSoon([&] {
      ui::PopupMenuSession* popup = ui::ActivePopupMenu();
      ASSERT_NE(popup, nullptr);
      if (c.position < 0)
        popup->PressKey(WXK_ESCAPE);
      else
        popup->ClickItem(c.position);
    });
    EXPECT_TRUE(dialog.OpenMenuBarPopup(c.title));
    EXPECT_EQ(dialog.commands, c.expected) << "title " << c.title << " item " << c.position;
  }
  EXPECT_FALSE(dialog.OpenMenuBarPopup(2));
  dialog.DestroyWindow();
}

}  // namespace
