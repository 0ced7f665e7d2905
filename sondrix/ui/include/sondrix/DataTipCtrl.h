// A tip that follows the mouse over data items (the plot's points): it appears when the mouse
// rests on an item, changes its text when the item changes, and hides when the mouse leaves the
// items. The owner's subclass says which item lies under a point.
#pragma once

#include "ui/tooltip.h"

#include <string>

namespace sondrix {

class CDataTipCtrl : public CToolTipCtrl {
 public:
  // A data item: for the plot a series and a point.
  struct ITEM {
    int a = -1;
    int b = -1;
    bool operator==(const ITEM&) const = default;
  };
  enum class Action { Relay, Update, Activate, Deactivate };

  CDataTipCtrl();

  // A mouse position in the owner's client coordinates; the owner calls it for mouse moves.
  void RelayEvent(CPoint point);
  // True and the item when the point lies on a data item.
  virtual bool FindItem(int x, int y, ITEM& item) = 0;

  // What a mouse move does besides following the mouse.
  static Action Decide(bool visible, bool nearLastPoint, bool hit, bool sameItem);

  const ITEM& LastItem() const { return m_lastItem; }
  int Tolerance() const { return m_tolerance; }

 private:
  CPoint m_lastPoint;
  ITEM m_lastItem;
  int m_tolerance;
};

}  // namespace sondrix
