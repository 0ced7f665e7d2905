// The results panel: the clipped spans Find Clipping found, one row each with where the span
// starts, its length and its channel; a click on a column header sorts by it (a second click
// reverses), selecting a row brings the span's document forward and moves its cursor there, and
// Ctrl + wheel zooms that view. The rows live in CClipResultsTable.
#pragma once

#include "sondrix/ClipResultsTable.h"
#include "sondrix/SizingControlBar.h"

#include <functional>

class wxListCtrl;

namespace sondrix {

class CSondrixView;

class CResultsBar : public CMySizingControlBar {
 public:
  static constexpr int kVertWidth = 265;
  // Moves the view's cursor to a frame, scrolling it into sight (the main frame's SetNow).
  using GoToFrame = std::function<void(CSondrixView* view, int32_t frame)>;

  CResultsBar();
  ~CResultsBar() override;

  BOOL Create(CFrameWnd* frame, UINT barId, GoToFrame goTo = {});
  // Shows the spans (taken over: the caller's array is left empty) of the view's document; the
  // first row is selected. False when the list cannot be made.
  bool ShowResults(engine::CWaveProcess::CClipSpanArray& spans, CSondrixView* view);
  // Results of a view that goes away disappear.
  void OnViewClosed(CSondrixView* view);
  CSondrixView* GetOwnerView() const { return m_pOwnerView; }

  // Sorts by the column: its first direction (ascending), or the reverse when already sorted by
  // it; the selected span stays selected.
  void SortByColumn(int column);
  int GetSelectedRow() const;
  void SelectRow(int row);
  const CClipResultsTable& GetTable() const { return m_table; }
  wxListCtrl* GetList() const;

  void OnSize(UINT type, int cx, int cy) override;

 protected:
  int OnCreate() override;

 private:
  class CResultsReportCtrl;
  void RefreshRows(int selectRow);
  void GoToRow(int row);

  CClipResultsTable m_table;
  CResultsReportCtrl* m_list = nullptr;
  CSondrixView* m_pOwnerView = nullptr;
  GoToFrame m_goTo;
};

}  // namespace sondrix
