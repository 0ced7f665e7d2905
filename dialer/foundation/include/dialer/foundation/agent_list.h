// The remote agents who take over answered calls: their accounts, the status each last reported
// and how many calls were handed to each. User names are compared without regard to case; where
// several agents match, the one added first counts.
#pragma once

#include <cstdint>
#include <string>

#include "dialer/foundation/locked_list.h"

namespace foundation {

struct AgentRecord {
  std::string displayName;
  std::string userName;  // the agent's SIP user name
  std::string password;
  std::int32_t status = 0;  // 0 not reported, 1 available, 2 busy; an agent may report any number
  std::int32_t spare = 0;
  std::int32_t distributedCalls = 0;  // calls handed to this agent since the list was filled
  bool operator==(const AgentRecord&) const = default;
};

class CAgentList : public LockedList<AgentRecord> {
 public:
  // A copy of the agent at the index; an empty record outside the list.
  AgentRecord GetAt(int index) const;
  // False outside the list, else true with the copy.
  bool CopyAt(int index, AgentRecord& record) const;
  void AddAgent(const std::string& displayName, const std::string& userName,
                const std::string& password, std::int32_t status);
  bool Exists(const std::string& userName) const;
  // The first matching agent's status; 0 when absent.
  std::int32_t GetStatus(const std::string& userName) const;
  void SetStatus(const std::string& userName, std::int32_t status);
  bool RemoveByName(const std::string& userName);
  bool HasAvailableAgent() const;
  // Among the available agents (status 1) the one with the fewest handed-over calls (the earlier
  // on a tie) becomes busy and gets one call more, in one step; gives its user name. False when
  // none is available, or when `reserved` is not 0.
  bool PickFreeAgent(std::string& userName, int reserved = 0);
};

CAgentList* GetAgentList();
void DestroyAgentList();

}  // namespace foundation
