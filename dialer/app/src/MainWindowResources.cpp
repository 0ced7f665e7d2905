/*
 * Draws the pictures of the main window's top buttons in code and registers them, together with
 * the main and tray menus, in the shared resources. A glyph function paints on a fixed canvas in
 * the ink colour it is given, and DrawPicture adds the caption below. Registration matches
 * pictures to kTopButtons by button id and stores two bitmaps per match, one for the pointer over
 * the button and one for the pointer away.
 */
#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include <cmath>
#include <functional>

#include "dialer/app/DialerDlg.h"
#include "dialer/app/main_window_resources.h"
#include "ui/resources.h"

namespace dialer {
namespace {

using Glyph = std::function<void(wxDC&, const wxColour&)>;

// The glyphs are laid out by hand for this size: they centre on x = 31, half the width, and end at
// about y = 35, while the caption takes y = 37 to 51. Changing one of these constants means
// checking the coordinates in the glyphs too.
constexpr int kPictureWidth = 62;
constexpr int kPictureHeight = 54;
constexpr int kGlyphTop = 4;

// The outline leaves out the top right corner, running from (36, 4) to (43, 11), and the two lines
// at the end draw the folded corner there.
void Page(wxDC& dc, const wxColour& ink) {
  dc.SetPen(wxPen(ink, 2));
  dc.SetBrush(wxBrush(wxColour(250, 250, 245)));
  const wxPoint page[] = {{19, kGlyphTop},
                          {36, kGlyphTop},
                          {43, kGlyphTop + 7},
                          {43, kGlyphTop + 30},
                          {19, kGlyphTop + 30}};
  dc.DrawPolygon(5, page);
  dc.DrawLine(36, kGlyphTop, 36, kGlyphTop + 7);
  dc.DrawLine(36, kGlyphTop + 7, 43, kGlyphTop + 7);
}

// Draws three sides and leaves the top open for the arrow.
void Tray(wxDC& dc, const wxColour& ink) {
  dc.SetPen(wxPen(ink, 3));
  dc.DrawLine(15, kGlyphTop + 20, 15, kGlyphTop + 30);
  dc.DrawLine(15, kGlyphTop + 30, 47, kGlyphTop + 30);
  dc.DrawLine(47, kGlyphTop + 30, 47, kGlyphTop + 20);
}

// Both directions fill the same 24 pixels of height. Pointing down, the shaft covers y = 4 to 18
// and the head runs from 17 to its tip at 28; the one-pixel overlap keeps a gap from showing
// between them.
void Arrow(wxDC& dc, const wxColour& colour, bool down) {
  dc.SetPen(wxPen(colour, 1));
  dc.SetBrush(wxBrush(colour));
  const int top = kGlyphTop, bottom = kGlyphTop + 24;
  if (down) {
    dc.DrawRectangle(27, top, 8, 14);
    const wxPoint head[] = {{20, top + 13}, {42, top + 13}, {31, bottom}};
    dc.DrawPolygon(3, head);
  } else {
    dc.DrawRectangle(27, top + 10, 8, 14);
    const wxPoint head[] = {{20, top + 11}, {42, top + 11}, {31, top}};
    dc.DrawPolygon(3, head);
  }
}

const Glyph kNew = [](wxDC& dc, const wxColour& ink) {
  Page(dc, ink);
  dc.SetPen(wxPen(wxColour(0, 150, 60), 4));
  dc.DrawLine(31, kGlyphTop + 12, 31, kGlyphTop + 26);
  dc.DrawLine(24, kGlyphTop + 19, 38, kGlyphTop + 19);
};
const Glyph kImport = [](wxDC& dc, const wxColour& ink) {
  Tray(dc, ink);
  // The arrow has its own colour, so the ink that marks the pointer being over the button changes
  // just the tray and the caption.
  Arrow(dc, wxColour(0, 120, 200), true);
};
const Glyph kExport = [](wxDC& dc, const wxColour& ink) {
  Tray(dc, ink);
  Arrow(dc, wxColour(230, 120, 0), false);
};
const Glyph kOptions = [](wxDC& dc, const wxColour& ink) {
  const wxPoint centre(31, kGlyphTop + 15);
  dc.SetPen(wxPen(ink, 5));
  // Eight teeth stand 45 degrees apart, each a thick line from radius 8 to radius 14. For tooth 1
  // the offsets 5.66 and 9.9 round to 6 and 10, giving a line from (37, 25) to (41, 29).
  for (int tooth = 0; tooth < 8; ++tooth) {
    const double angle = tooth * M_PI / 4;
    dc.DrawLine(centre.x + static_cast<int>(std::lround(8 * std::cos(angle))),
                centre.y + static_cast<int>(std::lround(8 * std::sin(angle))),
                centre.x + static_cast<int>(std::lround(14 * std::cos(angle))),
                centre.y + static_cast<int>(std::lround(14 * std::sin(angle))));
  }
  dc.SetPen(wxPen(ink, 2));
  dc.SetBrush(wxBrush(wxColour(190, 200, 210)));
  // Drawn after the teeth, so the disc of radius 10 covers their inner ends, which start at radius
  // 8.
  dc.DrawCircle(centre, 10);
  // The hole is pure white like the background, so it counts as see-through as well.
  dc.SetBrush(*wxWHITE_BRUSH);
  dc.DrawCircle(centre, 4);
};
const Glyph kReport = [](wxDC& dc, const wxColour& ink) {
  Page(dc, ink);
  // Without an outline the bars are plain fills: 5 pixels wide at a step of 6, which leaves one
  // pixel of page between them.
  dc.SetPen(*wxTRANSPARENT_PEN);
  const wxColour bars[] = {{0, 120, 200}, {0, 150, 60}, {230, 120, 0}};
  const int heights[] = {8, 16, 12};
  for (int i = 0; i < 3; ++i) {
    dc.SetBrush(wxBrush(bars[i]));
    // The top is worked out from the height so that the bars share a base at y = 31: heights 8, 16
    // and 12 start at y = 23, 15 and 19.
    dc.DrawRectangle(23 + i * 6, kGlyphTop + 27 - heights[i], 5, heights[i]);
  }
};
const Glyph kCallBacks = [](wxDC& dc, const wxColour& ink) {
  const wxPoint centre(31, kGlyphTop + 15);
  dc.SetPen(wxPen(ink, 2));
  dc.SetBrush(wxBrush(wxColour(255, 250, 220)));
  dc.DrawCircle(centre, 14);
  dc.SetPen(wxPen(ink, 3));
  // The long hand points straight up; the short one points right and slightly down.
  dc.DrawLine(centre, wxPoint(centre.x, centre.y - 10));
  dc.DrawLine(centre, wxPoint(centre.x + 7, centre.y + 3));
};
const Glyph kHelp = [](wxDC& dc, const wxColour& ink) {
  const wxPoint centre(31, kGlyphTop + 15);
  dc.SetPen(wxPen(ink, 2));
  dc.SetBrush(wxBrush(wxColour(0, 110, 190)));
  dc.DrawCircle(centre, 14);
  // Just short of pure white, because white is the see-through colour of these pictures and a pure
  // white mark would be lost with the background.
  dc.SetTextForeground(wxColour(254, 254, 254));
  dc.SetFont(wxFontInfo(15).Bold());
  dc.DrawLabel("?", wxRect(centre.x - 14, centre.y - 14, 28, 28), wxALIGN_CENTER);
};
const Glyph kDialPad = [](wxDC& dc, const wxColour& ink) {
  dc.SetPen(wxPen(ink, 1));
  dc.SetBrush(wxBrush(wxColour(70, 140, 210)));
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 3; ++column) {
      // Keys of 7 pixels at a step of 8 leave one pixel between them; the last row ends at y = 35,
      // just above the caption.
      dc.DrawRoundedRectangle(20 + column * 8, kGlyphTop + row * 8, 7, 7, 1);
    }
  }
};

