// COptionsPage: the base of the option pages shown on the options dialog's tabs. A page is a
// child dialog with the shared white look; it keeps its values in a display-free model, which the
// options dialog checks and stores on OK.
#pragma once

#include "dialer/options/options_page_model.h"
#include "ui/dialog.h"

namespace dialer {

class COptionsPage : public CDialog {
 public:
  COptionsPage(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}
  // The page's values, or null for a page without any yet.
  virtual OptionsPageModel* Model() { return nullptr; }
  // After the page refused its values on OK: the focus goes to the control to correct.
  virtual void FocusRefusedValue() {}
  // OK accepted every page's values and is about to store them: a page that keeps something in
  // a file of its own writes it now.
  virtual void BeforeStore() {}

  BOOL OnInitDialog() override;
};

// The white background of the option pages: texts, check boxes, radio buttons and group boxes
// show it; edits, lists and push buttons keep their own colours.
void ApplyWhitePageLook(CWnd* page);

}  // namespace dialer
