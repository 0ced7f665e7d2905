// CDlgDialPad: the "Dial Pad" window: twelve telephone keys and a one-line display. A key shows
// in the display and goes into the pad's call (DialPadModel). The main window and each contact
// window own one, docked to their side; closing it only hides it.
#pragma once

#include <array>
#include <string>

#include "dialer/controls/LabelEx.h"
#include "dialer/controls/MagDialog.h"
#include "dialer/controls/MyButtonST.h"
#include "dialer/windows/dial_pad_model.h"

namespace dialer {

inline constexpr UINT IDD_DIAL_PAD = 144;
inline constexpr int IDC_DIAL_PAD_DISPLAY = 1148;

class CDlgDialPad : public controls::CMagDialog {
 public:
  // `outputs` binds the keys to the calls (the session controller and the desktop softphone's
  // sender in the dialer); `programFolder` holds the tone files (the program folder when empty).
  CDlgDialPad(CWnd* pParent, DialPadOutputs outputs, std::string programFolder = {});
  ~CDlgDialPad() override;

  // Registers template 144 and the keys' pictures with the program's resources.
  static void RegisterTemplate();

  void SetCallKey(foundation::CallKey key) { m_model.SetCallKey(key); }
  // Empties the display at once (also a click on the display).
  void ClearDisplay();
  std::string DisplayText() const { return m_model.Display(); }
  const DialPadModel& Model() const { return m_model; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // Enter and Escape leave the pad open; its close box hides it.
  void OnOK() override {}
  void OnCancel() override {}
  void OnClose() override;

 private:
  std::array<controls::CMyButtonST, 12> m_keys;
  controls::CLabelEx m_display;
  DialPadModel m_model;
};

}  // namespace dialer
