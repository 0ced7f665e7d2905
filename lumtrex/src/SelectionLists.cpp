/*
 * Paints the marked row of a list in the highlight colours while the focus is elsewhere, and fills
 * one-column name lists. m_markedRow remembers the painted row, so that gaining or losing the
 * focus again can restore its colours first.
 */
#include "lumtrex/SelectionLists.h"

#include <wx/listctrl.h>
#include <wx/settings.h>

void CMarkedListCtrl::OnKillFocus(CWnd* pNewWnd) {
  CListCtrl::OnKillFocus(pNewWnd);
  ClearMark();
  auto* list = dynamic_cast<wxListCtrl*>(m_wx);
  const int mark = GetSelectionMark();
  // Nothing is painted in an empty list or before a first pick.
  if (!list || mark < 0 || mark >= GetItemCount()) return;
  m_markedRow = mark;
  list->SetItemBackgroundColour(mark, wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
  list->SetItemTextColour(mark, wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
}

void CMarkedListCtrl::OnSetFocus(CWnd* pOldWnd) {
  CListCtrl::OnSetFocus(pOldWnd);
  ClearMark();
}

void CMarkedListCtrl::ClearMark() {
  auto* list = dynamic_cast<wxListCtrl*>(m_wx);
  // The list may have shrunk since the row was painted, so its number is checked again.
  if (list && m_markedRow >= 0 && m_markedRow < GetItemCount()) {
    list->SetItemBackgroundColour(m_markedRow, list->GetBackgroundColour());
    list->SetItemTextColour(m_markedRow, list->GetForegroundColour());
  }
  m_markedRow = -1;
}

void FillNameList(CListCtrl& list, const std::string& title, int width,
                  const std::vector<std::string>& names) {
  list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  list.InsertColumn(0, title, LVCFMT_LEFT, width);
  for (const std::string& name : names) list.InsertItem(list.GetItemCount(), name);
}
