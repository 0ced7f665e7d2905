// The dialer's own controls as real windows under Xvfb: what they paint, how they react to the
// mouse and the keyboard, and a screenshot of each for a person to look at.
#include "dialer/controls/LabelEx.h"
#include "dialer/controls/MagDialog.h"
#include "dialer/controls/MyButtonST.h"
#include "dialer/controls/XPMenu.h"
#include "ui/ddx.h"
#include "ui/dialog.h"
#include "ui/resources.h"
#include "ui/testing.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/uiaction.h>

using namespace dialer::controls;

namespace {

// The count restarts at IDB_IN, so the control ids run from 1101 to 1108 and the picture ids from
// 300 to 303.
enum : int {
  IDC_STATUS = 1101,
  IDC_LINK,
  IDC_OFF,
  IDC_ICON,
  IDC_NEW,
  IDC_KEY1,
  IDC_PICTURE,
  IDC_AFTER,
  IDB_IN = 300,
  IDB_OUT,
  IDB_PRESSED,
  IDB_PHONE
};
// The three disc colours are far apart, so a single pixel from the middle of a disc tells which of
// a button's pictures was painted.
constexpr COLORREF kInColour = RGB(30, 90, 220);
constexpr COLORREF kOutColour = RGB(40, 170, 60);
constexpr COLORREF kPressedColour = RGB(220, 40, 40);

// A 24 x 24 picture: a coloured disc on white (the transparent colour).
wxBitmap Disc(COLORREF colour, COLORREF background = RGB(255, 255, 255), int size = 24) {
  wxBitmap bitmap(size, size, 24);
  wxMemoryDC dc(bitmap);
  dc.SetBackground(wxBrush(ToWxColour(background)));
  dc.Clear();
  dc.SetPen(wxPen(ToWxColour(colour)));
  dc.SetBrush(wxBrush(ToWxColour(colour)));
  // The disc keeps 2 pixels clear on each side: at size 24 it is 20 pixels across, at size 16 it
  // is 12. The corners therefore keep the background colour, which the controls are later told to
  // treat as transparent.
  dc.DrawEllipse(2, 2, size - 4, size - 4);
  // wxWidgets wants a bitmap released from its DC before it is used elsewhere, so this has to come
  // before the return.
  dc.SelectObject(wxNullBitmap);
  return bitmap;
}

// Must run before a panel opens, because CDlgPanel::OnInitDialog asks for these pictures by id.
// The phone picture is the odd one: 16 pixels with magenta around the disc, the mask colour passed
// to SetIconBitmap.
void RegisterPictures() {
  auto& resources = ui::GetResources();
  resources.AddBitmap(IDB_IN, Disc(kInColour));
  resources.AddBitmap(IDB_OUT, Disc(kOutColour));
  resources.AddBitmap(IDB_PRESSED, Disc(kPressedColour));
  resources.AddBitmap(IDB_PHONE, Disc(RGB(240, 140, 0), RGB(255, 0, 255), 16));
}

// The order of the entries matters: IDC_AFTER directly follows IDC_PICTURE, and the focus test
// expects it to receive the focus when the picture button is disabled. IDC_PICTURE has no caption,
// so the middle of the button shows the picture alone.
const DialogTemplate kPanel{
    "Dialer controls",
    220,
    130,
    WS_CAPTION | WS_SYSMENU,
    0,
    {
        {DlgItemKind::Static, IDC_STATUS, "Ready: 3 lines", 7, 7, 120, 12},
        {DlgItemKind::Static, IDC_LINK, "Check for updates", 7, 22, 120, 12},
        {DlgItemKind::Static, IDC_OFF, "Disabled label", 7, 37, 120, 14},
        {DlgItemKind::Static, IDC_ICON, "Agent online", 7, 54, 120, 12},
        {DlgItemKind::Button, IDC_NEW, "New...", 7, 72, 60, 22},
        {DlgItemKind::Button, IDC_KEY1, "1", 72, 72, 40, 22},
        {DlgItemKind::Button, IDC_PICTURE, "", 117, 72, 22, 22},
        {DlgItemKind::Button, IDC_AFTER, "Options...", 144, 72, 60, 22},
        {DlgItemKind::Button, IDOK, "OK", 154, 108, 60, 16, BS_DEFPUSHBUTTON},
    }};

// Hosts one control for each behaviour under test. IDC_AFTER and IDOK have no member here and stay
// plain template buttons. The members are public so that the test bodies can send them events and
// read their state.
class CDlgPanel : public CDialog {
 public:
  // A click on IDC_NEW arrives as a command and ends in OnNew, so newClicks counts the clicks that
  // made it all the way to the dialog.
  CDlgPanel() : CDialog(&kPanel, nullptr) { MapCommand(IDC_NEW, &CDlgPanel::OnNew); }
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, IDC_STATUS, m_status);
    DDX_Control(pDX, IDC_LINK, m_link);
    DDX_Control(pDX, IDC_OFF, m_off);
    DDX_Control(pDX, IDC_ICON, m_icon);
    DDX_Control(pDX, IDC_NEW, m_new);
    DDX_Control(pDX, IDC_KEY1, m_key1);
    DDX_Control(pDX, IDC_PICTURE, m_picture);
  }
  BOOL OnInitDialog() override {
    // As in MFC, the base call runs DoDataExchange, which ties the members to their windows. The
    // setup below works on those windows and so has to follow it.
    CDialog::OnInitDialog();
    m_status.SetTextColor(RGB(0, 100, 0));
    m_link.SetUnderlineOnHover(TRUE);
    m_off.m_nTextHeight = 20;
    m_off.m_bBold = TRUE;
    // Stays disabled for the whole test, so that rendering m_off shows the grey text of a disabled
    // label.
    m_off.EnableWindow(FALSE);
    m_icon.SetIconBitmap(IDB_PHONE, RGB(255, 0, 255));
    // The first picture is In (mouse over the button), the second Out, each followed by its mask
    // colour. White is the background that Disc paints by default.
    m_new.SetBitmaps(IDB_IN, RGB(255, 255, 255), IDB_OUT, RGB(255, 255, 255));
    m_new.SetTooltipText("Create a new campaign");
    m_key1.SetBitmaps(IDB_IN, RGB(255, 255, 255), IDB_OUT, RGB(255, 255, 255), IDB_PRESSED,
                      RGB(255, 255, 255));
    // Deliberately has no third picture: the button test checks that In stands in for the missing
    // Pressed picture.
    m_picture.SetBitmaps(IDB_IN, RGB(255, 255, 255), IDB_OUT, RGB(255, 255, 255));
    return TRUE;
  }
  void OnNew() { ++newClicks; }

  CLabelEx m_status, m_link, m_off, m_icon;
  CMyButtonST m_new, m_key1, m_picture;
  int newClicks = 0;
};

