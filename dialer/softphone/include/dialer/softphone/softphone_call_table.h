// What the softphone channel knows about the softphone's calls: a table of 20 fixed slots that
// the controller reads (its slot index travels in the call-changed and key messages), and a list
// of call records the client uses to find a call's partner. Used on the user-interface thread
// (and by the dial thread only for the reset before a dial), so neither has a lock.
#pragma once

#include <cstdint>
#include <list>
#include <string>

namespace dialer::softphone {

class SkypeCommandQueue;

// The status index of a softphone call, computed from its CALL STATUS notifications.
enum SkypeCallStatus : int {
  SkypeStatusNone = 0,
  SkypeStatusUnplaced = 1,
  SkypeStatusRouting = 2,
  SkypeStatusEarlyMedia = 3,
  SkypeStatusFailed = 4,
  SkypeStatusRinging = 5,
  SkypeStatusInProgress = 6,
  SkypeStatusOnHold = 7,
  SkypeStatusRemoteHold = 8,
  SkypeStatusFinished = 9,
  SkypeStatusMissed = 10,
  SkypeStatusRefused = 11,
  SkypeStatusBusy = 12,
  SkypeStatusCancelled = 13,
  SkypeStatusTransferring = 14,
};

class CSkypeCallTable {
 public:
  static constexpr int kSlotCount = 20;

  explicit CSkypeCallTable(SkypeCommandQueue* queue);

  int StatusAt(int index) const;  // 0 above 19
  bool AnyLive() const;           // a slot with status 3, 5, 6 or 7
  bool AnyConnected() const;      // a slot with an id and status 6 or 7
  bool MoreThanOneInProgress() const;
  int LiveCount() const;      // slots with an id and a non-zero status
  void ResetSlot(int index);  // -1 or >= 20: every slot
  bool IsActive(const std::string& id) const;
  void Remove(const std::string& id);
  int SecondsSinceStart(const std::string& id) const;  // -1 when unknown
  int IndexOf(const std::string& id) const;
  int StatusOf(const std::string& id) const;
  // The slot of the id, or a new slot (pushes "get call <id> partner_handle"); -1 when the id is
  // empty or the table is full.
  int FindOrAdd(const std::string& id);
  void EarliestConnected(std::string& id, std::string& partner) const;
  std::string IdAt(int index) const;
  void HangUpAll();  // pushes the hang-ups, then lets messages run 200 ms
  void HangUpOthers(const std::string& keepId);
  int SetPartner(const std::string& id, const std::string& partner);
  std::string PartnerOf(const std::string& id) const;
  int UpdateStatus(const std::string& id, int status);

 private:
  struct Slot {
    std::string id;
    std::string partner;
    int status = 0;
    int64_t startTime = 0;
  };
  Slot slots_[kSlotCount];
  SkypeCommandQueue* queue_;
};

CSkypeCallTable* GetSkypeCallTable();
void DestroySkypeCallTable();

struct SkypeCallInfo {
  std::string id;
  std::string partner;
  int32_t status = 0;
};

// Records in order of their last change.
class SkypeCallInfoList {
 public:
  explicit SkypeCallInfoList(SkypeCommandQueue* queue) : queue_(queue) {}
  bool AddIfMissing(const std::string& id);
  bool Contains(const std::string& id) const;
  bool SetStatus(const std::string& id, int status);
  bool SetPartner(const std::string& id, const std::string& partner);
  bool FindPartner(const std::string& id, std::string& partner) const;
  bool FindRecord(const std::string& id, SkypeCallInfo& record) const;
  void Reset();
  const std::list<SkypeCallInfo>& Records() const { return records_; }

 private:
  std::list<SkypeCallInfo>::iterator Find(const std::string& id);
  std::list<SkypeCallInfo>::const_iterator Find(const std::string& id) const;
  std::list<SkypeCallInfo> records_;
  [[maybe_unused]] SkypeCommandQueue* queue_;
};

SkypeCallInfoList* GetSkypeCallInfoList();
void DestroySkypeCallInfoList();

}  // namespace dialer::softphone
