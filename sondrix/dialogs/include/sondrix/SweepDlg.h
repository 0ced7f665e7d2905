// The sweep dialog: start and end frequency, duration and waveform of a frequency sweep, each
// value above zero.
#pragma once

#include "sondrix/WaveGenModel.h"

#include "ui/controls.h"
#include "ui/dialog.h"

namespace sondrix {

class CSweepDlg : public CDialog {
 public:
  enum {
    IDC_SWEEP_DURATION = 1191,
    IDC_SWEEP_END = 1192,
    IDC_SWEEP_START = 1193,
    IDC_SWEEP_WAVEFORM = 1194,
  };

  explicit CSweepDlg(CWnd* pParent = nullptr);

  CComboBox m_waveformList;
  SWEEP_PARMS m_sweep;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
};

}  // namespace sondrix
