#include "options/OptionsPage.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/window.h>

namespace dialer {

BOOL COptionsPage::OnInitDialog() {
  ApplyWhitePageLook(this);
  return CDialog::OnInitDialog();
}

void ApplyWhitePageLook(CWnd* page) {
  wxWindow* window = page ? page->GetWx() : nullptr;
  if (!window) return;
  window->SetBackgroundColour(*wxWHITE);
  for (wxWindow* child : window->GetChildren()) {
    const bool onPage = dynamic_cast<wxStaticText*>(child) || dynamic_cast<wxCheckBox*>(child) ||
                        dynamic_cast<wxRadioButton*>(child) || dynamic_cast<wxStaticBox*>(child);
    if (onPage) child->SetBackgroundColour(*wxWHITE);
  }
  window->Refresh();
}

}  // namespace dialer
