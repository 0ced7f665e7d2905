/*
 * Exercises the call table, which has a fixed number of slots, and the call info list, which
 * orders its records by their last change. Both are built on one command queue, and the table puts
 * text commands there for the softphone. The tests empty the queue with TakeAll before a step and
 * compare what the step added, so no softphone or window is needed.
 */
#include <gtest/gtest.h>

#include "dialer/softphone/softphone_call_table.h"
#include "dialer/softphone/command_queue.h"

using namespace dialer::softphone;

namespace {

class CallTableTest : public ::testing::Test {
 protected:
  // The queue is declared first, so it is built before the two objects that hold its address and
  // destroyed after them. It is switched to accepting so that commands are kept for the tests to
  // read.
  CallTableTest() : table_(&queue_), list_(&queue_) { queue_.SetAccepting(true); }
  SkypeCommandQueue queue_;
  CSkypeCallTable table_;
  SkypeCallInfoList list_;
};

TEST_F(CallTableTest, AFullTableStoresNothingMore) {
  // UpdateStatus returns the slot, and free slots are filled in order: call 100 gets slot 0 and
  // call 119 gets slot 19.
  for (int i = 0; i < CSkypeCallTable::kSlotCount; ++i)
    ASSERT_EQ(table_.UpdateStatus(std::to_string(100 + i), SkypeStatusRinging), i);
  // New calls queue a question for their partner. Those are removed here, so the empty queue
  // checked below speaks for call 999 alone.
  queue_.TakeAll();
  EXPECT_EQ(table_.FindOrAdd("999"), -1);
  EXPECT_EQ(table_.UpdateStatus("999", SkypeStatusInProgress), -1);
  EXPECT_EQ(table_.SetPartner("999", "bob"), -1);
  EXPECT_EQ(table_.IndexOf("999"), -1);
  EXPECT_TRUE(queue_.TakeAll().empty());
  EXPECT_EQ(table_.LiveCount(), 20);
  // An existing call still gets its changes.
  EXPECT_EQ(table_.UpdateStatus("119", SkypeStatusFinished), 19);
  EXPECT_EQ(table_.StatusAt(19), SkypeStatusFinished);
  // 20 is one past the last slot and reads as 0, like an empty one.
  EXPECT_EQ(table_.StatusAt(20), 0);
}

TEST_F(CallTableTest, OnlySetUpStatusesAllocateASlot) {
  EXPECT_EQ(table_.UpdateStatus("7", SkypeStatusFailed), -1);
  EXPECT_EQ(table_.LiveCount(), 0);
  // Blanks around the id are dropped: the command and the later lookups use "7".
  EXPECT_EQ(table_.UpdateStatus(" 7 ", SkypeStatusRinging), 0);
  EXPECT_EQ(queue_.TakeAll(), std::vector<std::string>{"get call 7 partner_handle"});
  EXPECT_EQ(table_.StatusOf("7"), SkypeStatusRinging);
  EXPECT_TRUE(table_.AnyLive());
  EXPECT_FALSE(table_.AnyConnected());
  EXPECT_TRUE(table_.IsActive("7"));
  EXPECT_FALSE(table_.IsActive(""));
  EXPECT_EQ(table_.FindOrAdd(""), -1);
  EXPECT_EQ(table_.SecondsSinceStart("nope"), -1);
  EXPECT_GE(table_.SecondsSinceStart("7"), 0);

  // -1 resets all the slots instead of one.
  table_.ResetSlot(-1);
  for (int i = 0; i < CSkypeCallTable::kSlotCount; ++i) EXPECT_EQ(table_.StatusAt(i), 0);
  EXPECT_FALSE(table_.AnyLive());
  EXPECT_FALSE(table_.AnyConnected());
}

TEST_F(CallTableTest, EarliestConnectedAndHangingUpTheOthers) {
  table_.UpdateStatus("1", SkypeStatusOnHold);
  table_.SetPartner("1", "alice");
  table_.UpdateStatus("2", SkypeStatusInProgress);
  table_.UpdateStatus("3", SkypeStatusFinished);  // no slot: not stored
  queue_.TakeAll();
  std::string id, partner;
  table_.EarliestConnected(id, partner);
  // Both started within the same second: the later slot wins a tie.
  EXPECT_TRUE(id == "1" || id == "2");
  // Hanging up only queues a command and leaves the table as it is. That is why HangUpAll names
  // call 2 again.
  table_.HangUpOthers("1");
  EXPECT_EQ(queue_.TakeAll(), std::vector<std::string>{"alter call 2 hangup"});
  table_.HangUpAll();
  EXPECT_EQ(queue_.TakeAll(),
            (std::vector<std::string>{"alter call 1 hangup", "alter call 2 hangup"}));
  EXPECT_FALSE(table_.MoreThanOneInProgress());
  // Call 1 was on hold, which counts as connected but not as in progress.
  table_.UpdateStatus("1", SkypeStatusInProgress);
  EXPECT_TRUE(table_.MoreThanOneInProgress());
  table_.Remove("2");
  table_.EarliestConnected(id, partner);
  EXPECT_EQ(id, "1");
  EXPECT_EQ(partner, "alice");
}

TEST_F(CallTableTest, CallInfoListKeepsTheOrderOfLastChange) {
  EXPECT_TRUE(list_.AddIfMissing("a"));
  EXPECT_TRUE(list_.AddIfMissing("b"));
  EXPECT_FALSE(list_.AddIfMissing("A"));
  EXPECT_FALSE(list_.AddIfMissing(""));
  // Ids match without regard to case. This change moves "a" behind "b", and the partner set next
  // moves "b" to the end, which gives a, b again.
  EXPECT_TRUE(list_.SetStatus("A", SkypeStatusInProgress));
  EXPECT_TRUE(list_.SetPartner("b", "bob"));
  // A change to an unknown id returns false and adds no record.
  EXPECT_FALSE(list_.SetStatus("c", 1));
  std::vector<std::string> order;
  for (const SkypeCallInfo& r : list_.Records()) order.push_back(r.id);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(list_.SetStatus("a", SkypeStatusOnHold));
  EXPECT_EQ(list_.Records().back().id, "a");
  SkypeCallInfo record;
  ASSERT_TRUE(list_.FindRecord("A", record));
  EXPECT_EQ(record.status, SkypeStatusOnHold);
  std::string partner;
  ASSERT_TRUE(list_.FindPartner("B", partner));
  EXPECT_EQ(partner, "bob");
  list_.Reset();
  EXPECT_FALSE(list_.Contains("a"));
}

}  // namespace
