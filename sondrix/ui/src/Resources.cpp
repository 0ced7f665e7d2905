/*
 * Registers the program's texts, its about dialog and its icon in the shared ui::Resources store,
 * and reads texts back from it. LoadString registers before it looks up, and FormatString goes
 * through LoadString, so a caller can ask for a text without any start-up call. Registration has
 * two halves, each run once: texts on the first call, pictures on the first call made after the
 * wxWidgets application object exists.
 */
#include "sondrix/Resources.h"

#include "sondrix/AboutDlg.h"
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
  // Fourteen heights make thirteen segments, two pixels apart: x runs from 3 to 3 + 13 * 2 = 29,
  // which stays inside the 32-pixel frame.
  static const int wave[] = {16, 10, 6, 12, 24, 28, 20, 12, 4, 8, 18, 26, 24, 16};
  for (int i = 0; i + 1 < static_cast<int>(std::size(wave)); ++i)
    dc.DrawLine(3 + i * 2, wave[i], 3 + (i + 1) * 2, wave[i + 1]);
  // A bitmap must not stay selected in a device context while it is used elsewhere, so it is
  // released before it is returned.
  dc.SelectObject(wxNullBitmap);
  return bitmap;
}

void AddStrings(ui::Resources& r) {
  r.AddString(IDS_APP_TITLE, "Sondrix");
  r.AddString(IDS_TEMP_FOLDER_NOT_FOUND, "Temporary folder '%1' not found.");
  // These are printf marks. FormatString replaces only %1 and would leave them as they are.
  r.AddString(IDS_UNKNOWN_ERROR, "Unknown error %d (0x%x).");
  r.AddString(IDS_CANT_LAUNCH, "Can't launch browser.");
}

void AddAboutBox(ui::Resources& r) {
  using K = DlgItemKind;
  DialogTemplate t;
  t.caption = "About Sondrix";
  t.cx = 235;
  t.cy = 39;
  t.style = WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  auto item = [&t](K kind, int id, const char* text, int x, int y, int cx, int cy, DWORD style = 0,
                   bool hidden = false) {
    DlgItem i;
    i.kind = kind;
    i.id = id;
    i.text = text;
    i.x = x;
    i.y = y;
    i.cx = cx;
    i.cy = cy;
    i.style = style;
    i.hidden = hidden;
    t.items.push_back(i);
  };
  item(K::Picture, IDC_STATIC, "101", 11, 9, 21, 20, SS_ICON);
  item(K::Static, CAboutDlg::IDC_ABOUT_PRODUCT, "Sondrix Version 1.0\nThe Tarvix developers", 40, 9,
       130, 20);
  item(K::Button, IDOK, "OK", 178, 9, 50, 14, BS_DEFPUSHBUTTON | WS_GROUP);
  // The credits: in the template, below the dialog's height and never shown.
  struct Line {
    const char* label;
    int id;
    const char* link;
  };
  static const Line credits[] = {
      {"Sound file I/O:", CAboutDlg::IDC_ABOUT_LIBSNDFILE, "libsndfile"},
      {"Sample rate conversion:", CAboutDlg::IDC_ABOUT_LIBSAMPLERATE, "libsamplerate"},
      {"MPEG audio decoding:", CAboutDlg::IDC_ABOUT_LIBMAD, "libmad"},
      {"MPEG audio encoding:", CAboutDlg::IDC_ABOUT_LAME, "libmp3lame"},
      {"AAC/MP4 decoding:", CAboutDlg::IDC_ABOUT_FAAD, "libfaad2"},
      {"Fast Fourier Transform:", CAboutDlg::IDC_ABOUT_FFT, "FFTW"},
  };
  // The running y places everything below the credits. Six rows from 48 in steps of 10 leave y at
  // 108, so the website line sits at 108, the licence box at 120 and the last line at 164.
  int y = 48;
  for (const Line& line : credits) {
    item(K::Static, IDC_STATIC, line.label, 40, y, 90, 8, 0, true);
    item(K::Static, line.id, line.link, 132, y, 60, 8, SS_NOTIFY, true);
    y += 10;
  }
  item(K::Static, CAboutDlg::IDC_ABOUT_WEBSITE, "Tarvix", 40, y, 60, 8, SS_NOTIFY, true);
  item(K::Edit, CAboutDlg::IDC_ABOUT_LICENSE, "", 40, y + 12, 188, 40,
       ES_MULTILINE | ES_READONLY | WS_VSCROLL, true);
  item(K::Static, IDC_STATIC, "Sondrix is part of the Tarvix suite.", 40, y + 56, 188, 8, 0, true);
  r.AddDialog(IDD_ABOUTBOX, t);
}

}  // namespace

void RegisterResources() {
  static std::once_flag texts;
  std::call_once(texts, [] {
    ui::Resources& r = ui::GetResources();
    AddStrings(r);
    AddAboutBox(r);
  });
  // Pictures need the window system: they join once it runs.
  static std::once_flag pictures;
  // Returning before call_once leaves the flag unused, so a later call, made when the application
  // exists, still adds the pictures.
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

// Replaces the first %1 only and returns a text without the mark unchanged. With "/tmp/a",
// "Temporary folder '%1' not found." becomes "Temporary folder '/tmp/a' not found."
std::string FormatString(UINT id, const std::string& arg1) {
  std::string text = LoadString(id);
  if (size_t at = text.find("%1"); at != std::string::npos) text.replace(at, 2, arg1);
  return text;
}

}  // namespace sondrix
