/*
 * Lets the user pick a detection threshold from 1 to 3 on a slider, with a note that follows the
 * slider; the shared settings change only on OK.
 */
#include "dialer/options/DlgVADValueConfig.h"

#include "dialer/options/answer_pages_ids.h"
#include "dialer/options/detection_page_model.h"
#include "dialer/options/options_resources.h"

namespace dialer {

using namespace foundation;

CDlgVADValueConfig::CDlgVADValueConfig(CWnd* parent) : CDialog(IDD_THRESHOLD, parent) {
  RegisterOptionsResources();
}

BOOL CDlgVADValueConfig::OnInitDialog() {
  CDialog::OnInitDialog();
  m_slider.SubclassDlgItem(IDC_THRESHOLD_SLIDER, this);
  // The range is set before the position, since a slider keeps its position within the range it
  // has.
  m_slider.SetRange(1, 3, TRUE);
  m_slider.SetTicFreq(1);
  const int level = GetSettings()->threshold;
  m_slider.SetPos(level);
  ShowNote(level);
  return TRUE;
}

int CDlgVADValueConfig::GetLevel() const {
  return m_slider.GetPos();
}

void CDlgVADValueConfig::ShowNote(int level) {
  SetDlgItemText(IDC_THRESHOLD_NOTE, DetectionPageModel::ThresholdNote(level));
}

void CDlgVADValueConfig::OnHScroll(UINT, UINT, CWnd*) {
  ShowNote(m_slider.GetPos());
}

void CDlgVADValueConfig::OnOK() {
  GetSettings()->threshold = m_slider.GetPos();
  EndDialog(IDOK);
}

}  // namespace dialer