// A top button's picture: the glyph and a short caption under it, on white (see-through).
wxBitmap DrawPicture(const Glyph& glyph, const char* caption, bool mouseOver) {
  // A depth of 24 bits has no alpha channel, so see-through areas can be told only by their
  // colour.
  wxBitmap bitmap(kPictureWidth, kPictureHeight, 24);
  wxMemoryDC dc(bitmap);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  const wxColour ink = mouseOver ? wxColour(0, 90, 170) : wxColour(60, 60, 60);
  glyph(dc, ink);
  dc.SetTextForeground(ink);
  // The picture has a fixed size in pixels, so its caption has one too: a font given in points
  // grows with the screen's DPI and was cut at both sides at 144 DPI ("all Back").
  dc.SetFont(wxFontInfo(wxSize(0, 11)));
  dc.DrawLabel(caption, wxRect(0, kGlyphTop + 33, kPictureWidth, 14), wxALIGN_CENTER);
  // The bitmap must be released from the memory DC before it is used elsewhere; the toolkit does
  // not allow a bitmap that is still selected to be drawn or selected again.
  dc.SelectObject(wxNullBitmap);
  return bitmap;
}

// Ties a button id to its glyph and caption. The glyph is held by pointer, which stays valid
// because the glyphs are constants that live as long as the program.
struct PictureOf {
  int button;
  const Glyph* glyph;
  const char* caption;
};
// The ids have to equal those in kTopButtons: a top button without an entry here gets no picture,
// and an entry without a top button is never drawn.
const PictureOf kPictures[] = {
    {IDC_NEW_BUTTON, &kNew, "New"},          {IDC_IMPORT_BUTTON, &kImport, "Import"},
    {IDC_EXPORT_BUTTON, &kExport, "Export"}, {1039, &kOptions, "Options"},
    {IDC_REPORT_BUTTON, &kReport, "Report"}, {IDC_CALLBACKS_BUTTON, &kCallBacks, "Call Backs"},
    {IDC_HELP_BUTTON, &kHelp, "Help"},       {IDC_DIAL_PAD_BUTTON, &kDialPad, "Dial Pad"},
};

}  // namespace

