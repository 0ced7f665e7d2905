/*
 * Shows a twelve-key dial pad whose key pictures are drawn at run time and registered as bitmap
 * resources together with the dialog template. Layout, pictures, button controls and clicks all
 * follow the key table from DialPadKeys, matched by index or button id. A click on a key goes to
 * the model, and the model's text is then copied to the display. The template has to be registered
 * before a pad is created from it.
 */
#include "dialer/windows/DlgDialPad.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include <utility>

#include "platform/folders.h"
#include "ui/ddx.h"
#include "ui/resources.h"

namespace dialer {
namespace {

// The keys' layout: three columns of 52 x 23 dialog units under the display.
struct KeyPlace {
  int x;
  int y;
};
// Matched by index with DialPadKeys, so a change in the order of either table moves keys to other
// places.
constexpr KeyPlace kPlaces[12] = {{2, 23}, {55, 23}, {108, 23}, {2, 46}, {55, 46}, {108, 46},
                                  {2, 70}, {55, 70}, {108, 70}, {2, 94}, {55, 94}, {108, 94}};

// The values index each key's bitmaps array, both when the pictures are registered and when they
// are given to the buttons.
enum PictureState { kMouseOver, kMouseAway, kPressed };

// A key's picture: a rounded key with its character on white (white is see-through).
wxBitmap DrawKey(char key, PictureState state) {
  const wxSize size(74, 32);
  wxBitmap bitmap(size, 24);
  wxMemoryDC dc(bitmap);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  const wxColour face = state == kPressed     ? wxColour(30, 90, 150)
                        : state == kMouseOver ? wxColour(70, 140, 210)
                                              : wxColour(50, 115, 180);
  dc.SetPen(wxPen(face.ChangeLightness(80)));
  dc.SetBrush(wxBrush(face));
  dc.DrawRoundedRectangle(1, 1, size.x - 2, size.y - 2, 6);
  // Slightly off white on purpose: pure white is the see-through colour, and the character would
  // become a hole in the key.
  dc.SetTextForeground(wxColour(254, 254, 254));
  dc.SetFont(wxFontInfo(14).Bold());
  // The pressed character sits one pixel lower, which makes the key look pushed in.
  const wxRect area(0, state == kPressed ? 1 : 0, size.x, size.y);
  dc.DrawLabel(wxString(key), area, wxALIGN_CENTER);
  // Releases the bitmap from the drawing context before it is returned and used elsewhere.
  dc.SelectObject(wxNullBitmap);
  return bitmap;
}

// An empty folder is replaced by the folder of the running program.
std::string ProgramFolderOr(std::string folder) {
  if (!folder.empty()) return folder;
  platform::GetExeFolder(folder);
  return folder;
}

}  // namespace

void CDlgDialPad::RegisterTemplate() {
  DialogTemplate pad{"Dial Pad", 162, 119, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                     0,          {}};
  const auto& keys = DialPadKeys();
  for (size_t i = 0; i < keys.size(); ++i) {
    // The buttons stand in the template in the order of their ids.
    pad.items.push_back({DlgItemKind::Button, keys[i].buttonId, std::string(1, keys[i].key),
                         kPlaces[i].x, kPlaces[i].y, 52, 23, WS_TABSTOP});
    for (int state : {kMouseOver, kMouseAway, kPressed}) {
      ui::GetResources().AddBitmap(keys[i].bitmaps[state],
                                   DrawKey(keys[i].key, static_cast<PictureState>(state)));
    }
  }
  pad.items.push_back(
      {DlgItemKind::Static, IDC_DIAL_PAD_DISPLAY, "", 3, 4, 155, 14, SS_CENTER | SS_NOTIFY});
  ui::GetResources().AddDialog(IDD_DIAL_PAD, pad);
}

CDlgDialPad::CDlgDialPad(CWnd* pParent, DialPadOutputs outputs, std::string programFolder)
    : CMagDialog(IDD_DIAL_PAD, pParent),
      m_model(std::move(outputs), ProgramFolderOr(std::move(programFolder))) {
  // The display has SS_NOTIFY in the template, so a click on it arrives as a command and clears
  // the number.
  MapCommand(IDC_DIAL_PAD_DISPLAY, &CDlgDialPad::ClearDisplay);
}

CDlgDialPad::~CDlgDialPad() = default;

void CDlgDialPad::DoDataExchange(CDataExchange* pDX) {
  CMagDialog::DoDataExchange(pDX);
  const auto& keys = DialPadKeys();
  for (size_t i = 0; i < keys.size(); ++i) DDX_Control(pDX, keys[i].buttonId, m_keys[i]);
  DDX_Control(pDX, IDC_DIAL_PAD_DISPLAY, m_display);
}

BOOL CDlgDialPad::OnInitDialog() {
  CMagDialog::OnInitDialog();
  const auto& keys = DialPadKeys();
  for (size_t i = 0; i < keys.size(); ++i) {
    // White is passed as the transparent colour for all three pictures, matching the background
    // DrawKey paints.
    m_keys[i].SetBitmaps(keys[i].bitmaps[kMouseOver], RGB(255, 255, 255),
                         keys[i].bitmaps[kMouseAway], RGB(255, 255, 255), keys[i].bitmaps[kPressed],
                         RGB(255, 255, 255));
  }
  // The key's picture shows its character: the caption would repeat it beside the picture.
  for (controls::CMyButtonST& key : m_keys) key.SetWindowText("");
  // The display: Arial 18 pixels high, bold, centred on one line.
  m_display.m_nTextHeight = 18;
  m_display.m_bBold = TRUE;
  m_display.m_bCenter = TRUE;
  m_display.SetHighlightOnHover(FALSE);
  return TRUE;
}

// Handles the clicks of all twelve keys in one place by looking up the button id. Other ids, and
// notifications of a key other than a click, go on to the base class, which also serves the mapped
// display click.
BOOL CDlgDialPad::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (const DialPadKey* key = DialPadKeyOfButton(LOWORD(wParam));
      key && HIWORD(wParam) == BN_CLICKED) {
    m_model.Press(key->key);
    m_display.SetWindowText(m_model.Display());
    m_display.Redraw();
    return TRUE;
  }
  return CMagDialog::OnCommand(wParam, lParam);
}

void CDlgDialPad::ClearDisplay() {
  m_model.Clear();
  m_display.SetWindowText("");
  m_display.Redraw();
}

// Closing only hides the window, so the dialog and the number in its model are still there when it
// is shown again.
void CDlgDialPad::OnClose() {
  ShowWindow(SW_HIDE);
}

}  // namespace dialer
