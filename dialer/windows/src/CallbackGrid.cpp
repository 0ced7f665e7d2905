/*
 * Puts a wxGrid in the place of a dialog control and lets the owner fill it as a read-only table
 * of rows. The grid is built in CreateReplacement; the other methods fetch it through Grid() and
 * do nothing, or answer an empty value, while there is none. SetColumns comes first, because it
 * drops the old rows; SetRowCount then makes the rows and SetRow fills them. Clicks travel the
 * other way, as messages posted to the parent window.
 */
#include "dialer/windows/CallbackGrid.h"

#include <wx/grid.h>

#include "dialer/foundation/window_messages.h"
#include "ui/gdi.h"
#include "ui/layout_scale.h"

namespace dialer {
namespace {
constexpr int kDefaultColumnWidth = 110;  // fits "Phone Number" and a full number
}  // namespace

wxGrid* CCallbackGrid::Grid() const {
  return dynamic_cast<wxGrid*>(GetWx());
}

wxWindow* CCallbackGrid::CreateReplacement(wxWindow* parent, int id, const std::string&,
                                           CRect rect) {
  auto* grid = new wxGrid(parent, id, wxPoint(rect.left, rect.top),
                          wxSize(rect.Width(), rect.Height()), wxWANTS_CHARS | wxBORDER_SUNKEN);
  // The grid starts with no rows and no columns, so SetRow refuses every row until SetRowCount has
  // added some.
  grid->CreateGrid(0, 0, wxGrid::wxGridSelectRows);
  grid->SetRowLabelSize(0);  // the number column is a column of its own, so it can be coloured
  grid->EnableEditing(false);
  grid->DisableDragRowSize();
  ui::FitGridToFont(grid);
  grid->SetDefaultColSize(ui::ToScreenPixels(grid, kDefaultColumnWidth), true);
  // The message carries the row counted from 1, so a click in grid row 0 arrives as 1. Skip lets
  // the grid still do its own work with the click, such as selecting the row.
  grid->Bind(wxEVT_GRID_CELL_LEFT_CLICK, [this](wxGridEvent& event) {
    Notify(foundation::WM_GRID_CLICK, event.GetRow() + 1);
    event.Skip();
  });
  grid->Bind(wxEVT_GRID_CELL_RIGHT_CLICK, [this](wxGridEvent& event) {
    Notify(foundation::WM_GRID_RCLICK, event.GetRow() + 1);
    event.Skip();
  });
  return grid;
}

// Posted, not sent: the owner's handler runs after the grid has finished with the mouse event, so
// it may refill the grid.
void CCallbackGrid::Notify(UINT message, int row) {
  if (CWnd* owner = GetParent()) platform::PostMessage(owner->GetSafeHwnd(), message, row, 0);
}

void CCallbackGrid::SetColumns(const std::vector<Column>& columns) {
  wxGrid* grid = Grid();
  if (!grid) return;
  wxGridUpdateLocker noUpdates(grid);
  if (grid->GetNumberRows() > 0) grid->DeleteRows(0, grid->GetNumberRows());
  if (grid->GetNumberCols() > 0) grid->DeleteCols(0, grid->GetNumberCols());
  grid->AppendCols(static_cast<int>(columns.size()));
  for (size_t c = 0; c < columns.size(); ++c) {
    int column = static_cast<int>(c);
    grid->SetColLabelValue(column, wxString::FromUTF8(columns[c].title));
    // A width of 0 or less stands for the default 110, scaled to the screen like the given widths.
    int width = columns[c].width > 0 ? columns[c].width : kDefaultColumnWidth;
    grid->SetColSize(column, ui::ToScreenPixels(grid, width));
  }
}

void CCallbackGrid::SetRowCount(int rows) {
  wxGrid* grid = Grid();
  if (!grid) return;
  int have = grid->GetNumberRows();
  if (rows > have) grid->AppendRows(rows - have);
  if (rows < have) grid->DeleteRows(rows, have - rows);
}

int CCallbackGrid::GetRowCount() const {
  wxGrid* grid = Grid();
  return grid ? grid->GetNumberRows() : 0;
}

// Extra texts are ignored, and columns without a text keep what they had: 3 texts in a grid of 5
// columns leave columns 3 and 4 alone.
void CCallbackGrid::SetRow(int row, const std::vector<std::string>& texts, bool hasColour,
                           COLORREF colour) {
  wxGrid* grid = Grid();
  if (!grid || row < 0 || row >= grid->GetNumberRows()) return;
  int columns = std::min<int>(grid->GetNumberCols(), static_cast<int>(texts.size()));
  for (int c = 0; c < columns; ++c) grid->SetCellValue(row, c, wxString::FromUTF8(texts[c]));
  if (grid->GetNumberCols() > 0) {
    // Without a colour the default is set explicitly, since the row may still carry the colour of
    // an entry it showed before.
    grid->SetCellBackgroundColour(
        row, 0, hasColour ? ToWxColour(colour) : grid->GetDefaultCellBackgroundColour());
    grid->SetCellAlignment(row, 0, wxALIGN_CENTRE, wxALIGN_CENTRE);
  }
  grid->RefreshBlock(row, 0, row, std::max(0, grid->GetNumberCols() - 1));
}

std::string CCallbackGrid::GetCellText(int row, int column) const {
  wxGrid* grid = Grid();
  if (!grid || row < 0 || row >= grid->GetNumberRows() || column < 0 ||
      column >= grid->GetNumberCols())
    return {};
  return grid->GetCellValue(row, column).utf8_string();
}

// The answer 0 is also the value of black, so it does not prove that the row is missing.
COLORREF CCallbackGrid::GetFirstCellColour(int row) const {
  wxGrid* grid = Grid();
  if (!grid || row < 0 || row >= grid->GetNumberRows() || grid->GetNumberCols() == 0) return 0;
  wxColour colour = grid->GetCellBackgroundColour(row, 0);
  return RGB(colour.Red(), colour.Green(), colour.Blue());
}

}  // namespace dialer
