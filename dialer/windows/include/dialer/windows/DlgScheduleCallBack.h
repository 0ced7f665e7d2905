// CDlgScheduleCallBack: the modal "Schedule Call Back" dialog. It sets a contact's call-back time,
// phone, names and notes, writes them back into the given record and stores the call-back: as a
// new row (new mode) or by updating the row of the record's uid (edit mode). An edited call-back
// starts from its own time. Closing the window changes nothing.
#pragma once

#include <string>

#include "dialer/foundation/contact_record.h"
#include "ui/controls.h"
#include "ui/dialog.h"

namespace dialer {

using foundation::CallKey;
using foundation::ContactRecord;

class CDlgScheduleCallBack : public CDialog {
 public:
  enum : int {
    IDC_PHONE = 1268,
    IDC_CALLBACK_DATE = 1291,
    IDC_CALLBACK_TIME = 1292,
    IDC_FIRST_NAME = 1293,
    IDC_LAST_NAME = 1294,
    IDC_NOTES = 1295,
  };

  // `record` is changed in place on Save; `displayText` (may be null) receives the chosen time
  // as "%Y-%m-%d %I:%M %p". `newMode` non-zero inserts (record->key then holds the new uid),
  // zero updates the row of record->key. DoModal: IDOK once stored, IDCANCEL when closed or
  // when the store refused (it reports that itself).
  CDlgScheduleCallBack(ContactRecord* record, std::string* displayText, BOOL newMode,
                       CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  ContactRecord* m_record;
  std::string* m_displayText;
  bool m_newMode;
  std::string m_phone;
  std::string m_firstName;
  std::string m_lastName;
  std::string m_notes;
  CDateTimeCtrl m_date;
  CDateTimeCtrl m_time;
};

}  // namespace dialer
