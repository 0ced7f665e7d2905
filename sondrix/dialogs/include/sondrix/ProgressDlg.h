// The modeless progress dialog of every long operation: a bar, Cancel, its own message pumping,
// and nesting: an operation started while a two-bar dialog is open shows its progress on that
// dialog's second bar and caption line instead of a window of its own.
#pragma once

#include "sondrix/engine/EngineHost.h"
#include "ui/controls.h"
#include "ui/dialog.h"

#include <atomic>

namespace sondrix {

constexpr UINT IDD_PROGRESS = 134;         // one bar with Cancel
constexpr UINT IDD_PROGRESS_DUAL = 135;    // two bars and a caption line with Cancel
constexpr UINT IDD_PROGRESS_NESTED = 136;  // one bar, never shown
constexpr int IDC_PROGRESS = 1120;
constexpr int IDC_PROGRESS_PERCENT = 1121;
constexpr int IDC_PROGRESS_CAPTION = 1122;
constexpr int IDC_PROGRESS2 = 1123;

class CProgressDlg : public CDialog, public engine::IProgressDialog {
 public:
  explicit CProgressDlg(UINT templateId = IDD_PROGRESS, CWnd* parent = nullptr);
  ~CProgressDlg() override;

  BOOL Create(CWnd* parent = nullptr);
  // The caption; a nested dialog writes the top dialog's caption line instead.
  void SetWindowText(const std::string& text);
  void SetRange(int lower, int upper) override;
  void SetPos(int pos) override;
  void PumpMessages() override;
  bool IsCanceled() const override { return m_bCancelled.load(); }
  void SetMessage(const std::string& text) override { SetWindowText(text); }
  BOOL DestroyWindow() override;

  void OnCancel() override;
  void OnOK() override { OnCancel(); }

  bool IsNested() const { return m_bNested; }
  UINT GetTemplateId() const { return m_templateId; }
  // The two-bar dialog open now, null when none is.
  static CProgressDlg* GetTopDialog();

  CProgressCtrl m_Progress;

 private:
  UINT m_templateId;
  CWnd* m_parent;
  CWnd* m_owner = nullptr;
  bool m_disabledOwner = false;
  bool m_bNested = false;
  CProgressDlg* m_nestedChild = nullptr;  // the dialog nested in this top dialog
  // Set on the user-interface thread, read by the worker without a lock.
  std::atomic<bool> m_bCancelled{false};
};

// Registers the three progress templates (once).
void RegisterProgressTemplates();

}  // namespace sondrix
