/*
 * Registers the program's texts and icon with the ui library once and looks texts up by id.
 * LoadString calls RegisterResources first, so callers need no set-up of their own, and
 * FormatString builds on LoadString.
 */
#include "sondrix/Resources.h"

#include "sondrix/AppHelpers.h"

#include "ui/resources.h"

#include <wx/app.h>
#include <wx/dcmemory.h>

#include <mutex>

namespace sondrix {

namespace {

// The application icon: a wave on a white page.
wxBitmap AppIconBitmap() {
  wxBitmap bitmap(32, 32, 24);
  wxMemoryDC dc(bitmap);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  dc.SetPen(wxPen(wxColour(0x20, 0x40, 0x90), 1));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawRectangle(0, 0, 32, 32);
  dc.SetPen(wxPen(wxColour(0x10, 0x70, 0x30), 2));
  static const int wave[] = {16, 10, 6, 12, 24, 28, 20, 12, 4, 8, 18, 26, 24, 16};
  // Fourteen heights give thirteen segments, two pixels apart, from x 3 to x 29, inside the 32
  // pixel frame.
  for (int i = 0; i + 1 < static_cast<int>(std::size(wave)); ++i)
    dc.DrawLine(3 + i * 2, wave[i], 3 + (i + 1) * 2, wave[i + 1]);
  // The bitmap must be released from the device context before others use it.
  dc.SelectObject(wxNullBitmap);
  return bitmap;
}

void AddStrings(ui::Resources& r) {
  r.AddString(IDS_APP_TITLE, "Sondrix");
  r.AddString(IDS_TEMP_FOLDER_NOT_FOUND, "Temporary folder '%1' not found.");
  r.AddString(IDS_UNKNOWN_ERROR, "Unknown error %d (0x%x).");
  r.AddString(IDS_CANT_LAUNCH, "Can't launch browser.");
}

}  // namespace

void RegisterResources() {
  static std::once_flag texts;
  std::call_once(texts, [] {
    ui::Resources& r = ui::GetResources();
    AddStrings(r);
  });
  // Pictures need the window system: they join once it runs.
  static std::once_flag pictures;
  // Tested before call_once, so a call made too early does not use up the flag and a later one can
  // still add the pictures.
  if (!wxTheApp) return;
  std::call_once(pictures, [] {
    ui::Resources& r = ui::GetResources();
    const wxBitmap icon = AppIconBitmap();
    r.AddBitmap(IDR_MAINFRAME, icon);
    wxIcon asIcon;
    asIcon.CopyFromBitmap(icon);
    r.AddIcon(IDR_MAINFRAME, asIcon);
  });
}

std::string LoadString(UINT id) {
  RegisterResources();
  return ui::GetResources().String(id);
}

// Only the first %1 is replaced, and a text without one is returned unchanged.
std::string FormatString(UINT id, const std::string& arg1) {
  std::string text = LoadString(id);
  if (size_t at = text.find("%1"); at != std::string::npos) text.replace(at, 2, arg1);
  return text;
}

}  // namespace sondrix
