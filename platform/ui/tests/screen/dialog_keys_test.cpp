// Dialogs as a desktop user meets them, with real key presses through the X server and openbox
// managing the windows: Enter on a disabled default button, Escape and Enter taken by the focused
// control first (a button on a page, a grid's cell editor), Tab over a drop-down list, the arrow
// keys in a radio group, and the frame's minimize / maximize boxes as the window manager reads
// them.
#include "screen_environment.h"
#include "ui_test/desktop.h"
#include "ui/controls.h"
#include "ui/ddx.h"
#include "ui/dialog.h"
#include "ui/testing.h"

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/grid.h>
#include <wx/radiobut.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include <algorithm>

namespace {

enum : int { IDC_NAME = 1001, IDC_MODE, IDC_NOTES, IDC_AUTO, IDC_SEMI, IDC_MANUAL, IDC_PREVIEW };

// Opens the dialog, waits until it is the active window (keys reach it), runs act and cancels the
// dialog when it is still open a moment later (a key act pressed last may end it first). Answers
// DoModal's result.
INT_PTR RunActive(CDialog& dialog, const std::function<void(wxTopLevelWindow*)>& act) {
  wxTimer giveUp;
  giveUp.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (dialog.GetWx() && dialog.IsModal()) dialog.EndDialog(IDCANCEL);
  });
  ui::testing::RunSoon([&] {
    [&] {
      auto* window = dynamic_cast<wxTopLevelWindow*>(dialog.GetWx());
      ASSERT_TRUE(window);
      ASSERT_TRUE(ui::testing::RunUntil([&] { return window->IsActive(); }, 5000))
          << "the window manager did not activate the dialog";
      ui::testing::Spin(100);
      act(window);
    }();
    giveUp.StartOnce(1000);
  });
  const INT_PTR result = dialog.DoModal();
  giveUp.Stop();
  return result;
}

// Presses a key as the user does and lets the dialog react. A key that may end the dialog is
// left to the dialog's own loop (wait = false): a modal loop ends only while it is the one running.
void Press(int key, bool wait = true) {
  wxUIActionSimulator keyboard;
  keyboard.Char(key);
  if (wait) ui::testing::Spin(150);
}

const DialogTemplate kSaveTemplate{
    "Save campaign",
    186,
    60,
    WS_CAPTION | WS_SYSMENU,
    0,
    {
        {DlgItemKind::Static, IDC_STATIC, "Name:", 7, 9, 40, 8},
        {DlgItemKind::Edit, IDC_NAME, "", 50, 7, 129, 14},
        {DlgItemKind::Button, IDOK, "OK", 74, 39, 50, 14, BS_DEFPUSHBUTTON | WS_DISABLED},
        {DlgItemKind::Button, IDCANCEL, "Cancel", 129, 39, 50, 14},
    }};

class CDlgSave : public CDialog {
 public:
  CDlgSave() : CDialog(&kSaveTemplate, nullptr) {}
  void OnOK() override {
    ++okRuns;
    CDialog::OnOK();
  }
  int okRuns = 0;
};

TEST(DialogKeys, EnterDoesNothingWhileTheDefaultButtonIsDisabled) {
  CDlgSave dialog;
  bool openAfterEnter = false;
  const INT_PTR result = RunActive(dialog, [&](wxTopLevelWindow* window) {
    window->FindWindow(IDC_NAME)->SetFocus();
    ui::testing::Spin(50);
    Press(WXK_RETURN);
    openAfterEnter = dialog.GetWx() != nullptr && dialog.IsModal();
    // Enabled again, the same key presses it.
    window->FindWindow(IDOK)->Enable();
    Press(WXK_RETURN, false);
  });
  EXPECT_TRUE(openAfterEnter);
  EXPECT_EQ(dialog.okRuns, 1);
  EXPECT_EQ(result, IDOK);
}

enum : int { IDC_BROWSE = 1020, IDC_TABLE };

// A page of a dialog (a child dialog, as option pages are) with a button of its own.
const DialogTemplate kFolderPageTemplate{
    "", 120,
    24, WS_CHILD | WS_VISIBLE,
    0,  {{DlgItemKind::Button, IDC_BROWSE, "Browse...", 7, 5, 60, 14}}};

