// The editor's controls in a real dialog under the X display: slider and numeric edit coupled,
// in-place cell editing, sorting by a header, a toggle icon button, a refused link, anchoring on
// resize, a data tip over a double-buffered plot, a failed data exchange.
#include "sondrix/CtrlResize.h"
#include "sondrix/DataTipCtrl.h"
#include "sondrix/DoubleBufDC.h"
#include "sondrix/Hyperlink.h"
#include "sondrix/ListCtrls.h"
#include "sondrix/NumEdit.h"
#include "sondrix/Persist.h"
#include "sondrix/Resources.h"

#include "platform/dialogs.h"
#include "ui/ddx.h"
#include "ui/dialog.h"
#include "ui/gdi.h"
#include "ui/resources.h"
#include "ui/testing.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <cmath>
#include <string>
#include <vector>

namespace sondrix {
namespace {

enum : int {
  IDC_GAIN = 2001,
  IDC_GAIN_EDIT,
  IDC_PAN,
  IDC_LOOP,
  IDC_MUTE,
  IDC_META,
  IDC_PEAKS,
  IDC_PLOT,
  IDC_LINK,
};
constexpr UINT IDI_LOOP = 901;
constexpr UINT IDI_LOOP_ON = 902;

using K = DlgItemKind;
// The ids here must agree with the DDX_Control calls and the anchor list in CGalleryDlg. The plain
// labels share IDC_STATIC, since nothing looks them up.
const DialogTemplate kGallery{
    "Sondrix controls",
    260,
    200,
    WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
    0,
    {
        {K::Static, IDC_STATIC, "Gain:", 7, 10, 30, 8},
        {K::Slider, IDC_GAIN, "", 40, 6, 140, 16},
        {K::Edit, IDC_GAIN_EDIT, "", 186, 7, 40, 13},
        {K::Static, IDC_STATIC, "Pan:", 7, 31, 30, 8},
        {K::Slider, IDC_PAN, "", 40, 27, 140, 16},
        {K::Button, IDC_LOOP, "", 186, 27, 16, 15},
        {K::Button, IDC_MUTE, "", 206, 27, 16, 15},
        {K::ListView, IDC_META, "", 7, 48, 246, 50, LVS_REPORT | LVS_SINGLESEL},
        {K::ListView, IDC_PEAKS, "", 7, 102, 246, 52, LVS_REPORT | LVS_SINGLESEL},
        {K::Custom, IDC_PLOT, "", 7, 158, 150, 36},
        {K::Static, IDC_LINK, "Project page", 165, 160, 60, 8, SS_NOTIFY},
        {K::Button, IDOK, "OK", 203, 180, 50, 14, BS_DEFPUSHBUTTON},
    }};

// Icons drawn here, as the program's resources would hold them.
wxIcon SquareIcon(const wxColour& colour) {
  wxBitmap bitmap(16, 16, 24);
  {
    // The DC lives in its own block so that the bitmap is released from it before the mask is made
    // and the icon copied.
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(wxColour(0xF0, 0xF0, 0xF0)));
    dc.Clear();
    dc.SetBrush(wxBrush(colour));
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawRoundedRectangle(2, 2, 12, 12, 3);
  }
  // Makes the light grey background transparent, so an icon colour must differ from that grey. The
  // bitmap takes ownership of the mask.
  bitmap.SetMask(new wxMask(bitmap, wxColour(0xF0, 0xF0, 0xF0)));
  wxIcon icon;
  icon.CopyFromBitmap(bitmap);
  return icon;
}

// A small plot: points drawn off screen and copied in one step, with a tip over each point.
class CPointPlot : public CWnd {
 public:
  class CTip : public CDataTipCtrl {
   public:
    // The plot is still under construction when it passes itself in, so the constructor stores the
    // reference and the callback and calls nothing on the plot.
    explicit CTip(CPointPlot& plot) : m_plot(plot) {
      SetTextCallback([this] {
        // The index is the one FindItem put into the item, and the text shows that point's y in
        // client pixels.
        const CPoint p = m_plot.Point(LastItem().b);
        return "Point " + std::to_string(LastItem().b) + ": " + std::to_string(p.y);
      });
    }
    bool FindItem(int x, int y, ITEM& item) override {
      for (int i = 0; i < kPoints; ++i) {
        const CPoint p = m_plot.Point(i);
        // The hit area is 7 by 7 pixels, one pixel wider on each side than the 5 by 5 marker that
        // Draw paints. Where areas overlap, the lower index wins.
        if (std::abs(p.x - x) <= 3 && std::abs(p.y - y) <= 3) {
          item = {0, i};
          return true;
        }
      }
      return false;
    }