// Runs the panel modally and calls body inside its loop once it is shown and painted.
void WithPanel(const std::function<void(CDlgPanel&)>& body) {
  RegisterPictures();
  CDlgPanel dialog;
  // Queued before DoModal, since that call blocks until the dialog ends and nothing after it could
  // drive the panel.
  ui::testing::RunSoon([&] {
    ui::testing::Spin(200);
    // A failing ASSERT inside a body returns from the body only. EndDialog below still runs, so
    // the modal loop ends and the test cannot hang on it.
    body(dialog);
    dialog.EndDialog(IDOK);
  });
  dialog.DoModal();
}

// What a control paints, rendered into a memory bitmap of its size (deterministic, unlike
// reading the screen back while the toolkit may still be presenting).
template <class Control>
wxImage Render(Control& control) {
  CRect client;
  control.GetClientRect(&client);
  CDC memory;
  memory.CreateCompatibleDC(nullptr);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&memory, client.Width(), client.Height());
  memory.SelectObject(&bitmap);
  // The control draws straight into the test's DC, so the result shows its state at this moment
  // and needs no paint event.
  control.DrawTo(memory);
  // Takes the bitmap out of the DC before it is converted, as wxWidgets requires for a bitmap that
  // is to be used elsewhere.
  memory.SelectObject(static_cast<CBitmap*>(nullptr));
  return bitmap.Wx().ConvertToImage();
}

