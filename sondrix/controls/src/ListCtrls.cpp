/*
 * Extends the list control in two ways. The first class edits a cell in place: a click or a
 * navigation key opens a text box over the cell, and closing the box writes changed text back to
 * the cell given by m_row and m_col. Closing and moving the box go through window messages mapped
 * in the constructor, so they can be sent or posted. The second class sorts its rows by a clicked
 * column, with a callback or by comparing the cell texts.
 */
#include "sondrix/ListCtrls.h"

#include "sondrix/Resources.h"
#include "sondrix/WindowMessages.h"

#include <wx/app.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstring>

namespace sondrix {

namespace {

// Gives null when there is no window yet or it is not a list, so callers test the result before
// using it.
wxListCtrl* ListOf(const CWnd* wnd) {
  return dynamic_cast<wxListCtrl*>(wnd->GetWx());
}

// The window that shows the rows: the toolkit's list is a header window with the rows' window
// below it, both children of the list, and tells neither; the lowest child is the rows' one.
wxWindow* RowsWindow(wxListCtrl* list) {
  wxWindow* rows = nullptr;
  // The edit box is itself a child of the list and may lie lowest, so text controls are passed
  // over.
  for (wxWindow* child : list->GetChildren())
    if (!dynamic_cast<wxTextCtrl*>(child) &&
        (!rows || child->GetPosition().y > rows->GetPosition().y))
      rows = child;
  return rows ? rows : list;
}

// A mouse event's point in the list's own coordinates, those of its cell rectangles (the rows'
// window reports its clicks in its own).
wxPoint ListPoint(wxListCtrl* list, const wxMouseEvent& e) {
  auto* source = dynamic_cast<wxWindow*>(e.GetEventObject());
  if (!source || source == list) return e.GetPosition();
  return list->ScreenToClient(source->ClientToScreen(e.GetPosition()));
}

}  // namespace

// --- CEditSubitemListCtrl

CEditSubitemListCtrl::CEditSubitemListCtrl() {
  MapMessage(UWM_END_SUBITEM_EDIT, &CEditSubitemListCtrl::OnEndSubitemEdit);
  MapMessage(UWM_MOVE_SUBITEM_EDIT, &CEditSubitemListCtrl::OnMoveSubitemEdit);
}

CEditSubitemListCtrl::~CEditSubitemListCtrl() = default;

// Steps to another cell and wraps at the edges, never landing in column 0. With 3 rows and 4
// columns, a step right from (0, 3) gives column 4, which becomes column 1 of row 1. A step left
// from (0, 1) gives column 0, which becomes column 3 of row -1, and that wraps to row 2. A wrap in
// the columns replaces the row step.
CEditSubitemListCtrl::Cell CEditSubitemListCtrl::NextCell(Cell from, int rowStep, int colStep,
                                                          int rows, int cols) {
  int col = from.col + colStep;
  if (col >= cols) {
    col = 1;
    rowStep = 1;
  } else if (col < 1) {
    col = cols - 1;
    rowStep = -1;
  }
  int row = from.row + rowStep;
  if (row >= rows) row = 0;
  if (row < 0) row = rows - 1;
  return {row, col};
}

void CEditSubitemListCtrl::PreSubclassWindow() {
  wxListCtrl* list = ListOf(this);
  if (!list) return;
  // A click is taken where it happens, in the rows' window: handed on to the list, it would
  // give the focus back to the rows' window once the edit box had it, and close the box.
  RowsWindow(list)->Bind(wxEVT_LEFT_DOWN, &CEditSubitemListCtrl::HandleItemAreaClick, this);
  // Scrolling moves the cells: the edit box follows once the scroll is done.
  auto follow = [this](wxScrollWinEvent& e) {
    e.Skip();
    if (m_popup) PostMessage(UWM_MOVE_SUBITEM_EDIT);
  };
  for (auto type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
                    wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
                    wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
    list->Bind(type, follow);
  list->Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) {
    e.Skip();
    // The message is posted, not sent, so the list scrolls first and the box is then placed by the
    // new cell rectangle.
    if (m_popup) PostMessage(UWM_MOVE_SUBITEM_EDIT);
  });
}

