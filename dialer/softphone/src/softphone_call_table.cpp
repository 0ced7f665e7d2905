/*
 * Keeps the state of current calls in two forms: a fixed array of slots addressed by index, and a
 * list of call records without a fixed size. Status reports and partner names are written into
 * both by the softphone client, which reads them back to decide what to do. The table also pushes
 * commands of its own to the command queue, to hang calls up or to ask for a partner. Neither
 * class takes a lock for its contents; only the creation and destruction of the shared instances
 * is guarded.
 */
#include "dialer/softphone/softphone_call_table.h"

#include <ctime>
#include <mutex>

#include "dialer/softphone/command_queue.h"
#include "platform/messages.h"
#include "platform/text.h"

namespace dialer::softphone {

namespace {

bool IsLive(int s) {
  return s == 3 || s == 5 || s == 6 || s == 7;
}
// The status sets nest: connected lies within live, live within this one, and this one within
// active. A new status has to be placed with that in mind.
bool IsHungUpOnReset(int s) {
  return s == 2 || IsLive(s);
}
bool IsConnected(int s) {
  return s == 6 || s == 7;
}
bool IsActiveStatus(int s) {
  return IsHungUpOnReset(s) || s == 8 || s == 14;
}
// Statuses that may open a slot for an unknown id. Others, such as 8 or 14, do not, so a late
// report on a removed call takes no slot.
bool AllocatesSlot(int s) {
  return s == 1 || s == 2 || s == 3 || s == 5 || s == 6 || s == 7;
}

}  // namespace

CSkypeCallTable::CSkypeCallTable(SkypeCommandQueue* queue) : queue_(queue) {}

// An index out of range gives 0, the same as a slot without a status.
int CSkypeCallTable::StatusAt(int index) const {
  if (index < 0 || index >= kSlotCount) return 0;
  return slots_[index].status;
}

bool CSkypeCallTable::AnyLive() const {
  for (const Slot& s : slots_)
    if (IsLive(s.status)) return true;
  return false;
}

bool CSkypeCallTable::AnyConnected() const {
  for (const Slot& s : slots_)
    if (!s.id.empty() && IsConnected(s.status)) return true;
  return false;
}

bool CSkypeCallTable::MoreThanOneInProgress() const {
  int n = 0;
  for (const Slot& s : slots_)
    if (!s.id.empty() && s.status == SkypeStatusInProgress) ++n;
  return n > 1;
}

// Counts every named slot with a non-zero status, so an ended call counts until its slot is
// cleared.
int CSkypeCallTable::LiveCount() const {
  int n = 0;
  for (const Slot& s : slots_)
    if (!s.id.empty() && s.status != 0) ++n;
  return n;
}

// An index outside the table clears all slots; ResetCallState passes -1 for this.
void CSkypeCallTable::ResetSlot(int index) {
  if (index < 0 || index >= kSlotCount) {
    for (Slot& s : slots_) s = Slot{};
    return;
  }
  slots_[index] = Slot{};
}

// Compares the id as given, without the trimming done by IndexOf, so callers pass a trimmed id.
bool CSkypeCallTable::IsActive(const std::string& id) const {
  if (id.empty()) return false;
  for (const Slot& s : slots_)
    if (s.id == id) return IsActiveStatus(s.status);
  return false;
}

void CSkypeCallTable::Remove(const std::string& id) {
  int index = IndexOf(id);
  if (index >= 0) slots_[index] = Slot{};
}

// Time runs from when the slot was taken, not from when the call was answered. An unknown id gives
// -1.
int CSkypeCallTable::SecondsSinceStart(const std::string& id) const {
  int index = IndexOf(id);
  if (index < 0) return -1;
  return static_cast<int>(static_cast<int64_t>(std::time(nullptr)) - slots_[index].startTime);
}

int CSkypeCallTable::IndexOf(const std::string& rawId) const {
  std::string id = platform::Trim(rawId);
  if (id.empty()) return -1;
  for (int i = 0; i < kSlotCount; ++i)
    if (slots_[i].id == id) return i;
  return -1;
}

int CSkypeCallTable::StatusOf(const std::string& id) const {
  int index = IndexOf(id);
  return index < 0 ? 0 : slots_[index].status;
}

// Returns the existing slot, or takes the first free one and asks for the call's partner. The
// result is -1 for a blank id or a full table.
int CSkypeCallTable::FindOrAdd(const std::string& rawId) {
  std::string id = platform::Trim(rawId);
  if (id.empty()) return -1;
  int index = IndexOf(id);
  if (index >= 0) return index;
  for (int i = 0; i < kSlotCount; ++i) {
    if (!slots_[i].id.empty()) continue;
    slots_[i].id = id;
    slots_[i].partner.clear();
    slots_[i].startTime = static_cast<int64_t>(std::time(nullptr));
    if (queue_) queue_->Push("get call " + id + " partner_handle");
    return i;
  }
  return -1;
}

void CSkypeCallTable::EarliestConnected(std::string& id, std::string& partner) const {
  id.clear();
  partner.clear();
  const Slot* best = nullptr;
  for (const Slot& s : slots_) {
    if (s.id.empty() || !IsConnected(s.status)) continue;
    // With equal start times the later slot wins: if slots 0 and 3 both started at 100, slot 3 is
    // returned.
    if (!best || s.startTime <= best->startTime) best = &s;
  }
  if (best) {
    id = best->id;
    partner = best->partner;
  }
}

std::string CSkypeCallTable::IdAt(int index) const {
  if (index < 0 || index >= kSlotCount) return {};
  return slots_[index].id;
}

// Only sends the commands; the slots stay as they are until status reports or ResetSlot change
// them.
void CSkypeCallTable::HangUpAll() {
  for (const Slot& s : slots_)
    if (!s.id.empty() && IsHungUpOnReset(s.status) && queue_)
      queue_->Push("alter call " + s.id + " hangup");
  // Pumping starts after the loop, so a handler run by it cannot change the slots while they are
  // being walked.
  platform::PumpMessagesFor(200);
}

// Calls in status 2 are left alone here, although HangUpAll ends them.
void CSkypeCallTable::HangUpOthers(const std::string& keepId) {
  for (const Slot& s : slots_)
    if (!s.id.empty() && IsLive(s.status) && s.id != keepId && queue_)
      queue_->Push("alter call " + s.id + " hangup");
}

int CSkypeCallTable::SetPartner(const std::string& id, const std::string& partner) {
  int index = FindOrAdd(id);
  if (index >= 0) slots_[index].partner = partner;
  return index;
}

std::string CSkypeCallTable::PartnerOf(const std::string& id) const {
  int index = IndexOf(id);
  return index < 0 ? std::string() : slots_[index].partner;
}

// For an unknown id, status 1 opens a slot while status 8 returns -1 and stores nothing.
int CSkypeCallTable::UpdateStatus(const std::string& id, int status) {
  int index = IndexOf(id);
  if (index < 0) {
    if (!AllocatesSlot(status)) return -1;
    index = FindOrAdd(id);
    if (index < 0) return -1;
  }
  slots_[index].status = status;
  return index;
}

namespace {
// Guards both pointers below. It is held while GetSkypeCommandQueue takes the queue's own lock, so
// code holding that lock must not call the functions here.
std::mutex g_tableLock;
CSkypeCallTable* g_table = nullptr;
SkypeCallInfoList* g_infoList = nullptr;
}  // namespace

CSkypeCallTable* GetSkypeCallTable() {
  std::lock_guard hold(g_tableLock);
  // The table keeps the bare queue pointer, so the queue must outlive any use of the table that
  // pushes commands.
  if (!g_table) g_table = new CSkypeCallTable(GetSkypeCommandQueue());
  return g_table;
}

void DestroySkypeCallTable() {
  std::lock_guard hold(g_tableLock);
  delete g_table;
  g_table = nullptr;
}

// ---- SkypeCallInfoList

std::list<SkypeCallInfo>::iterator SkypeCallInfoList::Find(const std::string& id) {
  // Ids match without regard to case here, while the slot table compares them exactly.
  for (auto it = records_.begin(); it != records_.end(); ++it)
    if (platform::EqualsNoCase(it->id, id)) return it;
  return records_.end();
}

std::list<SkypeCallInfo>::const_iterator SkypeCallInfoList::Find(const std::string& id) const {
  for (auto it = records_.begin(); it != records_.end(); ++it)
    if (platform::EqualsNoCase(it->id, id)) return it;
  return records_.end();
}

bool SkypeCallInfoList::AddIfMissing(const std::string& id) {
  if (id.empty() || Contains(id)) return false;
  records_.push_back(SkypeCallInfo{id, {}, 0});
  return true;
}

bool SkypeCallInfoList::Contains(const std::string& id) const {
  return Find(id) != records_.end();
}

// The changed record moves to the end: A, B, C becomes B, C, A after a change to A. The copy is
// taken first because erase destroys the original, and iterators to it become invalid.
bool SkypeCallInfoList::SetStatus(const std::string& id, int status) {
  auto it = Find(id);
  if (it == records_.end()) return false;
  SkypeCallInfo copy = *it;
  copy.status = status;
  records_.erase(it);
  records_.push_back(copy);
  return true;
}

bool SkypeCallInfoList::SetPartner(const std::string& id, const std::string& partner) {
  auto it = Find(id);
  if (it == records_.end()) return false;
  SkypeCallInfo copy = *it;
  copy.partner = partner;
  records_.erase(it);
  records_.push_back(copy);
  return true;
}

// Leaves partner untouched if the id is unknown, so the caller's earlier value stands.
bool SkypeCallInfoList::FindPartner(const std::string& id, std::string& partner) const {
  auto it = Find(id);
  if (it == records_.end()) return false;
  partner = it->partner;
  return true;
}

bool SkypeCallInfoList::FindRecord(const std::string& id, SkypeCallInfo& record) const {
  auto it = Find(id);
  if (it == records_.end()) return false;
  record = *it;
  return true;
}

void SkypeCallInfoList::Reset() {
  records_.clear();
}

SkypeCallInfoList* GetSkypeCallInfoList() {
  std::lock_guard hold(g_tableLock);
  if (!g_infoList) g_infoList = new SkypeCallInfoList(GetSkypeCommandQueue());
  return g_infoList;
}

void DestroySkypeCallInfoList() {
  std::lock_guard hold(g_tableLock);
  delete g_infoList;
  g_infoList = nullptr;
}

}  // namespace dialer::softphone