// True at the first pixel whose three channels each lie within the tolerance. Black with tolerance
// 60 matches a pixel with no channel above 60; pure blue with tolerance 10 needs red and green at
// most 10 and blue at least 245.
bool HasColour(const wxImage& image, COLORREF colour, int tolerance = 0) {
  for (int y = 0; y < image.GetHeight(); ++y) {
    for (int x = 0; x < image.GetWidth(); ++x) {
      if (std::abs(image.GetRed(x, y) - GetRValue(colour)) <= tolerance &&
          std::abs(image.GetGreen(x, y) - GetGValue(colour)) <= tolerance &&
          std::abs(image.GetBlue(x, y) - GetBValue(colour)) <= tolerance)
        return true;
    }
  }
  return false;
}

// Halves are rounded down, so a 25 x 25 image is read at (12, 12). The image must have at least
// one pixel.
COLORREF Centre(const wxImage& image) {
  const int x = image.GetWidth() / 2, y = image.GetHeight() / 2;
  return RGB(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// Hands the event directly to the window's handler and returns when it has been processed, so the
// caller can check the state at once. The real pointer does not move. Positions are relative to
// the control and may lie outside it, and leftDown is the button state the event reports, separate
// from its type.
void SendMouse(CWnd& wnd, wxEventType type, int x, int y, bool leftDown = false) {
  wxMouseEvent event(type);
  event.SetPosition(wxPoint(x, y));
  event.m_leftDown = leftDown;
  event.SetEventObject(wnd.GetWx());
  wnd.GetWx()->GetEventHandler()->ProcessEvent(event);
}

TEST(LabelEx, PaintsDisabledTextGreyAndHoverBlue) {
  WithPanel([](CDlgPanel& panel) {
    const wxImage off = Render(panel.m_off);
    EXPECT_TRUE(HasColour(off, RGB(189, 189, 189)));
    // The wide tolerance also rules out nearly black pixels, so no part of the text was painted in
    // its normal dark colour.
    EXPECT_FALSE(HasColour(off, RGB(0, 0, 0), 60));

    // Absence is checked with a tolerance and presence exactly: before the hover not even a near
    // blue may appear, afterwards the pure hover blue must.
    EXPECT_FALSE(HasColour(Render(panel.m_link), RGB(0, 0, 255), 10));
    SendMouse(panel.m_link, wxEVT_MOTION, 5, 5);
    EXPECT_TRUE(panel.m_link.Model().hover);
    EXPECT_TRUE(panel.m_link.Model().underline);
    EXPECT_TRUE(HasColour(Render(panel.m_link), RGB(0, 0, 255)));
    SendMouse(panel.m_link, wxEVT_LEAVE_WINDOW, -5, -5);
    EXPECT_FALSE(panel.m_link.Model().hover);
    // OnInitDialog gives m_link no colour, so the value to return to after the hover is the
    // default 0, black.
    EXPECT_EQ(panel.m_link.Model().textColour, 0u);
    EXPECT_FALSE(HasColour(Render(panel.m_link), RGB(0, 0, 255), 10));

    // The icon label shows its picture, not the mask colour around it.
    const wxImage icon = Render(panel.m_icon);
    EXPECT_TRUE(HasColour(icon, RGB(240, 140, 0)));
    EXPECT_FALSE(HasColour(icon, RGB(255, 0, 255)));

    // Each click toggles the pressed state.
    SendMouse(panel.m_status, wxEVT_LEFT_DOWN, 3, 3, true);
    EXPECT_TRUE(panel.m_status.Model().pressed);
    SendMouse(panel.m_status, wxEVT_LEFT_DOWN, 3, 3, true);
    EXPECT_FALSE(panel.m_status.Model().pressed);
    EXPECT_FALSE(ui::testing::Screenshot(&panel, "label_ex_panel").empty());
  });
}

// Covers what SendMouse bypasses: the pointer is really moved, and the enter and leave events have
// to come from the toolkit. They arrive through the event loop, which is why each step waits for
// the state instead of checking it at once.
TEST(LabelEx, TheRealPointerHoversAndLeaves) {
  WithPanel([](CDlgPanel& panel) {
    CRect link;
    // The simulator takes screen coordinates, hence the window rectangle and not the client one.
    panel.m_link.GetWindowRect(&link);
    wxUIActionSimulator pointer;
    pointer.MouseMove(link.left + 5, link.top + 5);
    ASSERT_TRUE(ui::testing::RunUntil([&] { return panel.m_link.Model().hover; }));
    EXPECT_TRUE(panel.m_link.Model().underline);
    ui::testing::Screenshot(&panel, "label_ex_link_hovered");
    // 60 pixels below the label's bottom edge is well clear of it, so the hover has to end.
    pointer.MouseMove(link.left + 5, link.bottom + 60);
    ASSERT_TRUE(ui::testing::RunUntil([&] { return !panel.m_link.Model().hover; }));
    EXPECT_FALSE(panel.m_link.Model().underline);
  });
}

enum : int { IDC_LEFT_TEXT = 1201, IDC_CENTRED_TEXT, IDC_RIGHT_TEXT };

// The three labels share the same left edge and width and differ only in their style, so their ink
// positions can be compared against one width. The first has no alignment style, which means left.
const DialogTemplate kAlignedLabels{
    "Aligned labels",
    200,
    66,
    WS_CAPTION | WS_SYSMENU,
    0,
    {
        {DlgItemKind::Static, IDC_LEFT_TEXT, "Left", 7, 7, 186, 14},
        {DlgItemKind::Static, IDC_CENTRED_TEXT, "Centred", 7, 26, 186, 14, SS_CENTER},
        {DlgItemKind::Static, IDC_RIGHT_TEXT, "Right", 7, 45, 186, 14, SS_RIGHT},
    }};

class CDlgAlignedLabels : public CDialog {
 public:
  CDlgAlignedLabels() : CDialog(&kAlignedLabels, nullptr) {}
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, IDC_LEFT_TEXT, m_left);
    DDX_Control(pDX, IDC_CENTRED_TEXT, m_centred);
    DDX_Control(pDX, IDC_RIGHT_TEXT, m_right);
  }
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    // The black frame is as dark as text. InkColumns leaves out the outermost pixels so that the
    // frame is not taken for ink.
    for (CLabelEx* label : {&m_left, &m_centred, &m_right}) label->SetBorder(TRUE, RGB(0, 0, 0));
    return TRUE;
  }
  CLabelEx m_left, m_centred, m_right;
};