// Call this after the toolkit has started, since it creates bitmaps and fonts and draws with them.
void RegisterMainWindowResources() {
  ui::GetResources().AddMenu(
      IDR_MAIN_MENU,
      {
          {"File",
           0,
           {{"New Campaign", ID_FILE_NEW_CAMPAIGN},
            {"Insert One Contact", ID_FILE_INSERT_CONTACT},
            {},
            {"Remove Current Campaign", ID_FILE_REMOVE_CAMPAIGN},
            {},
            {"Exit", ID_FILE_EXIT}}},
          {"Import",
           0,
           {{"Import Campaign File", ID_IMPORT_CAMPAIGN_FILE},
            {"Import CSV File", ID_IMPORT_CSV_FILE},
            {"Import from MySQL", ID_IMPORT_MYSQL}}},
          {"Export",
           0,
           {{"Export Campaign File", ID_EXPORT_CAMPAIGN_FILE},
            {"Export CSV File", ID_EXPORT_CSV_FILE}}},
          {"Tools",
           0,
           {{"Options", ID_TOOLS_OPTIONS},
            {},
            {"Customize Display of Columns", ID_TOOLS_CUSTOMIZE_COLUMNS},
            {},
            {"Clear Calls' Disposition", ID_TOOLS_CLEAR_DISPOSITIONS},
            {},
            {"Record Voice Greeting File", ID_TOOLS_RECORD_GREETING},
            {},
            {"Restart Telephony Engine", ID_TOOLS_RESTART_ENGINE},
            {},
            {"Agents...", ID_TOOLS_AGENTS}}},
          {"Report", 0, {{"Web Report", ID_REPORT_WEB}, {"CSV Report", ID_REPORT_CSV}}},
          {"Help", 0, {{"Online Help", ID_HELP_ONLINE}, {"About", ID_HELP_ABOUT}}},
      });
  ui::GetResources().AddMenu(IDR_TRAY_MENU, {{"Exit", ID_TRAY_EXIT}});
  for (const TopButton& button : kTopButtons) {
    for (const PictureOf& picture : kPictures) {
      if (picture.button != button.id) continue;
      ui::GetResources().AddBitmap(button.pictureIn,
                                   DrawPicture(*picture.glyph, picture.caption, true));
      ui::GetResources().AddBitmap(button.pictureOut,
                                   DrawPicture(*picture.glyph, picture.caption, false));
    }
  }
}

}  // namespace dialer
