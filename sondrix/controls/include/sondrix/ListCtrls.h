// Report lists of the editor: one whose cells (except the first column's) are edited in place,
// and one built from a column table that sorts by a clicked column header.
#pragma once

#include "ui/controls.h"

#include <cstdint>
#include <string>
#include <vector>

class wxTextCtrl;

namespace sondrix {

class CEditSubitemListCtrl : public CListCtrl {
 public:
  struct Cell {
    int row;
    int col;
    bool operator==(const Cell&) const = default;
  };

  CEditSubitemListCtrl();
  ~CEditSubitemListCtrl() override;

  // Opens the edit box over a cell; false when it cannot be created.
  bool EditSubitem(int row, int col);
  // Writes the edit box's text into its cell (when it was changed) and closes it.
  void EndEdit();
  // Closes the edit box without writing.
  void CancelEdit();
  // Moves the edit box by rows and columns, wrapping across the list's edges.
  void MoveEdit(int rowStep, int colStep);
  bool IsEditing() const { return m_popup != nullptr; }
  Cell EditedCell() const { return {m_row, m_col}; }
  // The edit box's text (empty when none is open), and typing into it (tests, automation).
  std::string GetEditText() const;
  void SetEditText(const std::string& text);

  // The cell the edit box moves to from `from` in a list of rows × cols; column 0 is skipped.
  static Cell NextCell(Cell from, int rowStep, int colStep, int rows, int cols);
  // The cell under a point in the list's coordinates (those of its cell rectangles), or row -1.
  Cell SubItemHitTest(CPoint point) const;

  void PreSubclassWindow() override;

 private:
  void ClosePopup(bool write);
  LRESULT OnEndSubitemEdit(WPARAM, LPARAM);
  LRESULT OnMoveSubitemEdit(WPARAM, LPARAM);
  void PlacePopup();
  void HandleItemAreaClick(class wxMouseEvent& e);
  void HandlePopupKey(class wxKeyEvent& e);

  wxTextCtrl* m_popup = nullptr;
  int m_row = 0;
  int m_col = 0;
};

class CReportCtrl : public CListCtrl {
 public:
  // One column: its title (a string-table id, or a text when `title` is set), alignment
  // (LVCFMT_LEFT or LVCFMT_RIGHT), width in pixels and first sort direction (1 or -1).
  struct COLUMN {
    UINT titleId;
    const char* title;
    int align;
    int width;
    int initSortDir;
  };
  // Style bits of InitControl.
  enum { SORT_ARROWS = 0x01 };
  // The owner's comparison of two rows by their item data.
  using PFNLVCOMPARE = int (*)(UINT_PTR data1, UINT_PTR data2, UINT_PTR sortData);

  CReportCtrl();

  void SetColumns(int count, const COLUMN* columns);
  // Makes the header from the column table and empties the list.
  void InitControl(int itemCount, DWORD style);
  void ResetItems(int itemCount);
  void SetSortCallback(PFNLVCOMPARE callback, UINT_PTR data);
  void SetWaitCursor(bool wait) { m_waitCursor = wait; }
  // Sorts by the column: its first direction, or the reverse when it is already sorted by it.
  void SortByColumn(int col);
  void SortRows(int col, int dir);
  int GetSortCol() const { return m_sortCol; }
  int GetSortDir() const { return m_sortDir; }
  const std::string& GetTitle(int col) const { return m_titles[col]; }

  // The direction a click on `col` sorts in.
  static int NextSortDir(int col, int sortCol, int sortDir, int firstDir);
  // The built-in comparison of two cell texts: byte order, case-sensitive, times the direction.
  static int CompareText(const std::string& a, const std::string& b, int dir);

  void PreSubclassWindow() override;

 protected:
  virtual void SortRows();

 private:
  static int CompareRows(std::intptr_t data1, std::intptr_t data2, std::intptr_t self);

  std::vector<COLUMN> m_columns;
  int m_sortCol = -1;
  int m_sortDir = 0;
  PFNLVCOMPARE m_sortCallback = nullptr;
  UINT_PTR m_sortData = 0;
  bool m_waitCursor = false;
  DWORD m_style = 0;
  std::vector<std::string> m_titles;
  std::vector<std::string> m_sortTexts;  // the sort column's texts while the built-in order sorts
};

}  // namespace sondrix
