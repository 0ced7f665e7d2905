/*
 * Asks for the waveform, duration and frequencies of a sweep and keeps them in m_sweep, which the
 * caller fills before the dialog runs and reads after OK.
 */
#include "sondrix/SweepDlg.h"

#include "sondrix/DialogResources.h"

#include "ui/ddx.h"
#include "ui/msgbox.h"

namespace sondrix {

CSweepDlg::CSweepDlg(CWnd* pParent) : CDialog(IDD_SWEEP, pParent) {
  RegisterDialogResources();
}

BOOL CSweepDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  for (int i = 0; i < engine::COscillator::WAVEFORMS; ++i)
    m_waveformList.AddString(engine::COscillator::GetWaveformName(i));
  // The exchange run by the base call found the list still empty and skipped the selection, so it
  // is made here.
  m_waveformList.SetCurSel(m_sweep.Waveform);
  return TRUE;
}

void CSweepDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SWEEP_WAVEFORM, m_waveformList);
  DDX_Text(pDX, IDC_SWEEP_DURATION, m_sweep.Duration);
  DDX_Text(pDX, IDC_SWEEP_END, m_sweep.EndFreq);
  DDX_Text(pDX, IDC_SWEEP_START, m_sweep.StartFreq);
  if (pDX->m_bSaveAndValidate) {
    const SweepField refused = CheckSweep(m_sweep);
    if (refused != SweepField::None) {
      const int id = refused == SweepField::Duration    ? IDC_SWEEP_DURATION
                     : refused == SweepField::StartFreq ? IDC_SWEEP_START
                                                        : IDC_SWEEP_END;
      pDX->PrepareEditCtrl(id);
      AfxMessageBox("Please enter a value greater than zero.");
      // Fail throws, so the waveform below is stored only when CheckSweep has accepted the other
      // fields.
      pDX->Fail();
    }
    m_sweep.Waveform = m_waveformList.GetCurSel();
  } else if (m_waveformList.GetCount() > 0) {
    m_waveformList.SetCurSel(m_sweep.Waveform);
  }
}

}  // namespace sondrix
