// CDlgCallScriptDisplay: the "Call Script" window beside a contact window. When a call connects it
// loads the operator's call script (an RTF file chosen in the options) and shows it with the
// placeholders replaced by the contact's fields.
#pragma once

#include <string>

#include "dialer/controls/MagDialog.h"
#include "dialer/controls/RichEditCtrlGS.h"
#include "dialer/foundation/contact_record.h"

namespace dialer {

inline constexpr UINT IDD_CALL_SCRIPT = 206;
inline constexpr int IDC_CALL_SCRIPT_TEXT = 1272;

class CDlgCallScriptDisplay : public controls::CMagDialog {
 public:
  explicit CDlgCallScriptDisplay(CWnd* parent = nullptr);
  ~CDlgCallScriptDisplay() override;

  static void RegisterTemplate();

  // Nothing unless the script is switched on and a file is chosen ("enscript", "callscript"):
  // loads the script, fills in the contact and shows the window. A file that cannot be read shows
  // the editor's file message; the window then shows what the editor holds.
  void ShowForContact(const foundation::ContactRecord& contact);
  // The same with the script and switch given (the settings' values in the program).
  void ShowForContact(const foundation::ContactRecord& contact, bool enabled,
                      const std::string& scriptPath);

  controls::CRichEditCtrlGS& Editor() { return m_editor; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnOK() override {}
  void OnCancel() override {}
  void OnClose() override { ShowWindow(SW_HIDE); }

 private:
  controls::CRichEditCtrlGS m_editor;
};

}  // namespace dialer
