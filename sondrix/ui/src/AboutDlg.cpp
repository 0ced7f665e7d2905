/*
 * Fills the about box with hyperlinks. The constructor gives each credit link its address from one
 * table, and the data exchange later attaches the same link objects to the dialog's controls
 * through the ids in that table.
 */
#include "sondrix/AboutDlg.h"

#include "sondrix/Resources.h"

#include "ui/ddx.h"

namespace sondrix {

namespace {

// Row i belongs to m_credits[i]. The array is sized by kCreditCount, so raising the count needs a
// new row here: an absent one would be a zero id and a null address.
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

}  // namespace

CAboutDlg::CAboutDlg(CWnd* pParent) : CDialog(IDD_ABOUTBOX, pParent) {
  RegisterResources();
  for (int i = 0; i < kCreditCount; ++i) m_credits[i].m_link = kCredits[i].url;
}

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
