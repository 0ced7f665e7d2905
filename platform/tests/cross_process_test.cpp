#include <pwd.h>
#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "cross_process.h"
#include "thread_queue.h"
#include "platform/messages.h"
#include "platform/processes.h"
#include "test_support.h"

namespace {

using namespace platform;
using platform_test::ChildProcess;
using platform_test::HelperPath;

constexpr UINT kAllowed = 1329;
constexpr UINT kNotAllowed = 1330;

struct Received {
  std::vector<std::tuple<UINT, WPARAM, LPARAM>> messages;
  HWND window = CreateMessageWindow([this](HWND, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    messages.emplace_back(m, w, l);
    return 0;
  });
};

int HelperPost(HWND window, UINT message, WPARAM w, LPARAM l) {
  ChildProcess helper(
      SpawnProcess({HelperPath(), "post", std::to_string(window), std::to_string(message),
                    std::to_string(w), std::to_string(l)}));
  return helper.Wait();
}

TEST(CrossProcess, APostFromAnotherProcessArrivesOnlyForAllowedNumbers) {
  platform_test::UseTestRuntimeFolder();
  Received received;
  AllowMessageFromOtherProcesses(kAllowed);

  // The helper's post returns only after the message is queued here, so one pump delivers it.
  EXPECT_EQ(HelperPost(received.window, kAllowed, 11, -22), 0);
  EXPECT_EQ(HelperPost(received.window, kNotAllowed, 1, 1), 1);
  EXPECT_EQ(HelperPost(received.window + 1, kAllowed, 1, 1), 1);  // no such window here
  PumpPendingMessages();
  ASSERT_EQ(received.messages.size(), 1u);
  EXPECT_EQ(received.messages[0], std::make_tuple(kAllowed, WPARAM{11}, LPARAM{-22}));
}

// The listener answers before it queues, so a message may land just after the post returned.
void PumpUntil(const Received& received, size_t count) {
  for (int i = 0; i < 200 && received.messages.size() < count; ++i) PumpMessagesFor(10);
}

// A raw connection to this process's own listener, as a misbehaving sender would make one.
int ConnectToOwnListener() {
  const std::string socketPath = detail::SocketPathOf(getpid());
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// True when the listener closed the connection within `ms` milliseconds.
bool ListenerHangsUp(int fd, int ms) {
  pollfd waitFor{fd, POLLIN, 0};
  char byte;
  return poll(&waitFor, 1, ms) == 1 && read(fd, &byte, 1) <= 0;
}

TEST(CrossProcess, TheReceiverSurvivesASenderThatGoesBeforeTheAnswer) {
  platform_test::UseTestRuntimeFolder();
  Received received;
  AllowMessageFromOtherProcesses(kAllowed);
  for (int i = 0; i < 3; ++i) {
    const int fd = ConnectToOwnListener();
    ASSERT_GE(fd, 0);
    // With its receiving side shut, the answer hits a closed pipe as when the sender had gone.
    ASSERT_EQ(shutdown(fd, SHUT_RD), 0);
    detail::WireMessage wire{detail::kWireMagic, received.window, kAllowed, 0, 1, 2};
    ASSERT_EQ(send(fd, &wire, sizeof wire, MSG_NOSIGNAL), static_cast<ssize_t>(sizeof wire));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    close(fd);
  }
  // Still here (SIGPIPE would have ended the test program), and still listening.
  EXPECT_TRUE(detail::PostToOtherProcess(getpid(), received.window, kAllowed, 3, 4));
  PumpUntil(received, 4);
  EXPECT_EQ(received.messages.size(), 4u);
}

TEST(CrossProcess, ASlowSenderNeitherHoldsUpOthersNorStaysConnected) {
  platform_test::UseTestRuntimeFolder();
  Received received;
  AllowMessageFromOtherProcesses(kAllowed);
  const int slow = ConnectToOwnListener();
  ASSERT_GE(slow, 0);
  // A byte every half second: each part arrives in time, the whole record never does.
  std::atomic<bool> stop{false};
  std::thread trickle([&] {
    const char byte = 0;
    while (!stop && send(slow, &byte, 1, MSG_NOSIGNAL) == 1)
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(detail::PostToOtherProcess(getpid(), received.window, kAllowed, 7, 8));
  EXPECT_TRUE(ListenerHangsUp(slow, 10000)) << "the slow sender is still being served";
  stop = true;
  trickle.join();
  close(slow);
  PumpUntil(received, 1);
  ASSERT_EQ(received.messages.size(), 1u);
  EXPECT_EQ(received.messages[0], std::make_tuple(kAllowed, WPARAM{7}, LPARAM{8}));
}

TEST(CrossProcess, APostToAProcessThatDoesNotListenFails) {
  platform_test::UseTestRuntimeFolder();
  ChildProcess sleeper(SpawnProcess({HelperPath(), "sleep"}));
  ASSERT_GT(sleeper.Pid(), 0);
  const HWND windowOfSleeper = (static_cast<HWND>(sleeper.Pid()) << 10) | 1;
  EXPECT_FALSE(PostMessage(windowOfSleeper, kAllowed, 0, 0));
}

TEST(CrossProcess, AMessageFromAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  const std::string root = platform_test::UseTestRuntimeFolder();
  Received received;
  AllowMessageFromOtherProcesses(kAllowed);
  const std::string socketPath = detail::SocketPathOf(getpid());
  ASSERT_FALSE(socketPath.empty());
  const passwd* nobody = getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  const uid_t nobodyUid = nobody->pw_uid;
  const gid_t nobodyGid = nobody->pw_gid;

  // Open the file-system door on purpose: the uid check alone must keep the other user out.
  chmod(root.c_str(), 0711);
  chmod((root + "/tarvix").c_str(), 0711);
  chmod(socketPath.c_str(), 0666);
  pid_t child = fork();
  if (child == 0) {
    alarm(20);
    if (setgroups(0, nullptr) != 0 || setgid(nobodyGid) != 0 || setuid(nobodyUid) != 0) _exit(10);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) _exit(11);
    detail::WireMessage wire{detail::kWireMagic, received.window, kAllowed, 0, 5, 6};
    if (send(fd, &wire, sizeof wire, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof wire))
      _exit(0);  // cut off
    unsigned char answer = 0;
    _exit(read(fd, &answer, 1) == 1 ? 13 : 0);  // closed (or reset) without an answer
  }
  ChildProcess other(child);
  const int code = other.Wait();
  chmod(socketPath.c_str(), 0600);
  chmod((root + "/tarvix").c_str(), 0700);
  chmod(root.c_str(), 0700);

  EXPECT_EQ(code, 0)
      << "10: could not become nobody, 11: could not connect, 13: the listener answered";
  PumpPendingMessages();
  EXPECT_TRUE(received.messages.empty());
}

}  // namespace
