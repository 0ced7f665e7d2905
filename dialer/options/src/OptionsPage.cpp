#include "dialer/options/OptionsPage.h"

#include <wx/window.h>

namespace dialer {

BOOL COptionsPage::OnInitDialog() {
  ApplyWhitePageLook(this);
  return CDialog::OnInitDialog();
}

void ApplyWhitePageLook(CWnd* page) {
  wxWindow* window = page ? page->GetWx() : nullptr;
  if (!window) return;
  // Texts, check boxes, radio buttons and group boxes draw on their parent's background here, so
  // the white page shows through them; giving them a colour of their own would also paint over
  // the theme's check marks.
  window->SetBackgroundColour(*wxWHITE);
  window->Refresh();
}

}  // namespace dialer
