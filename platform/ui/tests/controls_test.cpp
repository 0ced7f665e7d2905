// The control wrappers on real controls, and a screenshot of a dialog holding one of each.
#include "ui/controls.h"
#include "ui/ddx.h"
#include "ui/dialog.h"
#include "ui/testing.h"

#include <gtest/gtest.h>

#include <wx/image.h>

#include <set>
#include <string>

namespace {

// Opens one dialog class, filled with known values, and checks what its control wrappers report.
// Data exchange ties the wrappers to the controls while the dialog is set up, so they can be used
// only from then on. For the modal tests the steps are queued with RunSoon before DoModal, run
// inside its loop, and must end the dialog themselves, or DoModal would not return. Values that
// data exchange carries back are checked after DoModal; the last test uses a modeless dialog,
// which it shows and destroys itself.
enum : int {
  IDC_NAME = 1001,
  IDC_PASSWORD,
  IDC_NOTES,
  IDC_READONLY,
  IDC_MODE,
  IDC_PRESET,
  IDC_LIST,
  IDC_VOLUME,
  IDC_LINES,
  IDC_LINES_SPIN,
  IDC_PROGRESS,
  IDC_TABS,
  IDC_DATE,
  IDC_TIME,
  IDC_AUTO,
  IDC_SEMI,
  IDC_RECORD
};

// The order of the entries matters. UDS_AUTOBUDDY makes the control just before the spin its
// buddy, so IDC_LINES has to stay directly ahead of IDC_LINES_SPIN, and UDS_SETBUDDYINT then
// writes the spin's position into that edit. WS_GROUP on IDC_AUTO starts the radio group that
// DDX_Radio numbers: 0 is IDC_AUTO, 1 is IDC_SEMI.
const DialogTemplate kAllControls{
    "Every control",
    300,
    236,
    WS_CAPTION | WS_SYSMENU,
    0,
    {
        {DlgItemKind::GroupBox, IDC_STATIC, "Account", 7, 4, 140, 86},
        {DlgItemKind::Static, IDC_STATIC, "User name:", 14, 18, 50, 8},
        {DlgItemKind::Edit, IDC_NAME, "", 66, 16, 74, 13},
        {DlgItemKind::Static, IDC_STATIC, "Password:", 14, 34, 50, 8},
        {DlgItemKind::Edit, IDC_PASSWORD, "", 66, 32, 74, 13, ES_PASSWORD},
        {DlgItemKind::Static, IDC_STATIC, "Status:", 14, 50, 50, 8},
        {DlgItemKind::Edit, IDC_READONLY, "Registered", 66, 48, 74, 13, ES_READONLY},
        {DlgItemKind::CheckBox, IDC_RECORD, "Record calls", 14, 70, 100, 10},
        {DlgItemKind::GroupBox, IDC_STATIC, "Dialing", 153, 4, 140, 86},
        {DlgItemKind::RadioButton, IDC_AUTO, "Automatic", 160, 18, 80, 10, WS_GROUP},
        {DlgItemKind::RadioButton, IDC_SEMI, "Semi-automatic", 160, 31, 80, 10},
        {DlgItemKind::ComboBox, IDC_MODE, "", 160, 46, 126, 60, CBS_DROPDOWNLIST},
        {DlgItemKind::ComboBox, IDC_PRESET, "", 160, 64, 126, 60, CBS_DROPDOWN},
        {DlgItemKind::ListView, IDC_LIST, "", 7, 96, 286, 54, LVS_REPORT | LVS_SINGLESEL},
        {DlgItemKind::Static, IDC_STATIC, "Volume:", 7, 158, 40, 8},
        {DlgItemKind::Slider, IDC_VOLUME, "", 50, 154, 100, 16},
        {DlgItemKind::Static, IDC_STATIC, "Lines:", 160, 158, 30, 8},
        {DlgItemKind::Edit, IDC_LINES, "", 195, 155, 40, 14, ES_NUMBER},
        {DlgItemKind::Spin, IDC_LINES_SPIN, "", 235, 155, 12, 14,
         UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS},
        {DlgItemKind::Progress, IDC_PROGRESS, "", 7, 176, 286, 10},
        {DlgItemKind::Tab, IDC_TABS, "", 7, 190, 140, 40},
        {DlgItemKind::DateTime, IDC_DATE, "", 153, 192, 70, 15, DTS_SHORTDATEFORMAT},
        {DlgItemKind::DateTime, IDC_TIME, "", 226, 192, 67, 15, DTS_TIMEFORMAT},
        {DlgItemKind::Button, IDOK, "OK", 153, 214, 66, 16, BS_DEFPUSHBUTTON},
        {DlgItemKind::Button, IDCANCEL, "Cancel", 227, 214, 66, 16},
    }};

class CDlgAllControls : public CDialog {
 public:
  CDlgAllControls() : CDialog(&kAllControls, nullptr) {
    MapNotify(LVN_ITEMCHANGED, IDC_LIST, &CDlgAllControls::OnListChanged);
  }
  // Runs in both directions: on opening it attaches the wrappers and writes the members into the
  // controls, on OK it reads the controls back into the members.
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, IDC_MODE, m_mode);
    DDX_Control(pDX, IDC_PRESET, m_preset);
    DDX_Control(pDX, IDC_LIST, m_list);
    DDX_Control(pDX, IDC_VOLUME, m_volume);
    DDX_Control(pDX, IDC_LINES_SPIN, m_spin);
    DDX_Control(pDX, IDC_PROGRESS, m_progress);
    DDX_Control(pDX, IDC_TABS, m_tabs);
    DDX_Control(pDX, IDC_DATE, m_date);
    DDX_Control(pDX, IDC_TIME, m_time);
    DDX_Text(pDX, IDC_NAME, m_name);
    DDX_Radio(pDX, IDC_AUTO, m_dialing);
    DDX_Check(pDX, IDC_RECORD, m_record);
  }
  BOOL OnInitDialog() override {
    // Has to come first: the base class runs the data exchange, and before that the wrappers below
    // have no control to work on.
    CDialog::OnInitDialog();
    m_mode.AddString("SIP");
    m_mode.AddString("Softphone");
    // The item data differs from the indexes, 2 for item 0 and 1 for item 1, so a mix-up of the
    // two shows in the test.
    m_mode.SetItemData(0, 2);
    m_mode.SetItemData(1, 1);
    m_mode.SetCurSel(0);
    m_preset.AddString("Human");
    m_preset.AddString("Answering machine");
    // The text is none of the list's items, which only the editable CBS_DROPDOWN style can hold.
    m_preset.SetWindowText("Custom greeting");
    m_list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_list.InsertColumn(0, "Digit", LVCFMT_LEFT, 60);
    m_list.InsertColumn(1, "Action", LVCFMT_LEFT, 150);
    m_list.InsertColumn(2, "Number", LVCFMT_LEFT, 120);
    const char* rows[][3] = {
        {"1", "Transfer", "+1 555 0100"}, {"2", "Play greeting", ""}, {"9", "Hang up", ""}};
    for (int i = 0; i < 3; ++i) {
      // The row has to exist before its other columns, data and check box can be set.
      m_list.InsertItem(i, rows[i][0]);
      m_list.SetItemText(i, 1, rows[i][1]);
      m_list.SetItemText(i, 2, rows[i][2]);
      m_list.SetItemData(i, static_cast<UINT_PTR>(100 + i));
    }
    m_list.SetCheck(0, TRUE);
    m_volume.SetRange(0, 10);
    m_volume.SetPos(7);
    m_spin.SetRange(1, 30);
    m_spin.SetPos(4);
    m_progress.SetRange32(0, 200);
    // Two steps of 50 from 0 bring the bar to 100, half of its range of 200.
    m_progress.SetStep(50);
    m_progress.StepIt();
    m_progress.StepIt();
    m_tabs.InsertItem(0, "General");
    m_tabs.InsertItem(1, "SIP");
    m_tabs.InsertItem(2, "Advanced");
    std::tm when{};
    // std::tm counts years from 1900 and months from 0, so month 11 is December.
    when.tm_year = 2026 - 1900;
    when.tm_mon = 11;
    when.tm_mday = 14;
    when.tm_hour = 9;
    when.tm_min = 30;
    m_date.SetTime(when);
    m_time.SetTime(when);
    return TRUE;
  }
  void OnListChanged(NMHDR* header, LRESULT*) {
    // The NMHDR is the first member of NMLISTVIEW, so for this notification the pointer to it is
    // also the pointer to the whole structure.
    auto* change = reinterpret_cast<NMLISTVIEW*>(header);
    lastChangedItem = change->iItem;
    ++listChanges;
  }

  CComboBox m_mode, m_preset;
  CListCtrl m_list;
  CSliderCtrl m_volume;
  CSpinButtonCtrl m_spin;
  CProgressCtrl m_progress;
  CTabCtrl m_tabs;
  CDateTimeCtrl m_date, m_time;
  // The starting values of these three members are what the controls show at first; 1 in m_dialing
  // selects the second radio button.
  std::string m_name = "agent7";
  int m_dialing = 1;
  int m_record = 1;
  // -1 is no row, so a notification that never came cannot look like one for row 0.
  int lastChangedItem = -1;
  int listChanges = 0;
};

