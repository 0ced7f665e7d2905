// CDlgStatusCheck: the telephony engine's error box ("Error ..."). It shows the text of a SIP
// account error with a turning wait sign; the error 450001 gets a "Get Help" button that opens its
// help page, any other error a red hint to check the account. It is created once and then only
// shown and hidden; Enter and Escape do nothing.
#pragma once

#include <functional>
#include <string>

#include "dialer/controls/LabelEx.h"
#include "ui/dialog.h"

class wxActivityIndicator;

namespace dialer {

inline constexpr UINT IDD_STATUS_CHECK = 137;

class CDlgStatusCheck : public CDialog {
 public:
  enum : int {
    IDC_ANIMATION = 1060,
    IDC_TITLE_LINE = 1063,
    IDC_MESSAGE_LINE = 1062,
    IDC_HINT_LINE = 1061,
    IDC_RED_LINE = 1059,
    IDC_GET_HELP = 1339,
  };

  // `openHelp` opens the help page's address (the desktop's browser in the program).
  explicit CDlgStatusCheck(CWnd* parent = nullptr,
                           std::function<void(const std::string&)> openHelp = {});
  ~CDlgStatusCheck() override;

  static void RegisterTemplate();

  void ShowError(const std::string& text);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  void OnClose() override { ShowWindow(SW_HIDE); }

 private:
  void OnGetHelp();

  std::function<void(const std::string&)> m_openHelp;
  controls::CLabelEx m_title;
  controls::CLabelEx m_message;
  controls::CLabelEx m_hint;
  controls::CLabelEx m_redLine;
  wxActivityIndicator* m_animation = nullptr;  // a child of the window
};

}  // namespace dialer