// Tests the cell rectangles one by one and returns row -1 when no cell holds the point. The point
// must be in the list's own coordinates.
CEditSubitemListCtrl::Cell CEditSubitemListCtrl::SubItemHitTest(CPoint point) const {
  wxListCtrl* list = ListOf(this);
  if (!list) return {-1, 0};
  for (long row = 0; row < list->GetItemCount(); ++row) {
    for (int col = 0; col < list->GetColumnCount(); ++col) {
      wxRect r;
      if (list->GetSubItemRect(row, col, r) && r.Contains(point.x, point.y))
        return {static_cast<int>(row), col};
    }
  }
  return {-1, 0};
}

void CEditSubitemListCtrl::HandleItemAreaClick(wxMouseEvent& e) {
  wxListCtrl* list = ListOf(this);
  if (!list) {
    e.Skip();
    return;
  }
  const wxPoint at = ListPoint(list, e);
  // A click beside the open box commits it first, even when no other cell is hit.
  if (m_popup && !m_popup->GetRect().Contains(at)) EndEdit();
  const Cell cell = SubItemHitTest(CPoint(at.x, at.y));
  // Column 0 is not edited; a click there goes on to the list as a normal click.
  if (cell.row >= 0 && cell.col > 0) {
    EditSubitem(cell.row, cell.col);
    return;
  }
  e.Skip();
}

