// CDlgCallTransferSettings: the "Call Transfer" page: transfer on or off, the key rules (changed
// in the shared rule list at once by "Add" and "Del") or one destination for any key, and the
// four prompts around a transfer. "How to config it?" shows how destinations are written.
#pragma once

#include <string>

#include "dialer/controls/LabelEx.h"
#include "dialer/options/OptionsPage.h"
#include "dialer/options/transfer_page_model.h"
#include "ui/controls.h"

class wxTipWindow;

namespace dialer {

class CDlgCallTransferSettings : public COptionsPage {
 public:
  explicit CDlgCallTransferSettings(CWnd* parent = nullptr);
  ~CDlgCallTransferSettings() override;
  OptionsPageModel* Model() override { return &m_values; }
  const TransferPageModel& Values() const { return m_values; }
  // The list row selected, -1 for none.
  int SelectedRule() const { return m_selectedRule; }
  // The help text the link shows.
  std::string HowToText() const;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  void OnTransferOn();
  void OnByKeyRules();
  void OnAnyKeyToNumber();
  void OnPrompt(UINT id);
  void OnExchangeOnly();
  void OnAdd();
  void OnDelete();
  void OnPlay(UINT id);
  void OnNew(UINT id);
  void OnHowTo();
  void OnRuleSelection(NMHDR* header, LRESULT* result);
  void Apply(const EnableChanges& changes);
  std::string* PromptFile(int editId);

  TransferPageModel m_values;
  int m_selectedRule = -1;
  CListCtrl m_rules;
  CComboBox m_keys;
  controls::CLabelEx m_howTo;
  wxTipWindow* m_tip = nullptr;
  bool m_exchanging = false;
};

}  // namespace dialer
