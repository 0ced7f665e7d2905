/*
 * Checks name lookup for windows and the queue of waiting calls, where 0 means no window or no
 * call. The registry tests each build their own registry, but the queue test uses the one
 * GetTransferQueue hands out, so it needs that queue empty at the start.
 */
#include <gtest/gtest.h>

#include "dialer/controller/window_registry.h"

using namespace dialer::controller;

using namespace foundation;

TEST(WindowRegistry, FindsWithoutRegardToCaseAndTheFirstRegistrationWins) {
  WindowRegistry registry;
  EXPECT_EQ(registry.Find("WND001"), 0u);
  EXPECT_EQ(registry.GetAt(0), NamedWindow{});
  registry.Register("WND001", 17);
  registry.Register("wnd001", 18);
  registry.Register("OTHER", 19);
  EXPECT_EQ(registry.Find("wnd001"), 17u);
  EXPECT_EQ(registry.Find("Other"), 19u);
  EXPECT_EQ(registry.Find("WND002"), 0u);
  // The second registration is kept behind the first, with its name spelled as given.
  EXPECT_EQ(registry.GetAt(1), (NamedWindow{"wnd001", 18}));
  EXPECT_EQ(registry.Count(), 3);
  EXPECT_EQ(GetWindowRegistry(), GetWindowRegistry());
}

TEST(WindowRegistry, AWindowThatLeavesGivesItsNameToTheNextRegistration) {
  WindowRegistry registry;
  registry.Register("WND001", 17);
  registry.Register("WND001", 18);
  registry.Unregister("WND001", 99);  // not registered: nothing changes
  registry.Unregister("OTHER", 17);   // registered under another name only
  EXPECT_EQ(registry.Find("WND001"), 17u);
  registry.Unregister("wnd001", 17);
  // With 17 gone, the later entry 18 now answers for the name.
  EXPECT_EQ(registry.Find("WND001"), 18u);
  registry.Unregister("WND001", 18);
  EXPECT_EQ(registry.Find("WND001"), 0u);
  EXPECT_EQ(registry.Count(), 0);
}

TEST(WaitingQueues, HoldEachCallOnceInOrder) {
  CLockedPtrList* queue = GetTransferQueue();
  EXPECT_EQ(queue->TakeFirst(), 0u);
  EXPECT_EQ(queue->GetCount(), 0);
  queue->AddUnique(5);
  queue->AddUnique(6);
  // 5 is already waiting, so it keeps its place at the front.
  queue->AddUnique(5);
  EXPECT_EQ(queue->GetCount(), 2);
  EXPECT_NE(GetDistributionQueue(), queue);
  EXPECT_EQ(queue->TakeFirst(), 5u);
  EXPECT_EQ(queue->TakeFirst(), 6u);
  EXPECT_EQ(queue->TakeFirst(), 0u);
  DestroyTransferQueue();
  // Destroying twice in a row must be harmless, and the next GetTransferQueue must still give a
  // usable queue.
  DestroyTransferQueue();
  EXPECT_EQ(GetTransferQueue()->GetCount(), 0);
}
