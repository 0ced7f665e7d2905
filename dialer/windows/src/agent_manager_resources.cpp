/*
 * Builds the agent manager's two dialog templates, its status lamps and its icon in code and puts
 * them into the shared resource registry under their ids. The images are drawn with wxWidgets, so
 * the toolkit must be initialised before the registration runs, and the registration must run
 * before anything looks these ids up.
 */
#include "dialer/windows/agent_manager_resources.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/icon.h>

#include <mutex>

#include "ui/dialog_template.h"
#include "ui/gdi.h"
#include "ui/resources.h"

namespace dialer {
namespace {

constexpr int kImage = 16;

// A COLORREF keeps red in its lowest byte, so the channels are taken out one by one instead of
// passing the number on.
wxColour Colour(COLORREF colour) {
  return wxColour(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

// A round status lamp per image on the mask colour: grey (not reported), green (available),
// red (busy), amber (any other status an agent reports).
wxBitmap StatusStrip() {
  // The order is the image index in the strip, so a lamp that moves here changes what an existing
  // index shows.
  const COLORREF lamps[] = {RGB(150, 150, 150), RGB(40, 170, 60), RGB(210, 40, 40),
                            RGB(235, 160, 20)};
  wxBitmap strip(kImage * 4, kImage, 24);
  wxMemoryDC dc(strip);
  dc.SetBackground(wxBrush(Colour(kAgentStatusMask)));
  dc.Clear();
  for (int i = 0; i < 4; ++i) {
    dc.SetPen(wxPen(Colour(RGB(60, 60, 60))));
    dc.SetBrush(wxBrush(Colour(lamps[i])));
    // Each lamp is 10 pixels wide with a margin of 3 inside its 16-pixel cell: lamp 2 starts at x
    // = 2 * 16 + 3 = 35.
    dc.DrawEllipse(i * kImage + 3, 3, kImage - 6, kImage - 6);
  }
  // The bitmap must leave the memory DC before it is used elsewhere; until then the drawing may
  // not be complete in it.
  dc.SelectObject(wxNullBitmap);
  return strip;
}

// Two heads and shoulders: the agents.
wxIcon AgentIcon() {
  wxBitmap bitmap(32, 32, 24);
  wxMemoryDC dc(bitmap);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  dc.SetPen(wxPen(Colour(RGB(30, 70, 140))));
  dc.SetBrush(wxBrush(Colour(RGB(60, 120, 200))));
  dc.DrawEllipse(4, 4, 11, 11);
  dc.DrawEllipse(1, 16, 17, 14);
  // The second figure is drawn later and so covers the first where they overlap.
  dc.SetBrush(wxBrush(Colour(RGB(40, 170, 60))));
  dc.DrawEllipse(17, 6, 11, 11);
  dc.DrawEllipse(14, 18, 17, 13);
  dc.SelectObject(wxNullBitmap);
  // White pixels become transparent, so no part of the figures may be drawn in pure white. The
  // bitmap takes ownership of the mask.
  bitmap.SetMask(new wxMask(bitmap, *wxWHITE));
  wxIcon icon;
  icon.CopyFromBitmap(bitmap);
  return icon;
}

}  // namespace

void RegisterAgentManagerResources() {
  // Later calls do nothing, and a call that comes while the first is still running waits for it to
  // end.
  static std::once_flag once;
  std::call_once(once, [] {
    auto& resources = ui::GetResources();
    resources.AddDialog(
        IDD_AGENT_MANAGER,
        DialogTemplate{
            "Agent Manager",
            165,
            203,
            WS_POPUP | WS_CAPTION | WS_SYSMENU,
            0,
            {
                {DlgItemKind::ListView, IDC_AGENT_LIST, "", 7, 7, 151, 151,
                 LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS},
                {DlgItemKind::Button, IDC_ADD_AGENT, "+", 6, 163, 72, 14},
                {DlgItemKind::Button, IDC_REMOVE_AGENT, "-", 87, 163, 72, 14},
                {DlgItemKind::Button, IDC_APPLY_AGENTS, "Apply Settings", 6, 182, 153, 14},
            }});
    // The dialog is 178 wide, so the display name field at x = 200 lies beyond its right edge and
    // takes no room from the visible fields.
    resources.AddDialog(
        IDD_ADD_AGENT,
        DialogTemplate{
            "Add Agent",
            178,
            96,
            WS_POPUP | WS_CAPTION | WS_SYSMENU,
            0,
            {
                {DlgItemKind::Static, IDC_STATIC, "User Name", 7, 10, 50, 8},
                {DlgItemKind::Edit, IDC_AGENT_USER_NAME, "", 62, 7, 109, 14, ES_AUTOHSCROLL},
                {DlgItemKind::Static, IDC_STATIC, "Password", 7, 29, 50, 8},
                {DlgItemKind::Edit, IDC_AGENT_PASSWORD, "", 62, 26, 109, 14,
                 ES_AUTOHSCROLL | ES_PASSWORD},
                {DlgItemKind::Static, IDC_STATIC, "Domain / IP", 7, 48, 50, 8},
                {DlgItemKind::Edit, IDC_AGENT_DOMAIN, "", 62, 45, 109, 14,
                 ES_AUTOHSCROLL | ES_READONLY},
                {DlgItemKind::Button, IDOK, "Save", 67, 72, 50, 16, BS_DEFPUSHBUTTON},
                {DlgItemKind::Button, IDCANCEL, "Cancel", 121, 72, 50, 16},
                // Kept for the account's display name, which the agents do not use yet.
                {DlgItemKind::Edit, IDC_AGENT_DISPLAY_NAME, "", 200, 7, 60, 14, ES_AUTOHSCROLL,
                 true},
            }});
    resources.AddBitmap(IDB_AGENT_STATUS, StatusStrip());
    resources.AddIcon(IDI_AGENT_MANAGER, AgentIcon());
  });
}

}  // namespace dialer
