/*
 * Shows a tip for the item under the mouse and follows the pointer from item to item. RelayEvent
 * looks up the item at each point, and Decide picks the step from the tip's state alone.
 */
#include "sondrix/DataTipCtrl.h"

#include <wx/settings.h>

#include <cmath>
#include <cstdlib>

namespace sondrix {

CDataTipCtrl::CDataTipCtrl() {
  const int drag = wxSystemSettings::GetMetric(wxSYS_DRAG_X);
  // The desktop may not say; the usual drag width then.
  m_tolerance = drag > 0 ? drag : 4;
}

CDataTipCtrl::Action CDataTipCtrl::Decide(bool visible, bool nearLastPoint, bool hit,
                                          bool sameItem) {
  // Near the point where the tip was last set it stays, even if no item is hit there.
  if (visible) {
    if (nearLastPoint) return Action::Relay;
    if (!hit) return Action::Deactivate;
    return sameItem ? Action::Relay : Action::Update;
  }
  return hit ? Action::Activate : Action::Relay;
}

void CDataTipCtrl::RelayEvent(CPoint point) {
  ITEM item;
  const bool hit = FindItem(point.x, point.y, item);
  // m_lastPoint moves only when a tip is shown or updated, so small steps add up: with a tolerance
  // of 4, x from 100 to 104 is near, 105 is not.
  const bool near = std::abs(point.x - m_lastPoint.x) <= m_tolerance &&
                    std::abs(point.y - m_lastPoint.y) <= m_tolerance;
  switch (Decide(IsActive(), near, hit, item == m_lastItem)) {
    case Action::Relay: break;
    case Action::Update:
      m_lastItem = item;
      m_lastPoint = point;
      CToolTipCtrl::RelayEvent(point);
      Update();
      break;
    case Action::Activate:
      m_lastItem = item;
      m_lastPoint = point;
      CToolTipCtrl::RelayEvent(point);
      Activate(TRUE);
      break;
    case Action::Deactivate: Activate(FALSE); break;
  }
  CToolTipCtrl::RelayEvent(point);
}

}  // namespace sondrix