TEST(Controls, WrappersDriveRealControls) {
  CDlgAllControls dialog;
  // The checks in these steps are EXPECTs, so after a failed one the steps still go on to the OK
  // click that ends the dialog.
  ui::testing::RunSoon([&] {
    // Combo boxes with item data; an editable one keeps its own text.
    EXPECT_EQ(dialog.m_mode.GetCount(), 2);
    EXPECT_EQ(dialog.m_mode.GetItemData(dialog.m_mode.GetCurSel()), 2u);
    // The search ignores case, and -1 starts it at the first item.
    EXPECT_EQ(dialog.m_mode.FindStringExact(-1, "softphone"), 1);
    EXPECT_EQ(dialog.m_preset.GetWindowText(), "Custom greeting");
    // Index 5 is past the two items and gives an empty text.
    EXPECT_EQ(dialog.m_mode.GetLBText(5), "");
    // The list view: columns, texts, item data, check boxes, selection notifications.
    EXPECT_EQ(dialog.m_list.GetColumnCount(), 3);
    EXPECT_EQ(dialog.m_list.GetItemText(0, 2), "+1 555 0100");
    EXPECT_EQ(dialog.m_list.GetItemData(2), 102u);
    EXPECT_TRUE(dialog.m_list.GetCheck(0));
    EXPECT_FALSE(dialog.m_list.GetCheck(1));
    // There are only rows 0 to 2, so setting a text in row 7 is refused.
    EXPECT_FALSE(dialog.m_list.SetItemText(7, 0, "x"));
    // Selecting the row sends LVN_ITEMCHANGED to OnListChanged, which leaves 1 in lastChangedItem
    // for the check after DoModal.
    dialog.m_list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(dialog.m_list.GetSelectionMark(), 1);
    // Slider, spin with its buddy, progress.
    EXPECT_EQ(dialog.m_volume.GetPos(), 7);
    // 40 is beyond the range of 0 to 10 and is cut to 10.
    dialog.m_volume.SetPos(40);
    EXPECT_EQ(dialog.m_volume.GetPos(), 10);
    EXPECT_EQ(dialog.m_spin.GetPos(), 4);
    // Nothing wrote to this edit directly; the 4 comes from the spin's SetPos through the buddy
    // link.
    EXPECT_EQ(dialog.GetDlgItemText(IDC_LINES), "4");
    EXPECT_EQ(dialog.m_progress.GetPos(), 100);
    EXPECT_EQ(dialog.m_tabs.GetItemCount(), 3);
    EXPECT_EQ(dialog.m_tabs.GetItemText(2), "Advanced");
    // SetCurSel returns the tab selected before, here the first.
    EXPECT_EQ(dialog.m_tabs.SetCurSel(1), 0);
    EXPECT_EQ(dialog.m_tabs.GetCurSel(), 1);
    std::tm date{}, time{};
    EXPECT_TRUE(dialog.m_date.GetTime(date));
    EXPECT_TRUE(dialog.m_time.GetTime(time));
    EXPECT_EQ(date.tm_mday, 14);
    EXPECT_EQ(time.tm_hour, 9);
    EXPECT_EQ(time.tm_min, 30);
    // Radio group and check box from data exchange.
    EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_SEMI), 1u);
    EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_AUTO), 0u);
    // Moves the group from 1 to 0. The member changes only when OK runs the data exchange, so it
    // is checked after DoModal.
    ui::testing::ClickButton(&dialog, IDC_AUTO);
    ui::testing::ClickButton(&dialog, IDOK);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.m_dialing, 0);
  EXPECT_EQ(dialog.m_record, 1);
  EXPECT_EQ(dialog.m_name, "agent7");
  EXPECT_EQ(dialog.lastChangedItem, 1);
}

