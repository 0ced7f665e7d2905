// The agent manager: a small modeless window of the main window, docked at its right side, that
// lists the agent accounts with their status, adds and removes accounts, and applies them (the
// accounts file, then a restart of the telephony engine). Closing it only hides it.
#pragma once

#include <memory>
#include <string>

#include "dialer/controls/MagDialog.h"
#include "dialer/windows/agent_manager_model.h"
#include "ui/controls.h"

class wxImageList;

namespace dialer {

class CDlgAgentManager : public controls::CMagDialog {
 public:
  // The environment decides where "Apply Settings" writes and what it starts; the dialer's own
  // when not given.
  explicit CDlgAgentManager(CWnd* pParent = nullptr);
  CDlgAgentManager(CWnd* pParent, AgentManagerEnvironment environment);
  ~CDlgAgentManager() override;

  // Creates the window hidden, from its template.
  BOOL Create(CWnd* pParent);

  // Sets every row's image to its agent's current status.
  void RefreshStatuses();

  const AgentManagerModel& Model() const { return m_model; }
  std::string GetLocalAddress() const { return m_localAddress; }

  // Handlers (public so the main window and tests can drive them like the buttons do).
  void OnAddAgent();
  void OnRemoveAgent();
  void OnApplySettings();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // Enter and Escape do not close the window; closing hides it.
  void OnOK() override {}
  void OnCancel() override {}
  void OnClose() override;

 private:
  void OnItemChanged(NMHDR* header, LRESULT* result);
  void InsertRow(int row, const std::string& userName);
  void UpdateButtons();

  CListCtrl m_list;
  std::unique_ptr<wxImageList> m_images;
  AgentManagerModel m_model;
  std::string m_localAddress;
};

}  // namespace dialer
