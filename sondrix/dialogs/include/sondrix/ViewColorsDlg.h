// The "View Colors" dialog: the seven colours of the wave view, one swatch button each. OK stores
// them into the options being edited; Cancel leaves the palette as it was (custom colours defined
// in a chooser stay either way).
#pragma once

#include "sondrix/OptionsInfo.h"
#include "sondrix/SwatchButton.h"

#include "ui/dialog.h"

#include <array>

namespace sondrix {

constexpr UINT IDD_VIEW_COLORS = 144;

class CViewColorsDlg : public CDialog {
 public:
  enum {
    IDC_CLR_EXCLUDED_BKGND = 1200,
    IDC_CLR_EXCLUDED_WAVE = 1201,
    IDC_CLR_INTERPOLATION = 1202,
    IDC_CLR_SEL_BKGND = 1203,
    IDC_CLR_SEL_WAVE = 1204,
    IDC_CLR_BKGND = 1205,
    IDC_CLR_WAVE = 1206,
  };
  // The button of each palette entry, in palette order.
  static constexpr std::array<int, OPTIONS_INFO::VIEW_COLORS> kSwatchIds = {
      IDC_CLR_BKGND,         IDC_CLR_WAVE,           IDC_CLR_SEL_BKGND,    IDC_CLR_SEL_WAVE,
      IDC_CLR_INTERPOLATION, IDC_CLR_EXCLUDED_BKGND, IDC_CLR_EXCLUDED_WAVE};
  // The palette entry of a button, or -1.
  static int PaletteIndexOf(UINT id);

  CViewColorsDlg(OPTIONS_INFO* options, CWnd* parent = nullptr);

  CSwatchButton& Swatch(int index) { return m_swatch[static_cast<size_t>(index)]; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  void OnSwatch(UINT id);

  OPTIONS_INFO* m_options;
  std::array<CSwatchButton, OPTIONS_INFO::VIEW_COLORS> m_swatch;
};

}  // namespace sondrix
