/*
 * Copies the do-not-call switch and list file from DialerSettings on Load and back on Store.
 */
#include "dialer/options/do_not_call_model.h"

namespace dialer {

using namespace foundation;

void DoNotCallModel::Load(const DialerSettings& settings) {
  enabled = settings.donotcall;
  file = settings.GetDoNotCallFile();
}

void DoNotCallModel::Store(DialerSettings& settings) const {
  settings.donotcall = enabled;
  settings.donotcallfile = file;
}

}  // namespace dialer
