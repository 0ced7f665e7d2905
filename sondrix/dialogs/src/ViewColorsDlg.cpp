/*
 * Edits the view colours on swatches that hold working copies: OnInitDialog loads them from the
 * options' palette, and only OnOK writes them back, so Cancel leaves the palette as it was.
 */
#include "sondrix/ViewColorsDlg.h"

#include "sondrix/OptionsDlgResources.h"

#include "ui/ddx.h"

namespace sondrix {

// A position in kSwatchIds is also the position in ViewPalette.
int CViewColorsDlg::PaletteIndexOf(UINT id) {
  for (size_t i = 0; i < kSwatchIds.size(); ++i)
    if (static_cast<UINT>(kSwatchIds[i]) == id) return static_cast<int>(i);
  return -1;
}

CViewColorsDlg::CViewColorsDlg(OPTIONS_INFO* options, CWnd* parent)
    : CDialog(IDD_VIEW_COLORS, parent), m_options(options) {
  RegisterOptionsDlgResources();
  // The range also covers any id between these two that is no swatch; PaletteIndexOf gives -1 for
  // it and OnSwatch ignores it.
  MapCommandRange(IDC_CLR_EXCLUDED_BKGND, IDC_CLR_WAVE, &CViewColorsDlg::OnSwatch);
}

void CViewColorsDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  for (size_t i = 0; i < kSwatchIds.size(); ++i) DDX_Control(pDX, kSwatchIds[i], m_swatch[i]);
}

BOOL CViewColorsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  for (size_t i = 0; i < m_swatch.size(); ++i) m_swatch[i].SetColor(m_options->ViewPalette[i]);
  return TRUE;
}

void CViewColorsDlg::OnSwatch(UINT id) {
  const int index = PaletteIndexOf(id);
  if (index >= 0) Swatch(index).EditColor(m_options->CustomColors);
}

void CViewColorsDlg::OnOK() {
  for (size_t i = 0; i < m_swatch.size(); ++i) m_options->ViewPalette[i] = m_swatch[i].GetColor();
  CDialog::OnOK();
}

}  // namespace sondrix
