/*
 * Copies the call script switch and path between DialerSettings and the page; each Load also marks
 * the script as not loaded.
 */
#include "dialer/options/call_script_model.h"

namespace dialer {

using namespace foundation;

void CallScriptModel::Load(const DialerSettings& settings) {
  showScript = settings.enscript;
  scriptPath = settings.GetCallScriptFile();
  scriptLoaded = false;
}

void CallScriptModel::Store(DialerSettings& settings) const {
  settings.enscript = showScript;
  settings.callscript = scriptPath;
}

}  // namespace dialer
