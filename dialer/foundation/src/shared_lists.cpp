/*
 * Holds the lists and texts that the dialer's threads share: call dispositions, greeting files,
 * transfer rules, pending calls and per-call reason texts. Single-step operations go through the
 * base list's helpers, while those that must check and then change take mutex_ themselves and use
 * FindLocked inside it. Each shared object is created by its first getter call and deleted by its
 * destroy function, after which old pointers are invalid.
 */
#include "dialer/foundation/shared_lists.h"

#include <array>

#include "platform/text.h"
#include "singleton_holder.h"

namespace foundation {

namespace {

// BuiltInDisposition indexes this table by position, so each row's code must equal its place,
// counted from 0.
const std::array<DispositionEntry, kBuiltInCallStatusCount> kBuiltIns = {{
    {0, "Connecting...", "The call is connecting."},
    {1, "DNC Number", "Do Not Call phone number"},
    {2, "Call Failed", "The call is failed, missed, refused or cancelled."},
    {3, "Line is Busy", "The call is busy."},
    {4, "Call Succeeded", "The call is finished."},
    {5, "Invalid Phone Number", "The phone number is invalid."},
    {6, "In Progress...", "The call is in progress or call is answered by human."},
    {7, "Answering Machine Answered", "The call is answered via answering machine."},
    {8, "Answering Machine Succeeded", "The call is finished with the answering machine."},
    {9, "Voice Activity Detecting...", "Voice activity detecting."},
    {10, "Playing greeting message...", "Playing greeting message."},
    {11, "Call be refused", "Call be refused."},
    {12, "No answer", "Call no answer."},
    {13, "Call Transferring...", "Call Transferring."},
    {14, "Call Transfer Successed", "Call Transfer Successed."},
    {15, "Call Transfer Failed", "Call Transfer Failed."},
    {16, "Call Distributing...", "Call Distributing."},
    {17, "Call Distribute Successed", "Call Distribute Successed."},
    {18, "Call Distribute Failed", "Call Distribute Failed."},
    {19, "Put Call Into Waiting Queue", "Put Call Into Waiting Queue."},
    {20, "IVR Answered", "IVR Answered."},
    {21, "Screening Reply", "Screening Reply."},
    {22, "Screened No Transfer", "Screening assistant never connected a human."},
    {23, "Playback Timeout", "screening reply did not finish."},
    {24, "No Human", "No usable speech within probe window."},
}};

SingletonHolder<DispositionList> gDispositions;
SingletonHolder<GreetingFileList> gGreetings;
SingletonHolder<TransferRuleList> gTransferRules;
SingletonHolder<PendingCallList> gPendingCalls;
SingletonHolder<CallReasonTexts> gReasonTexts;
SingletonHolder<std::string> gSessionText;

// The holder creates objects with new T(), which would start a bare atomic at 0; this wrapper
// makes the value start at 3, also when it is created again after a destroy.
struct AttachState {
  std::atomic<std::int32_t> value{3};
};
SingletonHolder<AttachState> gAttachState;

}  // namespace

// A code outside the table, negative ones included, makes at() throw std::out_of_range.
const DispositionEntry& BuiltInDisposition(int code) {
  return kBuiltIns.at(code);
}

// When no entry has the code, title keeps the caller's text.
bool DispositionList::FindTitle(std::int32_t code, std::string& title) const {
  DispositionEntry entry;
  if (!FindFirst([code](const DispositionEntry& e) { return e.code == code; }, entry)) return false;
  title = entry.title;
  return true;
}

void DispositionList::Add(std::int32_t code, const std::string& title,
                          const std::string& description) {
  Append({code, title, description});
}

// Search and append share one lock, so two threads adding the same new code cannot both succeed.
// The entry already present wins and keeps its texts.
bool DispositionList::AddIfCodeAbsent(std::int32_t code, const std::string& title,
                                      const std::string& description) {
  std::lock_guard lock(mutex_);
  if (FindLocked([code](const DispositionEntry& e) { return e.code == code; }) >= 0) return false;
  items_.push_back({code, title, description});
  return true;
}

// Appends without looking for existing codes, so a second call on the same list adds every
// built-in again.
void DispositionList::AddBuiltIns() {
  for (const auto& entry : kBuiltIns) Append(entry);
}

bool DispositionList::UpdateCode(const std::string& title, const std::string& description,
                                 std::int32_t code) {
  // The code only selects the entry; the change touches the two texts and leaves the code alone.
  return UpdateFirst([code](const DispositionEntry& e) { return e.code == code; },
                     [&](DispositionEntry& e) {
                       e.title = title;
                       e.description = description;
                     });
}

bool DispositionList::RemoveCode(std::int32_t code) {
  return RemoveFirst([code](const DispositionEntry& e) { return e.code == code; });
}

DispositionList* GetDispositionList() {
  return gDispositions.Get();
}
void DestroyDispositionList() {
  gDispositions.Destroy();
}

void GreetingFileList::Add(const std::string& description, const std::string& path) {
  Append({description, path});
}

void GreetingFileList::ReplaceAt(const std::string& description, const std::string& path,
                                 int index) {
  CLockedPairList::ReplaceAt(index, {description, path});
}

int GreetingFileList::GetCurrentIndex() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return currentIndex_;
}

