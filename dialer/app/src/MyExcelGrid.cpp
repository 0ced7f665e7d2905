/*
 * Shows a contact model in a wxGrid. The table adapter reads cells straight from model_, so
 * changed text needs only a repaint, while a changed number of rows or columns must be announced
 * to the grid by table messages. SyncRows does this for rows by comparing the model with
 * shownRows_, the count last announced. Methods here change the model first and the grid second;
 * clicks, edits and the Delete key travel the other way, as messages posted to the owner with the
 * model's row and column numbers.
 */
#include "dialer/app/MyExcelGrid.h"

#include <wx/grid.h>

#include "dialer/foundation/dialer_settings.h"
#include "dialer/foundation/window_messages.h"
#include "ui/layout_scale.h"

namespace dialer {

using namespace ::foundation;
namespace {
constexpr int kContactColumnWidth = 110;
}  // namespace

// wx rows are the model's contact rows (model row r is wx row r - 1); wx columns are the model's
// columns after the number column.
class ContactGridTable : public wxGridTableBase {
 public:
  explicit ContactGridTable(ContactGridModel& model) : model_(model) {}
  // Model row 0 holds the column titles, which wx asks for separately, so a model of 4 rows shows
  // 3.
  int GetNumberRows() override { return model_.GetRowCount() - 1; }
  int GetNumberCols() override { return model_.GetColumnCount() - 1; }
  wxString GetValue(int row, int col) override {
    return wxString::FromUTF8(model_.GetCellText(row + 1, col + 1));
  }
  void SetValue(int row, int col, const wxString& value) override {
    model_.SetCellText(row + 1, col + 1, value.utf8_string());
  }
  bool IsEmptyCell(int row, int col) override {
    return model_.GetCellText(row + 1, col + 1).empty();
  }
  wxString GetRowLabelValue(int row) override { return wxString::Format("%d", row + 1); }
  wxString GetColLabelValue(int col) override {
    return wxString::FromUTF8(model_.GetCellText(0, col + 1));
  }
  // One attribute object is shared by the whole disposition column. The caller releases a
  // reference for each attribute it receives, so IncRef runs before every return; without it the
  // grid would free the object while disposition_ still points to it.
  wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind kind) override {
    if (col + 1 == model_.DispositionColumn()) {
      if (!disposition_) {
        disposition_ = new wxGridCellAttr;
        disposition_->SetBackgroundColour(wxColour(239, 228, 176));
      }
      disposition_->IncRef();
      return disposition_;
    }
    return wxGridTableBase::GetAttr(row, col, kind);
  }
  ~ContactGridTable() override {
    // Gives up the table's own reference, the one the attribute was created with.
    if (disposition_) disposition_->DecRef();
  }

 private:
  ContactGridModel& model_;
  wxGridCellAttr* disposition_ = nullptr;
};

CMyExcelGrid::CMyExcelGrid() = default;
CMyExcelGrid::~CMyExcelGrid() = default;

// Null as long as there is no wx control, which is why the callers test the result and the model
// stays usable without a grid.
wxGrid* CMyExcelGrid::Grid() const {
  return dynamic_cast<wxGrid*>(GetWx());
}

wxWindow* CMyExcelGrid::CreateReplacement(wxWindow* parent, int id, const std::string&,
                                          CRect rect) {
  auto* grid = new wxGrid(parent, id, wxPoint(rect.left, rect.top),
                          wxSize(rect.Width(), rect.Height()), wxWANTS_CHARS | wxBORDER_SUNKEN);
  table_ = new ContactGridTable(model_);
  // The columns are set up before the table is assigned, because the grid asks the table for its
  // size at that moment.
  model_.SetupColumns(GetSettings()->customize, GetSettings()->GetDisplayFields());
  // The grid takes ownership and deletes the table with itself; table_ is just a borrowed pointer
  // for sending table messages.
  grid->AssignTable(table_, wxGrid::wxGridSelectRows);
  ui::FitGridToFont(grid);
  grid->SetRowLabelSize(ui::ToScreenPixels(grid, ContactGridModel::kNumberColumnWidth));
  // Wide enough for a title such as "Phone Number" and a full number.
  grid->SetDefaultColSize(ui::ToScreenPixels(grid, kContactColumnWidth), true);
  grid->DisableDragRowSize();
  shownRows_ = 0;
  ApplyColumns();

  // Adding 1 turns wx numbers into model numbers: a click on wx cell (0, 0) is reported as row 1,
  // column 1. Skipping the event lets the grid do its own selecting and focusing.
  grid->Bind(wxEVT_GRID_CELL_RIGHT_CLICK, [this](wxGridEvent& event) {
    Notify(WM_GRID_RCLICK, event.GetRow() + 1, event.GetCol() + 1);
    event.Skip();
  });
  grid->Bind(wxEVT_GRID_CELL_LEFT_CLICK, [this](wxGridEvent& event) {
    Notify(WM_GRID_CLICK, event.GetRow() + 1, event.GetCol() + 1);
    event.Skip();
  });
  grid->Bind(wxEVT_GRID_CELL_CHANGED, [this](wxGridEvent& event) {
    Notify(WM_GRID_CELL_EDITED, event.GetRow() + 1, event.GetCol() + 1);
    event.Skip();
  });
  grid->Bind(wxEVT_KEY_DOWN, [this, grid](wxKeyEvent& event) {
    // While a cell editor is open, Delete belongs to the text being edited, so it goes on to the
    // grid like other keys.
    if (event.GetKeyCode() != WXK_DELETE || grid->IsCellEditControlShown()) {
      event.Skip();
      return;
    }
    // Delete asks the owner to delete the row instead of clearing the cell.
    int row = grid->GetGridCursorRow();
    // The cursor row is -1 when no cell is current. The event is not skipped here, which keeps the
    // grid's own handling of Delete from running.
    if (row >= 0 && row < grid->GetNumberRows()) Notify(WM_GRID_DELETE_ROWS, row + 1, 0);
  });
  return grid;
}

