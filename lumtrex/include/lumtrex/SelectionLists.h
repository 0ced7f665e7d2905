// The list controls of the selection dialogs.
#pragma once

#include <string>
#include <vector>

#include "ui/controls.h"

// A list of the column dialog that keeps its chosen row visible while another list has the
// focus: when it loses the focus it remembers its selection mark and draws that row highlighted;
// when it gets the focus back the highlight goes.
class CMarkedListCtrl : public CListCtrl {
 public:
  void OnKillFocus(CWnd* pNewWnd) override;
  void OnSetFocus(CWnd* pOldWnd) override;
  // The row drawn highlighted while the list is without focus (-1: none).
  int MarkedRow() const { return m_markedRow; }

 private:
  void ClearMark();
  int m_markedRow = -1;
};

// Full-row selection and grid lines, one column with the title and width, and one row per text.
void FillNameList(CListCtrl& list, const std::string& title, int width,
                  const std::vector<std::string>& names);
