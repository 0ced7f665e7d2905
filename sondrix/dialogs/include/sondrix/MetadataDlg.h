// The "Metadata" dialog: the ten metadata texts of a document in a two-column list whose values
// are edited in place. OK gives back all ten, or none when every value is empty; the widths of the
// columns are kept for the next time.
#pragma once

#include "sondrix/CtrlResize.h"
#include "sondrix/ListCtrls.h"
#include "sondrix/PersistDlg.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sondrix {

constexpr UINT IDD_METADATA = 121;

class CMetadataDlg : public CPersistDlg {
 public:
  enum { IDC_METADATA_CLEAR = 1043, IDC_METADATA_LIST = 1044 };

  CMetadataDlg(std::vector<std::string>* metadata, const std::string& title,
               CWnd* parent = nullptr);

  CEditSubitemListCtrl& List() { return m_list; }

  // The stored column widths: one 32-bit width per column; a value longer than the columns (or
  // not a whole number of widths) is not used.
  static std::vector<int> ColumnWidthsFromBinary(const std::vector<BYTE>& data, int columns);
  static std::vector<BYTE> ColumnWidthsToBinary(const std::vector<int>& widths);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnSize(UINT nType, int cx, int cy) override;

 private:
  void OnClear();
  void FillWithValueColumn();

  CEditSubitemListCtrl m_list;
  CCtrlResize m_resize;
  std::vector<std::string>* m_metadata;
  std::string m_title;
};

}  // namespace sondrix
