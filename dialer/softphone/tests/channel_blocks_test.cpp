/*
 * Checks the named memory blocks and mutexes through which the softphone code shares a status
 * byte, a greeting path and a flag with other processes. Forked children play the other side and
 * report through their exit code, since a failed expectation in a child would not reach the
 * parent's test result. The tests also open the blocks by name and read the bytes directly, which
 * pins down names, sizes and layout.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "dialer/softphone/channel_blocks.h"
#include "platform/named_objects.h"
#include "platform/text.h"
#include "test_support.h"

using namespace dialer::softphone;

namespace {

TEST(ChannelBlocks, AnotherProcessReadsTheStatusByte) {
  MessageRecorder touchRuntime;  // the test's private runtime folder is set before any block exists
  StatusChannel channel;
  EXPECT_FALSE(channel.Open("TRV_VADSTATUS"));  // missing: created with 0, and the open says false
  channel.WriteStatus(0x5A);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto mutex = platform::NamedMutex::Create("TRV_MUTEX_CHANNELCONTRL_TRV_VADSTATUS");
    auto mapping = platform::FileMapping::Open("TRV_CHANNELCONTRL_SIN_TRV_VADSTATUS");
    // The exit code 1 for a failed open or lock cannot be taken for the expected byte, 0x5A or 90,
    // which fits into the eight bits of an exit status.
    if (!mutex || !mapping || !mutex->Lock(std::chrono::milliseconds(2000))) _exit(1);
    uint8_t byte = *static_cast<uint8_t*>(mapping->Data());
    mutex->Unlock();
    // _exit ends the child here, without running the parent's remaining tests or flushing its
    // copied output buffers.
    _exit(byte);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0x5A);

  StatusChannel second;
  // The block exists by now, so Open reports true, unlike the first Open above.
  EXPECT_TRUE(second.Open("TRV_VADSTATUS"));
  second.WriteStatus(0);
  auto mapping = platform::FileMapping::Open("TRV_CHANNELCONTRL_SIN_TRV_VADSTATUS");
  EXPECT_EQ(*static_cast<uint8_t*>(mapping->Data()), 0);
}

TEST(ChannelBlocks, GreetingPathAndStopFlag) {
  MessageRecorder touchRuntime;
  GreetingChannel* greeting = GetGreetingChannel();
  auto data = platform::FileMapping::Open("BRTPLAYFILE_GREETING");
  auto flag = platform::FileMapping::Open("BRTPLAYFILE_SIN_GREETING");
  ASSERT_TRUE(data && flag);
  EXPECT_EQ(data->Size(), 512u);
  EXPECT_EQ(flag->Size(), 1u);
  EXPECT_TRUE(platform::NamedMutex::Open("MUTEX_BRTPLAYFILE_GREETING"));

  const std::string path = "/home/agent/Greetings/welcome_mäßig.wav";  // 39 characters
  greeting->PlayFile(path);
  const uint8_t* bytes = static_cast<const uint8_t*>(data->Data());
  std::u16string units = platform::Utf8ToUtf16(path);
  // The umlaut and the sharp s take two bytes each in UTF-8 but one UTF-16 unit, so 41 bytes
  // become 39 units.
  ASSERT_EQ(units.size(), 39u);
  for (size_t i = 0; i < units.size(); ++i) {
    // Units are stored with the low byte first.
    EXPECT_EQ(bytes[2 * i] | (bytes[2 * i + 1] << 8), units[i]) << i;
  }
  // The closing zero unit follows the 39 units, at bytes 2 * 39 = 78 and 79.
  EXPECT_EQ(bytes[78], 0);
  EXPECT_EQ(bytes[79], 0);
  EXPECT_EQ(*static_cast<uint8_t*>(flag->Data()), 1);

  greeting->Stop();
  EXPECT_EQ(*static_cast<uint8_t*>(flag->Data()), 0);
  EXPECT_EQ(bytes[0], '/');  // the path stays

  // A path the block cannot hold whole is refused rather than cut.
  EXPECT_FALSE(greeting->SendText(std::string(256, 'a')));
  // 256 units would fill all 512 bytes and leave no room for the closing zero. The old path is
  // still there after the refusal.
  EXPECT_EQ(bytes[0], '/');
  DestroyGreetingChannel();

  RecordingChannel* recording = GetRecordingChannel();
  EXPECT_EQ(recording->value, 0);
  EXPECT_TRUE(platform::FileMapping::Open("BRTRECFILE_RECORDING"));
  EXPECT_TRUE(platform::FileMapping::Open("BRTRECFILE_SIN_RECORDING"));
  DestroyRecordingChannel();
}

TEST(ChannelBlocks, NoWriteWhileAnotherHolderHasTheLock) {
  MessageRecorder touchRuntime;
  StatusChannel channel;
  channel.Create("TRV_ASTATUS");
  channel.WriteStatus(7);
  auto mapping = platform::FileMapping::Open("TRV_CHANNELCONTRL_SIN_TRV_ASTATUS");
  // The child reports over the first pipe that it has the lock, then keeps it until a byte comes
  // over the second.
  int held[2], release[2];
  ASSERT_EQ(pipe(held), 0);
  ASSERT_EQ(pipe(release), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto mutex = platform::NamedMutex::Create("TRV_MUTEX_CHANNELCONTRL_TRV_ASTATUS");
    if (!mutex || !mutex->Lock(std::chrono::milliseconds(2000))) _exit(1);
    char c = 1;
    if (write(held[1], &c, 1) != 1 || read(release[0], &c, 1) != 1) _exit(2);
    // The child leaves without unlocking, so the write of 9 further down also depends on the lock
    // becoming free when its holder ends.
    _exit(0);
  }
  char c = 0;
  // Without this wait the parent could write before the child has the lock.
  ASSERT_EQ(read(held[0], &c, 1), 1);
  channel.WriteStatus(9);  // gives up after its two-second wait
  EXPECT_EQ(*static_cast<uint8_t*>(mapping->Data()), 7);
  ASSERT_EQ(write(release[1], &c, 1), 1);
  int status = 0;
  // The holder must be gone before the next write, or that one could give up as well.
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  channel.WriteStatus(9);
  EXPECT_EQ(*static_cast<uint8_t*>(mapping->Data()), 9);
  for (int fd : {held[0], held[1], release[0], release[1]}) close(fd);
}

}  // namespace
