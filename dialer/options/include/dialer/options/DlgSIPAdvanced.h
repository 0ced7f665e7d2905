// CDlgSIPAdvanced: the "Advanced Settings" dialog of the SIP account: the order of the enabled
// codecs, microphone and speaker, STUN, ICE and the local SIP port. Apply hands codecs and devices
// to the running SIP layer at once and writes the settings file when anything changed.
#pragma once

#include <string>
#include <vector>

#include "dialer/options/sip_advanced_model.h"
#include "ui/controls.h"
#include "ui/dialog.h"

namespace dialer {

class CDlgSIPAdvanced : public CDialog {
 public:
  explicit CDlgSIPAdvanced(CWnd* parent = nullptr);
  const SipAdvancedModel& Values() const { return m_values; }

  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  void OnEnable();
  void OnDisable();
  void OnUp();
  void OnDown();
  void OnDeviceChanged();
  void FillCodecLists(int selectEnabled, int selectAvailable);

  SipAdvancedModel m_values;
  CListCtrl m_available;
  CListCtrl m_enabled;
  CComboBox m_microphone;
  CComboBox m_speaker;
};

}  // namespace dialer