   private:
    CPointPlot& m_plot;
  };
  static constexpr int kPoints = 8;

  CPointPlot() : m_tip(*this) {}
  wxWindow* CreateReplacement(wxWindow* parent, int id, const std::string& text,
                              CRect rect) override {
    return CreateCanvasWindow(parent, id, text, rect, false);
  }
  void PreSubclassWindow() override {
    // The tip and the buffer are tied to the window, so they are created here and not in the
    // constructor.
    m_tip.Create(this);
    m_tip.SetDelayTime(TTDT_AUTOPOP, 32767);
    m_buffer.Create(this);
  }
  CPoint Point(int i) const {
    CRect client;
    GetClientRect(&client);
    // Multiplying before dividing puts the last point exactly 6 pixels from the right edge. In a
    // client 222 wide the points lie 30 apart, from 6 to 216.
    const int x = 6 + i * (client.Width() - 12) / (kPoints - 1);
    // Subtracted because y grows downwards. In a client 72 high the centre is 36 and the swing 30,
    // so point 2, with a sine of about 0.97, lands at y 7.
    const int y = client.Height() / 2 -
                  static_cast<int>(std::lround(std::sin(i * 0.9) * (client.Height() / 2 - 6)));
    return CPoint(x, y);
  }
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnPaint() override {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // An empty client area yields no bitmap, and then nothing is drawn or copied.
    if (!m_buffer.CreateBitmap(client.Width(), client.Height())) return;
    Draw(m_buffer, client);
    dc.BitBlt(0, 0, client.Width(), client.Height(), &m_buffer, 0, 0, SRCCOPY);
  }
  void Draw(CDC& dc, const CRect& client) const {
    dc.FillSolidRect(client, 0xFFFFFF);
    dc.Draw3dRect(client, 0x808080, 0x808080);
    CPen line(PS_SOLID, 1, 0xC0C0C0);
    CPen* old = dc.SelectObject(&line);
    dc.MoveTo(1, client.Height() / 2);
    dc.LineTo(client.Width() - 1, client.Height() / 2);
    // The previous pen goes back before the local one is destroyed, so the DC isn't left with a
    // dead pen.
    dc.SelectObject(old);
    for (int i = 0; i < kPoints; ++i) {
      const CPoint p = Point(i);
      // Right and bottom edges are exclusive, hence +3 against -2 for a marker centred on the
      // point.
      dc.FillSolidRect(CRect(p.x - 2, p.y - 2, p.x + 3, p.y + 3), 0x904010);
    }
  }
  void OnMouseMove(UINT, CPoint point) override { m_tip.RelayEvent(point); }

