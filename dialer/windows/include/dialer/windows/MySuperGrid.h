// CMySuperGrid: the import dialog's preview of a CSV file. The file's first line is the root
// (header) row, drawn in bold, and every further line a data row under it. The rows live in
// PreviewGridModel and the list draws them on demand, so a large file shows at once. The Delete
// key removes a data row after the user agreed; the root row is never deleted. A click on a
// column header is handed to the owner (the import dialog marks the phone column that way).
#pragma once

#include <functional>
#include <memory>

#include "dialer/windows/preview_grid_model.h"
#include "ui/wnd.h"

class wxListCtrl;
class wxImageList;

namespace dialer {

class PreviewListCtrl;

class CMySuperGrid : public CWnd {
 public:
  CMySuperGrid();
  ~CMySuperGrid() override;

  // Creates the list as a visible child of the parent at the rectangle (client pixels).
  BOOL Create(CWnd* parent, const CRect& rect, UINT id);

  void InitializeGrid(const std::vector<std::string>& header);
  void AddRow(const std::vector<std::string>& texts) { model_.AddRow(texts); }
  void ExpandRoot();

  PreviewGridModel& Model() { return model_; }
  wxListCtrl* List() const;

  // The owner's image list for the column headers (image 0 is the phone-column mark); the grid
  // does not own it.
  void SetHeaderImages(wxImageList* images);
  // Shows image `image` (-1: none) in the header of `column`.
  void SetColumnImage(int column, int image);
  int GetColumnImage(int column) const;

  void OnColumnClick(std::function<void(int column)> handler) { columnClick_ = std::move(handler); }
  // Asks about and deletes the selected data rows (the Delete key does this).
  void DeleteSelectedRows();

 private:
  void Refresh();

  PreviewGridModel model_;
  PreviewListCtrl* list_ = nullptr;  // owned by its parent window
  std::function<void(int)> columnClick_;
};

}  // namespace dialer
