/*
 * Checks named mutexes, semaphores and file mappings, whose names live only as long as some handle
 * to them is open. Tests open the same name through several handles, or from a helper process,
 * check that state is shared, then close the handles and expect the name to be gone or to start
 * afresh. The runtime folder has to be redirected before the first object is made; UniqueName does
 * this, and the test with fixed names does it itself.
 */
#include "platform/named_objects.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/processes.h"
#include "test_support.h"

namespace {

using namespace platform;
using namespace std::chrono_literals;
using platform_test::ChildProcess;
using platform_test::HelperPath;
using platform_test::WaitUntil;

// A name no other test program uses at the same time.
std::string UniqueName(const std::string& base) {
  // Done before a name is handed out, so no object can be created in the user's real runtime
  // folder.
  platform_test::UseTestRuntimeFolder();
  return base + "-" + std::to_string(getpid());
}

TEST(NamedMutex, SingleInstanceMutexIsFreeAgainAfterItsHolderIsKilled) {
  const std::string name = UniqueName("TARVIXDIALER");
  ChildProcess holder(SpawnProcess({HelperPath(), "hold-mutex", name}));
  ASSERT_GT(holder.Pid(), 0);
  // Waits until the helper really owns the mutex: a failed open means it is not created yet, and a
  // successful lock means it is created but not taken.
  ASSERT_TRUE(WaitUntil([&] {
    auto probe = NamedMutex::Open(name);
    if (!probe) return false;
    if (probe->Lock(0ms)) {  // not owned yet
      // Given back at once so that the helper can take it; the probe's handle closes on return.
      probe->Unlock();
      return false;
    }
    return true;
  }));

  bool existed = false;
  auto second = NamedMutex::Create(name, &existed);
  ASSERT_TRUE(second);
  EXPECT_TRUE(existed);
  EXPECT_FALSE(second->Lock(30ms));
  // Leaves the helper as the only holder. With this handle still open the name would outlive the
  // kill and the next Create would report it as existing.
  second.reset();

  // SIGKILL gives the helper no chance to unlock, and Kill returns only after the process has been
  // reaped.
  holder.Kill();
  auto third = NamedMutex::Create(name, &existed);
  ASSERT_TRUE(third);
  EXPECT_FALSE(existed);
  EXPECT_TRUE(third->Lock(0ms));
  EXPECT_TRUE(third->Unlock());
}

TEST(NamedMutex, ExistsWhileAHandleIsOpenAndGuardsAcrossHandles) {
  const std::string name = UniqueName("mutex");
  EXPECT_FALSE(NamedMutex::Open(name));
  // Starts as the opposite of the expected answer, so the check below fails if Create does not
  // write it.
  bool existed = true;
  auto first = NamedMutex::Create(name, &existed);
  ASSERT_TRUE(first);
  EXPECT_FALSE(existed);
  auto second = NamedMutex::Open(name);
  ASSERT_TRUE(second);

  ASSERT_TRUE(first->Lock());
  EXPECT_TRUE(first->Lock(0ms));  // the owning thread may take it again
  // Undoes one of the two locks; the mutex stays owned until the second unlock further down.
  EXPECT_TRUE(first->Unlock());
  std::atomic<bool> otherGotIt{false};
  Event triedWhileOwned;
  std::thread other([&] {
    // Ownership belongs to the thread, not the handle: the very handle that holds the lock is
    // refused here.
    EXPECT_FALSE(first->Unlock());  // not the owner
    EXPECT_FALSE(second->Lock(20ms));
    // Set only after both refusals, so the main thread cannot release the mutex too early and let
    // the 20 ms lock succeed.
    triedWhileOwned.Set();
    otherGotIt = second->Lock(10s);
    if (otherGotIt) second->Unlock();
  });
  ASSERT_TRUE(triedWhileOwned.WaitFor(10s));
  EXPECT_TRUE(first->Unlock());
  other.join();
  EXPECT_TRUE(otherGotIt);

  first.reset();
  second.reset();
  EXPECT_FALSE(NamedMutex::Open(name));
}

TEST(NamedSemaphore, CountsUpToItsMaximumAndWaitsWithATimeLimit) {
  const std::string name = UniqueName("cbwait");
  // Refused starts: a count of 2 above the maximum of 1, a negative count, and a maximum of zero.
  EXPECT_FALSE(NamedSemaphore::Create(name, 2, 1));
  EXPECT_FALSE(NamedSemaphore::Create(name, -1, 1));
  EXPECT_FALSE(NamedSemaphore::Create(name, 0, 0));

  bool existed = true;
  auto semaphore = NamedSemaphore::Create(name, 0, 1, &existed);
  ASSERT_TRUE(semaphore);
  EXPECT_FALSE(existed);
  EXPECT_FALSE(semaphore->WaitFor(0ms));
  EXPECT_FALSE(semaphore->WaitFor(20ms));
  long previous = -1;
  EXPECT_TRUE(semaphore->Release(1, &previous));
  EXPECT_EQ(previous, 0);
  // The count is already 1, and 1 + 1 would pass the maximum of 1.
  EXPECT_FALSE(semaphore->Release());  // above the maximum: nothing changes

  auto other = NamedSemaphore::Open(name);  // the same count through another handle
  ASSERT_TRUE(other);
  EXPECT_TRUE(other->WaitFor(0ms));
  EXPECT_FALSE(semaphore->WaitFor(0ms));

  std::atomic<bool> woke{false};
  std::thread waiter([&] { woke = other->WaitFor(10s); });
  // Gives the waiter time to block first. If it is slower, the released count is still there for
  // it and the test passes all the same.
  std::this_thread::sleep_for(20ms);
  EXPECT_TRUE(semaphore->Release());
  waiter.join();
  EXPECT_TRUE(woke);
}

TEST(NamedSemaphore, StartsAfreshWhenNobodyHoldsIt) {
  const std::string name = UniqueName("cbreminder");
  {
    // Left at a count of 3 when the scope closes its only handle. Were that count kept, the second
    // wait on the fresh semaphore would succeed.
    auto left = NamedSemaphore::Create(name, 0, 5);
    ASSERT_TRUE(left);
    EXPECT_TRUE(left->Release(3));
  }
  EXPECT_FALSE(NamedSemaphore::Open(name));
  bool existed = true;
  auto fresh = NamedSemaphore::Create(name, 1, 1, &existed);
  ASSERT_TRUE(fresh);
  EXPECT_FALSE(existed);
  EXPECT_TRUE(fresh->WaitFor(0ms));
  EXPECT_FALSE(fresh->WaitFor(0ms));
}

TEST(FileMapping, SharesBytesByNameAndStartsZeroed) {
  const std::string name = UniqueName("TRV_CHANNELCONTRL_SIN_A");
  EXPECT_FALSE(FileMapping::Open(name));
  bool existed = true;
  auto block = FileMapping::Create(name, 512, &existed);
  ASSERT_TRUE(block);
  EXPECT_FALSE(existed);
  ASSERT_EQ(block->Size(), 512u);
  const auto* bytes = static_cast<const unsigned char*>(block->Data());
  EXPECT_TRUE(std::all_of(bytes, bytes + 512, [](unsigned char b) { return b == 0; }));

  // The requested 4 bytes are ignored because the 512-byte block is still open.
  auto again = FileMapping::Create(name, 4, &existed);  // existing: keeps its size
  ASSERT_TRUE(again);
  EXPECT_TRUE(existed);
  EXPECT_EQ(again->Size(), 512u);
  std::memcpy(again->Data(), "call", 4);
  auto reader = FileMapping::Open(name);
  ASSERT_TRUE(reader);
  EXPECT_EQ(std::memcmp(reader->Data(), "call", 4), 0);

  block.reset();
  again.reset();
  reader.reset();
  EXPECT_FALSE(FileMapping::Open(name));
  // With all three handles closed, neither the old size nor the "call" bytes may come back.
  auto fresh = FileMapping::Create(name, 4);
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->Size(), 4u);
  EXPECT_EQ(*static_cast<const uint32_t*>(fresh->Data()), 0u);
}

