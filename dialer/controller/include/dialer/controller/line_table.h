// The line table: what the call-session controller and the main window remember about every SIP
// call the controller placed, one record per call from MakeCall until the main window handles
// the call's end. It maps each call to the CallKey of its contact row and back.
//
// Threads: the user-interface thread (main window, the controller's window and timers) and the
// SIP stack's threads (call state, playback end, transfer status) use it at once. One lock
// guards the records; every keyed operation finds its record and reads, changes or removes it
// under one hold of that lock, so a change never lands on a record that another thread moved or
// removed in between. Records are never handed out by reference: reads copy them out.
#pragma once

#include <cstdint>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#include "dialer/foundation/contact_record.h"  // CallKey
#include "dialer/sip/sip_types.h"              // CallId

namespace dialer::controller {

// Where a call stands. One value per record; the controller keeps one more for the single line.
enum LineStatus : std::int32_t {
  LineIdle = 2304,  // no record (what a call without a record reports; a new record's value)
  LineDialing = 2305,
  LineConnected = 2306,
  LineEnded = 2307,
  LineTransferring = 2308,
  LineTransferred = 2309,
  LineTransferFailed = 2310,
  LineDistributing = 2311,
  LineDistributed = 2312,
  LineDistributeFailed = 2313,
  LineIvr = 2314,
  LineScreeningReply = 2315,
  LineScreenedNoTransfer = 2316,
  LinePlaybackTimeout = 2317,
  LineNoHuman = 2318,
};

inline bool IsTransferStatus(std::int32_t s) {
  return s >= LineTransferring && s <= LineTransferFailed;
}
inline bool IsDistributionStatus(std::int32_t s) {
  return s >= LineDistributing && s <= LineDistributeFailed;
}

// Why the file now playing into a call plays; the end of each continues differently.
enum PromptPurpose : std::int32_t {
  PromptNone = 2336,
  PromptImmediate = 2337,
  PromptMessage = 2338,  // none pending
  PromptTransferStart = 2339,
  PromptTransferHoldOn = 2340,
  PromptTransferFailed = 2341,
  PromptTransferQueue = 2342,
  PromptDistributeStart = 2343,
  PromptDistributeHoldOn = 2344,
  PromptDistributeFailed = 2345,
  PromptDistributeQueue = 2346,
};

struct LineRecord {
  dialer::sip::CallId call = 0;
  dialer::sip::CallId consultCall =
      0;  // the second call of a three-way hand-over; hung up with the first
  foundation::CallKey key = 0;
  std::int32_t vadStarted = 0;
  std::int32_t messagePlayed = 0;
  std::int32_t answerReported = 0;
  std::int64_t startTime = 0;  // seconds since 1970, set when answered
  std::uint64_t answerTimer = 0;
  std::uint64_t keyWaitTimer = 0;
  std::uint64_t vadDecisionTimer = 0;
  std::string pressedKeys;  // at most five characters
  std::int32_t hangUpAfterPlayback = 0;
  std::int32_t promptHandledByController = 0;
  std::int32_t playbackPercent = 0;
  std::string target;
  std::int32_t purpose = PromptNone;
  std::int32_t status = LineIdle;
  bool operator==(const LineRecord&) const = default;
};

class CLineTable {
 public:
  static constexpr std::size_t kPressedKeysLimit = 5;

  // --- generic operations ---
  int CountRecords() const { return GetCount(); }
  int GetCount() const;
  // Copies the record at a zero-based index out; outside the table a record with the new values.
  void GetAt(LineRecord& out, int index) const;
  void Append(const LineRecord& record);
  bool ReplaceAt(int index, const LineRecord& record);
  void RemoveAt(int index);
  void RemoveAll();

  // --- keyed operations: the first record matching wins; getters on a missing record return the
  // default shown, setters do nothing ---
  void AddLine(foundation::CallKey key, dialer::sip::CallId call);
  bool HasLine(foundation::CallKey key) const;
  void RemoveLine(foundation::CallKey key);
  foundation::CallKey GetCallKey(dialer::sip::CallId call) const;  // 0
  dialer::sip::CallId GetCall(foundation::CallKey key) const;      // 0
  // False (and `consult` untouched) without a record.
  bool GetConsultCall(dialer::sip::CallId call, dialer::sip::CallId& consult) const;
  void SetConsultCall(dialer::sip::CallId call, dialer::sip::CallId consult);
  int IsVadStarted(foundation::CallKey key) const;
  void SetVadStarted(foundation::CallKey key, int value);
  int HasPlayedMessage(foundation::CallKey key) const;
  void SetMessagePlayed(foundation::CallKey key, int value);
  int IsAnswerReported(foundation::CallKey key) const;
  void SetAnswerReported(foundation::CallKey key, int value);
  std::int64_t GetStartTime(foundation::CallKey key) const;  // the current time
  void MarkStartTime(foundation::CallKey key);
  std::uint64_t GetAnswerTimer(dialer::sip::CallId call) const;
  void SetAnswerTimer(dialer::sip::CallId call, std::uint64_t id);
  dialer::sip::CallId FindCallByAnswerTimer(std::uint64_t id) const;
  std::uint64_t GetKeyWaitTimer(dialer::sip::CallId call) const;
  void SetKeyWaitTimer(dialer::sip::CallId call, std::uint64_t id);
  dialer::sip::CallId FindCallByKeyWaitTimer(std::uint64_t id) const;
  std::uint64_t GetVadTimer(dialer::sip::CallId call) const;
  void SetVadTimer(dialer::sip::CallId call, std::uint64_t id);
  dialer::sip::CallId FindCallByVadTimer(std::uint64_t id) const;
  std::string GetPressedKeys(dialer::sip::CallId call) const;
  // Keeps at most kPressedKeysLimit characters.
  void SetPressedKeys(dialer::sip::CallId call, const std::string& keys);
  std::string GetTarget(dialer::sip::CallId call) const;
  void SetTarget(dialer::sip::CallId call, const std::string& target);
  int GetHangUpAfterPlayback(dialer::sip::CallId call) const;
  void SetHangUpAfterPlayback(dialer::sip::CallId call, int value);
  int IsPromptHandled(dialer::sip::CallId call) const;
  void SetPromptHandled(dialer::sip::CallId call, int value);
  int GetPlaybackPercent(dialer::sip::CallId call) const;
  void SetPlaybackPercent(dialer::sip::CallId call, int value);
  std::int32_t GetPurpose(dialer::sip::CallId call) const;  // PromptNone
  void SetPurpose(dialer::sip::CallId call, std::int32_t purpose);
  std::int32_t GetStatus(dialer::sip::CallId call) const;  // LineIdle
  // Changes the first record of the call whose status differs from `status`; an unchanged status
  // writes nothing.
  void SetStatus(dialer::sip::CallId call, std::int32_t status);
  // Takes the prompt-handled flag of the call: its value, and the flag cleared, in one step.
  int TakePromptHandled(dialer::sip::CallId call);

 private:
  mutable std::mutex m_lock;
  std::vector<LineRecord> m_records;
};

// The table, created empty on first use.
CLineTable* GetLineTable();
// Frees every record and the table; nothing when there is none.
void DestroyLineTable();

}  // namespace dialer::controller
