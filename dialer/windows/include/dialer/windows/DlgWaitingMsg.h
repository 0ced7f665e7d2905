// CDlgWaitingMsg: the "Please wait..." box the main window shows while a long operation runs
// (and the CSV import dialog while it imports): a turning wait sign and "Please wait!
// Processing...". Escape hides it; it is shown again by the next request.
#pragma once

#include <string>

#include "dialer/controls/LabelEx.h"
#include "ui/dialog.h"

class wxActivityIndicator;

namespace dialer {

inline constexpr UINT IDD_WAITING_MSG = 138;
inline constexpr int IDC_WAITING_PICTURE = 1060;
inline constexpr int IDC_WAITING_TEXT = 1067;
inline constexpr int IDC_WAITING_EDIT = 1311;
inline constexpr const char* kWaitingText = "Please wait! Processing...";

class CDlgWaitingMsg : public CDialog {
 public:
  explicit CDlgWaitingMsg(CWnd* pParent = nullptr);
  ~CDlgWaitingMsg() override;

  static void RegisterTemplate();
  // Creates the box over the parent's centre and shows it at once, painted before the caller
  // goes on with its work.
  BOOL CreateAndShow(CWnd* parent);
  // Shows how far a long operation got ("Saving: 5000 of 20000 contacts"); empty restores
  // "Please wait! Processing...".
  void SetProgressText(const std::string& text);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override { ShowWindow(SW_HIDE); }
  void OnClose() override { ShowWindow(SW_HIDE); }

 private:
  controls::CLabelEx m_text;
  wxActivityIndicator* m_animation = nullptr;  // a child of the window
};

// Shows a waiting box for a scope and takes it away on every way out, errors included.
class WaitingBox {
 public:
  explicit WaitingBox(CWnd* parent) : box_(parent) { box_.CreateAndShow(parent); }
  ~WaitingBox() {
    if (box_.IsWindow()) box_.DestroyWindow();
  }
  WaitingBox(const WaitingBox&) = delete;
  WaitingBox& operator=(const WaitingBox&) = delete;
  CDlgWaitingMsg& Box() { return box_; }

 private:
  CDlgWaitingMsg box_;
};

}  // namespace dialer
