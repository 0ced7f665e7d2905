// The About box: the application icon, the product line with the maker's line, and OK. The
// credits of the libraries the editor uses are links kept in the dialog but not shown.
#pragma once

#include "sondrix/Hyperlink.h"

#include "ui/dialog.h"

namespace sondrix {

class CAboutDlg : public CDialog {
 public:
  // Control ids.
  enum {
    IDC_ABOUT_FFT = 1001,
    IDC_ABOUT_FAAD = 1002,
    IDC_ABOUT_LIBMAD = 1003,
    IDC_ABOUT_LAME = 1004,
    IDC_ABOUT_LIBSAMPLERATE = 1005,
    IDC_ABOUT_LIBSNDFILE = 1006,
    IDC_ABOUT_LICENSE = 1007,
    IDC_ABOUT_PRODUCT = 1008,
    IDC_ABOUT_WEBSITE = 1009,
  };
  static constexpr int kCreditCount = 6;

  explicit CAboutDlg(CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  CHyperlink m_credits[kCreditCount];
  CHyperlink m_website;
  CEdit m_license;
  CStatic m_product;
};

}  // namespace sondrix
