// CDialogCallbackTimeRange: the modal "Setup Callbacks Time Range" dialog. It edits the one
// CallbackTimeRange: whether call-backs are held to a time range, on which weekdays and between
// which times. A picker's change reaches the range at once (the refresh thread reads it by copy,
// under each value's own lock); OK stores the weekdays and the flag and saves "cbtrange.xml".
#pragma once

#include "ui/controls.h"
#include "ui/dialog.h"

namespace dialer {

class CDialogCallbackTimeRange : public CDialog {
 public:
  enum : int {
    IDC_ENABLE_RANGE = 1336,
    IDC_MONDAY = 1343,  // .. IDC_SUNDAY, in the order of the weekday table below
    IDC_SUNDAY = 1349,
    IDC_START_TIME = 1350,
    IDC_END_TIME = 1351,
  };

  explicit CDialogCallbackTimeRange(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  void OnEnableRange();
  void OnStartChanged(NMHDR*, LRESULT*);
  void OnEndChanged(NMHDR*, LRESULT*);
  void EnableRangeControls(bool enable);

  CDateTimeCtrl m_start;
  CDateTimeCtrl m_end;
};

}  // namespace dialer
