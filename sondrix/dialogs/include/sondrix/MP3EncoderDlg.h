// The MP3 encoder dialog: bit rate mode, algorithm, bit rate and variable-bit-rate quality,
// remembered in the profile whether the dialog ends with OK or Cancel.
#pragma once

#include "sondrix/MP3EncoderSettings.h"
#include "sondrix/NumEdit.h"

#include "ui/controls.h"
#include "ui/dialog.h"

namespace sondrix {

class CMP3EncoderDlg : public CDialog {
 public:
  enum {
    IDC_MP3_ALGORITHM = 1052,
    IDC_MP3_CONSTANT = 1053,
    IDC_MP3_AVERAGE = 1054,
    IDC_MP3_VARIABLE = 1055,
    IDC_MP3_BITRATE = 1056,
    IDC_MP3_BITRATE_LABEL = 1057,
    IDC_MP3_BITRATE_UNIT = 1058,
    IDC_MP3_QUALITY = 1059,
    IDC_MP3_QUALITY_GROUP = 1060,
    IDC_MP3_FASTEST = 1061,
    IDC_MP3_BEST = 1062,
  };

  // Reads the remembered settings of `store` (the application's profile when null).
  explicit CMP3EncoderDlg(CWnd* pParent = nullptr, ui::ProfileStore* store = nullptr);
  ~CMP3EncoderDlg() override;
  void GetSettings(engine::LAME_ENC_SETTINGS& settings) const { settings = m_model.m_settings; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  // The controls of the constant and average modes, or those of the variable mode.
  void UpdateModeControls();

  CClickSliderCtrl m_quality;
  CComboBox m_bitRate;
  int m_mode = 0;
  int m_algorithm = -1;

 private:
  ui::ProfileStore& m_store;
  CMP3EncoderSettings m_model;
};

}  // namespace sondrix