TEST(Controls, ScreenshotOfEveryControlIsReadable) {
  CDlgAllControls dialog;
  std::string path;
  ui::testing::RunSoon([&] {
    // Gives the dialog time to be painted before its picture is taken.
    ui::testing::Spin(300);
    path = ui::testing::Screenshot(&dialog, "controls_all");
    dialog.EndDialog(IDCANCEL);
  });
  dialog.DoModal();
  ASSERT_FALSE(path.empty());
  wxImage image(wxString::FromUTF8(path));
  ASSERT_TRUE(image.IsOk());
  // The template is 300 units wide, so a dialog drawn at one pixel a unit, with no frame, would
  // fail here.
  EXPECT_GT(image.GetWidth(), 300);
  // A real picture, not a blank area: many different colours.
  std::set<unsigned> colours;
  // Looking at each third pixel in both directions is enough to count colours; red, green and blue
  // are packed into one number for the set.
  for (int y = 0; y < image.GetHeight(); y += 3)
    for (int x = 0; x < image.GetWidth(); x += 3)
      colours.insert((image.GetRed(x, y) << 16) | (image.GetGreen(x, y) << 8) |
                     image.GetBlue(x, y));
  EXPECT_GT(colours.size(), 20u);
}

// A layout that works out a negative width or height (a window sized smaller than its margins)
// gives the control no size, as the system does, and the toolkit has nothing to complain about
// (each complaint fails the test: ui_toolkit_problem_checks).
TEST(Controls, ANegativeSizeIsNoSize) {
  CDlgAllControls dialog;
  ui::testing::RunSoon([&] {
    // The casts give the list a single type, which the loop needs to deduce it.
    for (int id : {int(IDC_NAME), int(IDC_LIST), int(IDC_MODE), int(IDC_TIME), int(IDOK)}) {
      SCOPED_TRACE(id);
      CWnd* control = dialog.GetDlgItem(id);
      ASSERT_NE(control, nullptr);
      CRect rect;
      control->MoveWindow(3, 4, -20, -5);
      control->GetWindowRect(&rect);
      EXPECT_EQ(rect.Width(), 0);
      EXPECT_EQ(rect.Height(), 0);
      // The same through the other call that sets a size. The width of -1 matters, as wx itself
      // reads -1 as "use the default"; SWP_NOZORDER makes the null first argument count for
      // nothing.
      control->SetWindowPos(nullptr, 3, 4, -1, -30, SWP_NOZORDER);
      control->GetWindowRect(&rect);
      EXPECT_EQ(rect.Width(), 0);
      EXPECT_EQ(rect.Height(), 0);
    }
    // The dialog has to stay open for this, or a complaint about the sizes would not come up
    // within the test.
    ui::testing::Spin(100);  // the toolkit lays the controls out
    dialog.EndDialog(IDOK);
  });
  dialog.DoModal();
}

