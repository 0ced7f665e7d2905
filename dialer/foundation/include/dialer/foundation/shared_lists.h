// The dialer's process-wide lists that several windows and threads share: dispositions with the
// built-in call status codes, preset greeting files, key-to-agent transfer rules, numbers to dial
// again, the last reason text per call, and two shared single values. Each is a singleton created
// by its getter on first use and deleted by its destroy function.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "dialer/foundation/contact_record.h"
#include "dialer/foundation/locked_list.h"

namespace foundation {

// The built-in call status codes; users may add further codes.
enum CallStatusCode : std::int32_t {
  CallConnecting = 0,
  CallDoNotCall = 1,
  CallFailed = 2,
  CallBusy = 3,
  CallSucceeded = 4,
  CallInvalidNumber = 5,
  CallInProgress = 6,
  CallMachineAnswered = 7,
  CallMachineSucceeded = 8,
  CallDetecting = 9,
  CallPlayingGreeting = 10,
  CallRefused = 11,
  CallNoAnswer = 12,
  CallTransferring = 13,
  CallTransferSucceeded = 14,
  CallTransferFailed = 15,
  CallDistributing = 16,
  CallDistributeSucceeded = 17,
  CallDistributeFailed = 18,
  CallQueued = 19,
  CallIvrAnswered = 20,
  CallScreeningReply = 21,
  CallScreenedNoTransfer = 22,
  CallPlaybackTimeout = 23,
  CallNoHuman = 24,
  kBuiltInCallStatusCount = 25,
};

struct DispositionEntry {
  std::int32_t code = 0;
  std::string title;        // the status text shown for a call
  std::string description;  // explains it on the options page
  bool operator==(const DispositionEntry&) const = default;
};

class DispositionList : public LockedList<DispositionEntry> {
 public:
  // The title of the first entry with `code`.
  bool FindTitle(std::int32_t code, std::string& title) const;
  // Appends without looking for an entry with the same code.
  void Add(std::int32_t code, const std::string& title, const std::string& description);
  // Appends only when no entry has `code` yet (checked and appended under one hold); true when
  // appended. The settings loader adds the user's dispositions this way, so built-ins win.
  bool AddIfCodeAbsent(std::int32_t code, const std::string& title, const std::string& description);
  // Appends the 25 built-in dispositions in code order.
  void AddBuiltIns();
  // Replaces title and description of the first entry with `code`.
  bool UpdateCode(const std::string& title, const std::string& description, std::int32_t code);
  bool RemoveCode(std::int32_t code);
};

// The built-in entry of a code 0..24 (titles and descriptions exactly as users know them).
const DispositionEntry& BuiltInDisposition(int code);

DispositionList* GetDispositionList();
void DestroyDispositionList();

struct GreetingFileEntry {
  std::string description;
  std::string path;
  bool operator==(const GreetingFileEntry&) const = default;
};

class GreetingFileList : public CLockedPairList<GreetingFileEntry> {
 public:
  void Add(const std::string& description, const std::string& path);
  // Nothing when `index` is out of range.
  void ReplaceAt(const std::string& description, const std::string& path, int index);
  using CLockedPairList<GreetingFileEntry>::RemoveAt;
  void SetCurrentIndex(int index);
  int GetCurrentIndex() const;
  // The path of the entry at the current index; false when there is none.
  bool GetCurrentPath(std::string& path) const;

 private:
  int currentIndex_ = 0;  // guarded by mutex_
};

GreetingFileList* GetGreetingFileList();
void DestroyGreetingFileList();

struct TransferRule {
  std::string key;     // what the callee presses
  std::string agents;  // where the call goes
  bool operator==(const TransferRule&) const = default;
};

// Keys are compared without regard to case.
class TransferRuleList : public CLockedPairList<TransferRule> {
 public:
  void Add(const std::string& key, const std::string& agents);
  bool FindAgents(const std::string& key, std::string& agents) const;
  bool RemoveKey(const std::string& key);
};

TransferRuleList* GetTransferRuleList();
void DestroyTransferRuleList();

struct PendingCallEntry {
  std::string number;
  CallKey key = 0;
  bool operator==(const PendingCallEntry&) const = default;
};

class PendingCallList : public CLockedPairList<PendingCallEntry> {
 public:
  // Appends the pair unless a pair with `key` is present (checked and appended under one hold).
  void AddIfAbsent(const std::string& number, CallKey key);
  bool RemoveByKey(CallKey key);
};

PendingCallList* GetPendingCallList();
void DestroyPendingCallList();

// The last reason text the SIP stack gave for each call, keyed by the call object.
class CallReasonTexts {
 public:
  // A null call sets the default text; otherwise the call's entry gets the text.
  void Set(const void* call, const std::string& text);
  // The call's text, or the default text when the call is null or has none.
  std::string Get(const void* call) const;
  // Forgets the call's text. Call it when the call ends, so a later call object at the same
  // address starts without the old reason.
  void Remove(const void* call);
  int GetCount() const;

 private:
  mutable std::mutex mutex_;
  std::string defaultText_;
  std::unordered_map<const void*, std::string> texts_;
};

CallReasonTexts* GetCallReasonTexts();
void DestroyCallReasonTexts();

// The desktop softphone's attach state: 0 attached, 1 waiting for the user, 2 refused,
// 3 connecting (the value it starts with). Written and read from different threads, hence atomic.
std::atomic<std::int32_t>* GetSoftphoneAttachState();
void DestroySoftphoneAttachState();

// A text the call-session controller takes when it is created and frees when it is destroyed.
std::string* GetSessionSharedText();
void DestroySessionSharedText();

}  // namespace foundation