class CDlgFolderPage : public CDialog {
 public:
  explicit CDlgFolderPage(CWnd* parent) : CDialog(&kFolderPageTemplate, parent) {
    MapCommand(IDC_BROWSE, &CDlgFolderPage::OnBrowse);
  }
  void OnBrowse() { ++browsed; }
  int browsed = 0;
};

const DialogTemplate kSheetTemplate{
    "Options sheet",
    200,
    150,
    WS_CAPTION | WS_SYSMENU,
    0,
    {
        {DlgItemKind::Edit, IDC_NAME, "", 7, 7, 120, 14},
        {DlgItemKind::Button, IDOK, "OK", 90, 129, 50, 14, BS_DEFPUSHBUTTON},
        {DlgItemKind::Button, IDCANCEL, "Cancel", 143, 129, 50, 14},
    }};

// A dialog with an edit, a page holding a button and a grid whose cells are edited in place.
class CDlgSheet : public CDialog {
 public:
  CDlgSheet() : CDialog(&kSheetTemplate, nullptr), m_page(this) {}
  void CreateControls() override {
    const CRect r = MapDialogRect(CRect(7, 62, 193, 122));
    m_grid = new wxGrid(GetWx(), IDC_TABLE, wxPoint(r.left, r.top), wxSize(r.Width(), r.Height()));
    m_grid->CreateGrid(2, 2);
    m_grid->SetCellValue(0, 0, "Ann");
  }
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    m_page.Create(&kFolderPageTemplate, this);
    m_page.MoveWindow(MapDialogRect(CRect(7, 28, 127, 52)));
    return TRUE;
  }
  void OnOK() override {
    ++okRuns;
    CDialog::OnOK();
  }
  void OnCancel() override {
    ++cancelRuns;
    CDialog::OnCancel();
  }
  wxGrid* m_grid = nullptr;
  CDlgFolderPage m_page;
  int okRuns = 0;
  int cancelRuns = 0;
};

TEST(DialogKeys, TheFocusedControlTakesEscapeAndEnterFirst) {
  enum class Focus { PageButton, CellEditor, Edit };
  struct Case {
    const char* what;
    Focus focus;
    const char* typed;
    int key;
    bool staysOpen;
    int browsed, okRuns, cancelRuns;
    const char* cell;  // the first cell afterwards
  };
  const Case cases[] = {
      {"Enter on a page's button presses it", Focus::PageButton, "", WXK_RETURN, true, 1, 0, 0,
       "Ann"},
      {"Escape in the cell editor drops the edit", Focus::CellEditor, "Bob", WXK_ESCAPE, true, 0, 0,
       0, "Ann"},
      {"Enter in the cell editor ends the edit", Focus::CellEditor, "Bob", WXK_RETURN, true, 0, 0,
       0, "Bob"},
      {"Escape in an edit cancels the dialog", Focus::Edit, "Eve", WXK_ESCAPE, false, 0, 0, 1, ""},
      {"Enter in an edit presses the default button", Focus::Edit, "Eve", WXK_RETURN, false, 0, 1,
       0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDlgSheet dialog;
    // What the dialog shows a moment after the key, while it is still open.
    bool open = false, editorOpen = false;
    std::string cell;
    wxTimer look;
    look.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      if (!dialog.GetWx() || !dialog.GetWx()->IsShown()) return;
      open = true;
      editorOpen = dialog.m_grid->IsCellEditControlShown();
      cell = dialog.m_grid->GetCellValue(0, 0).utf8_string();
    });
    RunActive(dialog, [&](wxTopLevelWindow* window) {
      switch (c.focus) {
        case Focus::PageButton: window->FindWindow(IDC_BROWSE)->SetFocus(); break;
        case Focus::Edit: window->FindWindow(IDC_NAME)->SetFocus(); break;
        case Focus::CellEditor:
          dialog.m_grid->SetFocus();
          dialog.m_grid->SetGridCursor(0, 0);
          dialog.m_grid->EnableCellEditControl();
          break;
      }
      ui::testing::Spin(100);
      wxUIActionSimulator keyboard;
      keyboard.Char('a', wxMOD_CONTROL);
      keyboard.Text(c.typed);
      ui::testing::Spin(100);
      // The key may end the dialog: it is handled in the dialog's own loop.
      Press(c.key, false);
      look.StartOnce(600);
    });
    EXPECT_EQ(open, c.staysOpen);
    EXPECT_EQ(dialog.m_page.browsed, c.browsed);
    EXPECT_EQ(dialog.okRuns, c.okRuns);
    EXPECT_EQ(dialog.cancelRuns, c.cancelRuns);
    EXPECT_FALSE(editorOpen);
    EXPECT_EQ(cell, c.cell);
  }
}

