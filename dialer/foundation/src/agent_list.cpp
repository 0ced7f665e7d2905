/*
 * Keeps the dialer's agents in a shared list, finds them by user name without regard to case, and
 * hands calls out among them. Status drives the hand-out: 1 marks an agent who can be given a
 * call, and picking one sets 2 until SetStatus changes it. The agent message handler checks
 * senders against this list and stores the status they report.
 */
#include "dialer/foundation/agent_list.h"

#include "platform/text.h"
#include "singleton_holder.h"

namespace foundation {

namespace {

SingletonHolder<CAgentList> gAgentList;

// The predicate refers to userName rather than copying it, so it must not outlive that string.
auto Named(const std::string& userName) {
  return [&userName](const AgentRecord& a) { return platform::EqualsNoCase(a.userName, userName); };
}

}  // namespace

CAgentList* GetAgentList() {
  return gAgentList.Get();
}
void DestroyAgentList() {
  gAgentList.Destroy();
}

AgentRecord CAgentList::GetAt(int index) const {
  AgentRecord record;
  LockedList::GetAt(index, record);
  return record;
}

bool CAgentList::CopyAt(int index, AgentRecord& record) const {
  return LockedList::GetAt(index, record);
}

void CAgentList::AddAgent(const std::string& displayName, const std::string& userName,
                          const std::string& password, std::int32_t status) {
  Append({displayName, userName, password, status, 0, 0});
}

bool CAgentList::Exists(const std::string& userName) const {
  std::lock_guard lock(mutex_);
  return FindLocked(Named(userName)) >= 0;
}

// An unknown name gives 0, just like a stored 0; Exists tells the two apart.
std::int32_t CAgentList::GetStatus(const std::string& userName) const {
  AgentRecord record;
  return FindFirst(Named(userName), record) ? record.status : 0;
}

void CAgentList::SetStatus(const std::string& userName, std::int32_t status) {
  UpdateFirst(Named(userName), [status](AgentRecord& a) { a.status = status; });
}

bool CAgentList::RemoveByName(const std::string& userName) {
  return RemoveFirst(Named(userName));
}

bool CAgentList::HasAvailableAgent() const {
  std::lock_guard lock(mutex_);
  return FindLocked([](const AgentRecord& a) { return a.status == 1; }) >= 0;
}

// Search and marking share one lock, so two callers cannot pick the same agent. On a tie the
// earlier agent wins: counts 3, 1, 1 pick the second.
bool CAgentList::PickFreeAgent(std::string& userName, int reserved) {
  if (reserved != 0) return false;
  std::lock_guard lock(mutex_);
  AgentRecord* best = nullptr;
  for (AgentRecord& agent : items_) {
    if (agent.status == 1 && (best == nullptr || agent.distributedCalls < best->distributedCalls))
      best = &agent;
  }
  if (best == nullptr) return false;
  best->status = 2;
  best->distributedCalls += 1;
  userName = best->userName;
  return true;
}

}  // namespace foundation
