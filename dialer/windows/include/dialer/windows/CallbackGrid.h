// CCallbackGrid: the table of the scheduled call-backs window, a wxGrid with whole-row selection
// and a header row. Column 0 holds the row number and is coloured by the call-back's state. A
// click posts WM_GRID_CLICK (left) or WM_GRID_RCLICK (right) to the owner with the grid row in
// wParam (1 is the first call-back; 0 the header row).
#pragma once

#include <string>
#include <vector>

#include "ui/types.h"
#include "ui/wnd.h"

class wxGrid;

namespace dialer {

class CCallbackGrid : public CWnd {
 public:
  struct Column {
    std::string title;
    int width = 0;  // pixels at 96 DPI; 0 the default width
  };

  // Replaces every column; the rows are emptied.
  void SetColumns(const std::vector<Column>& columns);
  void SetRowCount(int rows);
  int GetRowCount() const;
  // Writes a row's texts; `hasColour` colours its first cell.
  void SetRow(int row, const std::vector<std::string>& texts, bool hasColour, COLORREF colour);
  std::string GetCellText(int row, int column) const;
  // The background of a row's first cell.
  COLORREF GetFirstCellColour(int row) const;
  wxGrid* Grid() const;

  wxWindow* CreateReplacement(wxWindow* parent, int id, const std::string& text,
                              CRect rect) override;

 private:
  void Notify(UINT message, int row);
};

}  // namespace dialer
