// The SIP thread itself: a write to a connection whose peer has gone fails instead of ending the
// program, and a thread waiting for it keeps answering what the SIP thread asks of it.
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <thread>

#include "platform/dialogs.h"
#include "sip_thread.h"

namespace {

TEST(SipThread, AWriteToAVanishedPeerFailsWithoutEndingTheProgram) {
  pj::detail::SipThread thread;
  thread.Start();
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  close(pair[1]);
  ssize_t written = 0;
  int error = 0;
  // A plain write, as libraries that do not ask for MSG_NOSIGNAL make one.
  thread.Call([&] {
    written = write(pair[0], "x", 1);
    error = errno;
  });
  EXPECT_EQ(written, -1);
  EXPECT_EQ(error, EPIPE);
  close(pair[0]);
  thread.Stop({});
}

// The user-interface thread asks the SIP thread something, and the SIP thread meanwhile needs the
// user's answer to a box: the user-interface thread answers it while it waits. A deadlock ends the
// test program, failed, after ten seconds.
TEST(SipThread, ABoxRaisedOnTheSipThreadIsAnsweredWhileTheUserInterfaceWaitsForIt) {
  auto finished = std::make_shared<std::promise<int>>();
  std::thread([finished] {
    platform::ScriptedMessageBoxes boxes(platform::PresenterThread::Installing);
    boxes.Answer(platform::IDRETRY);
    pj::detail::SipThread sip;
    sip.Start();
    int answer = 0;
    sip.Call(
        [&] { answer = platform::ShowMessageBox("Error", "Retry?", platform::MB_RETRYCANCEL); });
    sip.Stop({});
    finished->set_value(answer);
  }).detach();
  auto answer = finished->get_future();
  if (answer.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    std::fprintf(stderr, "deadlock: the box was never answered\n");
    std::_Exit(1);
  }
  EXPECT_EQ(answer.get(), platform::IDRETRY);
}

}  // namespace
