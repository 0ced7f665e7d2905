// Small helpers the option pages share: check boxes bound to bool values, enabling a set of
// controls, and making a static text bold.
#pragma once

#include "dialer/options/detection_page_model.h"
#include "ui/ddx.h"
#include "ui/wnd.h"

namespace dialer {

inline void ExchangeCheckBox(CDataExchange* pDX, int id, bool& value) {
  int check = value ? 1 : 0;
  DDX_Check(pDX, id, check);
  value = check != 0;
}

inline void ApplyEnabling(CWnd* page, const EnableChanges& changes) {
  for (const auto& [id, enable] : changes)
    if (CWnd* control = page->GetDlgItem(id)) control->EnableWindow(enable);
}

// Edits report a change also while data exchange fills them; a handler that exchanged again then
// would read controls not filled yet and overwrite the values still to be shown. Data exchange
// holds this guard, and change handlers do nothing while it is held.
class ExchangeGuard {
 public:
  explicit ExchangeGuard(bool& exchanging) : m_flag(exchanging), m_was(exchanging) {
    exchanging = true;
  }
  ~ExchangeGuard() { m_flag = m_was; }
  ExchangeGuard(const ExchangeGuard&) = delete;
  ExchangeGuard& operator=(const ExchangeGuard&) = delete;

 private:
  bool& m_flag;
  bool m_was;
};

inline bool IsChecked(const CWnd* page, int id) {
  return page->IsDlgButtonChecked(id) != 0;
}

}  // namespace dialer