  CTip m_tip;
  CDoubleBufDC m_buffer;
};

class CGalleryDlg : public CDialog {
 public:
  CGalleryDlg() : CDialog(&kGallery, nullptr) {
    // Resources and icons are registered in the constructor so that OnInitDialog can refer to the
    // icons by id.
    RegisterResources();
    ui::GetResources().AddIcon(IDI_LOOP, SquareIcon(wxColour(0x30, 0x80, 0x30)));
    ui::GetResources().AddIcon(IDI_LOOP_ON, SquareIcon(wxColour(0xE0, 0x40, 0x20)));
    MapNotify(NEN_CHANGED, IDC_GAIN_EDIT, &CGalleryDlg::OnGainChanged);
    MapCommand(IDC_LOOP, &CGalleryDlg::OnLoop);
  }
  // Runs for loading and for saving. The first run binds the members to the dialog's windows, and
  // the rest of the class relies on that.
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, IDC_GAIN, m_gain);
    DDX_Control(pDX, IDC_GAIN_EDIT, m_gainEdit);
    DDX_Control(pDX, IDC_PAN, m_pan);
    DDX_Control(pDX, IDC_LOOP, m_loop);
    DDX_Control(pDX, IDC_MUTE, m_mute);
    DDX_Control(pDX, IDC_META, m_meta);
    DDX_Control(pDX, IDC_PEAKS, m_peaks);
    DDX_Control(pDX, IDC_PLOT, m_plot);
    DDX_Control(pDX, IDC_LINK, m_link);
    // Lets a test force a failed save. Loading is unaffected, so the dialog still opens with the
    // flag set.
    if (pDX->m_bSaveAndValidate && m_rejectGain) DDV_Fail(pDX, IDC_GAIN_EDIT);
  }
  BOOL OnInitDialog() override {
    // The base call runs the data exchange that binds the controls, so it must come before any of
    // them is used.
    CDialog::OnInitDialog();
    // Slider positions are a hundred times the value: 1.0 sits at 100 and the upper end, 400,
    // stands for 4.0. The edit is coupled here, before SetVal, so that setting its value also
    // places the thumb.
    m_gain.Init({0, 400, 0.0f, 100.0f, 100, 5, 1.0f, 2}, &m_gainEdit);
    m_gainEdit.SetVal(1.0);
    m_pan.SetRange(-200, 200);
    m_pan.SetTicCount(5);
    m_pan.SetDefaultPos(0);
    // Set away from the default of 0, so that a later restore of the default is visible as a
    // change.
    m_pan.SetPos(-120);
    m_loop.SetIcons(IDI_LOOP, IDI_LOOP_ON);
    m_loop.SetToggle(true);
    m_mute.SetIcons(IDI_LOOP, IDI_LOOP_ON);
    // Checked from the start, which lets the drawing test look at a checked button without
    // clicking it.
    m_mute.SetCheck(BST_CHECKED);

    m_meta.InsertColumn(0, "Name", LVCFMT_LEFT, 110);
    m_meta.InsertColumn(1, "Value", LVCFMT_LEFT, 150);
    m_meta.InsertColumn(2, "Note", LVCFMT_LEFT, 100);
    const char* meta[][3] = {{"Title", "Greeting", "short"}, {"Artist", "Front desk", ""}};
    for (int i = 0; i < 2; ++i) {
      m_meta.InsertItem(i, meta[i][0]);
      m_meta.SetItemText(i, 1, meta[i][1]);
      m_meta.SetItemText(i, 2, meta[i][2]);
    }

    // The last field is a column's first sort direction, 1 for ascending and -1 for descending, so
    // the peaks start with the highest text.
    static const CReportCtrl::COLUMN columns[] = {
        {0, "Channel", LVCFMT_LEFT, 120, 1},
        {0, "Peak", LVCFMT_RIGHT, 90, -1},
        {0, "Position", LVCFMT_RIGHT, 120, 1},
    };
    m_peaks.SetColumns(3, columns);
    m_peaks.InitControl(4, CReportCtrl::SORT_ARROWS);
    const char* peaks[][3] = {
        {"left", "9", "0:00:01.5"}, {"Right", "10", "0:00:02"}, {"centre", "8", "0:01:00"}};
    for (int i = 0; i < 3; ++i) {
      m_peaks.InsertItem(i, peaks[i][0]);
      m_peaks.SetItemText(i, 1, peaks[i][1]);
      m_peaks.SetItemText(i, 2, peaks[i][2]);
      // A value tied to the row as inserted, which lets the sorting test tell whether data moved
      // along with its row.
      m_peaks.SetItemData(i, static_cast<UINT_PTR>(700 + i));
    }

    // Not a web address, so that a click has to be refused.
    m_link.m_link = "file:///etc/passwd";
    // A control bound to two opposite sides stretches with the dialog; one bound to a single side
    // of an axis keeps its size and its distance from that side. The zero id ends the list.
    static const CCtrlResize::CTRL_LIST anchors[] = {
        {IDC_GAIN, CCtrlResize::BIND_TOP | CCtrlResize::BIND_LEFT | CCtrlResize::BIND_RIGHT},
        {IDC_GAIN_EDIT, CCtrlResize::BIND_TOP | CCtrlResize::BIND_RIGHT},
        {IDC_PAN, CCtrlResize::BIND_TOP | CCtrlResize::BIND_LEFT | CCtrlResize::BIND_RIGHT},
        {IDC_LOOP, CCtrlResize::BIND_TOP | CCtrlResize::BIND_RIGHT},
        {IDC_MUTE, CCtrlResize::BIND_TOP | CCtrlResize::BIND_RIGHT},
        {IDC_META, CCtrlResize::BIND_TOP | CCtrlResize::BIND_LEFT | CCtrlResize::BIND_RIGHT},
        {IDC_PEAKS, CCtrlResize::BIND_ALL},
        {IDC_PLOT, CCtrlResize::BIND_LEFT | CCtrlResize::BIND_BOTTOM},
        {IDC_LINK, CCtrlResize::BIND_LEFT | CCtrlResize::BIND_BOTTOM},
        {IDOK, CCtrlResize::BIND_RIGHT | CCtrlResize::BIND_BOTTOM},
        {0, 0},
    };
    // The anchors are registered once the controls exist, with the layout of the template as the
    // starting point.
    m_resize.AddControlList(this, anchors);
    return TRUE;
  }
  void OnSize(UINT nType, int cx, int cy) override {
    // The base class handles the new size first, then the anchored controls are moved.
    CDialog::OnSize(nType, cx, cy);
    m_resize.OnSize();
  }
  void OnGainChanged(NMHDR*, LRESULT*) { ++gainNotifications; }
  void OnLoop() { ++loopClicks; }

  CEditSliderCtrl m_gain;
  CNumEdit m_gainEdit;
  CClickSliderCtrl m_pan;
  CFlatIconButton m_loop, m_mute;
  CEditSubitemListCtrl m_meta;
  CReportCtrl m_peaks;
  CPointPlot m_plot;
  CHyperlink m_link;
  CCtrlResize m_resize;
  bool m_rejectGain = false;
  int gainNotifications = 0;
  int loopClicks = 0;
};

