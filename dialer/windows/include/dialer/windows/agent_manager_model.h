// What the agent manager and its "Add Agent" dialog decide, without a display: the rows of the
// account list, which buttons are enabled, the checks of a new account, and applying the accounts
// (write the file, then restart the telephony engine through the service tool).
#pragma once

#include <string>
#include <vector>

#include "dialer/foundation/agent_list.h"
#include "dialer/windows/service_tool.h"

namespace dialer {

// Where applying the accounts writes and what it starts.
struct AgentManagerEnvironment {
  std::string accountsPath;   // the accounts file
  std::string engineGroup;    // the engine's group that may read it; empty for none
  std::string programFolder;  // the program folder (ending with '/'); empty when unknown
  bool elevate = false;       // start the service tool through pkexec
  ProgramStarter start;       // starts the service tool; platform::StartProgram when empty
};

// The environment of the running dialer: the accounts file in the common data folder, the
// engine group of the settings, the program folder, elevation unless running as root.
AgentManagerEnvironment DefaultAgentManagerEnvironment();

struct ApplyOutcome {
  bool written = false;
  std::string error;                  // why the file was not written
  std::vector<std::string> toolArgv;  // the service tool's command; empty when not started
  int toolPid = 0;                    // 0 when the tool did not start
};

class AgentManagerModel {
 public:
  AgentManagerModel(foundation::CAgentList& agents, AgentManagerEnvironment environment);

  // Reads the accounts file into the agent list and makes one row per agent; both "-" and
  // "Apply Settings" start disabled.
  void Load();

  const std::vector<std::string>& Rows() const { return m_rows; }
  // The status image of each row: its agent's status (0 not reported, 1 available, 2 busy).
  std::vector<int> RowStatuses() const;

  bool ApplyEnabled() const { return m_applyEnabled; }
  bool RemoveEnabled() const { return m_removeEnabled; }

  // A list item changed (selection included).
  void OnItemChanged() { m_removeEnabled = true; }
  // The add dialog saved an agent: the list's last agent gets a row.
  void OnAgentAdded();
  // Removes the row's agent from the list and the row; false for a row that does not exist.
  bool RemoveRow(int row);
  // Writes the accounts file; only when that worked, starts the service tool (when the program
  // folder is known) and disables "Apply Settings". A failed write keeps it enabled for a retry.
  ApplyOutcome Apply();

 private:
  foundation::CAgentList& m_agents;
  AgentManagerEnvironment m_environment;
  std::vector<std::string> m_rows;
  bool m_applyEnabled = false;
  bool m_removeEnabled = false;
};

// The "Add Agent" dialog's checks.
namespace add_agent {

inline constexpr const char* kCaption = "Tarvix Auto Dialer";
inline constexpr const char* kStartsWithDigit = "The user ID must start with character!";
inline constexpr const char* kAlreadyExists = "The user ID already exist!";

// A user ID typed into the field that begins with a digit is cleared.
bool StartsWithDigit(const std::string& userId);

// Adds the account to the list (status 0) and answers the empty text, or answers why it was
// refused: an ID that exists already (letter case aside), or characters that would forge
// another account's lines in the accounts file.
std::string Save(foundation::CAgentList& agents, const std::string& displayName,
                 const std::string& userId, const std::string& password);

}  // namespace add_agent

}  // namespace dialer