// The first and last columns holding dark text pixels inside the label's frame.
std::pair<int, int> InkColumns(const wxImage& image) {
  int first = -1, last = -1;
  for (int x = 1; x + 1 < image.GetWidth(); ++x) {
    for (int y = 1; y + 1 < image.GetHeight(); ++y) {
      if (image.GetRed(x, y) < 128 && image.GetGreen(x, y) < 128 && image.GetBlue(x, y) < 128) {
        if (first < 0) first = x;
        last = x;
        // One dark pixel is enough to mark a column, so the rest of it can be skipped.
        break;
      }
    }
  }
  return {first, last};
}

// The alignment is given only in the template's styles; no code sets it on the labels. Both the
// model's value and the painted ink are checked.
TEST(LabelEx, KeepsTheAlignmentOfTheStaticItReplaces) {
  CDlgAlignedLabels dialog;
  ui::testing::RunSoon([&] {
    ui::testing::Spin(200);
    EXPECT_EQ(dialog.m_left.Model().align, LabelAlign::Left);
    EXPECT_EQ(dialog.m_centred.Model().align, LabelAlign::Centre);
    EXPECT_EQ(dialog.m_right.Model().align, LabelAlign::Right);
    const wxImage left = Render(dialog.m_left);
    const wxImage centred = Render(dialog.m_centred);
    const wxImage right = Render(dialog.m_right);
    const int width = centred.GetWidth();
    const auto [leftStart, leftEnd] = InkColumns(left);
    EXPECT_LE(leftStart, 8) << "left text starts at the left margin";
    const auto [centreStart, centreEnd] = InkColumns(centred);
    // A start of -1 would mean that no text was painted, and the sums below would be meaningless.
    ASSERT_GE(centreStart, 0);
    // For centred text the gaps on both sides match, so first plus last column comes to about the
    // width: ink from 120 to 180 in a 300 pixel label adds up to 300. An error of 8 in the sum is
    // 4 pixels off centre.
    EXPECT_NEAR(centreStart + centreEnd, width, 8) << centreStart << ".." << centreEnd;
    const auto [rightStart, rightEnd] = InkColumns(right);
    ASSERT_GE(rightStart, 0);
    // The last column is width - 1, so width - 9 allows the same 8 pixels of margin as on the
    // left.
    EXPECT_GE(rightEnd, width - 9) << "right text ends at the right margin";
    // The text must also begin in the right half; reaching the right margin alone would not rule
    // out a wider block of ink.
    EXPECT_GT(rightStart, width / 2);
    EXPECT_FALSE(ui::testing::Screenshot(&dialog, "label_ex_aligned").empty());
    dialog.EndDialog(IDOK);
  });
  dialog.DoModal();
}

