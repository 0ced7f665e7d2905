// The pitch and volume bars: a slider with a numeric edit for the playback pitch in octaves
// (-2 ... +2), and a volume slider with a mute button. Both pass their values to the main frame,
// which gives them to the player. The volume and the mute state are kept in the settings.
#pragma once

#include "sondrix/DialogBarEx.h"
#include "sondrix/Hyperlink.h"
#include "sondrix/NumEdit.h"

namespace sondrix {

// The volume bar's value without a window: the slider shows whole percents, the volume keeps
// its own precision until the slider moves, and muting sends 0 without moving the slider.
struct CVolumeSetting {
  double volume = 1.0;  // 0 ... 1
  bool mute = false;

  double GetEffectiveVolume() const { return mute ? 0 : volume; }
  int SliderPos() const;
  void FromSlider(int pos) { volume = pos / 100.0; }
};

class CPitchBar : public CDialogBarEx {
 public:
  enum { IDC_PITCH_EDIT = 1115, IDC_PITCH_SLIDER = 1116 };
  static const CEditSliderCtrl::INFO kSliderInfo;

  CPitchBar();
  // The pitch in octaves (0 until the user moves it).
  double GetPitch() const { return m_Slider.GetVal(); }

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnSize(UINT nType, int cx, int cy) override;

 private:
  void OnEditChanged(NMHDR*, LRESULT* result);

  CEditSliderCtrl m_Slider;
  CNumEdit m_Edit;
  CCtrlResize m_BarResize;
};

class CVolumeBar : public CDialogBarEx {
 public:
  enum { IDC_VOLUME_MUTE = 1198, IDC_VOLUME_SLIDER = 1199 };

  CVolumeBar();
  ~CVolumeBar() override;

  // 0 when muted, else the volume.
  double GetEffectiveVolume() const { return m_setting.GetEffectiveVolume(); }
  bool IsMuted() const { return m_setting.mute; }
  // Moves the slider and stores the value without passing it on.
  void SetVolume(double volume);
  void ToggleMute();

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnSize(UINT nType, int cx, int cy) override;
  void OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar) override;

 private:
  void Apply();

  CFlatIconButton m_MuteBtn;
  CClickSliderCtrl m_Slider;
  CVolumeSetting m_setting;
  CCtrlResize m_BarResize;
};

// Registers both bars' templates and the strings of their tips (once).
void RegisterPitchVolumeTemplates();

}  // namespace sondrix