std::string WindowTextOf(CWnd& w) {
  return w.GetWindowText();
}

// A client point of the slider whose position is `pos`.
CPoint PointFor(const CClickSliderCtrl& slider, int pos) {
  CRect client;
  slider.GetClientRect(&client);
  // Searches from the left for the first pixel that maps to the position, so the result follows
  // the slider's own mapping. If no pixel matches, the result is (-1, -1), which a caller has to
  // check where a miss is possible.
  for (int x = 0; x < client.Width(); ++x)
    if (slider.PointToPos(CPoint(x, 8)) == pos) return CPoint(x, 8);
  return CPoint(-1, -1);
}

TEST(SondrixControlsGui, SliderAndNumericEditFollowEachOther) {
  CGalleryDlg dialog;
  // Queued before DoModal, which doesn't return until the dialog closes. The steps run inside its
  // event loop and end by pressing OK, which gives the IDOK expected below. The other tests here
  // work the same way.
  ui::testing::RunSoon([&] {
    EXPECT_EQ(WindowTextOf(dialog.m_gainEdit), "1.00");
    EXPECT_EQ(dialog.m_gain.GetPos(), 100);
    // Setting up the dialog may already have sent notifications, so counts are compared with a
    // value taken here.
    const int before = dialog.gainNotifications;

    // A click in the channel puts the thumb under the pointer; the edit shows the value.
    const CPoint at = PointFor(dialog.m_gain, 150);
    ASSERT_GE(at.x, 0);
    dialog.m_gain.OnLButtonDown(0, at);
    dialog.m_gain.OnLButtonUp(0, at);
    EXPECT_TRUE(ui::testing::RunUntil([&] { return WindowTextOf(dialog.m_gainEdit) == "1.50"; }));
    EXPECT_EQ(dialog.m_gain.GetPos(), 150);
    EXPECT_GT(dialog.gainNotifications, before);

    // Typing a number and leaving the edit moves the thumb and reformats the text.
    const int typed = dialog.gainNotifications;
    ui::testing::SetText(&dialog, IDC_GAIN_EDIT, "1.234");
    // Sets the modified flag that real typing would set; text put in by a program need not do so,
    // and Commit would then have no change to act on.
    static_cast<wxTextCtrl*>(dialog.m_gainEdit.GetWx())->MarkDirty();
    dialog.m_gainEdit.Commit();
    // 1.234 times a hundred is 123.4, which becomes position 123, and the text follows the two
    // decimals as 1.23.
    EXPECT_EQ(dialog.m_gain.GetPos(), 123);
    EXPECT_EQ(WindowTextOf(dialog.m_gainEdit), "1.23");
    EXPECT_EQ(dialog.gainNotifications, typed + 1);
    // Leaving it unchanged says nothing.
    dialog.m_gainEdit.Commit();
    EXPECT_EQ(dialog.gainNotifications, typed + 1);
    // The owner's SetVal moves the slider without telling the owner.
    dialog.m_gainEdit.SetVal(3.0);
    EXPECT_EQ(dialog.m_gain.GetPos(), 300);
    EXPECT_EQ(dialog.gainNotifications, typed + 1);

    // The click slider: Up raises, Shift-free click far from the thumb jumps there.
    dialog.m_pan.OnKeyDown(WXK_UP, 1, 0);
    // One step up from the starting position of -120.
    EXPECT_EQ(dialog.m_pan.GetPos(), -119);
    const CPoint right = PointFor(dialog.m_pan, 200);
    // A click 40 pixels beyond the point for 200 must stop at the end of the range.
    dialog.m_pan.OnLButtonDown(0, CPoint(right.x + 40, right.y));
    dialog.m_pan.OnLButtonUp(0, CPoint(right.x + 40, right.y));
    EXPECT_EQ(dialog.m_pan.GetPos(), 200);
    // Shift+click, even on the thumb, restores the default position and starts no drag.
    CRect thumb;
    dialog.m_pan.GetThumbRect(&thumb);
    dialog.m_pan.OnLButtonDown(MK_SHIFT, thumb.CenterPoint());
    EXPECT_EQ(dialog.m_pan.GetPos(), 0);
    dialog.m_pan.OnMouseMove(MK_LBUTTON, CPoint(thumb.left - 60, thumb.top));
    EXPECT_EQ(dialog.m_pan.GetPos(), 0);
    dialog.m_pan.OnLButtonUp(0, CPoint(thumb.left - 60, thumb.top));

    // A failed exchange leaves the edit's text selected.
    dialog.m_rejectGain = true;
    // Saving runs DoDataExchange, where the flag makes the gain edit fail.
    EXPECT_FALSE(dialog.UpdateData(TRUE));
    long from = 0, to = 0;
    static_cast<wxTextCtrl*>(dialog.m_gainEdit.GetWx())->GetSelection(&from, &to);
    EXPECT_EQ(from, 0);
    // The text is "3.00" after the SetVal above, so a full selection spans four characters.
    EXPECT_EQ(to, 4);
    dialog.m_rejectGain = false;
    ui::testing::ClickButton(&dialog, IDOK);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
}

TEST(SondrixControlsGui, CellsAreEditedInPlaceAndHeadersSort) {
  CGalleryDlg dialog;
  ui::testing::RunSoon([&] {
    CEditSubitemListCtrl& meta = dialog.m_meta;
    ASSERT_TRUE(meta.EditSubitem(0, 1));
    EXPECT_EQ(meta.GetEditText(), "Greeting");
    meta.SetEditText("Welcome");
    // Moving on stores the typed text first, as the next check shows.
    meta.MoveEdit(0, 1);  // Tab
    EXPECT_EQ(meta.GetItemText(0, 1), "Welcome");
    EXPECT_TRUE((meta.EditedCell() == CEditSubitemListCtrl::Cell{0, 2}));
    meta.MoveEdit(0, 1);  // Tab from the row's last cell goes to the next row
    // The next row opens at column 1, because the first column takes no part in the editing.
    EXPECT_TRUE((meta.EditedCell() == CEditSubitemListCtrl::Cell{1, 1}));
    meta.SetEditText("Nobody");
    meta.CancelEdit();  // Esc
    EXPECT_FALSE(meta.IsEditing());
    // Cancelling drops "Nobody" and leaves the cell as it was filled in OnInitDialog.
    EXPECT_EQ(meta.GetItemText(1, 1), "Front desk");
    EXPECT_EQ(meta.GetSelectionMark(), 1);
    // A click on the first column selects the row and opens nothing.
    CRect client;
    meta.GetClientRect(&client);
    const auto cell = meta.SubItemHitTest(CPoint(10, 5));
    EXPECT_EQ(cell.col, 0);
    ASSERT_TRUE(meta.EditSubitem(1, 2));
    meta.SetEditText("kept");
    meta.EndEdit();  // Enter
    EXPECT_EQ(meta.GetItemText(1, 2), "kept");
    ui::testing::Spin(50);

    CReportCtrl& peaks = dialog.m_peaks;
    EXPECT_EQ(peaks.GetTitle(2), "Position");
    // Reads a column from top to bottom, so the result shows the row order after a sort.
    auto column = [&](int col) {
      std::vector<std::string> texts;
      for (int i = 0; i < peaks.GetItemCount(); ++i) texts.push_back(peaks.GetItemText(i, col));
      return texts;
    };
    peaks.SortByColumn(0);  // first direction of "Channel": ascending, capitals first
    EXPECT_EQ(column(0), (std::vector<std::string>{"Right", "centre", "left"}));
    peaks.SortByColumn(0);
    // Sorting the same column again reverses its direction.
    EXPECT_EQ(column(0), (std::vector<std::string>{"left", "centre", "Right"}));
    EXPECT_EQ(peaks.GetSortDir(), -1);
    peaks.SortByColumn(1);  // "Peak" starts descending; text order puts "9" above "10"
    EXPECT_EQ(column(1), (std::vector<std::string>{"9", "8", "10"}));
    // Each row keeps its own data.
    for (int i = 0; i < 3; ++i) {
      const std::string channel = peaks.GetItemText(i, 0);
      // Looked up by channel name, not by row number, since the rows have moved: left was inserted
      // first with 700, Right with 701 and centre with 702.
      const UINT_PTR expected = channel == "left" ? 700 : channel == "Right" ? 701 : 702;
      EXPECT_EQ(peaks.GetItemData(i), expected) << channel;
    }
    ui::testing::ClickButton(&dialog, IDOK);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
}

TEST(SondrixControlsGui, TheEditBoxSitsOverItsCell) {
  CGalleryDlg dialog;
  ui::testing::RunSoon([&] {
    CEditSubitemListCtrl& meta = dialog.m_meta;
    ASSERT_TRUE(meta.EditSubitem(1, 1));
    auto* list = static_cast<wxListCtrl*>(meta.GetWx());
    wxRect cell;
    ASSERT_TRUE(list->GetSubItemRect(1, 1, cell));
    // The box isn't exposed by the list, so it is found through the focus it takes on opening.
    wxWindow* box = wxWindow::FindFocus();
    ASSERT_NE(box, nullptr);
    // A wxWidgets window rectangle is relative to its parent, so this also checks that the box is
    // placed in the list's coordinates.
    EXPECT_EQ(box->GetRect(), cell);
    // A point inside the box is the cell the box edits.
    const auto hit = meta.SubItemHitTest(CPoint(cell.x + 3, cell.y + cell.height / 2));
    EXPECT_EQ(hit.row, 1);
    EXPECT_EQ(hit.col, 1);
    meta.SetEditText("Front desk, late shift");
    // Leaves time for the box to be redrawn before the screen is read.
    ui::testing::Spin(600);
    ui::testing::Screenshot(&dialog, "sondrix_cell_editing");
    meta.EndEdit();
    EXPECT_EQ(meta.GetItemText(1, 1), "Front desk, late shift");
    ui::testing::ClickButton(&dialog, IDOK);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
}

TEST(SondrixControlsGui, ButtonsLinksTipsAndScreenshot) {
  CGalleryDlg dialog;
  // Has to exist before the link is clicked, so that the message is recorded instead of waiting
  // for a user.
  platform::ScriptedMessageBoxes boxes;
  ui::testing::RunSoon([&] {
    // The toggle flips on a release inside, not outside, and once more on a double click.
    CRect client;
    dialog.m_loop.GetClientRect(&client);
    const CPoint inside = client.CenterPoint();
    dialog.m_loop.OnLButtonDown(0, inside);
    dialog.m_loop.OnLButtonUp(0, inside);
    EXPECT_EQ(dialog.m_loop.GetCheck(), BST_CHECKED);
    EXPECT_EQ(dialog.loopClicks, 1);
    dialog.m_loop.OnLButtonDown(0, inside);
    // Released 20 pixels to the right of the button, so neither the check state nor the click
    // count may change.
    dialog.m_loop.OnLButtonUp(0, CPoint(client.right + 20, inside.y));
    EXPECT_EQ(dialog.m_loop.GetCheck(), BST_CHECKED);
    EXPECT_EQ(dialog.loopClicks, 1);
    dialog.m_loop.OnLButtonDblClk(0, inside);
    // The double click flips the state without a release, from checked back to unchecked.
    EXPECT_EQ(dialog.m_loop.GetCheck(), BST_UNCHECKED);
    dialog.m_loop.OnMouseMove(0, inside);
    EXPECT_TRUE(dialog.m_loop.IsHot());

    // Drawn states: the checked button has the dithered background.
    CDoubleBufDC dc;
    ASSERT_TRUE(dc.Create(&dialog.m_mute));
    ASSERT_TRUE(dc.CreateBitmap(24, 22));
    ASSERT_TRUE(dc.CreateBitmap(24, 22));  // a second bitmap replaces the first
    EXPECT_EQ(dc.GetBitmapSize(), CSize(24, 22));
    // Drawn into an off-screen bitmap, so the pixels don't depend on what the screen shows.
    dialog.m_mute.DrawItem(dc, CRect(0, 0, 24, 22), 0);
    // Neighbouring pixels of a dither differ, while a plain fill would make them equal.
    EXPECT_NE(dc.GetPixel(1, 2), dc.GetPixel(2, 2));
    EXPECT_FALSE(dc.CreateBitmap(0, 10));
    // A failed creation also drops the earlier bitmap, so a caller can't go on drawing into one of
    // the wrong size.
    EXPECT_FALSE(dc.HasBitmap());

    // A link that is not a web address is refused and stays unvisited.
    dialog.m_link.OnLButtonDown(0, CPoint(2, 2));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].request.text, "Can't launch browser.");
    EXPECT_FALSE(dialog.m_link.m_visited);

    // The data tip appears on a point, changes with the point, and goes off the points.
    const CPoint p3 = dialog.m_plot.Point(3);
    dialog.m_plot.OnMouseMove(0, p3);
    EXPECT_TRUE(dialog.m_plot.m_tip.IsShown());
    // A result of 0 means the text starts with the prefix. The number after it depends on the
    // plot's size in pixels, so it is left unchecked.
    EXPECT_EQ(dialog.m_plot.m_tip.GetShownText().rfind("Point 3: ", 0), 0u);
    const CPoint p5 = dialog.m_plot.Point(5);
    dialog.m_plot.OnMouseMove(0, p5);
    EXPECT_EQ(dialog.m_plot.m_tip.GetShownText().rfind("Point 5: ", 0), 0u);
    ui::testing::Spin(600);
    ui::testing::Screenshot(&dialog, "sondrix_controls");
    dialog.m_plot.OnMouseMove(0, CPoint(p5.x + 1, p5.y + 1));  // within the drag width
    EXPECT_TRUE(dialog.m_plot.m_tip.IsShown());
    // No point lies higher than about y 6, and a hit reaches 3 pixels, so y 1 misses them all
    // whatever the x.
    dialog.m_plot.OnMouseMove(0, CPoint((p3.x + p5.x) / 2 + 3, 1));
    EXPECT_FALSE(dialog.m_plot.m_tip.IsShown());

    ui::testing::ClickButton(&dialog, IDOK);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
}

// Each test runs in a program of its own under ctest; one screenshot each, since a second one
// in the same program may read the screen before it is redrawn.
TEST(SondrixControlsGui, ControlsFollowTheGrowingDialog) {
  CGalleryDlg dialog;
  ui::testing::RunSoon([&] {
    // Growing the dialog: the peak list grows by the same amount, OK keeps its corner distance.
    CRect listBefore, okBefore, dialogRect;
    dialog.m_peaks.GetWindowRect(&listBefore);
    dialog.GetDlgItem(IDOK)->GetWindowRect(&okBefore);
    dialog.GetWindowRect(&dialogRect);
    // The top left corner stays put, so the growth of 80 by 60 appears wholly at the right and
    // bottom.
    dialog.MoveWindow(dialogRect.left, dialogRect.top, dialogRect.Width() + 80,
                      dialogRect.Height() + 60);
    // The new size may arrive later through the window system, so this waits for the list to grow.
    // The result is ignored because the checks below report a timeout as a wrong width.
    ui::testing::RunUntil([&] {
      CRect now;
      dialog.m_peaks.GetWindowRect(&now);
      return now.Width() == listBefore.Width() + 80;
    });
    CRect listAfter, okAfter;
    dialog.m_peaks.GetWindowRect(&listAfter);
    dialog.GetDlgItem(IDOK)->GetWindowRect(&okAfter);
    EXPECT_EQ(listAfter.Width(), listBefore.Width() + 80);
    EXPECT_EQ(listAfter.Height(), listBefore.Height() + 60);
    EXPECT_EQ(okAfter.Size(), okBefore.Size());
    // Window rectangles are in screen coordinates, and with the dialog's corner fixed the button's
    // shift equals the growth.
    EXPECT_EQ(okAfter.left - okBefore.left, 80);
    EXPECT_EQ(okAfter.top - okBefore.top, 60);
    ui::testing::Spin(600);
    ui::testing::Screenshot(&dialog, "sondrix_controls_resized");
    ui::testing::ClickButton(&dialog, IDOK);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
}

}  // namespace
}  // namespace sondrix