TEST(MyButtonST, ShowsThePictureOfItsStateAndClicks) {
  WithPanel([](CDlgPanel& panel) {
    // Away: Out. Hovered: In.
    EXPECT_EQ(Centre(Render(panel.m_picture)), kOutColour);
    // The hover has to come first: the press and the drag below are steps in one sequence, and
    // each render shows the state left by the events before it.
    SendMouse(panel.m_picture, wxEVT_MOTION, 10, 10);
    EXPECT_TRUE(panel.m_picture.IsHovered());
    EXPECT_EQ(Centre(Render(panel.m_picture)), kInColour);
    // No Pressed picture: In while pressed under the mouse.
    SendMouse(panel.m_picture, wxEVT_LEFT_DOWN, 10, 10, true);
    EXPECT_EQ(Centre(Render(panel.m_picture)), kInColour);
    // Pressed and dragged off: Out.
    SendMouse(panel.m_picture, wxEVT_MOTION, 200, 200, true);
    EXPECT_EQ(Centre(Render(panel.m_picture)), kOutColour);
    // Ends the press that was dragged off, so the button is not left waiting for a release.
    SendMouse(panel.m_picture, wxEVT_LEFT_UP, 200, 200);

    // A key with all three pictures shows Pressed while pressed under the mouse; its caption
    // is drawn right of the picture.
    SendMouse(panel.m_key1, wxEVT_MOTION, 10, 10);
    SendMouse(panel.m_key1, wxEVT_LEFT_DOWN, 10, 10, true);
    const wxImage key = Render(panel.m_key1);
    EXPECT_TRUE(HasColour(key, kPressedColour));
    // On the middle row the unscaled disc covers columns 2 to 21 of its picture. Column 15
    // therefore hits it when the picture sits near the left edge, and would miss it if the picture
    // were centred with the caption.
    EXPECT_EQ(RGB(key.GetRed(15, key.GetHeight() / 2), key.GetGreen(15, key.GetHeight() / 2),
                  key.GetBlue(15, key.GetHeight() / 2)),
              kPressedColour);
    SendMouse(panel.m_key1, wxEVT_LEFT_UP, 10, 10);

    // Dragging onto a button with the left button held does not highlight it.
    SendMouse(panel.m_new, wxEVT_MOTION, 10, 10, true);
    EXPECT_FALSE(panel.m_new.IsHovered());
    // A click reaches the dialog's message map; a double click is a second click.
    SendMouse(panel.m_new, wxEVT_MOTION, 10, 10);
    SendMouse(panel.m_new, wxEVT_LEFT_DOWN, 10, 10, true);
    SendMouse(panel.m_new, wxEVT_LEFT_UP, 10, 10);
    // wxWidgets reports the second press of a fast pair as a double click event in place of a
    // button down. The button has to treat it as a press, or the release after it would not count.
    SendMouse(panel.m_new, wxEVT_LEFT_DCLICK, 10, 10, true);
    SendMouse(panel.m_new, wxEVT_LEFT_UP, 10, 10);
    // One click from down and up, one from double click and up. The earlier drag over the button
    // added none.
    EXPECT_EQ(panel.newClicks, 2);
    // Clicking leaves the button unchecked: it is a push button, not a toggle.
    EXPECT_EQ(panel.m_new.SendMessage(BM_GETCHECK), 0);
    EXPECT_FALSE(ui::testing::Screenshot(&panel, "button_st_panel").empty());
  });
}

