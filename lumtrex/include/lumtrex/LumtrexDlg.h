// CLumtrexDlg: the import program's one dialog, "Import from Database". The user types the
// MySQL server, database, user and password and presses "Connect Now", which runs the whole
// import (lumtrex::ImportRun) with the selection dialogs; the status line tells the outcome.
// Enter does nothing; Cancel, the close box, or an import that reached the dialer end it.
#pragma once

#include <memory>
#include <string>

#include "lumtrex/import_run.h"
#include "dialer/controls/LabelEx.h"
#include "ui/dialog.h"

namespace foundation {
class ImportSettings;
}  // namespace foundation
namespace lumtrex {
class ContactStore;
class MySqlSession;
}  // namespace lumtrex

// The choices of a run asked with the selection dialogs, owned by the main dialog.
class DialogImportChoices : public lumtrex::ImportChoices {
 public:
  explicit DialogImportChoices(CWnd* parent) : m_parent(parent) {}
  bool ChooseDatabase(const std::vector<std::string>& databases, std::string& choice) override;
  bool ChooseTable(const std::vector<std::string>& tables, std::string& choice) override;
  bool ChooseColumns(const std::vector<std::string>& columns, lumtrex::ColumnMap& columnMap,
                     std::string& extraSql) override;

 private:
  CWnd* m_parent;
};

class CLumtrexDlg : public CDialog {
 public:
  explicit CLumtrexDlg(CWnd* pParent = nullptr);
  ~CLumtrexDlg() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  // Enter does not close the dialog.
  void OnOK() override {}
  void OnDestroy() override;
  void OnTimer(UINT_PTR nIDEvent) override;

  // "Connect Now": the import run.
  void OnConnectNow();

  std::string StatusText() const { return m_status.GetWindowText(); }
  const lumtrex::ConnectionFields& Fields() const { return m_fields; }

 private:
  void OnFieldChanged();
  void OnCancelButton() { OnCancel(); }
  void SetStatus(const std::string& text);

  std::unique_ptr<lumtrex::MySqlSession> m_session;
  lumtrex::ContactStore* m_store = nullptr;
  foundation::ImportSettings* m_settings = nullptr;
  lumtrex::ConnectionFields m_fields;
  dialer::controls::CLabelEx m_status;
  DialogImportChoices m_choices{this};
  std::unique_ptr<lumtrex::ImportRun> m_run;
  // Set while the members are pushed into the fields, whose change notifications would
  // otherwise pull half-updated texts back.
  bool m_pushingFields = false;
};
