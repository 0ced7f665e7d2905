// The SIP thread itself: a write to a connection whose peer has gone fails instead of ending the
// program.
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>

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

}  // namespace
