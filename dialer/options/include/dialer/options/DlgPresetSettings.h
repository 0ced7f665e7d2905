// CDlgPresetSettings: the "Preset" page: the preset note texts (stored by the options' OK), the
// call dispositions and the preset greeting files, which its buttons change in the shared lists
// at once.
#pragma once

#include "dialer/options/OptionsPage.h"
#include "dialer/options/preset_page_model.h"
#include "ui/controls.h"

namespace dialer {

class CDlgPresetSettings : public COptionsPage {
 public:
  explicit CDlgPresetSettings(CWnd* parent = nullptr);
  OptionsPageModel* Model() override { return &m_values; }
  const PresetPageModel& Values() const { return m_values; }
  int SelectedGreeting() const { return m_selectedGreeting; }
  int SelectedDisposition() const { return m_selectedDisposition; }

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  void OnNotesChanged();
  void OnGreetingSelection(NMHDR* header, LRESULT* result);
  void OnDispositionSelection(NMHDR* header, LRESULT* result);
  void OnAddGreeting();
  void OnEditGreeting();
  void OnDeleteGreeting();
  void OnAddDisposition();
  void OnEditDisposition();
  void OnDeleteDisposition();
  void EnableButtons(int editId, int deleteId, bool edit, bool del);

  PresetPageModel m_values;
  CListCtrl m_greetings;
  CListCtrl m_dispositions;
  int m_selectedGreeting = -1;
  int m_selectedDisposition = -1;
  bool m_exchanging = false;
};

}  // namespace dialer