const DialogTemplate kModeTemplate{
    "Dialing mode",
    186,
    110,
    WS_CAPTION | WS_SYSMENU,
    0,
    {
        {DlgItemKind::Edit, IDC_NAME, "", 7, 7, 172, 14},
        {DlgItemKind::ComboBox, IDC_MODE, "", 7, 26, 172, 60, CBS_DROPDOWNLIST},
        {DlgItemKind::Edit, IDC_NOTES, "", 7, 45, 172, 14},
        {DlgItemKind::RadioButton, IDC_AUTO, "Automatic", 7, 64, 80, 10, WS_GROUP},
        {DlgItemKind::RadioButton, IDC_SEMI, "Semi-automatic", 7, 76, 80, 10},
        {DlgItemKind::RadioButton, IDC_MANUAL, "Manual", 7, 88, 80, 10},
        {DlgItemKind::CheckBox, IDC_PREVIEW, "Preview", 100, 64, 80, 10},
        {DlgItemKind::Button, IDOK, "OK", 129, 89, 50, 14, BS_DEFPUSHBUTTON},
    }};

class CDlgMode : public CDialog {
 public:
  CDlgMode() : CDialog(&kModeTemplate, nullptr) {
    MapNotifyCode(IDC_MODE, CBN_SELCHANGE, &CDlgMode::OnModeChanged);
    MapCommandRange(IDC_AUTO, IDC_MANUAL, &CDlgMode::OnRadio);
  }
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, IDC_MODE, m_mode);
    DDX_CBString(pDX, IDC_MODE, m_modeName);
    DDX_Radio(pDX, IDC_AUTO, m_dialing);
  }
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    for (const char* name : {"SIP", "Softphone", "Modem"}) m_mode.AddString(name);
    UpdateData(FALSE);
    return TRUE;
  }
  void OnModeChanged() { ++modeChanges; }
  void OnRadio(UINT id) { clicked.push_back(static_cast<int>(id)); }

  CComboBox m_mode;
  std::string m_modeName = "Soft";
  int m_dialing = 0;
  int modeChanges = 0;
  std::vector<int> clicked;
};

TEST(DialogKeys, ADropDownListIsOneTabStopAndKeepsTheComboBoxInterface) {
  CDlgMode dialog;
  std::string shown, picked;
  int afterTabs = 0;
  RunActive(dialog, [&](wxTopLevelWindow* window) {
    // Data exchange selected the item the text begins with.
    shown = dialog.m_mode.GetWindowText();
    // Tab reaches the list, whose arrow keys pick the next item (CBN_SELCHANGE for the
    // dialog); the next Tab leaves it.
    window->FindWindow(IDC_NAME)->SetFocus();
    ui::testing::Spin(50);
    Press(WXK_TAB);
    Press(WXK_DOWN);
    picked = dialog.m_mode.GetWindowText();
    Press(WXK_TAB);
    wxWindow* focus = wxWindow::FindFocus();
    afterTabs = focus ? focus->GetId() : 0;
    // The control shows only its items: a text selects the item that has it, or none.
    dialog.m_mode.SetWindowText("SIP");
    EXPECT_EQ(dialog.m_mode.GetCurSel(), 0);
    dialog.m_mode.SetWindowText("Fax");
    EXPECT_EQ(dialog.m_mode.GetCurSel(), CB_ERR);
    dialog.m_mode.SetCurSel(2);
    dialog.UpdateData(TRUE);
  });
  EXPECT_EQ(shown, "Softphone");
  EXPECT_EQ(picked, "Modem");
  EXPECT_EQ(dialog.modeChanges, 1);
  EXPECT_EQ(afterTabs, IDC_NOTES);
  EXPECT_EQ(dialog.m_modeName, "Modem");
}

