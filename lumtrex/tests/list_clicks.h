// Choosing rows of the dialogs' lists in windowed tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/listctrl.h>

#include "ui/controls.h"

namespace lumtrex_test {

// Selects the row as a click does: the list reports the new selection to its dialog.
inline void ClickRow(CListCtrl& list, int row) {
  auto* wx = dynamic_cast<wxListCtrl*>(list.GetWx());
  ASSERT_NE(wx, nullptr);
  for (int i = 0; i < list.GetItemCount(); ++i) list.SetItemState(i, 0, LVIS_SELECTED);
  list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
  wxListEvent event(wxEVT_LIST_ITEM_SELECTED, wx->GetId());
  event.SetEventObject(wx);
  event.m_itemIndex = row;
  wx->GetEventHandler()->ProcessEvent(event);
}

inline std::vector<std::string> Rows(CListCtrl& list, int column = 0) {
  std::vector<std::string> rows;
  for (int i = 0; i < list.GetItemCount(); ++i) rows.push_back(list.GetItemText(i, column));
  return rows;
}

}  // namespace lumtrex_test