// A window made but not shown yet (a contact window placed before it opens) already has its
// place on the screen: its controls' rectangles and points convert from its kept position, they
// are the ones it shows at, and the toolkit has nothing to complain about (each complaint fails
// the test: ui_toolkit_problem_checks).
TEST(Controls, AWindowNotShownYetKnowsWhereItsControlsWillBe) {
  CDlgAllControls dialog;
  ASSERT_TRUE(dialog.Create(&kAllControls));
  ASSERT_FALSE(dialog.IsWindowVisible());
  dialog.MoveWindow(200, 150, 500, 420);
  CWnd* edit = dialog.GetDlgItem(IDC_NAME);
  ASSERT_NE(edit, nullptr);
  CRect hidden, editHidden;
  dialog.GetWindowRect(&hidden);
  edit->GetWindowRect(&editHidden);
  EXPECT_EQ(hidden.TopLeft(), CPoint(200, 150));
  // A point in the edit's client area is its offset from the edit's top left corner on the screen,
  // so (10, 5) becomes left + 10, top + 5, and the way back gives (10, 5) again.
  CPoint point(10, 5);
  edit->ClientToScreen(&point);
  EXPECT_EQ(point, CPoint(editHidden.left + 10, editHidden.top + 5));
  edit->ScreenToClient(&point);
  EXPECT_EQ(point, CPoint(10, 5));

  dialog.ShowWindow(SW_SHOW);
  CRect editShown;
  // Showing and placing a window takes some turns of the event loop, so the rectangle is read
  // again until it matches the one from before.
  ASSERT_TRUE(ui::testing::RunUntil([&] {
    edit->GetWindowRect(&editShown);
    return dialog.GetWx()->IsShownOnScreen() && editShown == editHidden;
  })) << editShown.left
      << "," << editShown.top << " shown, " << editHidden.left << "," << editHidden.top
      << " before";
  dialog.DestroyWindow();
}

}  // namespace