TEST(DialogKeys, ArrowKeysMoveThroughTheRadioGroupAndSelect) {
  CDlgMode dialog;
  struct Step {
    int key;
    int focused;  // and selected
  };
  // Forward with Right and Down, back with Left and Up, wrapping inside the group.
  const Step steps[] = {{WXK_RIGHT, IDC_SEMI},  {WXK_DOWN, IDC_MANUAL}, {WXK_RIGHT, IDC_AUTO},
                        {WXK_LEFT, IDC_MANUAL}, {WXK_UP, IDC_SEMI},     {WXK_LEFT, IDC_AUTO}};
  std::vector<int> focused, selected;
  RunActive(dialog, [&](wxTopLevelWindow* window) {
    window->FindWindow(IDC_AUTO)->SetFocus();
    ui::testing::Spin(50);
    for (const Step& step : steps) {
      Press(step.key);
      wxWindow* focus = wxWindow::FindFocus();
      focused.push_back(focus ? focus->GetId() : 0);
      int on = 0;
      for (int id : {IDC_AUTO, IDC_SEMI, IDC_MANUAL})
        if (static_cast<wxRadioButton*>(window->FindWindow(id))->GetValue()) on = id;
      selected.push_back(on);
    }
    // A disabled button of the group is passed over.
    window->FindWindow(IDC_SEMI)->Disable();
    Press(WXK_DOWN);
    wxWindow* focus = wxWindow::FindFocus();
    focused.push_back(focus ? focus->GetId() : 0);
  });
  std::vector<int> expected;
  for (const Step& step : steps) expected.push_back(step.focused);
  EXPECT_EQ(selected, expected);
  expected.push_back(IDC_MANUAL);
  EXPECT_EQ(focused, expected);
  // Each move was a click for the dialog.
  EXPECT_EQ(dialog.clicked, expected);
}

TEST(DialogFrame, MinimizeAndMaximizeBoxesReachTheWindowManager) {
  // _MOTIF_WM_HINTS: flags, functions, decorations; MWM_FUNC_MINIMIZE / MAXIMIZE and
  // MWM_DECOR_MINIMIZE / MAXIMIZE.
  constexpr long kFunctionsGiven = 1, kDecorationsGiven = 2;
  constexpr long kFuncMinimize = 1 << 3, kFuncMaximize = 1 << 4;
  constexpr long kDecorMinimize = 1 << 5, kDecorMaximize = 1 << 6;
  struct Case {
    const char* caption;
    DWORD style;
    bool minimize, maximize;
  };
  const Case cases[] = {
      {"Plain", WS_CAPTION | WS_SYSMENU, false, false},
      {"Minimizable", WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, true, false},
      {"Both boxes", WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, true, true},
      {"Resizable", WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    DialogTemplate t = kSaveTemplate;
    t.caption = c.caption;
    t.style = c.style;
    CDialog dialog(&t, nullptr);
    ui_test::ManagedWindow managed;
    RunActive(dialog, [&](wxTopLevelWindow*) {
      ASSERT_TRUE(ui_test::FindManagedWindow(ui_test::TestDisplay(), c.caption, managed));
    });
    ASSERT_GE(managed.motifHints.size(), 3u);
    const long flags = managed.motifHints[0];
    ASSERT_TRUE((flags & kFunctionsGiven) && (flags & kDecorationsGiven));
    const long functions = managed.motifHints[1];
    const long decorations = managed.motifHints[2];
    EXPECT_EQ((functions & kFuncMinimize) != 0, c.minimize);
    EXPECT_EQ((decorations & kDecorMinimize) != 0, c.minimize);
    EXPECT_EQ((functions & kFuncMaximize) != 0, c.maximize);
    EXPECT_EQ((decorations & kDecorMaximize) != 0, c.maximize);
  }
}

}  // namespace
