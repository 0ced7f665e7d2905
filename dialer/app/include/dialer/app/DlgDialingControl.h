// CDlgDialingControl: the small always-on-top "Dialing Control" bar shown while automatic dialing
// runs, so the operator can pause, resume or stop from anywhere on the desktop. It keeps only its
// paused flag and posts requests to the main window.
#pragma once

#include "ui/dialog.h"

namespace dialer {

inline constexpr UINT IDD_DIALING_CONTROL = 209;
inline constexpr int IDC_BAR_PAUSE = 1307;
inline constexpr int IDC_BAR_STOP = 1308;

class CDlgDialingControl : public CDialog {
 public:
  CDlgDialingControl();
  // Where the bar's requests go (the main window).
  void SetRequestWindow(HWND window) { requestWindow_ = window; }
  // Called by the main window when its own Pause button changed the state.
  void SetPaused(int paused);
  int IsPaused() const { return paused_; }

  BOOL OnInitDialog() override;
  void OnClose() override;
  void OnCancel() override { ShowWindow(SW_HIDE); }
  void OnOK() override {}

 private:
  void OnPauseButton();
  void OnStopButton();

  int paused_ = 0;
  HWND requestWindow_ = 0;
};

// Adds the bar's template to the program's resources.
void RegisterDialingControlTemplate();

}  // namespace dialer
