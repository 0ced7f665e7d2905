/*
 * Keeps the rows and button states of the agent manager. Load fills the rows from the accounts
 * file and the agent list, adding and removing change only memory and enable Apply, and Apply
 * writes the file before it starts the service tool. Rows hold user names, and status and removal
 * go by that name.
 */
#include "dialer/windows/agent_manager_model.h"

#include "dialer/foundation/dialer_settings.h"
#include "dialer/windows/agent_accounts_file.h"
#include "platform/folders.h"
#include "platform/processes.h"

using namespace foundation;

namespace dialer {

AgentManagerEnvironment DefaultAgentManagerEnvironment() {
  AgentManagerEnvironment environment;
  environment.accountsPath = AccountsFilePath();
  environment.engineGroup = GetSettings()->GetEngineGroup();
  environment.programFolder = platform::GetExeFolder();
  environment.elevate = ServiceToolNeedsElevation();
  return environment;
}

AgentManagerModel::AgentManagerModel(CAgentList& agents, AgentManagerEnvironment environment)
    : m_agents(agents), m_environment(std::move(environment)) {}

void AgentManagerModel::Load() {
  ReadAccountsFile(m_environment.accountsPath, m_agents);
  m_rows.clear();
  for (int i = 0; i < m_agents.GetCount(); ++i) m_rows.push_back(m_agents.GetAt(i).userName);
  m_applyEnabled = false;
  m_removeEnabled = false;
}

std::vector<int> AgentManagerModel::RowStatuses() const {
  std::vector<int> statuses;
  for (const std::string& user : m_rows) statuses.push_back(m_agents.GetStatus(user));
  return statuses;
}

// Takes the list's last agent as the new one, so it must be called after the agent is in the list,
// once for each.
void AgentManagerModel::OnAgentAdded() {
  const int count = m_agents.GetCount();
  if (count == 0) return;
  m_rows.push_back(m_agents.GetAt(count - 1).userName);
  m_applyEnabled = true;
}

// The agent is removed by name before its row is erased, as erasing moves the next name into that
// place. An index out of range, such as -1, changes nothing.
bool AgentManagerModel::RemoveRow(int row) {
  if (row < 0 || row >= static_cast<int>(m_rows.size())) return false;
  m_agents.RemoveByName(m_rows[row]);
  m_rows.erase(m_rows.begin() + row);
  m_applyEnabled = true;
  return true;
}

// A failed write returns early: no tool starts and the Apply state stays as it was. With an empty
// program folder the file is still written, but no tool starts.
ApplyOutcome AgentManagerModel::Apply() {
  ApplyOutcome outcome;
  const WriteResult written =
      WriteAccountsFile(m_environment.accountsPath, m_agents, m_environment.engineGroup);
  if (!written.ok) {
    outcome.error = written.error;
    return outcome;
  }
  outcome.written = true;
  if (!m_environment.programFolder.empty()) {
    outcome.toolArgv = ServiceToolStartArgv(m_environment.programFolder, m_environment.elevate);
    outcome.toolPid = m_environment.start ? m_environment.start(outcome.toolArgv)
                                          : platform::StartProgram(outcome.toolArgv);
  }
  m_applyEnabled = false;
  return outcome;
}

namespace add_agent {

bool StartsWithDigit(const std::string& userId) {
  return !userId.empty() && userId[0] >= '0' && userId[0] <= '9';
}

// Adds to the list in memory only. An empty answer means the agent was added; any other text is
// the reason it was not.
std::string Save(CAgentList& agents, const std::string& displayName, const std::string& userId,
                 const std::string& password) {
  if (std::string refusal = AccountRefusal(userId, password); !refusal.empty()) return refusal;
  if (agents.Exists(userId)) return kAlreadyExists;
  agents.AddAgent(displayName, userId, password, 0);
  return {};
}

}  // namespace add_agent

}  // namespace dialer
