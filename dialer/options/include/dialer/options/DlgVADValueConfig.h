// CDlgVADValueConfig: the "Adjust VAD Threshold Value" dialog: a slider from 1 to 3 with a note
// on each level. OK writes the level into the settings in memory ("threshold"); the options
// dialog's OK or any later save writes the file.
#pragma once

#include "ui/controls.h"
#include "ui/dialog.h"

namespace dialer {

class CDlgVADValueConfig : public CDialog {
 public:
  explicit CDlgVADValueConfig(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnHScroll(UINT code, UINT position, CWnd* scrollBar) override;
  // The slider's level now.
  int GetLevel() const;

 private:
  void ShowNote(int level);
  CSliderCtrl m_slider;
};

}  // namespace dialer