TEST(MyButtonST, DisabledShowsOutGreyedAndPassesTheFocusOn) {
  WithPanel([](CDlgPanel& panel) {
    // Hovered first, so that the later checks prove that disabling ends the hover and returns to
    // the Out picture.
    SendMouse(panel.m_picture, wxEVT_MOTION, 10, 10);
    panel.m_picture.SetFocus();
    panel.m_picture.EnableWindow(FALSE);
    EXPECT_FALSE(panel.m_picture.IsHovered());
    wxWindow* next = panel.GetWx()->FindWindow(IDC_AFTER);
    // The focus may change only once the event loop has run, so the test waits for it.
    EXPECT_TRUE(ui::testing::RunUntil([&] { return wxWindow::FindFocus() == next; }));
    // The expected pixel is the Out colour reduced to one grey level used for all three channels.
    // Grey made from the In colour would mean the hover had survived.
    const int grey = dialer::controls::GreyLevel(kOutColour);
    EXPECT_EQ(Centre(Render(panel.m_picture)), RGB(grey, grey, grey));
    ui::testing::Screenshot(&panel, "button_st_disabled");
  });
}

TEST(XPMenu, ReturnsTheChosenCommandAndZeroWhenDismissed) {
  RegisterPictures();
  CDlgPanel dialog;
  struct Run {
    std::vector<int> keys;
    UINT_PTR expected;
  };
  // The menu built below holds 8448, a separator, 8449 and the greyed 8450. In the third run three
  // Downs reach 8450, Return leaves the menu open, Up goes back to 8449 and the second Return
  // chooses it.
  const Run runs[] = {
      {{WXK_DOWN, WXK_RETURN}, 8448},
      {{WXK_DOWN, WXK_DOWN, WXK_RETURN}, 8449},  // the separator is skipped
      {{WXK_DOWN, WXK_DOWN, WXK_DOWN, WXK_RETURN, WXK_UP, WXK_RETURN},
       8449},  // Return on the greyed item does nothing
      {{WXK_ESCAPE}, 0},
  };
  std::vector<UINT_PTR> results;
  ui::testing::RunSoon([&] {
    ui::testing::Spin(100);
    for (const Run& run : runs) {
      // A new menu for each run, so no highlight is carried over from the one before.
      CXPMenu menu;
      menu.Attach(::CreatePopupMenu());
      // The menu receives the addresses of these items, so they have to stay in place until
      // TrackPopupMenu has returned.
      CXPMenuItem items[] = {
          {0, 0, "New Campaign"}, {0, 0, "Open Campaign..."}, {0, 0, "Import from MySQL"}};
      menu.AppendMenu(MF_OWNERDRAW, 8448, &items[0]);
      menu.AppendMenu(MF_SEPARATOR);
      menu.AppendMenu(MF_OWNERDRAW, 8449, &items[1]);
      menu.AppendMenu(MF_OWNERDRAW | MF_GRAYED, 8450, &items[2]);
      // TrackPopupMenu blocks until the popup closes, so the keys must be queued before it is
      // called. They are then pressed from inside the popup's own loop.
      ui::testing::RunSoon([&] {
        ui::PopupMenuSession* popup = ui::ActivePopupMenu();
        ASSERT_NE(popup, nullptr);
        for (int key : run.keys) popup->PressKey(key);
      });
      CRect r;
      dialog.GetWindowRect(&r);
      // TPM_RETURNCMD makes the call return the chosen command id instead of sending it to the
      // dialog, with 0 for a dismissed menu.
      results.push_back(static_cast<UINT_PTR>(
          menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, r.left + 20, r.top + 20, &dialog)));
    }
    dialog.EndDialog(IDOK);
  });
  dialog.DoModal();
  // Stops here if a run is missing, because the checks below index the vector.
  ASSERT_EQ(results.size(), 4u);
  EXPECT_EQ(results[0], 8448u);
  EXPECT_EQ(results[1], 8449u);
  EXPECT_EQ(results[2], 8449u);
  EXPECT_EQ(results[3], 0u);
}

// Counts the measure requests: a separator between owner-drawn items gets none.
class CCountingMenu : public CXPMenu {
 public:
  // Still forwards to the base class, which fills in the size that the popup needs for the item.
  void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) override {
    ++measured;
    CXPMenu::MeasureItem(lpMIS);
  }
  int measured = 0;
};

