/*
 * Builds the About box: its template is put together in code, and the dialog ties each credit link
 * to a project address. Constructing the dialog registers the shared resources, adds the template
 * once per process and hands the links their addresses; data exchange later attaches the members
 * to the template's controls by id. The credit table joins the two steps, since both walk it by
 * the same index.
 */
#include "sondrix/AboutDlg.h"

#include "sondrix/Resources.h"

#include "ui/ddx.h"
#include "ui/resources.h"

#include <mutex>

namespace sondrix {

namespace {

// Entry i supplies both the address and the control id for m_credits[i]. The table must keep
// kCreditCount rows: a row left out would be zero-filled, giving a link with id 0 and a null
// address.
struct Credit {
  int id;
  const char* url;
};
// The libraries each credit link names, with their project pages.
const Credit kCredits[CAboutDlg::kCreditCount] = {
    {CAboutDlg::IDC_ABOUT_LIBSNDFILE, "https://libsndfile.github.io/libsndfile/"},
    {CAboutDlg::IDC_ABOUT_LIBSAMPLERATE, "https://libsndfile.github.io/libsamplerate/"},
    {CAboutDlg::IDC_ABOUT_LIBMAD, "https://www.underbit.com/products/mad/"},
    {CAboutDlg::IDC_ABOUT_LAME, "https://lame.sourceforge.io/"},
    {CAboutDlg::IDC_ABOUT_FAAD, "https://github.com/knik0/faad2"},
    {CAboutDlg::IDC_ABOUT_FFT, "https://www.fftw.org/"},
};

// The About box's template.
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
  // Starts at 48, below the dialog's height of 39, and moves down 10 per credit, so after six
  // lines the website link lands at 108 and the licence field at 120.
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

// The base takes only the id; the template is added in the body, before the dialog window can be
// created.
CAboutDlg::CAboutDlg(CWnd* pParent) : CDialog(IDD_ABOUTBOX, pParent) {
  RegisterResources();
  static std::once_flag template_;
  std::call_once(template_, [] { AddAboutBox(ui::GetResources()); });
  for (int i = 0; i < kCreditCount; ++i) m_credits[i].m_link = kCredits[i].url;
}

// Hidden controls are attached too, so the ids used here must stay in the template even though the
// credits are not shown.
void CAboutDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  for (int i = 0; i < kCreditCount; ++i) DDX_Control(pDX, kCredits[i].id, m_credits[i]);
  DDX_Control(pDX, IDC_ABOUT_WEBSITE, m_website);
  DDX_Control(pDX, IDC_ABOUT_LICENSE, m_license);
  DDX_Control(pDX, IDC_ABOUT_PRODUCT, m_product);
}

BOOL CAboutDlg::OnInitDialog() {
  return CDialog::OnInitDialog();
}

}  // namespace sondrix
