// The small pictures of the dialog bars' buttons, drawn once the window system runs: the
// navigation bar's length button and the volume bar's mute button (speaker, speaker struck out).
#include "sondrix/BarIcons.h"

#include "ui/resources.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/icon.h>

#include <mutex>

namespace sondrix {

namespace {

const wxColour kMaskColour(0xF0, 0xF0, 0xF1);

template <class Draw>
wxIcon DrawIcon(Draw draw) {
  wxBitmap bitmap(16, 16, 24);
  {
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(kMaskColour));
    dc.Clear();
    draw(dc);
  }
  bitmap.SetMask(new wxMask(bitmap, kMaskColour));
  wxIcon icon;
  icon.CopyFromBitmap(bitmap);
  return icon;
}

void DrawSpeaker(wxDC& dc) {
  dc.SetPen(*wxBLACK_PEN);
  dc.SetBrush(wxBrush(wxColour(0x40, 0x40, 0x40)));
  const wxPoint body[] = {{1, 5}, {4, 5}, {8, 1}, {8, 14}, {4, 10}, {1, 10}};
  dc.DrawPolygon(6, body);
}

}  // namespace

void RegisterBarIcons() {
  if (!wxTheApp) return;
  static std::once_flag once;
  std::call_once(once, [] {
    ui::Resources& r = ui::GetResources();
    // Length: a span between two stops.
    r.AddIcon(IDI_BAR_LENGTH, DrawIcon([](wxDC& dc) {
                dc.SetPen(wxPen(wxColour(0, 0, 0x80), 1));
                dc.DrawLine(2, 3, 2, 13);
                dc.DrawLine(13, 3, 13, 13);
                dc.DrawLine(3, 8, 13, 8);
                const wxPoint left[] = {{3, 8}, {6, 5}, {6, 11}};
                const wxPoint right[] = {{12, 8}, {9, 5}, {9, 11}};
                dc.SetBrush(wxBrush(wxColour(0, 0, 0x80)));
                dc.DrawPolygon(3, left);
                dc.DrawPolygon(3, right);
              }));
    // Sound on: the speaker with two waves.
    r.AddIcon(IDI_BAR_SOUND, DrawIcon([](wxDC& dc) {
                DrawSpeaker(dc);
                dc.SetPen(wxPen(wxColour(0, 0x60, 0), 1));
                dc.DrawLine(10, 6, 10, 10);
                dc.DrawLine(12, 4, 12, 12);
                dc.DrawLine(14, 2, 14, 14);
              }));
    // Muted: the speaker with a red cross.
    r.AddIcon(IDI_BAR_MUTED, DrawIcon([](wxDC& dc) {
                DrawSpeaker(dc);
                dc.SetPen(wxPen(wxColour(0xD0, 0, 0), 2));
                dc.DrawLine(10, 5, 15, 11);
                dc.DrawLine(15, 5, 10, 11);
              }));
  });
}

}  // namespace sondrix
