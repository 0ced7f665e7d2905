/*
 * Keeps one record per phone line in a vector and lets threads read or change single fields of it.
 * Lines are found by linear search, by the program's key or by the SIP call id, and each access
 * takes the table's lock for its whole duration. A lookup that finds nothing yields a neutral
 * value and a change to an unknown line does nothing, so AddLine has to come before the setters.
 * One shared table is made on first use and lives until it is destroyed.
 */
#include "dialer/controller/line_table.h"

#include <memory>

using namespace dialer::sip;

using namespace dialer::audio;

using namespace foundation;

namespace dialer::controller {

namespace {

std::int64_t Now() {
  return static_cast<std::int64_t>(std::time(nullptr));
}

auto ByCall(CallId call) {
  return [call](const LineRecord& r) { return r.call == call; };
}
auto ByKey(CallKey key) {
  return [key](const LineRecord& r) { return r.key == key; };
}

// The pointer leads into the vector, so it may be used just while the lock is held: an append or
// erase by another thread can move the records. When several records match, the oldest one wins,
// since new ones are added at the end.
template <class Pred>
LineRecord* First(std::vector<LineRecord>& records, Pred&& pred) {
  for (auto& r : records)
    if (pred(r)) return &r;
  return nullptr;
}
template <class Pred>
const LineRecord* First(const std::vector<LineRecord>& records, Pred&& pred) {
  for (const auto& r : records)
    if (pred(r)) return &r;
  return nullptr;
}

std::unique_ptr<CLineTable> g_table;
// Guards the creation and destruction of the shared table, not its records, which have their own
// lock.
std::mutex g_tableLock;

}  // namespace

int CLineTable::GetCount() const {
  std::lock_guard hold(m_lock);
  return static_cast<int>(m_records.size());
}

// Copies the record out so the caller can use it without the lock. A line may vanish between
// GetCount and this call, so a stale index gives a default record instead of failing.
void CLineTable::GetAt(LineRecord& out, int index) const {
  std::lock_guard hold(m_lock);
  if (index < 0 || static_cast<size_t>(index) >= m_records.size()) {
    out = LineRecord{};
    return;
  }
  out = m_records[index];
}

void CLineTable::Append(const LineRecord& record) {
  std::lock_guard hold(m_lock);
  m_records.push_back(record);
}

// Overwrites the whole record, so a field changed by another thread since the caller's GetAt is
// lost. The single-field setters avoid that.
bool CLineTable::ReplaceAt(int index, const LineRecord& record) {
  std::lock_guard hold(m_lock);
  if (index < 0 || static_cast<size_t>(index) >= m_records.size()) return false;
  m_records[index] = record;
  return true;
}

void CLineTable::RemoveAt(int index) {
  std::lock_guard hold(m_lock);
  if (index < 0 || static_cast<size_t>(index) >= m_records.size()) return;
  m_records.erase(m_records.begin() + index);
}

void CLineTable::RemoveAll() {
  std::lock_guard hold(m_lock);
  m_records.clear();
}

// Doesn't look for an existing line with the same key or call; a duplicate would stay hidden
// behind the older record. Append takes the lock, so none is held here.
void CLineTable::AddLine(CallKey key, CallId call) {
  LineRecord record;
  record.key = key;
  record.call = call;
  Append(record);
}

bool CLineTable::HasLine(CallKey key) const {
  std::lock_guard hold(m_lock);
  return First(m_records, ByKey(key)) != nullptr;
}

// Removes the first match and returns at once, because the erase makes the iterator invalid.
void CLineTable::RemoveLine(CallKey key) {
  std::lock_guard hold(m_lock);
  for (auto it = m_records.begin(); it != m_records.end(); ++it)
    if (it->key == key) {
      m_records.erase(it);
      return;
    }
}

// Reading and changing one field of the first matching record, each under one hold of the lock.
#define LINE_GET(pred, field, missing)          \
  std::lock_guard hold(m_lock);                 \
  const LineRecord* r = First(m_records, pred); \
  return r ? r->field : (missing)
// The value is worked out after the lock is taken, and nothing tells the caller that no record
// matched.
#define LINE_SET(pred, field, value)      \
  std::lock_guard hold(m_lock);           \
  LineRecord* r = First(m_records, pred); \
  if (r) r->field = (value)

CallKey CLineTable::GetCallKey(CallId call) const {
  LINE_GET(ByCall(call), key, 0);
}
CallId CLineTable::GetCall(CallKey key) const {
  LINE_GET(ByKey(key), call, 0);
}

// The return value says whether the line exists. A known line without a consultation call gives
// true with whatever id is stored, so callers also test the id for 0. For an unknown line the
// output is left untouched.
bool CLineTable::GetConsultCall(CallId call, CallId& consult) const {
  std::lock_guard hold(m_lock);
  const LineRecord* r = First(m_records, ByCall(call));
  if (!r) return false;
  consult = r->consultCall;
  return true;
}
void CLineTable::SetConsultCall(CallId call, CallId consult) {
  LINE_SET(ByCall(call), consultCall, consult);
}

int CLineTable::IsVadStarted(CallKey key) const {
  LINE_GET(ByKey(key), vadStarted, 0);
}
void CLineTable::SetVadStarted(CallKey key, int value) {
  LINE_SET(ByKey(key), vadStarted, value);
}
int CLineTable::HasPlayedMessage(CallKey key) const {
  LINE_GET(ByKey(key), messagePlayed, 0);
}
void CLineTable::SetMessagePlayed(CallKey key, int value) {
  LINE_SET(ByKey(key), messagePlayed, value);
}
int CLineTable::IsAnswerReported(CallKey key) const {
  LINE_GET(ByKey(key), answerReported, 0);
}
void CLineTable::SetAnswerReported(CallKey key, int value) {
  LINE_SET(ByKey(key), answerReported, value);
}
// An unknown line answers with the current time, so a duration reckoned from it comes out near
// zero rather than as decades since the epoch.
std::int64_t CLineTable::GetStartTime(CallKey key) const {
  LINE_GET(ByKey(key), startTime, Now());
}
void CLineTable::MarkStartTime(CallKey key) {
  LINE_SET(ByKey(key), startTime, Now());
}

std::uint64_t CLineTable::GetAnswerTimer(CallId call) const {
  LINE_GET(ByCall(call), answerTimer, 0);
}
void CLineTable::SetAnswerTimer(CallId call, std::uint64_t id) {
  LINE_SET(ByCall(call), answerTimer, id);
}
// Works back from a timer id to its call. Cleared timers are stored as 0, so asking for id 0 could
// match a line that has no timer running.
CallId CLineTable::FindCallByAnswerTimer(std::uint64_t id) const {
  LINE_GET([id](const LineRecord& x) { return x.answerTimer == id; }, call, 0);
}
std::uint64_t CLineTable::GetKeyWaitTimer(CallId call) const {
  LINE_GET(ByCall(call), keyWaitTimer, 0);
}
void CLineTable::SetKeyWaitTimer(CallId call, std::uint64_t id) {
  LINE_SET(ByCall(call), keyWaitTimer, id);
}
CallId CLineTable::FindCallByKeyWaitTimer(std::uint64_t id) const {
  LINE_GET([id](const LineRecord& x) { return x.keyWaitTimer == id; }, call, 0);
}
std::uint64_t CLineTable::GetVadTimer(CallId call) const {
  LINE_GET(ByCall(call), vadDecisionTimer, 0);
}
void CLineTable::SetVadTimer(CallId call, std::uint64_t id) {
  LINE_SET(ByCall(call), vadDecisionTimer, id);
}
CallId CLineTable::FindCallByVadTimer(std::uint64_t id) const {
  LINE_GET([id](const LineRecord& x) { return x.vadDecisionTimer == id; }, call, 0);
}

std::string CLineTable::GetPressedKeys(CallId call) const {
  LINE_GET(ByCall(call), pressedKeys, std::string());
}
// Keys past kPressedKeysLimit are cut off; the first ones are kept.
void CLineTable::SetPressedKeys(CallId call, const std::string& keys) {
  LINE_SET(ByCall(call), pressedKeys, keys.substr(0, kPressedKeysLimit));
}
std::string CLineTable::GetTarget(CallId call) const {
  LINE_GET(ByCall(call), target, std::string());
}
void CLineTable::SetTarget(CallId call, const std::string& target) {
  LINE_SET(ByCall(call), target, target);
}
int CLineTable::GetHangUpAfterPlayback(CallId call) const {
  LINE_GET(ByCall(call), hangUpAfterPlayback, 0);
}
void CLineTable::SetHangUpAfterPlayback(CallId call, int value) {
  LINE_SET(ByCall(call), hangUpAfterPlayback, value);
}
int CLineTable::IsPromptHandled(CallId call) const {
  LINE_GET(ByCall(call), promptHandledByController, 0);
}
void CLineTable::SetPromptHandled(CallId call, int value) {
  LINE_SET(ByCall(call), promptHandledByController, value);
}
int CLineTable::GetPlaybackPercent(CallId call) const {
  LINE_GET(ByCall(call), playbackPercent, 0);
}
void CLineTable::SetPlaybackPercent(CallId call, int value) {
  LINE_SET(ByCall(call), playbackPercent, value);
}
std::int32_t CLineTable::GetPurpose(CallId call) const {
  LINE_GET(ByCall(call), purpose, PromptNone);
}
void CLineTable::SetPurpose(CallId call, std::int32_t purpose) {
  LINE_SET(ByCall(call), purpose, purpose);
}
std::int32_t CLineTable::GetStatus(CallId call) const {
  LINE_GET(ByCall(call), status, LineIdle);
}

// Searches for a record of this call that has a different status, so setting the same status twice
// writes nothing the second time when the call has one record.
void CLineTable::SetStatus(CallId call, std::int32_t status) {
  std::lock_guard hold(m_lock);
  LineRecord* r =
      First(m_records, [&](const LineRecord& x) { return x.call == call && x.status != status; });
  if (r) r->status = status;
}

// Reads and clears the flag under one hold of the lock, so one playback end can claim the prompt
// just once. Separate get and set calls would let two ends both see it set.
int CLineTable::TakePromptHandled(CallId call) {
  std::lock_guard hold(m_lock);
  LineRecord* r = First(m_records, ByCall(call));
  if (!r) return 0;
  int value = r->promptHandledByController;
  r->promptHandledByController = 0;
  return value;
}

#undef LINE_GET
#undef LINE_SET

// The plain pointer stays valid until DestroyLineTable; whoever stores it has to drop it then. A
// later call here builds a new, empty table.
CLineTable* GetLineTable() {
  std::lock_guard hold(g_tableLock);
  if (!g_table) g_table = std::make_unique<CLineTable>();
  return g_table.get();
}

void DestroyLineTable() {
  std::lock_guard hold(g_tableLock);
  g_table.reset();
}

}  // namespace dialer::controller