// Calls MeasureItem and DrawItem by hand with filled-in structures, so the painting can be checked
// pixel by pixel without opening a popup.
TEST(XPMenu, GreyedHighlightedItemShowsGreyTextOnTheFramedHighlight) {
  RegisterPictures();
  CXPMenuItem item{0, 0, "Export to XML"};
  CXPMenu menu;
  MEASUREITEMSTRUCT measure;
  // The item data carries the address of the CXPMenuItem; it is the only link between the request
  // and the caption.
  measure.itemData = reinterpret_cast<UINT_PTR>(&item);
  menu.MeasureItem(&measure);
  EXPECT_EQ(measure.itemHeight, 22u);
  CScreenDC screen;
  EXPECT_EQ(measure.itemWidth,
            dialer::controls::XPMenuItemWidth(screen.GetTextExtent(item.caption).cx,
                                              GetSystemMetrics(SM_CXMENUCHECK)));

  // Wider than measured, so the frame has to follow rcItem and not the measured width.
  const int width = static_cast<int>(measure.itemWidth) + 20;
  CDC memory;
  memory.CreateCompatibleDC(nullptr);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&memory, width, 22);
  memory.SelectObject(&bitmap);
  memory.SelectFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  DRAWITEMSTRUCT draw;
  draw.itemState = ODS_SELECTED | ODS_GRAYED;
  draw.hDC = &memory;
  draw.rcItem = CRect(0, 0, width, 22);
  draw.itemData = reinterpret_cast<UINT_PTR>(&item);
  menu.DrawItem(&draw);
  memory.SelectObject(static_cast<CBitmap*>(nullptr));
  const wxImage image = bitmap.Wx().ConvertToImage();
  auto at = [&](int x, int y) {
    return RGB(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
  };
  EXPECT_EQ(at(0, 0), RGB(0, 0, 0));
  // The right and bottom edges of a rectangle are exclusive, so the last painted pixel is (width -
  // 1, 21) for a height of 22.
  EXPECT_EQ(at(width - 1, 21), RGB(0, 0, 0));
  // Two pixels in is past the frame and still outside the text, so it shows the plain highlight
  // fill.
  EXPECT_EQ(at(2, 2), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_TRUE(HasColour(image, GetSysColor(COLOR_GRAYTEXT), 3));
}

TEST(XPMenu, SeparatorsGetNoMeasureRequestAndThePopupCanBeSeen) {
  RegisterPictures();
  CDlgPanel dialog;
  // Both results are kept outside the lambda because the menu is gone by the time they are
  // checked, after the modal loop.
  int measured = 0;
  std::string shot;
  ui::testing::RunSoon([&] {
    ui::testing::Spin(100);
    CCountingMenu menu;
    menu.Attach(::CreatePopupMenu());
    CXPMenuItem items[] = {{0, 0, "Export to CSV"}, {0, 0, "Export to XML"}, {0, 0, "Web Report"}};
    menu.AppendMenu(MF_OWNERDRAW, 8448, &items[0]);
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_OWNERDRAW | MF_GRAYED, 8449, &items[1]);
    menu.AppendMenu(MF_OWNERDRAW, 8450, &items[2]);
    ui::testing::RunSoon([&] {
      ui::PopupMenuSession* popup = ui::ActivePopupMenu();
      ASSERT_NE(popup, nullptr);
      popup->HoverItem(2);
      shot = ui::testing::Screenshot(popup->Window(), "xp_menu_greyed_highlighted");
      // Dismisses the popup without a choice, which lets TrackPopupMenu return 0.
      popup->ClickOutside();
    });
    CRect r;
    dialog.GetWindowRect(&r);
    EXPECT_EQ(
        menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, r.left + 30, r.top + 30, &dialog), 0);
    measured = menu.measured;
    dialog.EndDialog(IDOK);
  });
  dialog.DoModal();
  // Four entries less the separator: each owner-drawn item, greyed or not, is measured exactly
  // once.
  EXPECT_EQ(measured, 3);
  EXPECT_FALSE(shot.empty());
}

const DialogTemplate kOwnerTemplate{
    "Tarvix Auto Dialer",
    200,
    120,
    WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
    0,
    {{DlgItemKind::Static, IDC_STATIC, "Main window (owner)", 10, 10, 120, 10},
     {DlgItemKind::ListView, 1201, "", 10, 25, 180, 85, LVS_REPORT}}};
