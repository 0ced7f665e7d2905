// Modal dialogs driven as a user would: a scripted button ends DoModal, message boxes are
// answered by the platform's scripted sink, data exchange refuses values out of range.
#include "ui/controls.h"
#include "ui/ddx.h"
#include "ui/dialog.h"
#include "ui/msgbox.h"
#include "ui/shell.h"
#include "ui/testing.h"

#include <gtest/gtest.h>

#include <string>

#include <wx/toplevel.h>

// After the test framework: Xlib defines macros such as None and Bool.
#include <X11/Xlib.h>

namespace {

constexpr int IDC_COUNT = 1001;
constexpr int IDC_NAME = 1002;
constexpr int IDC_RETRY = 1003;
constexpr int IDC_ENABLED = 1004;
constexpr int IDC_LOUDER = 1005;

const DialogTemplate kCountTemplate{
    "Lines",
    180,
    70,
    WS_CAPTION | WS_SYSMENU,
    0,
    {
        {DlgItemKind::Static, IDC_STATIC, "Concurrent lines:", 7, 9, 70, 8},
        {DlgItemKind::Edit, IDC_COUNT, "", 80, 7, 40, 14, ES_NUMBER},
        {DlgItemKind::Static, IDC_STATIC, "Name:", 7, 27, 70, 8},
        {DlgItemKind::Edit, IDC_NAME, "", 80, 25, 90, 14},
        {DlgItemKind::CheckBox, IDC_ENABLED, "Enabled", 7, 43, 60, 10},
        {DlgItemKind::Button, IDOK, "OK", 16, 52, 50, 14, BS_DEFPUSHBUTTON},
        {DlgItemKind::Button, IDCANCEL, "Cancel", 70, 52, 50, 14},
        {DlgItemKind::Button, IDC_RETRY, "Retry", 124, 52, 50, 14},
    }};

class CDlgLines : public CDialog {
 public:
  explicit CDlgLines(CWnd* parent = nullptr) : CDialog(&kCountTemplate, parent) {
    MapCommand(IDC_RETRY, &CDlgLines::OnRetry);
    MapNotifyCode(IDC_NAME, EN_CHANGE, &CDlgLines::OnNameChanged);
  }
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, IDC_COUNT, m_count);
    DDV_MinMaxInt(pDX, m_count, 1, 100);
    DDX_Text(pDX, IDC_NAME, m_name);
    DDV_MaxChars(pDX, m_name, 8);
    DDX_Check(pDX, IDC_ENABLED, m_enabled);
  }
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    initialised = true;
    return TRUE;
  }
  void OnRetry() { EndDialog(IDC_RETRY); }
  void OnNameChanged() { ++nameChanges; }

  int m_count = 4;
  std::string m_name = "main";
  int m_enabled = 1;
  bool initialised = false;
  int nameChanges = 0;
};

TEST(ModalDialog, ScriptedButtonsEndDoModalWithTheirIds) {
  struct Case {
    int button;
    INT_PTR expected;
  };
  for (const Case& c : {Case{IDOK, IDOK}, Case{IDCANCEL, IDCANCEL}, Case{IDC_RETRY, IDC_RETRY}}) {
    CDlgLines dialog;
    ui::testing::RunSoon([&] { EXPECT_TRUE(ui::testing::ClickButton(&dialog, c.button)); });
    EXPECT_EQ(dialog.DoModal(), c.expected) << "button " << c.button;
    EXPECT_TRUE(dialog.initialised);
    // The window is gone once DoModal returns; the object stays usable.
    EXPECT_EQ(dialog.GetSafeHwnd(), 0u);
    EXPECT_EQ(dialog.GetWx(), nullptr);
  }
}

