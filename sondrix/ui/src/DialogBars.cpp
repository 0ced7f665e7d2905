/*
 * Gathers the template registrations of the dialog bars in one call.
 */
#include "sondrix/DialogBars.h"

namespace sondrix {

void RegisterDialogBarTemplates() {
  RegisterNavBarTemplate();
  RegisterPitchVolumeTemplates();
}

}  // namespace sondrix
