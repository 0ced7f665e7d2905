/*
 * Asks for a report unless the setting equals the last reported.
 */
#include "sondrix/DeviceFailureLatch.h"

namespace sondrix {

bool CDeviceFailureLatch::ShouldReport(const Setting& now) {
  if (m_shown && *m_shown == now) return false;
  m_shown = now;
  return true;
}

}  // namespace sondrix
