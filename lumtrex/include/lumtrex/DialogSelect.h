// The selection dialogs of an import run: the database (when none was typed), the table, and the
// mapping of the table's columns to contact fields with an optional piece of SQL.
#pragma once

#include <string>
#include <vector>

#include "lumtrex/GroupCheck.h"
#include "lumtrex/SelectionLists.h"
#include "lumtrex/column_mapping.h"
#include "ui/dialog.h"

// One list of names; a click on a row copies its text into the caller's text, which otherwise
// keeps what it held. Used for the database dialog and the table dialog.
class CDialogSelectName : public CDialog {
 public:
  CDialogSelectName(UINT templateId, int listId, std::string title, int columnWidth, int okId,
                    int cancelId, const std::vector<std::string>& names, std::string& choice,
                    CWnd* parent);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  CListCtrl& List() { return m_list; }

 private:
  void OnListClick(NMHDR* header, LRESULT* result);
  void OnOkButton() { EndDialog(IDOK); }
  void OnCancelButton() { EndDialog(IDCANCEL); }

  int m_listId;
  std::string m_title;
  int m_columnWidth;
  const std::vector<std::string>& m_names;
  std::string& m_choice;
  CListCtrl m_list;
};

// Dialog 130 "Select Database": list 1006, OK 1007, Cancel 1005.
class CDialogSelectDatabase : public CDialogSelectName {
 public:
  CDialogSelectDatabase(const std::vector<std::string>& databases, std::string& database,
                        CWnd* parent = nullptr);
};

// Dialog 132 "Select a table from the database": list 1011, OK and Cancel.
class CDialogSelectTable : public CDialogSelectName {
 public:
  CDialogSelectTable(const std::vector<std::string>& tables, std::string& table,
                     CWnd* parent = nullptr);
};

// Dialog 134 "Specify the corresponding relation": table fields (1012), predefined fields
// (1013), the pairs made (1014) with ">>" and "<<", and the "Advanced" group whose SQL text is
// taken only while its check box is checked when OK is pressed.
class CDialogSelectColumn : public CDialog {
 public:
  CDialogSelectColumn(const std::vector<std::string>& columns, lumtrex::ColumnMap& columnMap,
                      std::string& extraSql, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

  void OnMap();
  void OnUnmap();
  const lumtrex::ColumnMapping& Mapping() const { return m_mapping; }
  CListCtrl& TableFields() { return m_tableFields; }
  CListCtrl& Predefined() { return m_predefined; }
  CListCtrl& Pairs() { return m_pairs; }
  CGroupCheck& AdvancedCheck() { return m_advanced; }

 private:
  void OnExtraSqlChanged();
  void OnAdvancedClicked() {}
  void RefillLists();

  lumtrex::ColumnMapping m_mapping;
  lumtrex::ColumnMap& m_columnMap;
  std::string& m_callerExtraSql;
  std::string m_extraSql;
  CMarkedListCtrl m_tableFields;
  CMarkedListCtrl m_predefined;
  CListCtrl m_pairs;
  CGroupCheck m_advanced;
  CWnd m_groupBox;
};