// Any index is stored unchecked; GetCurrentPath tests the range when the index is used, against
// the list as it is then.
void GreetingFileList::SetCurrentIndex(int index) {
  std::lock_guard lock(mutex_);
  currentIndex_ = index;
}

// Returns false and leaves path alone when the current index points at no entry. The check and the
// copy share one lock, so the entry cannot vanish between them.
bool GreetingFileList::GetCurrentPath(std::string& path) const {
  std::lock_guard lock(mutex_);
  if (!InRange(currentIndex_)) return false;
  path = items_[currentIndex_].path;
  return true;
}

GreetingFileList* GetGreetingFileList() {
  return gGreetings.Get();
}
void DestroyGreetingFileList() {
  gGreetings.Destroy();
}

void TransferRuleList::Add(const std::string& key, const std::string& agents) {
  Append({key, agents});
}

// Keys match without regard to case, here and in RemoveKey, so "Sales" finds a rule stored as
// "SALES". Without a match, agents is left unchanged.
bool TransferRuleList::FindAgents(const std::string& key, std::string& agents) const {
  TransferRule rule;
  if (!FindFirst([&](const TransferRule& r) { return platform::EqualsNoCase(r.key, key); }, rule))
    return false;
  agents = rule.agents;
  return true;
}

bool TransferRuleList::RemoveKey(const std::string& key) {
  return RemoveFirst([&](const TransferRule& r) { return platform::EqualsNoCase(r.key, key); });
}

TransferRuleList* GetTransferRuleList() {
  return gTransferRules.Get();
}
void DestroyTransferRuleList() {
  gTransferRules.Destroy();
}

// Only the key decides whether a call is present. The same number under two keys gives two
// entries, and a known key with another number keeps the number stored first.
void PendingCallList::AddIfAbsent(const std::string& number, CallKey key) {
  std::lock_guard lock(mutex_);
  if (FindLocked([key](const PendingCallEntry& e) { return e.key == key; }) >= 0) return;
  items_.push_back({number, key});
}

bool PendingCallList::RemoveByKey(CallKey key) {
  return RemoveFirst([key](const PendingCallEntry& e) { return e.key == key; });
}

PendingCallList* GetPendingCallList() {
  return gPendingCalls.Get();
}
void DestroyPendingCallList() {
  gPendingCalls.Destroy();
}

// A null call sets the fallback text that Get returns for calls without a text of their own.
void CallReasonTexts::Set(const void* call, const std::string& text) {
  std::lock_guard lock(mutex_);
  if (call == nullptr)
    defaultText_ = text;
  else
    texts_[call] = text;
}

// Returns a copy made under the lock, so the result stays valid after the call's text is replaced
// or removed.
std::string CallReasonTexts::Get(const void* call) const {
  std::lock_guard lock(mutex_);
  if (call != nullptr) {
    auto it = texts_.find(call);
    if (it != texts_.end()) return it->second;
  }
  return defaultText_;
}

// Afterwards Get answers with the default text for this call. The default itself cannot be removed
// here, since Set never stores it in the map.
void CallReasonTexts::Remove(const void* call) {
  std::lock_guard lock(mutex_);
  texts_.erase(call);
}

int CallReasonTexts::GetCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(texts_.size());
}

CallReasonTexts* GetCallReasonTexts() {
  return gReasonTexts.Get();
}
void DestroyCallReasonTexts() {
  gReasonTexts.Destroy();
}

// The pointer leads into the holder's object, so it dies with DestroySoftphoneAttachState. Until
// then callers read and write the atomic without a lock.
std::atomic<std::int32_t>* GetSoftphoneAttachState() {
  return &gAttachState.Get()->value;
}
void DestroySoftphoneAttachState() {
  gAttachState.Destroy();
}

// The holder's lock covers only creating and fetching the string, not its use, so threads that
// share the text must coordinate their own reads and writes.
std::string* GetSessionSharedText() {
  return gSessionText.Get();
}
void DestroySessionSharedText() {
  gSessionText.Destroy();
}

}  // namespace foundation
