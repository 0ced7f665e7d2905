// The history panel: the undo states of the active document as a list under a first row
// "Start", the present state marked; a double click or Enter on a row undoes or redoes to it
// under a progress dialog that can stop the steps. The rows come from CHistoryListModel.
#pragma once

#include "sondrix/HistoryList.h"
#include "sondrix/SizingControlBar.h"

#include <memory>

class wxListCtrl;

namespace sondrix {

class CHistoryBar : public CMySizingControlBar {
 public:
  static constexpr UINT IDC_HISTORY_LIST = 1040;
  static constexpr int kVertWidth = 120;

  CHistoryBar();
  ~CHistoryBar() override;

  BOOL Create(CFrameWnd* frame, UINT barId);
  // The history to show (none: an empty list); the bar does not own it.
  void SetSource(CHistorySource* source);
  // Refreshes the rows (the main frame calls it when the active document or its undo titles
  // change, and when the bar is shown).
  void Update();
  // Undoes or redoes to the row under a progress dialog.
  void Jump(int row);

  const CHistoryListModel& GetModel() const { return m_model; }
  wxListCtrl* GetList() const;

  void OnSize(UINT type, int cx, int cy) override;

 protected:
  int OnCreate() override;

 private:
  class CListCtrlEx;
  CHistoryListModel m_model;
  CListCtrlEx* m_list = nullptr;
};

}  // namespace sondrix
