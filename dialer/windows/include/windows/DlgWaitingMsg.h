// CDlgWaitingMsg: the small modeless "please wait" box shown while a long job runs on the
// user-interface thread (the import preview loading) or while a worker thread loads or saves a
// campaign. WaitingBox shows one for a scope and hides it on every way out, errors included.
#pragma once

#include "ui/dialog.h"

namespace dialer {

class CDlgWaitingMsg : public CDialog {
 public:
  enum : int { IDD = 138, IDC_WAITING_TEXT = 1140 };
  static constexpr const char* kText = "Please wait ...";

  CDlgWaitingMsg();
  // Creates the box over the parent's centre and shows it at once (painted before the caller
  // goes on with its work).
  BOOL CreateAndShow(CWnd* parent);
  void OnCancel() override {}  // Escape does not close it: its owner does
};

class WaitingBox {
 public:
  explicit WaitingBox(CWnd* parent) { box_.CreateAndShow(parent); }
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
