// The Find dialog (a range of sample values in samples, percent or decibels, in or out of the
// range, direction, wrap-around and channel) and the Find Clipping dialog (start and stop
// thresholds and the clipping level). Both remember their values in the settings. Their rules
// live in EditDialogValues.h.
#pragma once

#include "sondrix/EditDialogValues.h"

#include "sondrix/engine/WaveProcess.h"
#include "ui/controls.h"
#include "ui/dialog.h"

namespace sondrix {

constexpr UINT IDD_FIND = 118;
constexpr UINT IDD_FIND_CLIPPING = 119;

class CFindDlg : public CDialog {
 public:
  enum {
    IDC_FIND_CHANNEL = 1029,
    IDC_FIND_FORWARD = 1030,
    IDC_FIND_REVERSE = 1031,
    IDC_FIND_IN_RANGE = 1032,
    IDC_FIND_NOT_IN_RANGE = 1033,
    IDC_FIND_END = 1034,
    IDC_FIND_START = 1035,
    IDC_FIND_UNIT_VALUE = 1036,
    IDC_FIND_UNIT_PERCENT = 1037,
    IDC_FIND_UNIT_DECIBELS = 1038,
    IDC_FIND_WRAP = 1039
  };
  // `wave`: the active document's wave (its channel names and sample range).
  explicit CFindDlg(const engine::CWave& wave, CWnd* parent = nullptr);
  ~CFindDlg() override;

  // The range as sample values of the wave: the search's bounds.
  void GetBounds(int32_t& lower, int32_t& upper) const;
  // The search record from the answer, starting at `startFrame`.
  engine::CWaveProcess::FIND_SAMPLE MakeSearch(int32_t startFrame) const;

  FindValues m_Values;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  void OnUnit();

  const engine::CWave& m_wave;
  engine::CSampleNorm m_norm;
  CComboBox m_channelList;
};

class CFindClippingDlg : public CDialog {
 public:
  enum { IDC_FCLIP_LEVEL = 1025, IDC_FCLIP_START = 1026, IDC_FCLIP_STOP = 1027 };
  explicit CFindClippingDlg(CWnd* parent = nullptr);
  ~CFindClippingDlg() override;

  engine::CWaveProcess::CLIP_PARMS GetParms() const {
    return {m_Values.StartThreshold, m_Values.StopThreshold, m_Values.ClippingLevel};
  }

  FindClippingValues m_Values;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

// Registers the templates of the two dialogs.
void RegisterFindDlgResources();

}  // namespace sondrix