bool CEditSubitemListCtrl::EditSubitem(int row, int col) {
  wxListCtrl* list = ListOf(this);
  if (!list) return false;
  // The old box must be closed before m_row and m_col change, because ClosePopup writes its text
  // to the cell they name.
  EndEdit();
  // Scrolling comes before the box is placed, since it changes the cell rectangle that PlacePopup
  // reads.
  list->EnsureVisible(row);
  // The other rows lose their selection, so the edited row ends up as the single selected one.
  for (long i = -1; (i = list->GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) != -1;)
    list->SetItemState(i, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                     wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  m_row = row;
  m_col = col;
  // A child of the list itself, placed in the list's coordinates as its cell rectangles are.
  auto* popup =
      new wxTextCtrl(list, wxID_ANY, wxString::FromUTF8(GetItemText(row, col)), wxDefaultPosition,
                     wxDefaultSize, wxBORDER_SIMPLE | wxTE_PROCESS_ENTER | wxTE_PROCESS_TAB);
  if (!popup) return false;
  m_popup = popup;
  popup->SetFont(list->GetFont());
  PlacePopup();
  popup->Bind(wxEVT_CHAR_HOOK, &CEditSubitemListCtrl::HandlePopupKey, this);
  popup->Bind(wxEVT_KILL_FOCUS, [this, popup](wxFocusEvent& e) {
    e.Skip();
    // Leaving the box commits it, unless it was already closed.
    if (m_popup == popup) ClosePopup(true);
  });
  popup->SelectAll();
  popup->ShowPosition(popup->GetLastPosition());
  // The focus is set last, when the key and focus handlers are already bound.
  popup->SetFocus();
  return true;
}

void CEditSubitemListCtrl::PlacePopup() {
  wxListCtrl* list = ListOf(this);
  wxRect r;
  if (!m_popup || !list || !list->GetSubItemRect(m_row, m_col, r)) return;
  m_popup->SetSize(r);
  m_popup->Refresh();
}

// Keys handled here are not skipped, so Tab, Enter and Escape do not reach the dialog, where they
// would move the focus or close it.
void CEditSubitemListCtrl::HandlePopupKey(wxKeyEvent& e) {
  switch (e.GetKeyCode()) {
    case WXK_TAB: MoveEdit(0, e.ShiftDown() ? -1 : 1); return;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: EndEdit(); return;
    case WXK_ESCAPE: CancelEdit(); return;
    case WXK_UP: MoveEdit(-1, 0); return;
    case WXK_DOWN: MoveEdit(1, 0); return;
    default: e.Skip();
  }
}

void CEditSubitemListCtrl::ClosePopup(bool write) {
  wxTextCtrl* popup = m_popup;
  if (!popup) return;
  // Cleared before the box is hidden: hiding can take the focus away, and the focus handler then
  // sees that m_popup is no longer its box and does not close it twice.
  m_popup = nullptr;
  // Text the user did not change is not written back.
  if (write && popup->IsModified()) SetItemText(m_row, m_col, popup->GetValue().utf8_string());
  popup->Hide();
  // The box may be closing from inside one of its own events: it goes once they are done.
  wxTheApp->CallAfter([popup] { popup->Destroy(); });
}

void CEditSubitemListCtrl::EndEdit() {
  if (!m_popup) return;
  // Sent, not posted, so the box is closed and its text stored before the list takes the focus.
  SendMessage(UWM_END_SUBITEM_EDIT);
  if (wxListCtrl* list = ListOf(this)) list->SetFocus();
}

void CEditSubitemListCtrl::CancelEdit() {
  if (!m_popup) return;
  // Clears the modified flag, which makes ClosePopup skip the write; the rest of the closing is
  // shared with EndEdit.
  m_popup->DiscardEdits();
  EndEdit();
}

void CEditSubitemListCtrl::MoveEdit(int rowStep, int colStep) {
  if (!m_popup) return;
  const int cols = GetColumnCount();
  const int rows = GetItemCount();
  // Column 0 is not editable, so a move needs at least two columns and one row.
  if (cols < 2 || rows < 1) return;
  const Cell next = NextCell({m_row, m_col}, rowStep, colStep, rows, cols);
  EditSubitem(next.row, next.col);
}

LRESULT CEditSubitemListCtrl::OnEndSubitemEdit(WPARAM, LPARAM) {
  ClosePopup(true);
  return 0;
}

LRESULT CEditSubitemListCtrl::OnMoveSubitemEdit(WPARAM, LPARAM) {
  PlacePopup();
  return 0;
}

std::string CEditSubitemListCtrl::GetEditText() const {
  return m_popup ? m_popup->GetValue().utf8_string() : std::string();
}

void CEditSubitemListCtrl::SetEditText(const std::string& text) {
  if (!m_popup) return;
  m_popup->SetValue(wxString::FromUTF8(text));
  // SetValue leaves the text marked as unmodified, and ClosePopup would then drop it.
  m_popup->MarkDirty();
}

// --- CReportCtrl

CReportCtrl::CReportCtrl() = default;

int CReportCtrl::NextSortDir(int col, int sortCol, int sortDir, int firstDir) {
  // Clicking the sorted column again reverses it, 1 to -1 and back; another column starts in its
  // own first direction.
  return col == sortCol ? -sortDir : firstDir;
}

// Compares bytes, not words or numbers: "Z" comes before "a" and "10" before "9". A dir of -1
// reverses the order.
int CReportCtrl::CompareText(const std::string& a, const std::string& b, int dir) {
  const int c = std::strcmp(a.c_str(), b.c_str());
  return c == 0 ? 0 : c > 0 ? dir : -dir;
}

void CReportCtrl::SetColumns(int count, const COLUMN* columns) {
  m_columns.assign(columns, columns + count);
  m_titles.assign(static_cast<size_t>(count), std::string());
  // A column's literal title wins; without one the text is loaded from its resource id.
  for (int i = 0; i < count; ++i)
    m_titles[i] = columns[i].title ? columns[i].title : LoadString(columns[i].titleId);
}

void CReportCtrl::InitControl(int itemCount, DWORD style) {
  while (GetColumnCount() > 0) DeleteColumn(0);
  for (size_t i = 0; i < m_columns.size(); ++i)
    InsertColumn(static_cast<int>(i), m_titles[i], m_columns[i].align, m_columns[i].width,
                 static_cast<int>(i));
  m_style = style;
  ResetItems(itemCount);
}

void CReportCtrl::ResetItems(int) {
  // With no sort column, the next SortByColumn takes the column's first direction instead of
  // reversing an old one.
  m_sortCol = -1;
  m_sortDir = 0;
  DeleteAllItems();
  if (wxListCtrl* list = ListOf(this)) list->RemoveSortIndicator();
}

void CReportCtrl::SetSortCallback(PFNLVCOMPARE callback, UINT_PTR data) {
  m_sortCallback = callback;
  m_sortData = data;
}

void CReportCtrl::SortByColumn(int col) {
  if (col < 0 || col >= static_cast<int>(m_columns.size())) return;
  SortRows(col, NextSortDir(col, m_sortCol, m_sortDir, m_columns[col].initSortDir));
}

void CReportCtrl::SortRows(int col, int dir) {
  if ((m_style & SORT_ARROWS))
    if (wxListCtrl* list = ListOf(this)) list->ShowSortIndicator(col, dir >= 0);
  m_sortCol = col;
  m_sortDir = dir;
  SortRows();
}

// The sort calls this with the two rows' data and the report's address. A callback's result is
// used as it is, so m_sortDir affects only the built-in order.
int CReportCtrl::CompareRows(std::intptr_t data1, std::intptr_t data2, std::intptr_t self) {
  auto* report = reinterpret_cast<CReportCtrl*>(self);
  if (report->m_sortCallback)
    return report->m_sortCallback(static_cast<UINT_PTR>(data1), static_cast<UINT_PTR>(data2),
                                  report->m_sortData);
  // The built-in order: the rows carry their index while they are sorted.
  return CompareText(report->m_sortTexts[static_cast<size_t>(data1)],
                     report->m_sortTexts[static_cast<size_t>(data2)], report->m_sortDir);
}

void CReportCtrl::SortRows() {
  wxListCtrl* list = ListOf(this);
  if (!list || m_sortCol < 0) return;
  if (m_waitCursor) wxBeginBusyCursor();
  if (m_sortCallback) {
    list->SortItems(&CReportCtrl::CompareRows, reinterpret_cast<wxIntPtr>(this));
  } else {
    // The texts are read before the sort moves the rows; each row's data comes back after.
    const int count = GetItemCount();
    std::vector<UINT_PTR> data(static_cast<size_t>(count));
    m_sortTexts.assign(static_cast<size_t>(count), std::string());
    for (int i = 0; i < count; ++i) {
      data[i] = GetItemData(i);
      m_sortTexts[i] = GetItemText(i, m_sortCol);
      // The row's index stands in for its data during the sort, so that CompareRows can find its
      // text in m_sortTexts.
      SetItemData(i, static_cast<UINT_PTR>(i));
    }
    list->SortItems(&CReportCtrl::CompareRows, reinterpret_cast<wxIntPtr>(this));
    // Each row now carries its old index, which finds its data again. With data {70, 80} and the
    // rows swapped, row 0 holds index 1 and gets 80 back.
    for (int i = 0; i < count; ++i) SetItemData(i, data[GetItemData(i)]);
    m_sortTexts.clear();
  }
  if (m_waitCursor) wxEndBusyCursor();
  const int mark = GetSelectionMark();
  // A selection mark of -1 means there is none, and the list then scrolls to the first row.
  if (GetItemCount() > 0) EnsureVisible(mark >= 0 ? mark : 0, FALSE);
}

void CReportCtrl::PreSubclassWindow() {
  wxListCtrl* list = ListOf(this);
  if (!list) return;
  list->Bind(wxEVT_LIST_COL_CLICK, [this](wxListEvent& e) {
    e.Skip();
    SortByColumn(e.GetColumn());
  });
}

}  // namespace sondrix
