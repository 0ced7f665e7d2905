/*
 * Shows the call script of the current campaign settings with a contact's data filled into its
 * placeholders. ShowForContact loads the file afresh for each contact, fills a local document,
 * puts it back into the editor and shows the window by itself, without a person's action. The
 * editor covers the whole client area.
 */
#include "dialer/windows/DlgCallScriptDisplay.h"

#include "dialer/foundation/dialer_settings.h"
#include "dialer/windows/ShowByItself.h"
#include "dialer/windows/call_script_placeholders.h"
#include "ui/ddx.h"
#include "ui/resources.h"

namespace dialer {

void CDlgCallScriptDisplay::RegisterTemplate() {
  DialogTemplate script{
      "Call Script", 350, 303, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 0, {}};
  script.items.push_back({DlgItemKind::Custom, IDC_CALL_SCRIPT_TEXT, "", 0, 0, 350, 303});
  ui::GetResources().AddDialog(IDD_CALL_SCRIPT, script);
}

CDlgCallScriptDisplay::CDlgCallScriptDisplay(CWnd* parent) : CMagDialog(IDD_CALL_SCRIPT, parent) {}

CDlgCallScriptDisplay::~CDlgCallScriptDisplay() = default;

void CDlgCallScriptDisplay::DoDataExchange(CDataExchange* pDX) {
  CMagDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_CALL_SCRIPT_TEXT, m_editor);
}

BOOL CDlgCallScriptDisplay::OnInitDialog() {
  CMagDialog::OnInitDialog();
  CRect client;
  GetClientRect(&client);
  // Lays the editor out once by hand, so that it fills the window without waiting for a size
  // change.
  OnSize(SIZE_RESTORED, client.Width(), client.Height());
  return TRUE;
}

void CDlgCallScriptDisplay::OnSize(UINT type, int cx, int cy) {
  CMagDialog::OnSize(type, cx, cy);
  // The script fills the window.
  if (m_editor.IsWindow() && cx > 0 && cy > 0) m_editor.MoveWindow(0, 0, cx, cy);
}

void CDlgCallScriptDisplay::ShowForContact(const foundation::ContactRecord& contact) {
  foundation::DialerSettings* settings = foundation::GetSettings();
  ShowForContact(contact, settings->enscript, settings->GetCallScriptFile());
}

void CDlgCallScriptDisplay::ShowForContact(const foundation::ContactRecord& contact, bool enabled,
                                           const std::string& scriptPath) {
  if (!enabled || scriptPath.empty()) return;
  // Loading the file again brings the placeholders back, which the filling for the previous
  // contact had replaced.
  m_editor.LoadRtfFile(scriptPath);
  controls::RtfDocument document = m_editor.GetDocument();
  if (FillPlaceholders(document, contact) > 0) {
    // Drawing is off while the document is replaced, so the change appears in one step.
    m_editor.SetRedraw(false);
    m_editor.SetDocument(document);
    m_editor.SetRedraw(true);
  }
  // Loading and filling are the program's work and must not leave the script marked as edited.
  m_editor.SetModified(false);
  ShowByItself(*this);
}

}  // namespace dialer
