// CDlgOptions: the modal "Options" dialog with its eight pages on one tab control. OK checks every
// page, and only when all accept stores them into the settings, writes the settings file once and
// asks the owner window to reload the Do-Not-Call list when its file changed. DoModal answers IDOK
// then; the owner registers the SIP account again with the new values.
#pragma once

#include "dialer/foundation/window_messages.h"

#include <array>
#include <memory>
#include <string>

#include "dialer/options/OptionsPage.h"
#include "platform/messages.h"
#include "ui/controls.h"
#include "ui/dialog.h"

namespace dialer {

// Posted to the owner window (wParam 0, lParam 0) after OK when the Do-Not-Call file changed.

class CDlgOptions : public CDialog {
 public:
  // Tabs, in their order.
  enum Tab {
    kGeneral,
    kSipAccount,
    kDoNotCall,
    kDetection,
    kTransfer,
    kPreset,
    kScript,
    kAdvanced
  };
  static constexpr int kTabCount = 8;
  static constexpr const char* kTabTexts[kTabCount] = {
      "General",       "SIP Account", "Do-Not-Call", "Voice Activity Detection",
      "Call Transfer", "Preset",      "Call Script", "Advanced"};
  // The order in which OK stores the pages.
  static constexpr Tab kSaveOrder[kTabCount] = {kGeneral,  kDoNotCall,  kDetection, kPreset,
                                                kAdvanced, kSipAccount, kTransfer,  kScript};

  explicit CDlgOptions(CWnd* parent = nullptr);
  ~CDlgOptions() override;

  COptionsPage* GetPage(Tab tab) const { return m_pages[tab].get(); }
  // The page shown now.
  int GetShownPage() const;
  void ShowPage(int tab);
  // After OK: whether the settings file was written.
  bool SettingsWritten() const { return m_written; }

  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  void OnTabChanged(NMHDR* header, LRESULT* result);

  CTabCtrl m_tabs;
  std::array<std::unique_ptr<COptionsPage>, kTabCount> m_pages;
  std::string m_initialDncFile;
  bool m_written = false;
};

}  // namespace dialer