TEST(ModalDialog, EnterPressesTheDefaultButtonAndEscapeCancels) {
  CDlgLines dialog;
  ui::testing::RunSoon([&] {
    wxKeyEvent enter(wxEVT_CHAR_HOOK);
    enter.m_keyCode = WXK_RETURN;
    enter.SetEventObject(dialog.GetWx());
    dialog.GetWx()->ProcessWindowEvent(enter);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);

  CDlgLines second;
  ui::testing::RunSoon([&] {
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(second.GetWx());
    second.GetWx()->ProcessWindowEvent(escape);
  });
  EXPECT_EQ(second.DoModal(), IDCANCEL);
}

TEST(ModalDialog, DataExchangeFillsControlsAndReadsThemBackOnOk) {
  CDlgLines dialog;
  std::string shownCount, shownName;
  ui::testing::RunSoon([&] {
    shownCount = dialog.GetDlgItemText(IDC_COUNT);
    shownName = dialog.GetDlgItemText(IDC_NAME);
    ui::testing::SetText(&dialog, IDC_COUNT, " 12 ");
    ui::testing::SetText(&dialog, IDC_NAME, "second");
    ui::testing::ClickButton(&dialog, IDC_ENABLED);
    ui::testing::ClickButton(&dialog, IDOK);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(shownCount, "4");
  EXPECT_EQ(shownName, "main");
  EXPECT_EQ(dialog.m_count, 12);
  EXPECT_EQ(dialog.m_name, "second");
  EXPECT_EQ(dialog.m_enabled, 0);
  // EN_CHANGE reached the message map (once from the initial exchange, once from the script).
  EXPECT_GE(dialog.nameChanges, 2);
}

TEST(ModalDialog, DataExchangeRefusesBadValuesWithTheFrameworksMessages) {
  struct Case {
    const char* count;
    const char* name;
    const char* message;
  };
  const Case cases[] = {
      {"500", "main", "Enter an integer between 1 and 100."},
      {"0", "main", "Enter an integer between 1 and 100."},
      {"12a", "main", "Enter an integer."},
      {"", "main", "Enter an integer."},
      {"-3", "main", "Enter an integer between 1 and 100."},
  };
  for (const Case& c : cases) {
    platform::ScriptedMessageBoxes boxes;
    CDlgLines dialog;
    bool stayedOpen = false;
    ui::testing::RunSoon([&] {
      ui::testing::SetText(&dialog, IDC_COUNT, c.count);
      ui::testing::SetText(&dialog, IDC_NAME, c.name);
      ui::testing::ClickButton(&dialog, IDOK);
      stayedOpen = dialog.GetWx() != nullptr && dialog.IsModal();
      // The refused value keeps the focus; a good value then ends the dialog.
      ui::testing::SetText(&dialog, IDC_COUNT, "50");
      ui::testing::SetText(&dialog, IDC_NAME, "ok");
      ui::testing::ClickButton(&dialog, IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK) << c.count;
    EXPECT_TRUE(stayedOpen) << c.count;
    const auto shown = boxes.Boxes();
    ASSERT_EQ(shown.size(), 1u) << c.count;
    EXPECT_EQ(shown[0].request.text, c.message);
    EXPECT_EQ(shown[0].request.flags & MB_ICONMASK, MB_ICONEXCLAMATION);
    EXPECT_EQ(dialog.m_count, 50);
  }
}

TEST(MessageBoxes, TheScriptedSinkRecordsAndAnswers) {
  platform::ScriptedMessageBoxes boxes;
  boxes.Answer(IDNO);
  CDlgLines dialog;
  int answer = 0;
  ui::testing::RunSoon([&] {
    answer =
        dialog.MessageBox("Save the campaign?", "Tarvix Auto Dialer", MB_YESNO | MB_ICONQUESTION);
    ui::testing::ClickButton(&dialog, IDCANCEL);
  });
  dialog.DoModal();
  EXPECT_EQ(answer, IDNO);
  const auto shown = boxes.Boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].request.caption, "Tarvix Auto Dialer");
  EXPECT_EQ(shown[0].request.text, "Save the campaign?");
  EXPECT_EQ(shown[0].request.flags, MB_YESNO | MB_ICONQUESTION);
  // Unscripted boxes answer with their default button.
  EXPECT_EQ(AfxMessageBox("Stop dialing?", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
}

TEST(ModelessDialog, CreateShowsItAndCloseOnlyHidesIt) {
  DialogTemplate tmpl = kCountTemplate;
  tmpl.style |= WS_VISIBLE;
  CDlgLines dialog;
  ASSERT_TRUE(dialog.Create(&tmpl));
  EXPECT_TRUE(dialog.initialised);
  ASSERT_TRUE(ui::testing::RunUntil([&] { return dialog.IsWindowVisible() != FALSE; }));
  dialog.SendMessage(WM_CLOSE);
  EXPECT_FALSE(dialog.IsWindowVisible());
  EXPECT_NE(dialog.GetSafeHwnd(), 0u);
  dialog.DestroyWindow();
  EXPECT_EQ(dialog.GetSafeHwnd(), 0u);
}

// A control no member is bound to is reached through GetDlgItem and cast to the class the
// caller knows it is; the item must then be an object of that class.
TEST(ModelessDialog, UnboundItemsAreObjectsOfTheirControlClass) {
  enum : int { kCombo = 1101, kList, kEdit, kCheck, kLabel, kSlider, kProgress };
  const DialogTemplate tmpl{"Items",
                            180,
                            120,
                            WS_CAPTION | WS_SYSMENU,
                            0,
                            {{DlgItemKind::ComboBox, kCombo, "", 7, 7, 80, 60, CBS_DROPDOWNLIST},
                             {DlgItemKind::ListBox, kList, "", 90, 7, 80, 40},
                             {DlgItemKind::Edit, kEdit, "", 7, 25, 80, 14},
                             {DlgItemKind::CheckBox, kCheck, "On", 7, 43, 60, 10},
                             {DlgItemKind::Static, kLabel, "Label", 7, 57, 60, 8},
                             {DlgItemKind::Slider, kSlider, "", 7, 70, 80, 14},
                             {DlgItemKind::Progress, kProgress, "", 7, 90, 80, 10}}};
  CDialog dialog(&tmpl, nullptr);
  ASSERT_TRUE(dialog.Create(&tmpl));
  EXPECT_NE(dynamic_cast<CComboBox*>(dialog.GetDlgItem(kCombo)), nullptr);
  EXPECT_NE(dynamic_cast<CListBox*>(dialog.GetDlgItem(kList)), nullptr);
  EXPECT_NE(dynamic_cast<CEdit*>(dialog.GetDlgItem(kEdit)), nullptr);
  EXPECT_NE(dynamic_cast<CButton*>(dialog.GetDlgItem(kCheck)), nullptr);
  EXPECT_NE(dynamic_cast<CStatic*>(dialog.GetDlgItem(kLabel)), nullptr);
  EXPECT_NE(dynamic_cast<CSliderCtrl*>(dialog.GetDlgItem(kSlider)), nullptr);
  EXPECT_NE(dynamic_cast<CProgressCtrl*>(dialog.GetDlgItem(kProgress)), nullptr);
  auto* combo = dynamic_cast<CComboBox*>(dialog.GetDlgItem(kCombo));
  ASSERT_NE(combo, nullptr);
  combo->AddString("one");
  combo->AddString("two");
  EXPECT_EQ(combo->GetCount(), 2);
  EXPECT_EQ(dialog.GetDlgItem(kCombo), combo) << "the same wrapper each time";
  dialog.DestroyWindow();
}

// Whether the X server shows a top-level window with this caption. The toolkit's own "shown"
// flag is not enough: a window the toolkit presents behind its back keeps it false.
bool MappedOnTheServer(const std::string& caption) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  bool mapped = false;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count && !mapped; ++i) {
      char* name = nullptr;
      if (XFetchName(display, children[i], &name) && name) {
        XWindowAttributes attributes{};
        mapped = caption == name && XGetWindowAttributes(display, children[i], &attributes) &&
                 attributes.map_state == IsViewable;
        XFree(name);
      }
    }
    if (children) XFree(children);
  }
  XCloseDisplay(display);
  return mapped;
}

// Raising a window must not show it: a tool window made top-most at creation stays hidden
// until it is asked for.
TEST(ModelessDialog, AHiddenWindowStaysHiddenWhenRaisedOrMadeTopMost) {
  DialogTemplate tmpl = kCountTemplate;
  tmpl.caption = "Raised while hidden";
  CDlgLines dialog;
  ASSERT_TRUE(dialog.Create(&tmpl));
  SetTopMost(&dialog, true);
  dialog.BringWindowToTop();
  dialog.SetForegroundWindow();
  ui::testing::Spin(300);
  EXPECT_FALSE(MappedOnTheServer(tmpl.caption));
  EXPECT_TRUE(IsTopMost(&dialog));
  dialog.ShowWindow(SW_SHOW);
  EXPECT_TRUE(ui::testing::RunUntil([&] { return MappedOnTheServer(tmpl.caption); }));
  dialog.DestroyWindow();
}

// A window that goes leaves the screen before its OnDestroy runs, as the framework's does, also
// when it is the only window shown: the toolkit deletes it only when it next idles, and until then
// the window manager could hand it the keyboard (as a window it owns goes first) and the toolkit
// pass its controls the focus, with the window's object gone.
TEST(ModelessDialog, DestroyWindowTakesItOffTheScreenBeforeOnDestroy) {
  class CDlgNotingItsEnd : public CDlgLines {
   public:
    void OnDestroy() override {
      shownAtDestroy = GetWx()->IsShown();
      CDlgLines::OnDestroy();
    }
    bool shownAtDestroy = false;
  };
  DialogTemplate tmpl = kCountTemplate;
  tmpl.caption = "Going";
  tmpl.style |= WS_VISIBLE;
  CDlgNotingItsEnd dialog;
  ASSERT_TRUE(dialog.Create(&tmpl));
  ASSERT_TRUE(ui::testing::RunUntil([&] { return MappedOnTheServer(tmpl.caption); }));
  wxWindow* const window = dialog.GetWx();  // the toolkit's, deleted when it next idles
  dialog.DestroyWindow();
  EXPECT_FALSE(dialog.shownAtDestroy);
  EXPECT_FALSE(window->IsShown());
  EXPECT_TRUE(ui::testing::RunUntil([&] { return !MappedOnTheServer(tmpl.caption); }));
}

}  // namespace

namespace {

constexpr int IDC_PAGE_BUTTON = 2001;
const DialogTemplate kPageTemplate{
    "General", 120, 50,
    WS_CHILD,  0,   {{DlgItemKind::Button, IDC_PAGE_BUTTON, "Browse...", 5, 5, 50, 14}}};
const DialogTemplate kSheetTemplate{
    "Options", 140,
    90,        WS_CAPTION | WS_SYSMENU,
    0,         {{DlgItemKind::Button, IDOK, "OK", 80, 72, 50, 14, BS_DEFPUSHBUTTON}}};

class CPage : public CDialog {
 public:
  explicit CPage(CWnd* parent) : CDialog(&kPageTemplate, parent) {
    MapCommand(IDC_PAGE_BUTTON, &CPage::OnBrowse);
  }
  void OnBrowse() { ++clicks; }
  int clicks = 0;
};

class CSheet : public CDialog {
 public:
  CSheet() : CDialog(&kSheetTemplate, nullptr), page(this) {
    MapCommand(IDC_PAGE_BUTTON, &CSheet::OnStray);
  }
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    page.Create(&kPageTemplate, this);
    page.ShowWindow(SW_SHOW);
    return TRUE;
  }
  void OnStray() { ++strayClicks; }
  CPage page;
  int strayClicks = 0;
};

TEST(ChildDialog, APageLivesInsideItsParentAndGetsItsOwnCommands) {
  CSheet sheet;
  bool inside = false;
  ui::testing::RunSoon([&] {
    inside = sheet.page.GetWx() && sheet.page.GetWx()->GetParent() == sheet.GetWx() &&
             !sheet.page.GetWx()->IsTopLevel();
    ui::testing::ClickButton(&sheet.page, IDC_PAGE_BUTTON);
    ui::testing::ClickButton(&sheet, IDOK);
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_TRUE(inside);
  EXPECT_EQ(sheet.page.clicks, 1);
  EXPECT_EQ(sheet.strayClicks, 0);
}

}  // namespace