// Uses the parent window when no owner was set. The message is posted, not sent, so the receiver
// runs after the grid's own event handler has finished, and the rows may have changed by then.
void CMyExcelGrid::Notify(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND owner = owner_;
  if (owner == 0 && GetParent()) owner = GetParent()->GetSafeHwnd();
  if (owner != 0) platform::PostMessage(owner, message, wParam, lParam);
}

void CMyExcelGrid::ApplyColumns() {
  wxGrid* grid = Grid();
  if (!grid) return;
  int wanted = model_.GetColumnCount() - 1;
  int have = grid->GetNumberCols();
  if (wanted > have) {
    wxGridTableMessage message(table_, wxGRIDTABLE_NOTIFY_COLS_APPENDED, wanted - have);
    grid->ProcessTableMessage(message);
  } else if (wanted < have) {
    // The surplus columns are taken from the end: going from 7 to 5 deletes 2 starting at wx
    // column 5.
    wxGridTableMessage message(table_, wxGRIDTABLE_NOTIFY_COLS_DELETED, wanted, have - wanted);
    grid->ProcessTableMessage(message);
  }
  // Every width is set again, since a column that stays may now show another field. A width of 0
  // or less means the default one.
  for (int c = 1; c < model_.GetColumnCount(); ++c) {
    int width = model_.Columns()[c].width;
    grid->SetColSize(c - 1,
                     width > 0 ? ui::ToScreenPixels(grid, width) : grid->GetDefaultColSize());
  }
  SyncRows();
}

// Announces the difference in row count, always at the end of the grid: from 10 rows to 7 it
// deletes 3 starting at wx row 7. Which rows really went does not matter, because the final
// refresh reads the cells from the model again; that refresh also shows changed text when the
// count is the same.
void CMyExcelGrid::SyncRows() {
  wxGrid* grid = Grid();
  int wanted = model_.GetRowCount() - 1;
  if (!grid) {
    shownRows_ = wanted;
    return;
  }
  grid->BeginBatch();
  if (wanted > shownRows_) {
    wxGridTableMessage message(table_, wxGRIDTABLE_NOTIFY_ROWS_APPENDED, wanted - shownRows_);
    grid->ProcessTableMessage(message);
  } else if (wanted < shownRows_) {
    wxGridTableMessage message(table_, wxGRIDTABLE_NOTIFY_ROWS_DELETED, wanted,
                               shownRows_ - wanted);
    grid->ProcessTableMessage(message);
  }
  shownRows_ = wanted;
  grid->EndBatch();
  grid->ForceRefresh();
}

void CMyExcelGrid::SetupColumns() {
  model_.SetupColumns(GetSettings()->customize, GetSettings()->GetDisplayFields());
  ApplyColumns();
}

void CMyExcelGrid::ResetColumns() {
  model_.ResetColumns(GetSettings()->customize, GetSettings()->GetDisplayFields());
  ApplyColumns();
}

CallKey CMyExcelGrid::SetContactRow(const ContactRecord& record, int index) {
  CallKey key = model_.SetContactRow(record, index);
  // The index serves as a wx row, counted from 0, unlike the model rows other methods take. The
  // last wx column is the column count minus 2, as the number column is not a wx column.
  if (key != 0 && Grid()) Grid()->RefreshBlock(index, 0, index, model_.GetColumnCount() - 2);
  return key;
}

CallKey CMyExcelGrid::AddContactRow(const ContactRecord& record) {
  CallKey key = model_.AddContactRow(record);
  SyncRows();
  return key;
}

void CMyExcelGrid::SetRowCount(int count) {
  model_.SetRowCount(count);
  SyncRows();
}

bool CMyExcelGrid::SetTextByKey(CallKey key, int column, const std::string& text) {
  int row = 0;
  // The row is looked up first because the repaint needs it; an unknown key returns false before
  // the model is touched.
  if (!model_.FindRowByKey(key, row) || !model_.SetTextByKey(key, column, text)) return false;
  RefreshCell(row, column);
  return true;
}

bool CMyExcelGrid::DeleteRow(int row) {
  if (!model_.DeleteRow(row)) return false;
  wxGrid* grid = Grid();
  if (grid) {
    // Names the exact row removed, where SyncRows would drop one from the end, so the grid can
    // adjust its cursor and selection to the right place.
    wxGridTableMessage message(table_, wxGRIDTABLE_NOTIFY_ROWS_DELETED, row - 1, 1);
    grid->ProcessTableMessage(message);
  }
  // Keeps the count level with the model; otherwise the next SyncRows would announce the same
  // deletion again.
  --shownRows_;
  return true;
}

void CMyExcelGrid::SelectRow(int row) {
  wxGrid* grid = Grid();
  // Model rows count from 1, so a row equal to the number of wx rows is the last valid one.
  if (!grid || row < 1 || row > grid->GetNumberRows()) return;
  grid->SelectRow(row - 1);
  grid->MakeCellVisible(row - 1, 0);
}

void CMyExcelGrid::RefreshCell(int row, int column) {
  wxGrid* grid = Grid();
  // Model row 0 and column 0 are the titles and the numbers, which have no wx cell to repaint.
  if (grid && row >= 1 && column >= 1) grid->RefreshBlock(row - 1, column - 1, row - 1, column - 1);
}

}  // namespace dialer