// Has no WS_VISIBLE, unlike the owner's template, so the pad stays hidden until the test shows it.
// The holder is made from the same template and is never shown.
const DialogTemplate kPadTemplate{
    "Dial Pad",
    80,
    100,
    WS_CAPTION | WS_SYSMENU,
    0,
    {{DlgItemKind::Static, IDC_STATIC, "Dial pad (docked)", 6, 6, 70, 10},
     {DlgItemKind::Button, 1211, "1", 6, 22, 20, 16},
     {DlgItemKind::Button, 1212, "2", 30, 22, 20, 16},
     {DlgItemKind::Button, 1213, "3", 54, 22, 20, 16},
     {DlgItemKind::Edit, 1214, "555 0100", 6, 44, 68, 14}}};

// Three dialogs take part: the owner is the window docked to, the pad is the one that docks, and
// the holder carries the pad along when the owner moves. The steps build on each other, from
// showing to dragging to following.
TEST(MagDialog, DocksNearTheOwnersEdgeAndFollowsItsHolder) {
  CDialog owner(&kOwnerTemplate, nullptr);
  ASSERT_TRUE(owner.Create(&kOwnerTemplate));
  owner.MoveWindow(100, 100, 400, 300);
  CMagDialog holder(&kPadTemplate, &owner);
  ASSERT_TRUE(holder.Create(&kPadTemplate));
  CMagDialog pad(&kPadTemplate, &owner);
  ASSERT_TRUE(pad.Create(&kPadTemplate));
  // This attachment is what the last step relies on: the holder moves the dialogs attached to it.
  holder.AttachDialog(&pad, TRUE, dialer::controls::kDockRight);
  // With zero offsets the docked position is exactly the owner's corner, so the checks can compare
  // edges for equality.
  holder.SetDockOffset(0, 0);
  pad.SetDockOffset(0, 0);
  pad.SetOwner(dialer::controls::kDockAny, &owner);
  ASSERT_TRUE(ui::testing::RunUntil([&] { return owner.IsWindowVisible() != FALSE; }));

  // Shown docked: it appears at the owner's top-right corner.
  pad.ShowWindow(SW_SHOW);
  CRect ownerRect, padRect;
  // Showing and placing a window can take several rounds of the event loop, so both rectangles are
  // read again on each try. The values of the last try are used in the message and in the steps
  // below.
  ASSERT_TRUE(ui::testing::RunUntil([&] {
    owner.GetWindowRect(&ownerRect);
    pad.GetWindowRect(&padRect);
    return pad.IsWindowVisible() && padRect.left == ownerRect.right && padRect.top == ownerRect.top;
  })) << padRect.left
      << "," << padRect.top << " owner " << ownerRect.right << "," << ownerRect.top;
  EXPECT_FALSE(ui::testing::ScreenshotOfWindows({&owner, &pad}, "mag_dialog_docked_right").empty());

  // Dragged far away it undocks; dragged back near the right edge it docks and is glued.
  CRect far(ownerRect.right + 200, ownerRect.top + 50, ownerRect.right + 200 + padRect.Width(),
            ownerRect.top + 50 + padRect.Height());
  // Stands in for a drag: OnMoving gets the proposed rectangle and may change it in place, which
  // is how the dialog snaps.
  pad.OnMoving(0, &far);
  EXPECT_FALSE(pad.IsDocked());
  CRect near(ownerRect.right + 10, ownerRect.top + 40, ownerRect.right + 10 + padRect.Width(),
             ownerRect.top + 40 + padRect.Height());
  pad.OnMoving(0, &near);
  EXPECT_TRUE(pad.IsDocked());
  EXPECT_EQ(pad.GetDockSide(), dialer::controls::kDockRight);
  // The proposal was 10 pixels right of the owner and 40 below its top. Docking pulled it back to
  // the corner on both axes.
  EXPECT_EQ(near.left, ownerRect.right);
  EXPECT_EQ(near.top, ownerRect.top);

  // The owner forwards its move to the holder, which takes the pad along.
  CRect moved(ownerRect.left + 60, ownerRect.top + 30, ownerRect.right + 60, ownerRect.bottom + 30);
  holder.OnMoving(0, &moved);
  ASSERT_TRUE(ui::testing::RunUntil([&] {
    pad.GetWindowRect(&padRect);
    return padRect.left == moved.right && padRect.top == moved.top;
  })) << padRect.left
      << "," << padRect.top;
  // Destroyed in reverse order of creation, so the owner outlasts the two dialogs that refer to
  // it.
  pad.DestroyWindow();
  holder.DestroyWindow();
  owner.DestroyWindow();
}

}  // namespace
