/*
 * Checks the queues and lists that threads share: order, behavior when empty or out of range, and
 * use from two threads at once. Pop reports an empty queue by its return value, whereas TakeFirst
 * returns 0 and GetTextPairAt gives an empty pair. The shared instances are created on first use
 * and lose their elements when destroyed, so the tests that use them destroy them at the end.
 */
#include "dialer/foundation/locked_queues.h"

#include <gtest/gtest.h>

#include <thread>

using namespace foundation;

namespace {

TEST(ContactQueueTest, PopOnEmptyLeavesTheOutputAlone) {
  ContactQueue queue;
  ContactRecord record;
  record.fname = "kept";
  EXPECT_FALSE(queue.Pop(record));
  EXPECT_EQ(record.fname, "kept");
  std::string text = "kept";
  StringQueue strings;
  EXPECT_FALSE(strings.Pop(text));
  EXPECT_EQ(text, "kept");
}

TEST(ContactQueueTest, StaysFirstInFirstOutAcrossThreads) {
  // The SIP thread pushes, the user-interface thread pops; every element arrives once, in order.
  constexpr int kCount = 5000;
  ContactQueue contacts;
  StringQueue numbers;
  std::thread producer([&] {
    for (int i = 0; i < kCount; ++i) {
      ContactRecord r;
      r.key = static_cast<CallKey>(i);
      r.phone = std::to_string(i);
      contacts.Push(r);
      numbers.Push(std::to_string(i));
    }
  });
  int nextContact = 0, nextNumber = 0;
  // Pop does not wait for an element, so finding a queue empty is normal while the producer is
  // behind; the loop polls both until each has given kCount elements.
  while (nextContact < kCount || nextNumber < kCount) {
    ContactRecord r;
    if (contacts.Pop(r)) {
      ASSERT_EQ(r.key, static_cast<CallKey>(nextContact));
      ASSERT_EQ(r.phone, std::to_string(nextContact));
      ++nextContact;
    }
    std::string n;
    if (numbers.Pop(n)) {
      ASSERT_EQ(n, std::to_string(nextNumber));
      ++nextNumber;
    }
  }
  producer.join();
  ContactRecord r;
  EXPECT_FALSE(contacts.Pop(r));
}

TEST(ContactQueueTest, SingletonsAreCreatedOnFirstUseAndDropTheirElements) {
  ContactQueue* queue = GetContactQueue();
  EXPECT_EQ(queue, GetContactQueue());
  queue->Push(ContactRecord{});
  DestroyContactQueue();
  ContactRecord r;
  EXPECT_FALSE(GetContactQueue()->Pop(r));
  DestroyContactQueue();
  GetStringQueue()->Push("x");
  DestroyStringQueue();
  std::string s;
  EXPECT_FALSE(GetStringQueue()->Pop(s));
  DestroyStringQueue();
}

TEST(LockedPtrListTest, RemoveValueRemovesEveryCopy) {
  CLockedPtrList list;
  // The value stands at the head, in the middle and at the tail, so a removal that stops at the
  // first copy or misses an end shows up.
  for (CLockedPtrList::Value v : {7u, 1u, 7u, 2u, 7u}) list.AddTail(v);
  list.RemoveValue(9);
  EXPECT_EQ(list.GetCount(), 5);
  list.RemoveValue(7);
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetAt(0), 1u);
  EXPECT_EQ(list.GetAt(1), 2u);
  // Index 2 equals the count, one past the last element, and is ignored just as -1 is.
  list.RemoveAt(2);
  list.RemoveAt(-1);
  EXPECT_EQ(list.GetCount(), 2);
  list.RemoveAt(0);
  EXPECT_EQ(list.GetAt(0), 2u);
  list.RemoveAll();
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(LockedPtrListTest, WaitingQueueOperations) {
  CLockedPtrList queue;
  EXPECT_EQ(queue.TakeFirst(), 0u);
  queue.AddUnique(5);
  queue.AddUnique(5);
  // AddTail accepts the null value, and the second 5 was refused, so the list is 5, 0, 6.
  queue.AddTail(0);
  queue.AddUnique(6);
  EXPECT_EQ(queue.GetCount(), 3);
  EXPECT_TRUE(queue.Contains(6));
  EXPECT_EQ(queue.TakeFirst(), 5u);
  EXPECT_EQ(queue.TakeFirst(), 6u);  // the null entry is skipped and stays
  // Only the null entry is left: the result is the same 0 as for an empty list, though the count
  // is still 1.
  EXPECT_EQ(queue.TakeFirst(), 0u);
  EXPECT_EQ(queue.GetCount(), 1);
}

TEST(LockedPtrListTest, OutOfRangeRemovalKeepsTheListUsableFromOtherThreads) {
  CLockedPtrList list;
  list.AddTail(1);
  list.RemoveAt(list.GetCount());
  EXPECT_EQ(list.GetCount(), 1);
  std::thread other([&] {
    // Adds 999 values to the one already there. If an out-of-range RemoveAt returned with the lock
    // held, this thread would hang here.
    for (CLockedPtrList::Value v = 2; v <= 1000; ++v) list.AddTail(v);
  });
  for (int i = 0; i < 1000; ++i) {
    list.RemoveAt(-1);
    // The list never grows beyond 1000, so 5000 is out of range however far the other thread has
    // come.
    list.RemoveAt(5000);
  }
  other.join();
  EXPECT_EQ(list.GetCount(), 1000);
}

TEST(LockedPairListTest, EmptyListGivesAnEmptyPair) {
  SkypeTextPairList* pairs = GetSkypeTextPairList();
  // Filled beforehand to show that an index out of range overwrites the output, unlike Pop on an
  // empty queue.
  TextPair pair{"a", "b"};
  pairs->GetTextPairAt(0, pair);
  EXPECT_EQ(pair, TextPair{});
  pairs->Append({"id", "value"});
  EXPECT_EQ(pairs->GetCount(), 1);
  pairs->GetTextPairAt(0, pair);
  EXPECT_EQ(pair, (TextPair{"id", "value"}));
  DestroySkypeTextPairList();
  EXPECT_EQ(GetSkypeTextPairList()->GetCount(), 0);
  DestroySkypeTextPairList();
}

}  // namespace
