// CMyExcelGrid: the contact table of the main window, a wxGrid over a virtual table that reads
// ContactGridModel, so rows cost no per-cell widgets. The grid's row labels show the row numbers
// (the number column) and its column labels the header row. The grid posts its owner
// WM_GRID_RCLICK, WM_GRID_CELL_EDITED, WM_GRID_CLICK and WM_GRID_DELETE_ROWS with model rows and
// columns (row 1 is the first contact, column 1 the first contact column).
#pragma once

#include <memory>

#include "dialer/app/contact_grid_model.h"
#include "ui/wnd.h"

class wxGrid;

namespace dialer {

class ContactGridTable;

class CMyExcelGrid : public CWnd {
 public:
  CMyExcelGrid();
  ~CMyExcelGrid() override;

  ContactGridModel& Model() { return model_; }
  const ContactGridModel& Model() const { return model_; }
  wxGrid* Grid() const;
  // Where the notifications go (the parent when not set).
  void SetOwner(HWND owner) { owner_ = owner; }

  // The columns from the settings "customize" and "fields"; rows are emptied.
  void SetupColumns();
  void ResetColumns();
  foundation::CallKey SetContactRow(const foundation::ContactRecord& record, int index);
  foundation::CallKey AddContactRow(const foundation::ContactRecord& record);
  bool GetTextByKey(foundation::CallKey key, int column, std::string& text) const {
    return model_.GetTextByKey(key, column, text);
  }
  bool SetTextByKey(foundation::CallKey key, int column, const std::string& text);
  bool FindRowByKey(foundation::CallKey key, int& row) const {
    return model_.FindRowByKey(key, row);
  }
  bool GetNextRowByKey(foundation::CallKey key, int& row) const {
    return model_.GetNextRowByKey(key, row);
  }
  int GetRowCount() const { return model_.GetRowCount(); }
  void SetRowCount(int count);
  bool DeleteRow(int row);
  // Selects the whole row and scrolls it into view.
  void SelectRow(int row);
  // Redraws one cell after the model changed it.
  void RefreshCell(int row, int column);
  // Tells the grid the model's row count changed.
  void SyncRows();

  wxWindow* CreateReplacement(wxWindow* parent, int id, const std::string& text,
                              CRect rect) override;

 private:
  void Notify(UINT message, WPARAM wParam, LPARAM lParam);
  void ApplyColumns();

  ContactGridModel model_;
  ContactGridTable* table_ = nullptr;  // owned by the grid
  int shownRows_ = 0;                  // contact rows the grid knows of
  HWND owner_ = 0;
};

}  // namespace dialer