TEST(NamedObjects, AreOwnerOnlyFilesAndAnyNameIsSafe) {
  const std::string root = platform_test::UseTestRuntimeFolder();
  auto mapping = FileMapping::Create("Global\\../../escape", 4);
  ASSERT_TRUE(mapping);
  // If the percent sign itself were not escaped, both names could end up as one file; the write of
  // 1 through the first mapping would then show in the second.
  auto other = FileMapping::Create("Global%5C..%2F..%2Fescape", 4);  // looks like the escaped form
  ASSERT_TRUE(other);
  *static_cast<uint32_t*>(mapping->Data()) = 1;
  EXPECT_EQ(*static_cast<uint32_t*>(other->Data()), 0u);

  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(root + "/tarvix")) {
    struct stat info {};
    ASSERT_EQ(stat(entry.path().c_str(), &info), 0);
    // Sockets may share the folder; the mode check is meant for the object files only.
    if (S_ISSOCK(info.st_mode)) continue;
    ++files;
    EXPECT_EQ(info.st_mode & 0777, 0600u) << entry.path();
  }
  // At least the two mappings above; the folder is shared by the whole test program, so there may
  // be more.
  EXPECT_GE(files, 2);
  EXPECT_FALSE(std::filesystem::exists(root + "/escape"));
  struct stat folder {};
  ASSERT_EQ(stat((root + "/tarvix").c_str(), &folder), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
}

}  // namespace
