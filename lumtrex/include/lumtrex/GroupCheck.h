// CGroupCheck: a check box laid over a group box's caption. Checking it enables every control
// that lies inside the group box; unchecking disables them.
#pragma once

#include "ui/controls.h"

class CGroupCheck : public CButton {
 public:
  // Takes the group box's place in its caption: the group box's caption is cleared and the check
  // box is moved to 10 pixels right of the group's left edge, on its top edge, sized to its own
  // caption (plus 25 pixels for the box); then the group's controls follow the check state.
  void AttachToGroupBox(CWnd* groupBox);
  // Enables (checked) or disables every child of the parent whose rectangle meets the group box,
  // except the check box and the group box.
  void UpdateGroupControls();
  CWnd* GroupBox() const { return m_groupBox; }

  void PreSubclassWindow() override;

 private:
  CWnd* m_groupBox = nullptr;
};
